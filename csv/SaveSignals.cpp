#include "csv/SaveSignals.h"

#include <pthread.h>
#include <sys/signalfd.h>
#include <unistd.h>

#include <cerrno>
#include <csignal>

#include "csv/EndRequest.h"

namespace {

constexpr int EndingSignals[] = {SIGTERM, SIGHUP, SIGINT};

EndRequest request;
int listening = -1;

// Ends the process as the signal would have, had it not been held back.
[[noreturn]] void EndWith(int sig) {
    struct sigaction byDefault {};
    byDefault.sa_handler = SIG_DFL;
    sigemptyset(&byDefault.sa_mask);
    sigaction(sig, &byDefault, nullptr);
    sigset_t one;
    sigemptyset(&one);
    sigaddset(&one, sig);
    raise(sig);
    pthread_sigmask(SIG_UNBLOCK, &one, nullptr);
    _exit(128 + sig);
}

}  // namespace

int ListenForEndingSignals() {
    if (listening >= 0) return listening;
    sigset_t set;
    sigemptyset(&set);
    for (int sig : EndingSignals) {
        struct sigaction now {};
        // Started with it ignored (nohup): it stays ignored, and never queues.
        if (sigaction(sig, nullptr, &now) == 0 && now.sa_handler == SIG_IGN) continue;
        sigaddset(&set, sig);
    }
    // Held back before the descriptor exists, so that none is lost between.
    if (pthread_sigmask(SIG_BLOCK, &set, nullptr) != 0) return -1;
    listening = signalfd(-1, &set, SFD_NONBLOCK | SFD_CLOEXEC);
    if (listening < 0) pthread_sigmask(SIG_UNBLOCK, &set, nullptr);
    return listening;
}

bool TakeEndingSignals() {
    if (listening < 0) return false;
    bool closeBoxes = false;
    signalfd_siginfo info;
    for (;;) {
        const ssize_t n = read(listening, &info, sizeof info);
        if (n < 0 && errno == EINTR) continue;
        if (n != static_cast<ssize_t>(sizeof info)) break;
        const int sig = static_cast<int>(info.ssi_signo);
        if (request.Arrived(sig) == EndRequest::Answer::EndNow) EndWith(sig);
        closeBoxes = true;
    }
    return closeBoxes;
}

void SaveBegins() { request.SaveBegins(); }

void SaveEnds() {
    // One that came while the save gave the event loop no turn is the
    // save's as well: the program ends now, not at the next box.
    (void)TakeEndingSignals();
    if (const int sig = request.SaveEnds()) EndWith(sig);
}

bool EndIsAsked() { return request.Asked(); }
