#!/usr/bin/python3
"""What the editor's start-up spends above the Japanese-text floor, from
callgrind profiles of the floor, the editor with an empty file and the editor
with the typical file:

  above_floor.py FLOOR.out EMPTY.out TYPICAL.out

Prints the instructions of each step (the window itself, the file's cells),
the work that grows with what is drawn (font engines made, glyph loads,
text shapings), and the instructions each library spends above the floor.
Figures only; it judges nothing.
"""

import collections
import re
import sys

# Calls counted into these functions, by the name callgrind gives them.
COUNTED = {
    "font engines made": "QFontconfigDatabase::fontEngine(QFontDef const&, void*)",
    "glyph loads (FreeType)": "FT_Load_Glyph",
    "text shapings (HarfBuzz)": "hb_shape_full",
    "cells drawn": "CellDelegate::paint(QPainter*, QStyleOptionViewItem const&, QModelIndex const&) const",
}
NAMED = re.compile(r"^(c?(?:ob|fn))=\((\d+)\)(?: (.*))?$")


class Profile:
    def __init__(self, path):
        self.total = 0
        self.by_library = collections.Counter()
        self.calls = collections.Counter()
        names = {"ob": {}, "fn": {}}
        library = callee = None
        after_call = False
        with open(path, encoding="utf-8", errors="replace") as profile:
            for line in profile:
                named = NAMED.match(line.rstrip("\n"))
                if named:
                    kind, key, name = named.groups()
                    table = names[kind.lstrip("c")]
                    if name is not None:
                        table[key] = name
                    if kind == "ob":
                        library = table[key].rsplit("/", 1)[-1]
                    elif kind == "cfn":
                        callee = table[key]
                elif line.startswith("calls="):
                    self.calls[callee] += int(line.split()[0][len("calls="):])
                    after_call = True
                elif line[:1].isdigit() or line[:1] in "+-*":
                    # The cost line after a call is the callee's inclusive cost.
                    if after_call:
                        after_call = False
                        continue
                    fields = line.split()
                    if len(fields) > 1:
                        self.by_library[library] += int(fields[1])
                elif line.startswith("totals:") or line.startswith("summary:"):
                    self.total = int(line.split()[1])
        if not self.total:
            self.total = sum(self.by_library.values())


def millions(n):
    return f"{n / 1e6:6.1f} M"


def main():
    floor, empty, typical = (Profile(path) for path in sys.argv[1:4])
    print("  above the Japanese-text floor (callgrind, offscreen):")
    print(f"    Japanese-text floor                 {millions(floor.total)}")
    print(f"    the window, panel, menus and grid   {millions(empty.total - floor.total)} (editor with an empty file)")
    print(f"    the typical file's cells            {millions(typical.total - empty.total)}")
    print(f"    editor, typical file                {millions(typical.total)}")
    print("  work that grows with what is drawn:   floor  empty  typical")
    for label, name in COUNTED.items():
        print(f"    {label:<34} {floor.calls[name]:>5} {empty.calls[name]:>6} {typical.calls[name]:>8}")
    print("  instructions above the floor by library (typical file):")
    libraries = set(floor.by_library) | set(typical.by_library)
    above = sorted(((typical.by_library[n] - floor.by_library[n], n) for n in libraries), reverse=True)
    for extra, name in above:
        if abs(extra) >= 100_000:
            print(f"    {name:<34} {millions(extra)}")


if __name__ == "__main__":
    main()
