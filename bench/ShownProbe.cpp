#include "ShownProbe.h"

#include <QTimer>
#include <QWidget>
#include <QWindow>
#include <cstdio>
#include <ctime>
#include <utility>
#include <vector>

std::int64_t MonotonicNanoseconds() {
    timespec t{};
    clock_gettime(CLOCK_MONOTONIC, &t);
    return std::int64_t{t.tv_sec} * 1000000000 + t.tv_nsec;
}

ShownProbeApplication::ShownProbeApplication(int& argc, char** argv) : QApplication(argc, argv) {}

namespace {
std::vector<std::pair<const char*, std::int64_t>>& Marks() {
    static std::vector<std::pair<const char*, std::int64_t>> marks;
    return marks;
}
}  // namespace

void MarkPhase(const char* phase) { Marks().emplace_back(phase, MonotonicNanoseconds()); }

void ShownProbeApplication::watch(QWidget* window, std::function<bool()> ready) {
    window_ = window;
    ready_ = std::move(ready);
    // A window with nothing to wait for counts its very first paint.
    armed_ = ready_();
    // A program that never shows its window must not hang the benchmark.
    QTimer::singleShot(30000, this, [] {
        std::fputs("never shown\n", stderr);
        QCoreApplication::exit(3);
    });
}

bool ShownProbeApplication::paintsWatchedWindow(QObject* receiver, QEvent* event) const {
    if (event->type() != QEvent::Paint || !receiver->isWidgetType() || !window_) return false;
    if (static_cast<QWidget*>(receiver)->window() != window_) return false;
    const QWindow* handle = window_->windowHandle();
    return handle && handle->isExposed();
}

bool ShownProbeApplication::notify(QObject* receiver, QEvent* event) {
    if (shownAt_ != 0 || !window_) return QApplication::notify(receiver, event);
    if (armed_ && !painted_ && paintsWatchedWindow(receiver, event)) {
        painted_ = true;
        MarkPhase("paint");
    }
    ++depth_;
    const bool result = QApplication::notify(receiver, event);
    --depth_;
    // Back at the top of the event loop the paint that began inside this
    // event has been drawn and handed to the window system.
    if (depth_ == 0) {
        if (painted_) {
            shownAt_ = MonotonicNanoseconds();
            for (const auto& [phase, at] : Marks()) std::printf("phase %s %lld\n", phase, static_cast<long long>(at));
            std::printf("shown %lld\n", static_cast<long long>(shownAt_));
            std::fflush(stdout);
            QCoreApplication::exit(0);
        } else if (!armed_ && ready_ && ready_()) {
            armed_ = true;
            MarkPhase("ready");
        }
    }
    return result;
}
