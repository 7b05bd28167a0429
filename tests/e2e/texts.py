"""The program's texts, read from the one header that holds them
(base/UserTexts.h), so that a script waits for the text the program shows:
texts.Saved is "保存完了"."""

import os
import re

_HEADER = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "..", "base", "UserTexts.h")
_LINE = re.compile(r'^inline constexpr const char\* (\w+) = "((?:[^"\\]|\\.)*)";$')


def _read():
    found = {}
    with open(_HEADER, encoding="utf-8") as header:
        for line in header:
            match = _LINE.match(line.strip())
            if match:
                found[match.group(1)] = match.group(2).replace("\\n", "\n")
    if "Saved" not in found:
        raise RuntimeError("no texts found in " + _HEADER)
    return found


globals().update(_read())
