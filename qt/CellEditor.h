#pragma once

#include <QByteArray>
#include <QLineEdit>
#include <functional>
#include <string>

#include "app/PastedTexts.h"
#include "qt/X11Clipboard.h"

// Another program's text, read under the paste's box.
using ForeignTextReader = std::function<ForeignPaste(X11Selection)>;

// The in-place editor of one cell. It holds a cell of any length, and a
// block of text (tabs or line ends: copied cells of a spreadsheet, lines of
// a text) pasted or dropped on it is handed on to be pasted into the grid as
// a block, so that no tab or line end ever lands inside one cell. A text
// that would make the cell too long to edit goes into the cell without
// passing through the line edit, which would lay out all of it.
class CellEditor : public QLineEdit {
    Q_OBJECT
public:
    explicit CellEditor(QWidget* parent = nullptr);

    // Shows the cell's own text, which is no change of the cell.
    void showCellText(const QString& text);
    bool showingCellText() const { return showingCellText_; }

    // Reads another program's clipboard or selection, when it can.
    ForeignTextReader readForeignText;

signals:
    void blockPasted(const QString& text);
    // The same for a block the clipboard offers as UTF-8 bytes, handed on
    // as they are, without a copy in UTF-16.
    void utf8BlockPasted(const QByteArray& utf8);
    // A paste or drop would make the text longer than the editor takes:
    // `whole` is the cell's text with it put in, for the cell itself.
    void tooLongPasted(const QString& whole);
    // The same for a text that came as UTF-8 bytes, to go between the
    // editor's text `before` and `after` it: a text of megabytes is never
    // laid out, held in UTF-16 or copied here.
    void utf8TooLongPasted(const QString& before, const QByteArray& utf8, const QString& after);

protected:
    void keyPressEvent(QKeyEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void dropEvent(QDropEvent* event) override;

private:
    // True when the text was a block and has been handed on.
    bool handOnBlock(const QString& text);
    // True when the text, put in at `at` (or over the selection when -1),
    // would make the cell too long to edit, and the whole has been handed on.
    bool handOnTooLong(const QString& text, int at);
    // The same for UTF-8 bytes; only a text too long by its bytes alone,
    // whatever its characters, is handed on without being made into a text.
    bool handOnTooLong(const QByteArray& utf8, int at);
    // True when another program's text was read and has been pasted at `at`
    // (over the selection when -1), handed on, or stopped.
    bool pasteForeignText(X11Selection selection, int at);

    bool showingCellText_ = false;
};
