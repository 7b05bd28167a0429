/*
 * Draws the frame set at construction, then the caption over it.
 */
#include "qt/Panel.h"

#include <QPainter>

Panel::Panel(const QString& caption, QWidget* parent) : QFrame(parent), caption_(caption) {
    setFrameStyle(QFrame::Panel | QFrame::Raised);
    setLineWidth(1);
    setAutoFillBackground(true);
}

void Panel::paintEvent(QPaintEvent* event) {
    QFrame::paintEvent(event);
    QPainter painter(this);
    // The rectangle excludes the one-pixel frame, so the caption centres inside it.
    painter.drawText(contentsRect(), Qt::AlignCenter, caption_);
}
