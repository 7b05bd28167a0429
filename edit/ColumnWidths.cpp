#include <algorithm>

#include "app/Form1.h"

// The column width rule the loader uses too: 6 pixels per byte of text plus
// 12, never below 72. Only rows 0 and 1 count.

namespace {
int WidthForText(const AnsiString& text) { return 6 * static_cast<int>(text.size()) + 12; }
}  // namespace

void TForm1::RefitColumnWidths() {
    for (int r = 0; r < DataRows && r < 2; ++r) {
        for (int c = 0; c < DataCols; ++c) {
            const int width = WidthForText(StringGrid1.Cell(c, r));
            if (r == 0)
                // Set, not raised: a column the user widened is narrowed back.
                StringGrid1.SetColWidth(c, std::max(72, width));
            else if (width > StringGrid1.ColWidth(c))
                StringGrid1.SetColWidth(c, width);
        }
    }
}
