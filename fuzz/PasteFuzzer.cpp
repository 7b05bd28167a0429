// Fuzz target: Paste1Click with arbitrary clipboard text at arbitrary target
// cells, a few pastes in a row over a grid with an arbitrary used extent.
//
// Input: the trailing bytes choose the extent and header state before the
// first paste; then each paste takes a target cell, a mode and a text (a
// plain text seed is one paste of nearly all of it).

#include <fuzzer/FuzzedDataProvider.h>

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "FuzzSupport.h"

namespace {

// The clipboard text as lines and fields, as the paste promises to read it:
// lines end at each CR LF, a final CR LF opens no further line, fields end
// at each tab.
std::vector<std::vector<std::string>> Block(const std::string& text) {
    std::vector<std::vector<std::string>> lines;
    if (text.empty()) return lines;
    std::vector<std::string> line{""};
    for (size_t i = 0; i < text.size(); ++i) {
        if (text.compare(i, 2, "\r\n") == 0) {
            lines.push_back(line);
            line = {""};
            ++i;
        } else if (text[i] == '\t') {
            line.emplace_back();
        } else {
            line.back() += text[i];
        }
    }
    if (!text.ends_with("\r\n")) lines.push_back(line);
    return lines;
}

enum class Mode { Text, NoText, NotFromGrid };

void PasteAndCheck(FakePlatform& platform, TForm1& form, int col, int row, Mode mode, const std::string& text) {
    form.CurCol = col;
    form.CurRow = row;
    form.PopupMenu1.PopupComponent = mode == Mode::NotFromGrid ? "" : GridComponent;
    if (mode == Mode::NoText)
        platform.clipboard.reset();
    else
        platform.clipboard = text;
    const auto clipboardBefore = platform.clipboard;
    const FormState before = Snapshot(form, platform);

    form.Paste1Click();

    RequireExtentInvariants(form);
    Require(platform.clipboard == clipboardBefore, "a paste leaves the clipboard as it was");
    Require(platform.messages.empty(), "a paste shows no message");
    const FormState after = Snapshot(form, platform);
    if (mode == Mode::NotFromGrid) {
        Require(after == before, "a paste from a menu not opened on the grid changes nothing");
        return;
    }

    // What the paste may change: cells of the block, and the extent.
    FormState expected = before;
    const auto cell = [&](int c, int r) -> CellText& { return expected.cells[c * GridRows + r]; };
    const auto lines = Block(mode == Mode::Text ? text : "");
    if (lines.empty()) {
        // Nothing to paste empties the target cell; the extent reaches its row
        // and may reach its column.
        cell(col, row) = CellText();
        expected.dataRows = std::min(GridRows, std::max(before.dataRows, row));
        Require(after.dataCols >= before.dataCols, "an empty paste does not shrink the extent");
        expected.dataCols = after.dataCols;
    } else {
        int written = 0;
        size_t lastFields = 0;
        for (size_t k = 0; k < lines.size(); ++k) {
            lastFields = lines[k].size();
            // The line for row 30 ends the paste unwritten, but counts as the last.
            if (row + static_cast<int>(k) >= GridRows) break;
            for (size_t j = 0; j < lines[k].size() && col + static_cast<int>(j) < GridCols; ++j)
                cell(col + static_cast<int>(j), row + static_cast<int>(k)) = lines[k][j];
            ++written;
        }
        expected.dataCols =
            static_cast<int>(std::min<size_t>(GridCols, std::max<size_t>(before.dataCols, col + lastFields)));
        expected.dataRows = std::min(GridRows, std::max(before.dataRows, row + written));
    }
    if (after.cells != expected.cells) {
        for (int c = 0; c < GridCols; ++c)
            for (int r = 0; r < GridRows; ++r)
                if (after.cells[c * GridRows + r] != expected.cells[c * GridRows + r])
                    std::fprintf(stderr, "cell %d,%d\n", c, r);
        Require(false, "the block lands with its top left at the target cell, cut at the grid's edges");
    }
    Require(after.dataCols == expected.dataCols, "DataCols grows to the last line's width, at most 20");
    Require(after.dataRows == expected.dataRows, "DataRows grows to the lines written, at most 30");
    Require(after == expected, "a paste changes nothing but the block's cells and the extent");
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    FuzzedDataProvider input(data, size);
    Editor& editor = FreshEditor();
    FakePlatform& platform = editor.platform;
    TForm1& form = editor.form;
    const int dataCols = input.ConsumeIntegralInRange(0, GridCols);
    const int dataRows = input.ConsumeIntegralInRange(0, GridRows);
    const int fixedRows = input.ConsumeBool() ? 1 : 0;
    FillPriorState(form, dataCols, dataRows, 0, fixedRows, fixedRows);
    RequireExtentInvariants(form);

    for (int paste = 0; paste < 8 && input.remaining_bytes() > 0; ++paste) {
        const int col = input.ConsumeIntegralInRange(0, GridCols - 1);
        const int row = input.ConsumeIntegralInRange(0, GridRows - 1);
        const uint8_t modeByte = input.ConsumeIntegral<uint8_t>();
        const Mode mode = modeByte == 0xFF ? Mode::NotFromGrid : modeByte == 0xFE ? Mode::NoText : Mode::Text;
        PasteAndCheck(platform, form, col, row, mode, input.ConsumeRandomLengthString());
    }
    return 0;
}
