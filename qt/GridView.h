#pragma once

#include <QByteArray>
#include <QKeySequence>
#include <QStyledItemDelegate>
#include <QTableView>
#include <functional>

#include "base/CellText.h"
#include "base/Texts.h"
#include "base/WorkResult.h"
#include "qt/CellEditor.h"

class GridModel;

// The in-place editor: every keystroke that changes its text goes straight
// into the cell, so the used extent grows while the user types.
class CellDelegate : public QStyledItemDelegate {
    Q_OBJECT
public:
    using QStyledItemDelegate::QStyledItemDelegate;
    QWidget* createEditor(QWidget* parent, const QStyleOptionViewItem& option, const QModelIndex& index) const override;
    void setEditorData(QWidget* editor, const QModelIndex& index) const override;
    bool eventFilter(QObject* object, QEvent* event) override;
    void setModelData(QWidget* editor, QAbstractItemModel* model, const QModelIndex& index) const override;
    void paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const override;

protected:
    void initStyleOption(QStyleOptionViewItem* option, const QModelIndex& index) const override;
};

// The grid as the user sees it: grid lines, range selection, column and row
// sizing by dragging, an editor that opens as soon as a cell is current, and
// Tab moving to the next cell. A right click opens the context menu without
// moving the current cell.
class GridView : public QTableView {
    Q_OBJECT
public:
    explicit GridView(QWidget* parent = nullptr);

    void setGridModel(GridModel* model);
    // Moves the current cell for the program, without reporting a user move.
    void setCurrentCellQuietly(int col, int modelRow);
    bool isEditing() const { return state() == QAbstractItemView::EditingState; }
    // Sets a column's width for the program, without reporting a user drag.
    void setColumnWidthQuietly(int col, int width);
    // Given to every editor the grid opens (CellEditor::readForeignText).
    ForeignTextReader readForeignText;
    // Makes a long text pasted into an editor, as UTF-8 bytes, between the
    // editor's text before and after it, into the cell's text.
    std::function<WorkResult<CellText>(const QString& before, const QByteArray& utf8, const QString& after)>
        convertLongText;

signals:
    // The user moved the current cell (click or keyboard).
    void userMovedCurrent(int col, int modelRow);
    // The user dragged a column to a new width.
    void userResizedColumn(int col, int width);
    // The context menu was asked for at a point of the viewport.
    void contextMenuWanted(const QPoint& globalPos);
    // A block of text was pasted or dropped into the editor of the current
    // cell: it goes into the grid as the paste command puts it.
    void blockPasted(const QString& text);
    // The same for a block the clipboard offered as UTF-8 bytes.
    void utf8BlockPasted(const QByteArray& utf8);
    // Ctrl+C, Ctrl+X or Ctrl+V on a cell without an editor (one too long to
    // edit): the menu's コピー, 切り取り or 貼り付け, on the whole cell.
    void clipboardKey(QKeySequence::StandardKey key);

protected:
    void currentChanged(const QModelIndex& current, const QModelIndex& previous) override;
    void focusInEvent(QFocusEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void contextMenuEvent(QContextMenuEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    // The viewport's: the model learns how much of a cell can show.
    void resizeEvent(QResizeEvent* event) override;
    // A letter typed on a cell without an editor must not jump to another
    // cell that starts with it, whose editor would take the next key.
    void keyboardSearch(const QString&) override {}

private:
    void openEditor(const QModelIndex& index);
    // Border of a row or column within reach of the pointer, for sizing by
    // dragging the grid lines.
    int rowBorderAt(const QPoint& pos) const;
    int columnBorderAt(const QPoint& pos) const;

    bool quiet_ = false;
    bool programmaticResize_ = false;
    int sizingRow_ = -1;
    int sizingColumn_ = -1;
};
