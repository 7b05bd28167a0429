// Runs a command and reports its wall time and peak resident memory.
//
//   kelvoran_measure COMMAND [ARGS...]
//
// Prints "start <ns>" before the command starts, lets the command write to
// the same output, and prints "exit <ns>", "maxrss_kb <kB>" and
// "status <exit code or -signal>" after it has ended; times are
// CLOCK_MONOTONIC. The command's ru_maxrss counts the larger of its own peak
// and the memory its process had before exec, which is this small program's:
// a launcher the size of a script interpreter would set a floor under every
// figure, so the benchmark scripts start their children through this one.

#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <ctime>

namespace {
long long Now() {
    timespec t{};
    clock_gettime(CLOCK_MONOTONIC, &t);
    return static_cast<long long>(t.tv_sec) * 1000000000 + t.tv_nsec;
}
}  // namespace

int main(int argc, char* argv[]) {
    if (argc < 2) {
        std::fprintf(stderr, "usage: %s COMMAND [ARGS...]\n", argv[0]);
        return 2;
    }
    const long long start = Now();
    std::printf("start %lld\n", start);
    std::fflush(stdout);
    const pid_t pid = fork();
    if (pid < 0) return 2;
    if (pid == 0) {
        execv(argv[1], argv + 1);
        _exit(127);
    }
    int status = 0;
    rusage usage{};
    if (wait4(pid, &status, 0, &usage) < 0) return 2;
    const long long end = Now();
    std::printf("exit %lld\nmaxrss_kb %ld\n", end, usage.ru_maxrss);
    std::printf("status %d\n", WIFEXITED(status) ? WEXITSTATUS(status) : -WTERMSIG(status));
    return 0;
}
