#include "edit/PasteBlock.h"

#include <algorithm>
#include <vector>

#include "base/GridSize.h"
#include "edit/ClipboardText.h"

std::optional<PastedReach> PasteBlock(TStringGrid& grid, int col, int row, std::string_view text, Progress* progress) {
    ClipboardLineCursor lines(text);
    std::string_view line;
    if (!lines.Next(line)) {
        grid.SetCell(col, row, "");
        return PastedReach{std::min(GridCols, col + 1), std::min(GridRows, row)};
    }

    struct PastedCell {
        int col, row;
        AnsiString text;
    };
    std::vector<PastedCell> pasted;
    size_t copied = 0, nextStep = StepBytes;
    const auto copy = [&](std::string_view field, AnsiString& into) {
        into.reserve(field.size());
        for (size_t from = 0; from < field.size(); from += StepBytes) {
            if (progress && copied >= nextStep) {
                nextStep = copied + StepBytes;
                if (!progress->Step(static_cast<long long>(copied), static_cast<long long>(text.size()))) return false;
            }
            const std::string_view piece = field.substr(from, StepBytes);
            into.append(piece);
            copied += piece.size();
        }
        return true;
    };

    int lastFields = 0;  // fields of the last line taken
    int written = 0;     // lines that reached a row of the grid
    for (int k = 0;; ++k) {
        // No line has more fields that count than the grid has columns.
        const std::vector<std::string_view> fields = FirstTabFields(line, GridCols);
        lastFields = static_cast<int>(fields.size());
        // A line below the last row ends the paste unwritten.
        if (row + k >= GridRows) break;
        for (size_t j = 0; j < fields.size() && col + static_cast<int>(j) < GridCols; ++j) {
            pasted.push_back({col + static_cast<int>(j), row + k, {}});
            if (!copy(fields[j], pasted.back().text)) return std::nullopt;
        }
        ++written;
        if (!lines.Next(line)) break;
    }
    for (PastedCell& cell : pasted) grid.SetCell(cell.col, cell.row, std::move(cell.text));
    return PastedReach{std::min(GridCols, col + lastFields), std::min(GridRows, row + written)};
}
