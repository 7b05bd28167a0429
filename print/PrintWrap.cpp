#include "print/PrintWrap.h"

#include <algorithm>
#include <cstddef>
#include <cstdint>

#include "base/Encoding.h"
#include "base/Progress.h"

namespace {

// The characters of a line from one place on, found only as far as they are
// asked for, so that a long line is walked once and not once per piece.
class Characters {
public:
    explicit Characters(const AnsiString& line) : line_(line) {}

    void StartAt(std::size_t from) {
        from_ = from;
        ends_.clear();
    }
    // How many of the first `count` characters there are (fewer at the
    // end of the line).
    std::size_t Available(std::size_t count) {
        Find(count, SIZE_MAX);
        return std::min(count, ends_.size());
    }
    // How many characters end within the first `bytes` bytes; at least one.
    std::size_t Within(std::size_t bytes) {
        Find(bytes + 1, from_ + bytes);
        std::size_t count = ends_.size();
        while (count > 1 && ends_[count - 1] - from_ > bytes) --count;
        return count;
    }
    // Where the first `count` characters end; `count` is at least one and
    // no more than were found.
    std::size_t End(std::size_t count) const { return ends_[count - 1]; }

private:
    // Finds characters until `count` are known, one ends past byte `limit`,
    // or the line ends.
    void Find(std::size_t count, std::size_t limit) {
        std::size_t found = ends_.size();
        std::size_t i = found == 0 ? from_ : ends_[found - 1];
        const std::size_t size = line_.size();
        count = std::min(count, size - from_);  // never more characters than bytes
        if (found >= count || i > limit) return;
        ends_.resize(count);
        // Kept in locals, so that the walk runs in registers.
        const auto* bytes = reinterpret_cast<const unsigned char*>(line_.data());
        std::size_t* ends = ends_.data();
        const std::size_t stop = limit < size ? limit + 1 : size;
        while (found < count && i < stop) {
            // A branch, not a look-up the next step would wait for.
            i += (IsShiftJisLeadByte(bytes[i]) && i + 1 < size) ? 2 : 1;
            ends[found++] = i;
        }
        ends_.resize(found);
    }

    const AnsiString& line_;
    std::size_t from_ = 0;
    std::vector<std::size_t> ends_;
};

// The most whole characters from the walk's start that `fits` (a text's
// width against the control's) accepts, 0 when not even one does. Widths
// only grow with the text, so the count is bracketed by steps that double
// from a guess and then halved: a few measurements a line, none much longer
// than what fits on it or on the line before. The guess is the bytes that
// fitted on the line before, since the buffer's font is fixed pitch, with a
// double-byte character as wide as two single bytes; 0 for none.
// Plain version: one character more while the text fits; WrapPrintLine.BreaksWherePlainWrapBreaks compares.
template <typename Fits>
std::size_t WidestFit(Characters& chars, std::size_t guessBytes, Fits fits) {
    std::size_t fit = 0, tooMany = 0;  // `fit` characters fit, `tooMany` do not
    std::size_t count = guessBytes == 0 ? chars.Available(1) : chars.Within(guessBytes);
    if (fits(count)) {
        fit = count;
        for (std::size_t step = 1;; step *= 2) {
            count = chars.Available(fit + step);
            if (count == fit) return fit;  // the whole rest fits
            if (!fits(count)) {
                tooMany = count;
                break;
            }
            fit = count;
        }
    } else {
        tooMany = count;
        for (std::size_t step = 1; step < tooMany; step *= 2) {
            count = tooMany - step;
            if (fits(count)) {
                fit = count;
                break;
            }
            tooMany = count;
        }
    }
    while (tooMany - fit > 1) {
        const std::size_t mid = fit + (tooMany - fit) / 2;
        if (fits(mid))
            fit = mid;
        else
            tooMany = mid;
    }
    return fit;
}

// Where the piece ending at byte `cut`, the first byte that did not fit, of
// a line whose piece starts at `pos` ends, and where the next piece starts,
// as a word-wrapping control puts them. A break that falls on spaces ends
// the piece there and skips them: they would hang past the edge. Else the
// piece ends just after its last space, if it has one.
struct Break {
    std::size_t end;
    std::size_t next;
};

Break BreakAtSpaces(const AnsiString& line, std::size_t pos, std::size_t cut) {
    if (line[cut] == ' ') {
        std::size_t next = cut;
        while (next < line.size() && line[next] == ' ') ++next;
        return {cut, next};
    }
    // A space byte is never the second byte of a Shift-JIS character.
    for (std::size_t after = cut; after > pos; --after)
        if (line[after - 1] == ' ') return {after, after};
    return {cut, cut};
}

}  // namespace

PrintLineWrapper::PrintLineWrapper(int width, const std::function<int(const AnsiString&)>& textWidth,
                                   std::vector<AnsiString>& pieces)
    : width_(width), textWidth_(textWidth), pieces_(pieces) {}

bool PrintLineWrapper::Add(AnsiString& text, bool last, const std::function<bool()>& goOn) {
    started_ = started_ || !text.empty();
    std::size_t pos = 0;
    // The spaces after a break that reached the end of the text before.
    if (skipping_) {
        while (pos < text.size() && text[pos] == ' ') ++pos;
        skipping_ = pos == text.size();
    }
    std::size_t nextQuestion = pos + StepBytes;
    Characters chars(text);
    while (pos < text.size()) {
        if (goOn && pos >= nextQuestion) {
            if (!goOn()) return false;
            nextQuestion = pos + StepBytes;
        }
        chars.StartAt(pos);
        const std::size_t fit = WidestFit(chars, guessBytes_, [&](std::size_t count) {
            measured_.assign(text, pos, chars.End(count) - pos);
            return textWidth_(measured_) <= width_;
        });
        const std::size_t cut = chars.End(std::max<std::size_t>(fit, 1));  // one character even when none fits
        if (cut >= text.size()) {
            // The rest fits, or its last character may still take the next
            // byte as its second: only the end of the line decides.
            if (!last) break;
            pieces_.push_back(text.substr(pos));
            pos = text.size();
            break;
        }
        guessBytes_ = cut - pos;
        const Break at = BreakAtSpaces(text, pos, cut);
        pieces_.push_back(text.substr(pos, at.end - pos));
        pos = at.next;
        skipping_ = pos == text.size();
    }
    text.erase(0, pos);
    // An empty line stays one line, however narrow the control.
    if (last && !started_) pieces_.emplace_back();
    if (last) {
        // Ready for the next line.
        guessBytes_ = 0;
        skipping_ = started_ = false;
    }
    return true;
}

bool WrapPrintLine(const AnsiString& line, int width, const std::function<int(const AnsiString&)>& textWidth,
                   std::vector<AnsiString>& pieces, const std::function<bool()>& goOn) {
    AnsiString text = line;
    return PrintLineWrapper(width, textWidth, pieces).Add(text, true, goOn);
}

std::vector<AnsiString> WrapPrintLine(const AnsiString& line, int width,
                                      const std::function<int(const AnsiString&)>& textWidth) {
    std::vector<AnsiString> pieces;
    WrapPrintLine(line, width, textWidth, pieces, nullptr);
    return pieces;
}
