#include "print/PrintListing.h"

#include <algorithm>
#include <cstddef>

#include "print/PrintWrap.h"

namespace {

// The text of one row, handed to the wrap a megabyte at a time, so that a
// row of long cells is never held whole beside its listing: each cell but
// the last is padded to its column's width at 6 pixels a byte, and always
// gets one space.
class RowText {
public:
    RowText(PrintLineWrapper& wrapper, const std::function<bool()>& goOn) : wrapper_(wrapper), goOn_(goOn) {}

    bool Append(const AnsiString& text) {
        for (std::size_t from = 0; from < text.size();) {
            const std::size_t n = std::min(text.size() - from, StepBytes);
            part_.append(text, from, n);
            from += n;
            if (!Flush()) return false;
        }
        return true;
    }
    bool AppendSpaces(std::size_t count) {
        while (count > 0) {
            const std::size_t n = std::min(count, StepBytes);
            part_.append(n, ' ');
            count -= n;
            if (!Flush()) return false;
        }
        return true;
    }
    bool End() { return wrapper_.Add(part_, true, goOn_); }

private:
    // Wraps what has come once it makes a part, asking first whether to go on.
    bool Flush() {
        if (part_.size() < StepBytes) return true;
        return goOn_() && wrapper_.Add(part_, false, goOn_);
    }

    PrintLineWrapper& wrapper_;
    const std::function<bool()>& goOn_;
    AnsiString part_;
};

}  // namespace

WorkResult<std::vector<AnsiString>> PrintListing(const TStringGrid& grid, int cols, int rows, const AnsiString& footer,
                                                 int width, const std::function<int(const AnsiString&)>& textWidth,
                                                 Progress* progress) {
    std::vector<AnsiString> lines;
    PrintLineWrapper wrapper(width, textWidth, lines);
    for (int r = 0; r < rows; ++r) {
        // A row of long cells is a step again every megabyte of its line, so
        // that a stop is heard while it is wrapped.
        const std::function<bool()> goOn = [&] { return !progress || progress->Step(r, rows); };
        if (!goOn()) return WorkResult<std::vector<AnsiString>>::Stopped();
        RowText row(wrapper, goOn);
        for (int c = 0; c < cols - 1; ++c) {
            const AnsiString& text = grid.Cell(c, r);
            const std::size_t w = static_cast<std::size_t>(std::max(grid.ColWidth(c) / 6, 0));
            if (!row.Append(text) || !row.AppendSpaces(1 + (text.size() < w ? w - text.size() : 0)))
                return WorkResult<std::vector<AnsiString>>::Stopped();
        }
        if (!row.Append(grid.Cell(cols - 1, r)) || !row.End()) return WorkResult<std::vector<AnsiString>>::Stopped();
    }
    WrapPrintLine("\n", width, textWidth, lines, nullptr);
    WrapPrintLine(footer, width, textWidth, lines, nullptr);
    return WorkResult<std::vector<AnsiString>>::Done(std::move(lines));
}
