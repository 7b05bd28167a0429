#pragma once

#include <functional>
#include <vector>

#include "base/Texts.h"

// Every printed line starts this many printer pixels from the left edge of
// the printable area.
constexpr int PrintLeftMargin = 20;

// Splits one line of the print buffer into the lines a word-wrapping text
// control `width` pixels wide shows. `textWidth` measures a text in the
// buffer's font. A line that fits stays whole; a longer one breaks after its
// last space that fits, or between two characters when a word alone is too
// wide. Spaces at a break stay at the end of the upper line, as a text
// control lets them hang past its edge, so the pieces put together give the
// line back byte for byte. A Shift-JIS double-byte character is never split,
// and every piece holds at least one character, so any width ends.
std::vector<AnsiString> WrapPrintLine(const AnsiString& line, int width,
                                      const std::function<int(const AnsiString&)>& textWidth);
