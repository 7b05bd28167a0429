#include "qt/CellEditor.h"

#include <QClipboard>
#include <QDropEvent>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QMimeData>
#include <QMouseEvent>
#include <limits>

#include "qt/PastedText.h"

CellEditor::CellEditor(QWidget* parent) : QLineEdit(parent) {
    // A line edit holds 32,767 characters unless told otherwise; a longer
    // cell that is only visited would be written back cut.
    setMaxLength(std::numeric_limits<int>::max());
}

bool CellEditor::handOnBlock(const QString& text) {
    if (!IsBlockText(text)) return false;
    emit blockPasted(text);
    return true;
}

void CellEditor::keyPressEvent(QKeyEvent* event) {
    if (event->matches(QKeySequence::Paste) && handOnBlock(QGuiApplication::clipboard()->text())) {
        event->accept();
        return;
    }
    QLineEdit::keyPressEvent(event);
}

void CellEditor::mouseReleaseEvent(QMouseEvent* event) {
    // The middle button pastes the X selection on release.
    QClipboard* clipboard = QGuiApplication::clipboard();
    if (event->button() == Qt::MiddleButton && clipboard->supportsSelection() && !isReadOnly() &&
        handOnBlock(clipboard->text(QClipboard::Selection))) {
        event->accept();
        return;
    }
    QLineEdit::mouseReleaseEvent(event);
}

void CellEditor::dropEvent(QDropEvent* event) {
    const QMimeData* mime = event->mimeData();
    if (mime && mime->hasText() && !isReadOnly() && handOnBlock(mime->text())) {
        // Copied, never moved: the source keeps its text.
        event->setDropAction(Qt::CopyAction);
        event->accept();
        return;
    }
    QLineEdit::dropEvent(event);
}
