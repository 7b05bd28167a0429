#include "csv/SaveSignals.h"

#include <fcntl.h>
#include <pthread.h>
#include <unistd.h>

#include <cerrno>
#include <csignal>
#include <cstring>

namespace {

constexpr int EndingSignals[] = {SIGTERM, SIGHUP, SIGINT};
constexpr int SignalCount = sizeof EndingSignals / sizeof EndingSignals[0];

// Read by the handler: plain data, changed only while the signals wait.
volatile sig_atomic_t watchedDir = -1;
char watchedName[256];
struct sigaction previous[SignalCount];
bool installed = false;
bool held = false;
sigset_t maskBefore;

sigset_t EndingSet() {
    sigset_t set;
    sigemptyset(&set);
    for (int sig : EndingSignals) sigaddset(&set, sig);
    return set;
}

void RemoveUnfinishedAndEnd(int sig) {
    const int savedErrno = errno;
    if (watchedDir >= 0) unlinkat(watchedDir, watchedName, 0);
    watchedDir = -1;
    // The signal then does what it did before: mostly, it ends the program.
    for (int i = 0; i < SignalCount; ++i)
        if (EndingSignals[i] == sig) sigaction(sig, &previous[i], nullptr);
    raise(sig);
    errno = savedErrno;
}

void InstallHandlers() {
    if (installed) return;
    for (int i = 0; i < SignalCount; ++i) {
        sigaction(EndingSignals[i], nullptr, &previous[i]);
        if (previous[i].sa_handler == SIG_IGN) continue;
        struct sigaction action {};
        action.sa_handler = RemoveUnfinishedAndEnd;
        sigemptyset(&action.sa_mask);
        for (int sig : EndingSignals) sigaddset(&action.sa_mask, sig);
        sigaction(EndingSignals[i], &action, nullptr);
    }
    installed = true;
}

}  // namespace

void HoldEndingSignals() {
    if (held) return;
    const sigset_t set = EndingSet();
    pthread_sigmask(SIG_BLOCK, &set, &maskBefore);
    held = true;
}

void WatchUnfinishedFile(int dirFd, const char* name) {
    HoldEndingSignals();
    if (std::strlen(name) < sizeof watchedName) {
        std::strcpy(watchedName, name);
        watchedDir = dirFd;
    }
    InstallHandlers();
    pthread_sigmask(SIG_SETMASK, &maskBefore, nullptr);
    held = false;
}

void ReleaseEndingSignals() {
    const sigset_t set = EndingSet();
    sigset_t before;
    pthread_sigmask(SIG_BLOCK, &set, &before);
    watchedDir = -1;
    if (installed) {
        for (int i = 0; i < SignalCount; ++i)
            if (previous[i].sa_handler != SIG_IGN) sigaction(EndingSignals[i], &previous[i], nullptr);
        installed = false;
    }
    // A signal that came meanwhile is delivered as the mask opens.
    pthread_sigmask(SIG_SETMASK, held ? &maskBefore : &before, nullptr);
    held = false;
}
