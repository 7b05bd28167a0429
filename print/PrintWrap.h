#pragma once

#include <cstddef>
#include <functional>
#include <vector>

#include "base/Texts.h"

// Every printed line starts this many printer pixels from the left edge of
// the printable area.
constexpr int PrintLeftMargin = 20;

// Splits one line of the print buffer into the lines a word-wrapping text
// control `width` pixels wide shows, and appends them to `pieces`.
// `textWidth` measures a text in the buffer's font. A line that fits stays
// whole; a longer one breaks after its last space that fits, or between two
// characters when a word alone is too wide. Spaces at a break end the upper
// line where they reach its edge: a text control lets them hang past it,
// where they show nothing, so they are left out, and no piece is wider than
// the control (an empty column in a column millions of pixels wide pads its
// line with megabytes of them). A Shift-JIS double-byte character is never
// split, and every piece holds at least one character, so any width ends.
// `goOn`, when given, is asked after every StepBytes of the line, so that a
// line of megabytes can be stopped part way;
// false from it ends the wrap part way and is answered.
bool WrapPrintLine(const AnsiString& line, int width, const std::function<int(const AnsiString&)>& textWidth,
                   std::vector<AnsiString>& pieces, const std::function<bool()>& goOn);

// The same wrap for a line given a part at a time, so that a row of long
// cells is wrapped without being put together first. Each Add appends the
// pieces that `text`, the line's next part, decides, and leaves in `text`
// what the next part continues (less than a piece); the line ends with the
// `last` part. The pieces are those of the whole line.
class PrintLineWrapper {
public:
    PrintLineWrapper(int width, const std::function<int(const AnsiString&)>& textWidth,
                     std::vector<AnsiString>& pieces);
    bool Add(AnsiString& text, bool last, const std::function<bool()>& goOn);

private:
    int width_;
    std::function<int(const AnsiString&)> textWidth_;
    std::vector<AnsiString>& pieces_;
    AnsiString measured_;         // one buffer for every measurement
    std::size_t guessBytes_ = 0;  // the bytes that fitted on the piece before
    bool skipping_ = false;       // in the spaces after a break
    bool started_ = false;        // the line has a byte
};

// The same, whole, as a list of its own.
std::vector<AnsiString> WrapPrintLine(const AnsiString& line, int width,
                                      const std::function<int(const AnsiString&)>& textWidth);
