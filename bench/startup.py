#!/usr/bin/python3
"""Start-up figures: time from process start to the window shown, and peak
resident memory, of the editor against two floors: the bare Qt window and
the Japanese-text floor (the same window showing Japanese in the two IPA
fonts). Each figure is printed with the number of installed fonts.

  startup.py probe LAUNCHER FLOOR FLOOR_TEXT PROGRAM TYPICAL_CSV FULL_CSV RUNS LABEL
      Runs the bench programs RUNS times each, interleaved, through the
      launcher (kelvoran_measure), on the platform QT_QPA_PLATFORM names; each
      prints "shown <ns>" when its window has been painted. Prints the
      medians and the ratios.
  startup.py mapped FLOOR FLOOR_TEXT PROGRAM CSV RUNS
      Cross-check under X from outside, for the shipped program as it is:
      time until the X server maps the 804 x 492 window of each, read with
      python3-xlib. The program is ended once its window is mapped.
"""

import os
import select
import signal
import statistics
import subprocess
import sys
import time

WARMUP = 2

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from measure import measure  # noqa: E402


def spawn(argv, stdout_fd, quiet=False):
    actions = [(os.POSIX_SPAWN_DUP2, stdout_fd, 1)]
    if quiet:
        # Qt's notices about the session (no runtime folder, ...) are noise here.
        actions.append((os.POSIX_SPAWN_OPEN, 2, os.devnull, os.O_WRONLY, 0))
    return os.posix_spawn(argv[0], argv, os.environ, file_actions=actions)


def probe_run(launcher, argv):
    """One run: (ms to shown, ms to exit, peak RSS in kB, other output, {step: ms})."""
    run = measure(launcher, argv, timeout_s=60)
    shown = None
    rest = []
    phases = {}
    for line in run.lines:
        if line.startswith("shown "):
            shown = (int(line.split()[1]) - run.start_ns) / 1e6
        elif line.startswith("phase "):
            name, at = line[len("phase "):].rsplit(" ", 1)
            phases[name] = (int(at) - run.start_ns) / 1e6
        else:
            rest.append(line)
    if shown is None or run.status != 0:
        sys.exit(f"{argv[0]} was never shown (status {run.status}): {run.lines}")
    return shown, run.wall_ms, run.maxrss_kb, rest, phases


def summarise(samples):
    shown = statistics.median(s[0] for s in samples)
    exited = statistics.median(s[1] for s in samples)
    rss = statistics.median(s[2] for s in samples)
    return shown, exited, rss, min(s[0] for s in samples), max(s[0] for s in samples)


def font_count():
    """Installed fonts, as `fc-list | wc -l` counts them: every start-up
    figure moves with it."""
    try:
        out = subprocess.run(["fc-list"], capture_output=True, text=True, check=True).stdout
    except (OSError, subprocess.CalledProcessError):
        return "?"
    return str(len(out.splitlines()))


def probe(launcher, floor, floor_text, program, files, runs, label):
    cases = {"bare floor": [floor], "Japanese-text floor": [floor_text]}
    for name, path in files.items():
        cases[name] = [program, path]
    samples = {name: [] for name in cases}
    notes = {}
    for i in range(WARMUP + runs):
        for name, argv in cases.items():
            result = probe_run(launcher, argv)
            if i >= WARMUP:
                samples[name].append(result)
                notes.setdefault(name, set()).update(result[3])
    s = {name: summarise(samples[name]) for name in cases}
    bare = s["bare floor"]
    text = s["Japanese-text floor"]
    print(f"Start-up, {label}, {font_count()} fonts installed: median of {runs} runs each"
          f" (after {WARMUP} warm-up runs), ms from process start")
    print(f"  {'':28} {'shown':>7} {'min':>7} {'max':>7} {'exit':>7} {'peak RSS MB':>12}"
          f" {'time / bare':>12} {'time / text':>12} {'RSS - text MB':>14}")
    for name, v in s.items():
        print(f"  {name:28} {v[0]:7.1f} {v[3]:7.1f} {v[4]:7.1f} {v[1]:7.1f} {v[2] / 1024:12.1f}"
              f" {v[0] / bare[0]:11.2f}x {v[0] / text[0]:11.2f}x {(v[2] - text[2]) / 1024:+14.1f}")
    for name in files:
        v = s[name]
        print(f"  {name}: time goal 1.15 x the Japanese-text floor: {'met' if v[0] <= 1.15 * text[0] else 'MISSED'};"
              f" memory goal the Japanese-text floor + 3 MB: {'met' if v[2] <= text[2] + 3 * 1024 else 'MISSED'}")
    print("  steps, median ms from process start:")
    for name in cases:
        order = list(samples[name][0][4])
        steps = ", ".join(f"{p} {statistics.median(r[4][p] for r in samples[name]):.1f}" for p in order)
        print(f"    {name:26} {steps}")
    for name, said in notes.items():
        for note in sorted(said):
            print(f"  {name} said: {note}")


def mapped(floor, floor_text, program, csv, runs):
    from Xlib import X, display

    d = display.Display()
    root = d.screen().root
    root.change_attributes(event_mask=X.SubstructureNotifyMask)
    d.sync()

    def one(argv):
        sizes = {}
        start = time.monotonic_ns()
        sink = os.open(os.devnull, os.O_WRONLY)
        pid = spawn(argv, sink, quiet=True)
        os.close(sink)
        at = None
        deadline = time.monotonic() + 30
        while at is None:
            if not d.pending_events():
                left = deadline - time.monotonic()
                if left <= 0 or not select.select([d.fileno()], [], [], left)[0]:
                    os.kill(pid, signal.SIGKILL)
                    os.waitpid(pid, 0)
                    sys.exit(f"{argv[0]} mapped no 804 x 492 window within 30 s")
                continue
            event = d.next_event()
            if event.type == X.CreateNotify:
                sizes[event.window.id] = (event.width, event.height)
            elif event.type == X.MapNotify and sizes.get(event.window.id) == (804, 492):
                at = (time.monotonic_ns() - start) / 1e6
        try:
            os.kill(pid, signal.SIGTERM)
        except ProcessLookupError:
            pass
        _, _, usage = os.wait4(pid, 0)
        return at, usage.ru_maxrss

    cases = {"bare floor": [floor], "Japanese-text floor": [floor_text], "kelvoran": [program, csv]}
    samples = {name: [] for name in cases}
    for i in range(WARMUP + runs):
        for name, argv in cases.items():
            result = one(argv)
            if i >= WARMUP:
                samples[name].append(result)
    at = {name: statistics.median(s[0] for s in samples[name]) for name in cases}
    bare, text = at["bare floor"], at["Japanese-text floor"]
    print(f"Cross-check under Xvfb from outside (shipped binary), {font_count()} fonts installed:"
          f" median ms to the window's MapNotify, {runs} runs")
    for name, v in at.items():
        print(f"  {name:28} {v:7.1f}   {v / bare:.2f} x bare   {v / text:.2f} x text")


def main():
    if len(sys.argv) == 10 and sys.argv[1] == "probe":
        files = {"kelvoran, typical 30 x 20": sys.argv[6], "kelvoran, 30 x 20 of 1 KB": sys.argv[7]}
        probe(*sys.argv[2:6], files, int(sys.argv[8]), sys.argv[9])
    elif len(sys.argv) == 7 and sys.argv[1] == "mapped":
        mapped(*sys.argv[2:6], int(sys.argv[6]))
    else:
        sys.exit(__doc__)


if __name__ == "__main__":
    main()
