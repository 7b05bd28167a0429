#include "qt/ProgressBox.h"

#include <QCoreApplication>
#include <QProgressDialog>
#include <algorithm>

#include "base/UserTexts.h"

ProgressBox::ProgressBox(const QString& text, QWidget* parent) : text_(text), parent_(parent) { started_.start(); }

ProgressBox::~ProgressBox() = default;

void ProgressBox::GoesOnToTheEnd() {
    goesOn_ = true;
    if (dialog_) TakeAwayStop(texts::GoesOnToTheEnd);
}

void ProgressBox::TakeAwayStop(const char* saying) {
    dialog_->setCancelButton(nullptr);
    dialog_->setLabelText(QString::fromUtf8(saying));
}

bool ProgressBox::Step(long long done, long long total) {
    if (stopped_ && !goesOn_) {
        KeepAnsweringWhileStopping();
        return false;
    }
    if (!dialog_) {
        if (started_.elapsed() < kShowAfterMs) {
            // Until the box shows, the window still paints between steps;
            // what the user types or clicks waits for the box, which then
            // keeps it from the window.
            if (!updated_.isValid() || updated_.elapsed() >= kUpdateEveryMs) {
                updated_.start();
                QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
            }
            return true;
        }
        dialog_ = std::make_unique<QProgressDialog>(text_, QString::fromUtf8(texts::Stop), 0, 1000, parent_);
        dialog_->setWindowTitle(QString::fromUtf8(texts::ApplicationTitle));
        dialog_->setWindowModality(Qt::WindowModal);
        dialog_->setAutoClose(false);
        dialog_->setAutoReset(false);
        dialog_->setMinimumDuration(0);
        if (goesOn_) TakeAwayStop(texts::GoesOnToTheEnd);
        dialog_->show();
    } else if (updated_.isValid() && updated_.elapsed() < kUpdateEveryMs) {
        return true;
    }
    updated_.start();
    dialog_->setValue(total > 0 ? static_cast<int>(std::min(done, total) * 1000 / total) : 0);
    if (goesOn_ && !dialog_->isVisible()) dialog_->show();
    QCoreApplication::processEvents();
    stopped_ = dialog_->wasCanceled();
    return !stopped_ || goesOn_;
}

void ProgressBox::KeepAnsweringWhileStopping() {
    // 中止 hid the box. Work that still steps after it (a wait for the disk
    // that nothing can cut short) brings it back, saying that the work is
    // stopping and with nothing to press, so that the window keeps painting
    // while the box keeps every click and key from it.
    if (!dialog_->isVisible()) {
        TakeAwayStop(texts::Stopping);
        dialog_->show();
    }
    if (updated_.isValid() && updated_.elapsed() < kUpdateEveryMs) return;
    updated_.start();
    QCoreApplication::processEvents();
}
