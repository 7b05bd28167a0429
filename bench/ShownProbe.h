#pragma once

#include <QApplication>
#include <QPointer>
#include <cstdint>
#include <functional>

// The start-up benchmark's one way of telling that a window is on screen,
// shared by the editor and the bare floor program so both are timed alike.
//
// The application ends its event loop once a paint of `window` has been
// delivered and flushed while the window system had it exposed, and that
// paint began after `ready()` answered true between two events. It then
// prints "shown <ns>" with the monotonic clock, which the starting process
// compares with its own reading taken just before the start.
class ShownProbeApplication : public QApplication {
public:
    ShownProbeApplication(int& argc, char** argv);

    void watch(QWidget* window, std::function<bool()> ready);
    bool shown() const { return shownAt_ != 0; }

    bool notify(QObject* receiver, QEvent* event) override;

private:
    bool paintsWatchedWindow(QObject* receiver, QEvent* event) const;

    QPointer<QWidget> window_;
    std::function<bool()> ready_;
    bool armed_ = false;
    bool painted_ = false;
    int depth_ = 0;
    std::int64_t shownAt_ = 0;
};

// CLOCK_MONOTONIC in nanoseconds: the clock every process on the machine
// shares.
std::int64_t MonotonicNanoseconds();

// Notes the monotonic time a step of the start-up ended. The marks are
// printed as "phase <name> <ns>" once the window has been shown, so that
// printing costs the timed run nothing.
void MarkPhase(const char* phase);
