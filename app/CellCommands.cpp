#include <algorithm>
#include <memory>
#include <optional>

#include "app/Form1.h"
#include "base/UserTexts.h"
#include "edit/PasteBlock.h"

// One cell to and from the system clipboard. The context menu belongs to the
// grid, but a command reached without it leaves the grid alone.

namespace {
bool OpenedOnGrid(const TPopupMenu& menu) { return menu.PopupComponent == GridComponent; }
}  // namespace

void TForm1::Copy1Click() {
    if (!OpenedOnGrid(PopupMenu1)) return;
    const CellText& text = StringGrid1.CellAt(CurCol, CurRow);
    // An empty cell keeps whatever the clipboard held.
    if (text.empty()) return;
    CopyToClipboard(text);
}

void TForm1::Cut1Click() {
    if (!OpenedOnGrid(PopupMenu1)) return;
    const CellText& text = StringGrid1.CellAt(CurCol, CurRow);
    if (text.empty()) return;
    // Stopped, the cut leaves the cell as it was.
    if (!CopyToClipboard(text).IsDone()) return;
    // The extent stays: a cut cell inside it is saved as an empty field.
    StringGrid1.SetCell(CurCol, CurRow, "");
}

WorkResult<> TForm1::CopyToClipboard(const CellText& text) {
    // A cell of many megabytes takes a while to convert for the clipboard.
    const std::unique_ptr<Progress> progress = platform().BeginProgress(Ansi(texts::Copying));
    return platform().SetClipboardText(text, *progress);
}

void TForm1::Paste1Click() {
    if (!OpenedOnGrid(PopupMenu1)) return;
    // A text of many megabytes takes seconds to read: stopped, nothing is
    // pasted and the grid stays as it was.
    // Reading it is the first half of the box's bar, copying it out into
    // cells the second.
    const std::unique_ptr<Progress> progress = platform().BeginProgress(Ansi(texts::Pasting));
    ProgressPart reading(*progress, 0, 2), copying(*progress, 1, 2);
    const ClipboardRead clipboard = platform().ClipboardText(reading);
    // Half a text is not what the user copied: the grid stays as it was.
    if (!clipboard.IsDone() || !reading.Step(1, 1)) return;
    // The text itself, not a copy: it may be a hundred megabytes.
    static const CellText none;
    PasteText(clipboard.value() ? *clipboard.value() : none, &copying);
}

void TForm1::PasteText(const CellText& text, Progress* progress) {
    const WorkResult<PastedReach> reach = PasteBlock(StringGrid1, CurCol, CurRow, text, progress);
    if (!reach.IsDone()) return;
    DataCols = std::min(GridCols, std::max(DataCols, reach.value().cols));
    DataRows = std::min(GridRows, std::max(DataRows, reach.value().rows));
}
