#pragma once

#include <QLineEdit>

// The in-place editor of one cell. It holds a cell of any length, and a
// block of text (tabs or line ends: copied cells of a spreadsheet, lines of
// a text) pasted or dropped on it is handed on to be pasted into the grid as
// a block, so that no tab or line end ever lands inside one cell.
class CellEditor : public QLineEdit {
    Q_OBJECT
public:
    explicit CellEditor(QWidget* parent = nullptr);

signals:
    void blockPasted(const QString& text);

protected:
    void keyPressEvent(QKeyEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void dropEvent(QDropEvent* event) override;

private:
    // True when the text was a block and has been handed on.
    bool handOnBlock(const QString& text);
};
