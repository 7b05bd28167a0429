#include "qt/CellEditor.h"

#include <QClipboard>
#include <QDropEvent>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QMimeData>
#include <QMouseEvent>
#include <QPointer>
#include <limits>

#include "qt/GridModel.h"
#include "qt/PastedText.h"

CellEditor::CellEditor(QWidget* parent) : QLineEdit(parent) {
    // A line edit holds 32,767 characters unless told otherwise; a longer
    // cell that is only visited would be written back cut.
    setMaxLength(std::numeric_limits<int>::max());
}

void CellEditor::showCellText(const QString& text) {
    showingCellText_ = true;
    setText(text);
    showingCellText_ = false;
}

bool CellEditor::handOnBlock(const QString& text) {
    if (!IsBlockText(text)) return false;
    emit blockPasted(text);
    return true;
}

bool CellEditor::handOnTooLong(const QString& text, int at) {
    const QString now = this->text();
    const qsizetype replaced = at < 0 ? selectedText().size() : 0;
    if (now.size() - replaced + text.size() <= kLongestEditedCell) return false;
    QString whole = now;
    if (replaced > 0)
        whole.replace(selectionStart(), replaced, text);
    else
        whole.insert(at < 0 ? cursorPosition() : at, text);
    emit tooLongPasted(whole);
    return true;
}

bool CellEditor::handOnTooLong(const QByteArray& utf8, int at) {
    // No character takes more than 4 bytes: this many bytes are too many
    // characters for the editor, whatever the text already holds.
    if (utf8.size() <= 4 * kLongestEditedCell) return false;
    const QString now = this->text();
    const qsizetype from = at >= 0 ? at : hasSelectedText() ? selectionStart() : cursorPosition();
    const qsizetype to = at < 0 && hasSelectedText() ? from + selectedText().size() : from;
    emit utf8TooLongPasted(now.left(from), utf8, now.mid(to));
    return true;
}

bool CellEditor::pasteForeignText(X11Selection selection, int at) {
    if (!readForeignText) return false;
    const QPointer<CellEditor> self(this);
    const ForeignPaste foreign = readForeignText(selection);
    // The box let the window paint; the grid may have closed this editor.
    if (!self) return true;
    if (foreign.FailedFor(PiecesFailure::NotThisWay)) return false;
    // Pasted into the grid as a block, stopped, or cut off by its owner.
    if (!foreign.IsDone() || !foreign.value()) return true;
    // The bytes stay where the reading put them while they are looked at.
    const std::string& bytes = *foreign.value();
    const QByteArray utf8 = QByteArray::fromRawData(bytes.data(), static_cast<qsizetype>(bytes.size()));
    if (handOnTooLong(utf8, at)) return true;
    const QString text = QString::fromUtf8(utf8);
    if (handOnTooLong(text, at)) return true;
    if (at >= 0) {
        deselect();
        setCursorPosition(at);
    }
    insert(text);
    return true;
}

void CellEditor::keyPressEvent(QKeyEvent* event) {
    if (event->matches(QKeySequence::Paste) && !isReadOnly()) {
        if (pasteForeignText(X11Selection::Clipboard, -1)) {
            event->accept();
            return;
        }
        // A block is told by its tabs and line ends, which are the same bytes
        // in UTF-8: a clipboard that offers those bytes is looked at in them,
        // so that a block of megabytes reaches the grid's paste, and its box,
        // without first being made into a text here.
        const QString utf8Format = QStringLiteral("text/plain;charset=utf-8");
        if (const QMimeData* mime = QGuiApplication::clipboard()->mimeData(); mime && mime->hasFormat(utf8Format)) {
            const QByteArray utf8 = mime->data(utf8Format);
            if (IsBlockText(utf8)) {
                emit utf8BlockPasted(utf8);
                event->accept();
                return;
            }
            if (handOnTooLong(utf8, -1)) {
                event->accept();
                return;
            }
        }
        const QString pasted = QGuiApplication::clipboard()->text();
        if (handOnBlock(pasted) || handOnTooLong(pasted, -1)) {
            event->accept();
            return;
        }
    }
    QLineEdit::keyPressEvent(event);
}

void CellEditor::mouseReleaseEvent(QMouseEvent* event) {
    // The middle button pastes the X selection on release.
    QClipboard* clipboard = QGuiApplication::clipboard();
    if (event->button() == Qt::MiddleButton && clipboard->supportsSelection() && !isReadOnly()) {
        if (pasteForeignText(X11Selection::Primary, cursorPositionAt(event->position().toPoint()))) {
            event->accept();
            return;
        }
        const QString selection = clipboard->text(QClipboard::Selection);
        if (handOnBlock(selection) || handOnTooLong(selection, cursorPositionAt(event->position().toPoint()))) {
            event->accept();
            return;
        }
    }
    QLineEdit::mouseReleaseEvent(event);
}

void CellEditor::dropEvent(QDropEvent* event) {
    const QMimeData* mime = event->mimeData();
    if (mime && mime->hasText() && !isReadOnly() &&
        (handOnBlock(mime->text()) || handOnTooLong(mime->text(), cursorPositionAt(event->position().toPoint())))) {
        // Copied, never moved: the source keeps its text.
        event->setDropAction(Qt::CopyAction);
        event->accept();
        return;
    }
    QLineEdit::dropEvent(event);
}
