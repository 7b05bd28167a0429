#include "print/PrintListing.h"

#include "print/PrintWrap.h"

namespace {

// Appends the text and spacer of one column that is not the last: the cell
// is padded to its column's width at 6 pixels a byte, and always gets one
// space.
void AppendPaddedCell(AnsiString& line, const AnsiString& text, int colWidth) {
    const int w = colWidth / 6;
    const int n = static_cast<int>(text.size());
    line += text;
    line.append(1 + (n < w ? w - n : 0), ' ');
}

}  // namespace

std::optional<std::vector<AnsiString>> PrintListing(const TStringGrid& grid, int cols, int rows,
                                                    const AnsiString& footer, int width,
                                                    const std::function<int(const AnsiString&)>& textWidth,
                                                    Progress* progress) {
    std::vector<AnsiString> lines;
    const auto add = [&](const AnsiString& line, const std::function<bool()>& goOn) {
        return WrapPrintLine(line, width, textWidth, lines, goOn);
    };

    AnsiString line;  // one buffer for every row
    for (int r = 0; r < rows; ++r) {
        // A row of long cells is a step again every megabyte of its line, so
        // that a stop is heard while it is wrapped.
        const auto goOn = [&] { return !progress || progress->Step(r, rows); };
        if (!goOn()) return std::nullopt;
        line.clear();
        for (int c = 0; c < cols - 1; ++c) AppendPaddedCell(line, grid.Cell(c, r), grid.ColWidth(c));
        line += grid.Cell(cols - 1, r);
        if (!add(line, goOn)) return std::nullopt;
    }
    add("\n", nullptr);
    add(footer, nullptr);
    return lines;
}
