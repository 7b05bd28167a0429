#include "print/PrintWrap.h"

#include <cstddef>

namespace {

bool IsShiftJisLeadByte(unsigned char b) { return (b >= 0x81 && b <= 0x9F) || (b >= 0xE0 && b <= 0xFC); }

// Where each character that starts at or after `from` ends.
std::vector<std::size_t> CharacterEnds(const AnsiString& line, std::size_t from) {
    std::vector<std::size_t> ends;
    for (std::size_t i = from; i < line.size();) {
        i += (IsShiftJisLeadByte(static_cast<unsigned char>(line[i])) && i + 1 < line.size()) ? 2 : 1;
        ends.push_back(i);
    }
    return ends;
}

}  // namespace

std::vector<AnsiString> WrapPrintLine(const AnsiString& line, int width,
                                      const std::function<int(const AnsiString&)>& textWidth) {
    std::vector<AnsiString> pieces;
    std::size_t pos = 0;
    while (true) {
        if (textWidth(line.substr(pos)) <= width) {
            pieces.push_back(line.substr(pos));
            break;
        }
        // The widest run of whole characters that fits; widths only grow
        // with the text, so a binary search finds it with few measurements.
        const std::vector<std::size_t> ends = CharacterEnds(line, pos);
        std::size_t lo = 0, hi = ends.size();  // ends[lo - 1] fits, ends[hi] does not
        while (lo < hi) {
            const std::size_t mid = (lo + hi + 1) / 2;
            if (textWidth(line.substr(pos, ends[mid - 1] - pos)) <= width)
                lo = mid;
            else
                hi = mid - 1;
        }
        std::size_t cut = ends[lo == 0 ? 0 : lo - 1];  // one character even when none fits
        if (cut >= line.size()) {
            pieces.push_back(line.substr(pos));
            break;
        }
        if (line[cut] == ' ') {
            // The break falls on spaces: they hang at the end of this line.
            while (cut < line.size() && line[cut] == ' ') ++cut;
        } else {
            // Inside a word: go back to just after the last space, if any.
            // A space byte is never the second byte of a Shift-JIS character.
            const std::size_t space = line.rfind(' ', cut - 1);
            if (space != AnsiString::npos && space >= pos) cut = space + 1;
        }
        pieces.push_back(line.substr(pos, cut - pos));
        pos = cut;
        if (pos >= line.size()) break;
    }
    return pieces;
}
