#pragma once

#include <QElapsedTimer>
#include <QString>
#include <memory>

#include "base/Platform.h"

class QProgressDialog;
class QWidget;

// The progress of long work, in a window-modal box with a "中止" button. The
// box appears only once the work has run for a moment, so that quick work
// shows nothing. Each step lets the window paint, a few dozen times a second
// at most, and once the box is up lets the user press the button.
class ProgressBox : public Progress {
public:
    ProgressBox(const QString& text, QWidget* parent);
    ~ProgressBox() override;

    bool Step(long long done, long long total) override;
    void GoesOnToTheEnd() override;

    // How long the work runs before the box appears, and how often it is
    // brought up to date after that.
    static constexpr int kShowAfterMs = 80;
    static constexpr int kUpdateEveryMs = 30;

private:
    void KeepAnsweringWhileStopping();
    // The box offers no 中止 any more and says why.
    void TakeAwayStop(const char* saying);

    QString text_;
    QWidget* parent_;
    QElapsedTimer started_;
    QElapsedTimer updated_;
    std::unique_ptr<QProgressDialog> dialog_;
    bool stopped_ = false;
    bool goesOn_ = false;
};
