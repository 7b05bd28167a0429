#include <algorithm>
#include <memory>
#include <optional>
#include <string_view>
#include <vector>

#include "app/Form1.h"
#include "edit/ClipboardText.h"

// One cell to and from the system clipboard. The context menu belongs to the
// grid, but a command reached without it leaves the grid alone.

namespace {

bool OpenedOnGrid(const TPopupMenu& menu) { return menu.PopupComponent == "TStringGrid"; }

}  // namespace

void TForm1::Copy1Click() {
    if (!OpenedOnGrid(PopupMenu1)) return;
    const AnsiString& text = StringGrid1.Cell(CurCol, CurRow);
    // An empty cell keeps whatever the clipboard held.
    if (text.empty()) return;
    platform().SetClipboardText(text);
}

void TForm1::Cut1Click() {
    if (!OpenedOnGrid(PopupMenu1)) return;
    const AnsiString text = StringGrid1.Cell(CurCol, CurRow);
    if (text.empty()) return;
    platform().SetClipboardText(text);
    // The extent stays: a cut cell inside it is saved as an empty field.
    StringGrid1.SetCell(CurCol, CurRow, "");
}

void TForm1::Paste1Click() {
    if (!OpenedOnGrid(PopupMenu1)) return;
    // A text of many megabytes takes seconds to read: stopped, nothing is
    // pasted and the grid stays as it was. Reading it is the first half of
    // the box's bar, copying it out into cells the second.
    const std::unique_ptr<Progress> progress = platform().BeginProgress(Ansi("貼り付けています"));
    ProgressPart reading(*progress, 0, 2), copying(*progress, 1, 2);
    const std::optional<AnsiString> text = platform().ClipboardText(reading);
    if (!reading.Step(1, 1)) return;
    // The text itself, not a copy: it may be a hundred megabytes.
    static const AnsiString none;
    PasteText(text ? *text : none, &copying);
}

void TForm1::PasteText(const AnsiString& text, Progress* progress) {
    // Lines are taken one at a time and only as far as the grid reaches, so
    // a huge clipboard text is never cut up whole.
    ClipboardLineCursor lines(text);
    std::string_view line;

    if (!lines.Next(line)) {
        // Nothing to paste: the target cell is emptied, and the extent still
        // reaches its column.
        StringGrid1.SetCell(CurCol, CurRow, "");
        DataCols = std::min(GridCols, std::max(DataCols, CurCol + 1));
        DataRows = std::min(GridRows, std::max(DataRows, CurRow));
        return;
    }

    // The texts are copied out before any cell is written, a megabyte at a
    // time with a step between two, so that a long copy neither holds the
    // window up nor, stopped, leaves part of the paste behind.
    struct PastedCell {
        int col, row;
        AnsiString text;
    };
    std::vector<PastedCell> pasted;
    constexpr size_t kStepBytes = size_t{1} << 20;
    size_t copied = 0, nextStep = kStepBytes;
    const auto copy = [&](std::string_view field, AnsiString& into) {
        into.reserve(field.size());
        for (size_t from = 0; from < field.size(); from += kStepBytes) {
            if (progress && copied >= nextStep) {
                nextStep = copied + kStepBytes;
                if (!progress->Step(static_cast<long long>(copied), static_cast<long long>(text.size()))) return false;
            }
            const std::string_view piece = field.substr(from, kStepBytes);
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
        const int row = CurRow + k;
        // A line below the last row ends the paste unwritten.
        if (row >= GridRows) break;
        for (size_t j = 0; j < fields.size() && CurCol + static_cast<int>(j) < GridCols; ++j) {
            pasted.push_back({CurCol + static_cast<int>(j), row, {}});
            if (!copy(fields[j], pasted.back().text)) return;
        }
        ++written;
        if (!lines.Next(line)) break;
    }
    for (PastedCell& cell : pasted) StringGrid1.SetCell(cell.col, cell.row, std::move(cell.text));
    // Only the last line taken widens the extent: the paste measures the
    // width where it stops. An earlier, wider line can therefore leave text
    // outside the extent, which a save does not write.
    DataCols = std::min(GridCols, std::max(DataCols, CurCol + lastFields));
    DataRows = std::min(GridRows, std::max(DataRows, CurRow + written));
}
