#!/usr/bin/python3
"""Hostile inputs, each handled in a process of its own: wall time and peak
resident memory (ru_maxrss) of the run, the operation's own time, and what
the editor said.

  hostile.py BUILD_BENCH_DIR DATA_DIR
"""

import os
import random
import sys

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from measure import measure  # noqa: E402

MB = 1 << 20
TIMEOUT_S = 300


def write_repeated(path, block, total):
    """A file of `total` bytes made of `block` repeated, written in big pieces."""
    if os.path.exists(path) and os.path.getsize(path) == total:
        return
    piece = block * max(1, (4 * MB) // len(block))
    with open(path, "wb") as f:
        left = total
        while left > 0:
            chunk = piece[:left]
            f.write(chunk)
            left -= len(chunk)


def make_files(data):
    os.makedirs(data, exist_ok=True)
    files = {}
    files["one line of 200 MB"] = os.path.join(data, "one-line.csv")
    write_repeated(files["one line of 200 MB"], b"abcdefghi,", 200 * MB)
    files["ten million short lines"] = os.path.join(data, "ten-million-lines.csv")
    write_repeated(files["ten million short lines"], b"12,ab\r\n", 10_000_000 * 7)
    files["50 MB of NUL bytes"] = os.path.join(data, "nul.bin")
    write_repeated(files["50 MB of NUL bytes"], b"\0", 50 * MB)
    files["50 MB of random bytes"] = os.path.join(data, "random.bin")
    path = files["50 MB of random bytes"]
    if not (os.path.exists(path) and os.path.getsize(path) == 50 * MB):
        noise = random.Random(6)
        with open(path, "wb") as f:
            for _ in range(50 // 2):
                f.write(noise.randbytes(2 * MB))
    return files


def run(launcher, argv, env=None):
    """(wall ms, peak RSS kB, {key: value}, [messages]) of one child run."""
    r = measure(launcher, argv, env, TIMEOUT_S)
    values, messages = {}, []
    for line in r.lines:
        key, _, value = line.partition(" ")
        if key == "message":
            messages.append(value)
        else:
            values[key] = value
    if r.timed_out:
        values["result"] = f"killed after {TIMEOUT_S} s"
    elif r.status != 0:
        values["result"] = f"exit status {r.status}"
    wall = r.wall_ms if r.exit_ns else float("nan")
    return wall, r.maxrss_kb or 0, values, messages


def report(name, result):
    wall, rss, values, messages = result
    op = values.get("op_ms", "-")
    before = values.get("rss_before_kb")
    before_mb = f"{int(before) / 1024:.1f}" if before else "-"
    outcome = values.get("result") or values.get("extent", "")
    said = " / ".join(messages) if messages else "no message"
    print(f"  {name:44} {wall:9.0f} {op:>9} {rss / 1024:9.1f} {before_mb:>9}   {outcome}; {said}")


def main():
    if len(sys.argv) != 3:
        sys.exit(__doc__)
    bench, data = sys.argv[1], sys.argv[2]
    launcher = os.path.join(bench, "kelvoran_measure")
    core = os.path.join(bench, "kelvoran_hostile")
    qt = os.path.join(bench, "kelvoran_hostile_qt")
    files = make_files(data)
    print("Hostile inputs, one process each: wall ms of the whole run, ms of the operation itself,")
    print("peak RSS of the run and RSS just before the operation (MB)")
    print(f"  {'input':44} {'wall ms':>9} {'op ms':>9} {'peak MB':>9} {'before MB':>9}   outcome")
    report("(process alone, nothing loaded)", run(launcher, [core, "idle"]))
    for name, path in files.items():
        report(f"load {name}, utf8 box on", run(launcher, [core, "load", path, "1"]))
    report("load 50 MB of random bytes, utf8 box off", run(launcher, [core, "load", files["50 MB of random bytes"], "0"]))
    for shape, what in (("lines", "short lines"), ("line", "one line of short fields"), ("field", "one field")):
        report(f"paste 100 MB: {what}", run(launcher, [core, "paste", "100", shape]))
    if os.path.exists(qt):
        env = dict(os.environ, QT_QPA_PLATFORM="offscreen")
        for shape, what in (("lines", "short lines"), ("field", "one field")):
            report(f"paste 100 MB via Qt clipboard: {what}", run(launcher, [qt, "100", shape], env))


if __name__ == "__main__":
    main()
