#include <vector>

#include "app/Form1.h"
#include "csv/TimeStamp.h"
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

bool TForm1::BuildPrintText(const AnsiString& header, Progress* progress) {
    const AnsiString stamp = FormatTimeStamp(platform().LocalTime());

    Printer& printer = platform().CurrentPrinter();
    // The buffer is as big as the page and sized before any line goes in.
    // It is built aside and taken whole, so that a stopped print leaves the
    // buffer as it was.
    const int height = printer.PageHeight();
    const int width = printer.PageWidth();
    std::vector<AnsiString> lines;
    // Lines are printed after the left margin, so a line wraps where it
    // would run past the right edge of the page, not one margin later.
    const int wrapWidth = width - PrintLeftMargin;

    auto add = [this, wrapWidth, &lines](const AnsiString& line) {
        for (AnsiString& piece :
             WrapPrintLine(line, wrapWidth, [this](const AnsiString& t) { return platform().PrintBufferTextWidth(t); }))
            lines.push_back(std::move(piece));
    };

    AnsiString line;  // one buffer for every row
    for (int r = 0; r < DataRows; ++r) {
        if (progress && !progress->Step(r, DataRows)) return false;
        line.clear();
        for (int c = 0; c < DataCols - 1; ++c) AppendPaddedCell(line, StringGrid1.Cell(c, r), StringGrid1.ColWidth(c));
        line += StringGrid1.Cell(DataCols - 1, r);
        add(line);
    }
    add("\n");
    add(header + stamp);
    Memo3.Height = height;
    Memo3.Width = width;
    Memo3.Lines = std::move(lines);
    return true;
}
