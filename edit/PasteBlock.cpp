#include "edit/PasteBlock.h"

#include <algorithm>
#include <vector>

#include "base/Encoding.h"
#include "base/GridSize.h"
#include "edit/ClipboardText.h"

WorkResult<PastedReach> PasteBlock(TStringGrid& grid, int col, int row, const CellText& block, Progress* progress) {
    const std::string_view text = block.ansi;
    // The own text's lines and fields are the code page text's, one for
    // one: tabs, CRs and LFs convert to themselves and nothing else
    // converts to them. Without one, its cursor has no lines.
    ClipboardLineCursor lines(text), ownLines(block.own);
    std::string_view line, ownLine;
    if (!lines.Next(line)) {
        grid.SetCell(col, row, "");
        return WorkResult<PastedReach>::Done({std::min(GridCols, col + 1), std::min(GridRows, row)});
    }

    struct PastedCell {
        int col, row;
        CellText text;
    };
    std::vector<PastedCell> pasted;
    size_t copied = 0;
    PieceSteps steps(progress, static_cast<long long>(text.size()));
    const auto copy = [&](std::string_view field, AnsiString& into) {
        into.reserve(field.size());
        const WorkResult<> done =
            EachPiece(field.size(), steps, static_cast<long long>(copied), [&](size_t from, size_t to) {
                into.append(field.substr(from, to - from));
                return to;
            });
        copied += field.size();
        return done.IsDone();
    };

    int lastFields = 0;  // fields of the last line taken
    int written = 0;     // lines that reached a row of the grid
    for (int k = 0;; ++k) {
        // No line has more fields that count than the grid has columns.
        const std::vector<std::string_view> fields = FirstTabFields(line, GridCols);
        lastFields = static_cast<int>(fields.size());
        // A line below the last row ends the paste unwritten.
        if (row + k >= GridRows) break;
        std::vector<std::string_view> ownFields;
        if (ownLines.Next(ownLine)) ownFields = FirstTabFields(ownLine, GridCols);
        for (size_t j = 0; j < fields.size() && col + static_cast<int>(j) < GridCols; ++j) {
            pasted.push_back({col + static_cast<int>(j), row + k, {}});
            CellText& cell = pasted.back().text;
            if (!copy(fields[j], cell.ansi)) return WorkResult<PastedReach>::Stopped();
            // Only the fields that their code page bytes do not give back
            // keep their own text.
            if (j < ownFields.size() && AnsiToUtf8(cell.ansi) != ownFields[j]) cell.own = ownFields[j];
        }
        ++written;
        if (!lines.Next(line)) break;
    }
    for (PastedCell& cell : pasted) grid.SetCell(cell.col, cell.row, std::move(cell.text));
    return WorkResult<PastedReach>::Done({std::min(GridCols, col + lastFields), std::min(GridRows, row + written)});
}
