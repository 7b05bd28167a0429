#include "qt/GridView.h"

#include <QAbstractScrollArea>
#include <QApplication>
#include <QContextMenuEvent>
#include <QFocusEvent>
#include <QHeaderView>
#include <QLineEdit>
#include <QMouseEvent>
#include <QPainter>
#include <QPointer>
#include <QProxyStyle>
#include <QTextLayout>
#include <optional>

#include "base/StringGrid.h"
#include "qt/CellEditor.h"
#include "qt/GridModel.h"

namespace {
constexpr int kGrip = 3;  // pixels either side of a grid line that start a resize

// The column header at a fixed height. The table asks its header for a size
// hint on every change of its geometry and keeps only the height, which is
// fixed; Qt would measure every column's caption for it, in a bold variant
// of the font that nothing draws.
class FixedHeightHeader : public QHeaderView {
public:
    using QHeaderView::QHeaderView;
    QSize sizeHint() const override {
        if (minimumHeight() != maximumHeight()) return QHeaderView::sizeHint();
        return QSize(0, maximumHeight());
    }
};
}  // namespace

QWidget* CellDelegate::createEditor(QWidget* parent, const QStyleOptionViewItem&, const QModelIndex& index) const {
    // Every cell is text, edited in the grid's own editor.
    auto* line = new CellEditor(parent);
    auto* view = qobject_cast<GridView*>(this->parent());
    if (view) {
        connect(line, &CellEditor::blockPasted, view, &GridView::blockPasted);
        connect(line, &CellEditor::utf8BlockPasted, view, &GridView::utf8BlockPasted);
        line->readForeignText = view->readForeignText;
    }
    line->setFrame(false);
    // A right click on the open editor is a right click on the grid: it
    // opens the grid's menu, not the editor's own.
    line->setContextMenuPolicy(Qt::NoContextMenu);
    auto* model = const_cast<GridModel*>(qobject_cast<const GridModel*>(index.model()));
    QPersistentModelIndex cell(index);
    // Every change of the text but the cell's own goes into the cell: a
    // keystroke, and a screen reader's edit, which sets the text without one.
    connect(line, &QLineEdit::textChanged, line, [model, cell, line](const QString& text) {
        if (line->showingCellText()) return;
        if (model && cell.isValid() && !model->setCellFromEditor(cell, text))
            line->showCellText(cell.data(Qt::EditRole).toString());
    });
    // The cell then opens no editor, so this one closes.
    auto* self = const_cast<CellDelegate*>(this);
    connect(line, &CellEditor::tooLongPasted, line, [self, model, cell, line](const QString& whole) {
        if (model && cell.isValid() && model->setCellFromEditor(cell, whole))
            emit self->closeEditor(line, QAbstractItemDelegate::NoHint);
    });
    connect(line, &CellEditor::utf8TooLongPasted, line,
            [self, view, model, cell, line](const QString& before, const QByteArray& utf8, const QString& after) {
                if (!view || !view->convertLongText) return;
                const QPointer<CellEditor> editor(line);
                // Converted under a box, which lets the window paint: the grid
                // may close this editor meanwhile.
                WorkResult<CellText> value = view->convertLongText(before, utf8, after);
                if (value.IsDone() && model && cell.isValid() &&
                    model->setCellFromEditor(cell, std::move(value).value()) && editor)
                    emit self->closeEditor(editor, QAbstractItemDelegate::NoHint);
            });
    return line;
}

void CellDelegate::initStyleOption(QStyleOptionViewItem* option, const QModelIndex& index) const {
    QStyledItemDelegate::initStyleOption(option, index);
    // Laying out a text costs its whole length, however little of it shows:
    // the cell gets no more characters than it has pixels from its left edge
    // to the right edge of what the view shows (a column can be far wider
    // than the screen).
    int right = option->rect.right();
    if (auto* area = qobject_cast<const QAbstractScrollArea*>(option->widget))
        right = qMin(right, area->viewport()->width());
    const qsizetype fits = qMax(right - option->rect.left() + 1, 0) + 1;
    if (option->text.size() > fits) {
        qsizetype cut = fits;
        if (option->text.at(cut - 1).isHighSurrogate()) --cut;
        option->text.truncate(cut);
    }
}

namespace {

// Whether cells are drawn by the style the fast path below follows.
bool DrawnByFusion(const QStyle* style) {
    if (auto* proxy = qobject_cast<const QProxyStyle*>(style)) style = proxy->baseStyle();
    return style && style->name().compare(QLatin1String("fusion"), Qt::CaseInsensitive) == 0;
}

}  // namespace

// The style lays out and measures a cell's text four times before it draws
// it. A cell of one line of text, neither current nor being edited, is drawn
// here with the style's own steps and a single layout of its text, so its
// pixels are the style's; every other cell is left to the style.
// Plain version: QStyledItemDelegate::paint, the style drawing every cell; CellDrawingTest compares the pixels.
void CellDelegate::paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const {
    const QWidget* widget = option.widget;
    QStyle* style = widget ? widget->style() : QApplication::style();
    QStyleOptionViewItem opt = option;
    initStyleOption(&opt, index);
    const bool plain = DrawnByFusion(style) && opt.showDecorationSelected && opt.direction == Qt::LeftToRight &&
                       opt.textElideMode == Qt::ElideNone && opt.decorationPosition == QStyleOptionViewItem::Left &&
                       !(opt.features & (QStyleOptionViewItem::WrapText | QStyleOptionViewItem::HasCheckIndicator |
                                         QStyleOptionViewItem::HasDecoration)) &&
                       !(opt.state & (QStyle::State_HasFocus | QStyle::State_Editing));
    if (!plain) {
        style->drawControl(QStyle::CE_ItemViewItem, &opt, painter, widget);
        return;
    }
    // The text's room: the cell less the style's margin either side.
    const int margin = style->pixelMetric(QStyle::PM_FocusFrameHMargin, nullptr, widget) + 1;
    const QRect textRect = opt.rect.adjusted(margin, 0, -margin, 0);
    std::optional<QTextLayout> layout;
    if (!opt.text.isEmpty()) {
        QTextOption textOption;
        textOption.setWrapMode(QTextOption::ManualWrap);
        textOption.setTextDirection(opt.direction);
        textOption.setAlignment(QStyle::visualAlignment(opt.direction, opt.displayAlignment));
        const auto layOut = [&](const QString& text) {
            layout.emplace(text, opt.font);
            layout->setTextOption(textOption);
            // Kept from the layout for the drawing, which would shape the
            // text all over again.
            layout->setCacheEnabled(true);
            layout->beginLayout();
            for (QTextLine line = layout->createLine(); line.isValid(); line = layout->createLine()) {
                line.setLineWidth(textRect.width());
                line.setPosition(QPointF(0, 0));
            }
            layout->endLayout();
        };
        // Shaping costs the whole text laid out, and the text was cut only
        // at a character a pixel: it is laid out first as far as characters
        // half as wide as the font's average fill what shows of the room,
        // and whole only when that falls short (narrower characters, drawn
        // from another font).
        int right = opt.rect.right();
        if (auto* area = qobject_cast<const QAbstractScrollArea*>(widget))
            right = qMin(right, area->viewport()->width());
        const int shown = right - textRect.left() + 1;
        const qsizetype guess = qMax(shown, 0) / qMax(opt.fontMetrics.averageCharWidth() / 2, 1) + 2;
        bool cut = opt.text.size() > guess && !opt.text.contains(QChar::LineSeparator);
        if (cut) {
            const qsizetype end = opt.text.at(guess - 1).isHighSurrogate() ? guess - 1 : guess;
            layOut(opt.text.left(end));
            cut = layout->lineCount() == 1 && layout->lineAt(0).naturalTextWidth() >= shown;
        }
        if (!cut) layOut(opt.text);
        // Text of several lines is placed line by line by the style.
        if (layout->lineCount() != 1) {
            style->drawControl(QStyle::CE_ItemViewItem, &opt, painter, widget);
            return;
        }
    }
    painter->save();
    painter->setClipRect(opt.rect);
    style->drawPrimitive(QStyle::PE_PanelItemViewItem, &opt, painter, widget);
    if (layout) {
        QPalette::ColorGroup group = opt.state & QStyle::State_Enabled ? QPalette::Normal : QPalette::Disabled;
        if (group == QPalette::Normal && !(opt.state & QStyle::State_Active)) group = QPalette::Inactive;
        painter->setPen(
            opt.palette.color(group, opt.state & QStyle::State_Selected ? QPalette::HighlightedText : QPalette::Text));
        // Placed as the style places its one line: centred on the text's
        // height, drawn at the room's left edge.
        const QRect placed = QStyle::alignedRect(Qt::LayoutDirectionAuto, opt.displayAlignment,
                                                 layout->boundingRect().size().toSize(), textRect);
        if (layout->lineAt(0).height() + placed.top() > textRect.top())
            layout->draw(painter, QPointF(textRect.x(), placed.top()));
    }
    painter->restore();
}

bool CellDelegate::eventFilter(QObject* object, QEvent* event) {
    // The editor stays open when a menu or a message box takes the focus for
    // a moment, or a click (a right click too) gives it to the grid, which
    // hands it back: typing then goes on where it was instead of replacing
    // the cell's whole text. Moving the current cell still closes it.
    if (event->type() == QEvent::FocusOut) {
        const Qt::FocusReason reason = static_cast<QFocusEvent*>(event)->reason();
        if (reason == Qt::PopupFocusReason || reason == Qt::ActiveWindowFocusReason) return false;
        auto* editor = qobject_cast<QWidget*>(object);
        auto* view = qobject_cast<GridView*>(QApplication::focusWidget());
        if (editor && view && view->isAncestorOf(editor)) return false;
    }
    return QStyledItemDelegate::eventFilter(object, event);
}

void CellDelegate::setEditorData(QWidget* editor, const QModelIndex& index) const {
    if (!(index.flags() & Qt::ItemIsEditable)) {
        // A command made the cell too long to edit in place.
        emit const_cast<CellDelegate*>(this)->closeEditor(editor, QAbstractItemDelegate::NoHint);
        return;
    }
    if (auto* line = qobject_cast<CellEditor*>(editor)) {
        // Each keystroke stores the cell and comes back here as a change of
        // it; setting the same text again would throw the cursor to the end.
        const QString text = index.data(Qt::EditRole).toString();
        if (line->text() != text) line->showCellText(text);
        return;
    }
    QStyledItemDelegate::setEditorData(editor, index);
}

void CellDelegate::setModelData(QWidget* editor, QAbstractItemModel* model, const QModelIndex& index) const {
    if (auto* line = qobject_cast<QLineEdit*>(editor)) {
        model->setData(index, line->text(), Qt::EditRole);
        return;
    }
    QStyledItemDelegate::setModelData(editor, model, index);
}

GridView::GridView(QWidget* parent) : QTableView(parent) {
    setHorizontalHeader(new FixedHeightHeader(Qt::Horizontal, this));
    setItemDelegate(new CellDelegate(this));
    setShowGrid(true);
    setSelectionMode(QAbstractItemView::ContiguousSelection);
    setSelectionBehavior(QAbstractItemView::SelectItems);
    setEditTriggers(QAbstractItemView::AllEditTriggers);
    setTabKeyNavigation(true);
    setWordWrap(false);
    // A long text is cut at the cell border, not shortened with an ellipsis.
    setTextElideMode(Qt::ElideNone);
    setCornerButtonEnabled(false);
    setMouseTracking(true);
    setHorizontalScrollMode(QAbstractItemView::ScrollPerItem);
    setVerticalScrollMode(QAbstractItemView::ScrollPerItem);

    verticalHeader()->hide();
    verticalHeader()->setMinimumSectionSize(1);
    verticalHeader()->setDefaultSectionSize(TStringGrid::DefaultRowHeight);
    verticalHeader()->setSectionResizeMode(QHeaderView::Interactive);

    QHeaderView* header = horizontalHeader();
    header->setMinimumSectionSize(1);
    header->setDefaultSectionSize(TStringGrid::DefaultColWidth);
    header->setSectionResizeMode(QHeaderView::Interactive);
    header->setSectionsClickable(false);
    header->setHighlightSections(false);
    header->setStretchLastSection(false);
    header->setDefaultAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    header->setFixedHeight(TStringGrid::DefaultRowHeight);
    connect(header, &QHeaderView::sectionResized, this, [this](int col, int, int width) {
        if (!programmaticResize_) emit userResizedColumn(col, width);
    });
}

void GridView::setGridModel(GridModel* model) {
    setModel(model);
    model->setShownWidth(viewport()->width());
    horizontalHeader()->setVisible(model->fixedRows() > 0);
    // A reset (the header fixed or released) drops the current cell and the
    // open editor; when the editor had the keyboard, the view makes its
    // first cell current as it takes the keyboard back. That move is the
    // program's, not the user's: the form's target cell stays.
    connect(model, &QAbstractItemModel::modelAboutToBeReset, this, [this] { quiet_ = true; });
    connect(model, &QAbstractItemModel::modelReset, this, [this, model] {
        horizontalHeader()->setVisible(model->fixedRows() > 0);
        quiet_ = false;
    });
}

void GridView::setCurrentCellQuietly(int col, int modelRow) {
    QModelIndex target = model() ? model()->index(modelRow, col) : QModelIndex();
    if (!target.isValid()) return;
    quiet_ = true;
    if (currentIndex() != target) {
        setCurrentIndex(target);
    } else if (state() != QAbstractItemView::EditingState) {
        openEditor(target);
    }
    quiet_ = false;
}

void GridView::currentChanged(const QModelIndex& current, const QModelIndex& previous) {
    QTableView::currentChanged(current, previous);
    if (!current.isValid()) return;
    if (!quiet_) emit userMovedCurrent(current.column(), current.row());
    // The editor is always open on the current cell.
    if (state() != QAbstractItemView::EditingState) openEditor(current);
}

void GridView::focusInEvent(QFocusEvent* event) {
    QTableView::focusInEvent(event);
    // The editor on the current cell takes the keyboard whenever the grid
    // gets it; if the focus went elsewhere (a button), the editor had closed
    // and opens again.
    if (state() == QAbstractItemView::EditingState) {
        if (QWidget* editor = indexWidget(currentIndex())) editor->setFocus(event->reason());
    } else if (currentIndex().isValid()) {
        openEditor(currentIndex());
    }
}

void GridView::keyPressEvent(QKeyEvent* event) {
    // The view itself would copy only the text it draws, and cut and paste
    // nothing.
    for (const QKeySequence::StandardKey key : {QKeySequence::Copy, QKeySequence::Cut, QKeySequence::Paste}) {
        if (event->matches(key)) {
            event->accept();
            emit clipboardKey(key);
            return;
        }
    }
    QTableView::keyPressEvent(event);
}

void GridView::resizeEvent(QResizeEvent* event) {
    QTableView::resizeEvent(event);
    if (auto* grid = qobject_cast<GridModel*>(model())) grid->setShownWidth(viewport()->width());
}

void GridView::openEditor(const QModelIndex& index) {
    // A cell too long to edit in place has no editor; it stays current.
    if (index.flags() & Qt::ItemIsEditable) edit(index);
}

void GridView::setColumnWidthQuietly(int col, int width) {
    if (columnWidth(col) == width) return;
    programmaticResize_ = true;
    setColumnWidth(col, width);
    programmaticResize_ = false;
}

int GridView::rowBorderAt(const QPoint& pos) const {
    const int row = rowAt(pos.y());
    if (row < 0) return -1;
    const int bottom = rowViewportPosition(row) + rowHeight(row);
    if (qAbs(pos.y() - bottom) <= kGrip) return row;
    const int top = rowViewportPosition(row);
    if (row > 0 && qAbs(pos.y() - top) <= kGrip) return row - 1;
    return -1;
}

int GridView::columnBorderAt(const QPoint& pos) const {
    if (horizontalHeader()->isVisible()) return -1;  // the header does it then
    const int col = columnAt(pos.x());
    if (col < 0) return -1;
    const int right = columnViewportPosition(col) + columnWidth(col);
    if (qAbs(pos.x() - right) <= kGrip) return col;
    const int left = columnViewportPosition(col);
    if (col > 0 && qAbs(pos.x() - left) <= kGrip) return col - 1;
    return -1;
}

void GridView::mousePressEvent(QMouseEvent* event) {
    // The context menu acts on the cell last reached by a left click or the
    // keyboard, so a right click must not move the current cell.
    if (event->button() == Qt::RightButton) {
        event->accept();
        return;
    }
    if (event->button() == Qt::LeftButton) {
        const QPoint pos = event->position().toPoint();
        sizingRow_ = rowBorderAt(pos);
        sizingColumn_ = sizingRow_ < 0 ? columnBorderAt(pos) : -1;
        if (sizingRow_ >= 0 || sizingColumn_ >= 0) {
            event->accept();
            return;
        }
    }
    QTableView::mousePressEvent(event);
}

void GridView::mouseMoveEvent(QMouseEvent* event) {
    const QPoint pos = event->position().toPoint();
    if (sizingRow_ >= 0) {
        setRowHeight(sizingRow_, qMax(1, pos.y() - rowViewportPosition(sizingRow_)));
        return;
    }
    if (sizingColumn_ >= 0) {
        const int width = qMax(1, pos.x() - columnViewportPosition(sizingColumn_));
        setColumnWidth(sizingColumn_, width);  // reported through sectionResized
        return;
    }
    if (event->buttons() == Qt::NoButton) {
        if (rowBorderAt(pos) >= 0)
            viewport()->setCursor(Qt::SplitVCursor);
        else if (columnBorderAt(pos) >= 0)
            viewport()->setCursor(Qt::SplitHCursor);
        else
            viewport()->unsetCursor();
    }
    QTableView::mouseMoveEvent(event);
}

void GridView::mouseReleaseEvent(QMouseEvent* event) {
    if (sizingRow_ >= 0 || sizingColumn_ >= 0) {
        sizingRow_ = sizingColumn_ = -1;
        event->accept();
        return;
    }
    QTableView::mouseReleaseEvent(event);
}

void GridView::contextMenuEvent(QContextMenuEvent* event) {
    QPoint at = event->globalPos();
    // From the keyboard the menu opens at the current cell: at the editor's
    // text cursor, where the request comes from, or in the middle of a cell
    // too long to have an editor.
    if (event->reason() == QContextMenuEvent::Keyboard && currentIndex().isValid()) {
        scrollTo(currentIndex());
        const QRect cell = visualRect(currentIndex());
        if (!cell.contains(viewport()->mapFromGlobal(at))) at = viewport()->mapToGlobal(cell.center());
    }
    emit contextMenuWanted(at);
    event->accept();
}
