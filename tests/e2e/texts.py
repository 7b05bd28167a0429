"""The program's texts, read from the one file that holds their words
(base/UserTexts.cpp), so that a script waits for the text the program shows:
texts.Saved is "保存完了"."""

import os
import re

_HEADER = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "..", "base", "UserTexts.cpp")
_ENTRY = re.compile(r'const char\* const (\w+) =\s*((?:"(?:[^"\\]|\\.)*"\s*)+);')
_LITERAL = re.compile(r'"((?:[^"\\]|\\.)*)"')


def _read():
    with open(_HEADER, encoding="utf-8") as header:
        found = {m.group(1): "".join(_LITERAL.findall(m.group(2))).replace("\\n", "\n")
                 for m in _ENTRY.finditer(header.read())}
    if "Saved" not in found:
        raise RuntimeError("no texts found in " + _HEADER)
    return found


globals().update(_read())
