#include "qt/GridModel.h"

#include <algorithm>

#include "base/Encoding.h"
#include "qt/TextCodec.h"

GridModel::GridModel(TForm1& form, QObject* parent)
    : QAbstractTableModel(parent),
      form_(form),
      fixedRows_(form.StringGrid1.FixedRows()),
      revision_(form.StringGrid1.Revision()) {}

int GridModel::rowCount(const QModelIndex& parent) const {
    return parent.isValid() ? 0 : form_.StringGrid1.RowCount() - fixedRows_;
}

int GridModel::columnCount(const QModelIndex& parent) const {
    return parent.isValid() ? 0 : form_.StringGrid1.ColCount();
}

namespace {

// What a view is given to draw of a cell: no more characters than its
// column has pixels (no character is narrower than one), so that a grid of
// long lines costs no more to draw than a grid of short ones. A character
// takes at most two bytes, so a prefix of twice that many bytes holds them
// all; a character the byte cut broke lies past them and is dropped.
QString ShownText(const AnsiString& cell, int columnWidth) {
    const qsizetype shown = std::clamp(columnWidth, 0, kWidestShownColumn) + 1;
    const size_t shownBytes = 2 * static_cast<size_t>(shown) + 2;
    if (cell.size() > shownBytes) return FromAnsi(cell.substr(0, shownBytes)).left(shown);
    return FromAnsi(cell);
}

// The same for a cell with a text of its own, which is shown as it is. A
// character takes at most four bytes of UTF-8.
QString ShownText(const CellText& cell, int columnWidth) {
    if (!cell.HasOwnText()) return ShownText(cell.ansi, columnWidth);
    const qsizetype shown = std::clamp(columnWidth, 0, kWidestShownColumn) + 1;
    const size_t shownBytes = std::min(cell.own.size(), 4 * static_cast<size_t>(shown) + 4);
    return QString::fromUtf8(cell.own.data(), static_cast<qsizetype>(shownBytes)).left(shown);
}

// The whole text of a cell, for the editor.
QString EditedText(const CellText& cell) {
    if (!cell.HasOwnText()) return FromAnsi(cell.ansi);
    return QString::fromUtf8(cell.own.data(), static_cast<qsizetype>(cell.own.size()));
}

}  // namespace

bool TooLongToEdit(const AnsiString& cell) {
    const size_t limit = static_cast<size_t>(kLongestEditedCell);
    // A character takes one or two bytes.
    if (cell.size() <= limit) return false;
    if (cell.size() > 2 * limit) return true;
    size_t characters = 0;
    for (size_t i = 0; i < cell.size(); ++characters)
        i += IsShiftJisLeadByte(static_cast<unsigned char>(cell[i])) && i + 1 < cell.size() ? 2 : 1;
    return characters > limit;
}

QVariant GridModel::data(const QModelIndex& index, int role) const {
    if (!index.isValid() || (role != Qt::DisplayRole && role != Qt::EditRole)) return {};
    const CellText& cell = form_.StringGrid1.CellAt(index.column(), gridRow(index.row()));
    // The editor gets the whole text.
    return role == Qt::DisplayRole ? ShownText(cell, shownWidthOf(index.column())) : EditedText(cell);
}

QVariant GridModel::headerData(int section, Qt::Orientation orientation, int role) const {
    if (orientation != Qt::Horizontal || role != Qt::DisplayRole || fixedRows_ == 0) return {};
    // The header is one line high: a line break in its row would stack the
    // lines on top of each other, so it shows as a space.
    QString shown = ShownText(form_.StringGrid1.CellAt(section, 0), shownWidthOf(section));
    for (QChar& ch : shown)
        if (ch == QLatin1Char('\r') || ch == QLatin1Char('\n')) ch = QLatin1Char(' ');
    return shown;
}

int GridModel::shownWidthOf(int col) const { return std::min(form_.StringGrid1.ColWidth(col), shownWidth_); }

Qt::ItemFlags GridModel::flags(const QModelIndex& index) const {
    if (!index.isValid()) return Qt::NoItemFlags;
    const Qt::ItemFlags flags = Qt::ItemIsEnabled | Qt::ItemIsSelectable;
    if (TooLongToEdit(form_.StringGrid1.Cell(index.column(), gridRow(index.row())))) return flags;
    return flags | Qt::ItemIsEditable;
}

bool GridModel::setData(const QModelIndex& index, const QVariant& value, int role) {
    if (!index.isValid() || role != Qt::EditRole) return false;
    return setCellFromEditor(index, value.toString());
}

bool GridModel::setCellFromEditor(const QModelIndex& index, const QString& text) {
    // The editor shows a character that is not in the cell (U+FFFD) for
    // bytes that are none: its text unchanged, the cell keeps its bytes.
    if (text == EditedText(form_.StringGrid1.CellAt(index.column(), gridRow(index.row())))) return true;
    return setCellFromEditor(index, CellTextOf(text));
}

bool GridModel::setCellFromEditor(const QModelIndex& index, CellText value) {
    const int col = index.column();
    const int row = gridRow(index.row());
    if (value == form_.StringGrid1.CellAt(col, row)) return true;
    if (acceptsEdits && !acceptsEdits()) return false;
    form_.StringGrid1.SetCell(col, row, std::move(value));
    revision_ = form_.StringGrid1.Revision();
    form_.StringGrid1SetEditText(col, row, form_.StringGrid1.Cell(col, row));
    emit dataChanged(index, index, {Qt::DisplayRole, Qt::EditRole});
    return true;
}

void GridModel::refresh() {
    const TStringGrid& grid = form_.StringGrid1;
    if (grid.FixedRows() != fixedRows_) {
        beginResetModel();
        fixedRows_ = grid.FixedRows();
        endResetModel();
        revision_ = grid.Revision();
        return;
    }
    if (grid.Revision() == revision_) return;
    revision_ = grid.Revision();
    emit dataChanged(index(0, 0), index(rowCount() - 1, columnCount() - 1), {Qt::DisplayRole, Qt::EditRole});
    emit headerDataChanged(Qt::Horizontal, 0, columnCount() - 1);
}
