#include "edit/PasteBlock.h"

#include <algorithm>
#include <vector>

#include "base/GridSize.h"
#include "edit/ClipboardText.h"

PastedReach PasteBlock(TStringGrid& grid, int col, int row, std::string_view text) {
    ClipboardLineCursor lines(text);
    std::string_view line;
    if (!lines.Next(line)) {
        grid.SetCell(col, row, "");
        return {std::min(GridCols, col + 1), std::min(GridRows, row)};
    }

    int lastFields = 0;  // fields of the last line taken
    int written = 0;     // lines that reached a row of the grid
    for (int k = 0;; ++k) {
        // No line has more fields that count than the grid has columns.
        const std::vector<std::string_view> fields = FirstTabFields(line, GridCols);
        lastFields = static_cast<int>(fields.size());
        // A line below the last row ends the paste unwritten.
        if (row + k >= GridRows) break;
        for (size_t j = 0; j < fields.size() && col + static_cast<int>(j) < GridCols; ++j)
            grid.SetCell(col + static_cast<int>(j), row + k, AnsiString(fields[j]));
        ++written;
        if (!lines.Next(line)) break;
    }
    return {std::min(GridCols, col + lastFields), std::min(GridRows, row + written)};
}
