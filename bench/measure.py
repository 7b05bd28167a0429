"""Starting one measured process through kelvoran_measure (see Measure.cpp)."""

import os
import select
import signal
import time


class Run:
    def __init__(self):
        self.start_ns = self.exit_ns = None
        self.maxrss_kb = None
        self.status = None
        self.lines = []  # the command's own output
        self.timed_out = False

    @property
    def wall_ms(self):
        return (self.exit_ns - self.start_ns) / 1e6


def measure(launcher, argv, env=None, timeout_s=300):
    """Runs argv under the launcher; the command's stderr is discarded."""
    read_end, write_end = os.pipe()
    pid = os.posix_spawn(launcher, [launcher] + argv, env or os.environ, setsid=True,
                         file_actions=[(os.POSIX_SPAWN_DUP2, write_end, 1),
                                       (os.POSIX_SPAWN_OPEN, 2, os.devnull, os.O_WRONLY, 0)])
    os.close(write_end)
    deadline = time.monotonic() + timeout_s
    chunks = []
    run = Run()
    while True:
        ready, _, _ = select.select([read_end], [], [], max(0.1, deadline - time.monotonic()))
        if ready:
            chunk = os.read(read_end, 65536)
            if not chunk:
                break
            chunks.append(chunk)
        elif not run.timed_out and time.monotonic() > deadline:
            # The launcher leads its own process group: end it and the command.
            os.killpg(pid, signal.SIGKILL)
            run.timed_out = True
    os.waitpid(pid, 0)
    os.close(read_end)
    for line in b"".join(chunks).decode(errors="replace").splitlines():
        key, _, value = line.partition(" ")
        if key == "start" and run.start_ns is None:
            run.start_ns = int(value)
        elif key == "exit":
            run.exit_ns = int(value)
        elif key == "maxrss_kb":
            run.maxrss_kb = int(value)
        elif key == "status":
            run.status = int(value)
        else:
            run.lines.append(line)
    return run
