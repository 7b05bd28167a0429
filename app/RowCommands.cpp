#include <algorithm>
#include <span>

#include "app/Form1.h"
#include "base/UserTexts.h"
#include "edit/ClipboardText.h"
#include "edit/RowMoves.h"

// Whole-row commands on the target row, across the data columns. They run
// with the header fixed as well: row 0 cannot be the target then, so it never
// moves.

void TForm1::gyousonyu1Click() {
    if (DataRows >= GridRows) {
        ShowMessage(Ansi(texts::RowsFull));
        return;
    }
    if (CurRow > DataRows - 1) {
        ShowMessage(Ansi(texts::MoveToTheRowToInsert));
        return;
    }
    InsertRow(StringGrid1, DataCols, DataRows, CurRow);
    ++DataRows;
}

void TForm1::gyoukiritori1Click() {
    if (DataGuardRefuses()) return;
    if (CurRow > DataRows - 1) {
        ShowMessage(Ansi(texts::NoRowToCut));
        return;
    }
    CutRow(StringGrid1, DataCols, DataRows, CurRow, RowClip);
    --DataRows;
    RowClipValid = 1;
}

void TForm1::gyoukopi1Click() {
    if (DataGuardRefuses()) return;
    decltype(RowClip) copied;
    CopyRow(StringGrid1, DataCols, CurRow, copied);
    const size_t cols = std::clamp<size_t>(DataCols, 0, copied.size());

    // One tab-joined line, built in Memo2 and taken whole to the clipboard.
    // Stopped on its way there, the copy leaves everything as it was.
    CellText line = JoinCells(std::span(copied).first(cols), "\t");
    if (!line.empty() && !CopyToClipboard(line).IsDone()) return;
    // The row clipboard takes the copied columns only, as a copy into it does.
    std::move(copied.begin(), copied.begin() + static_cast<std::ptrdiff_t>(cols), RowClip.begin());
    RowClipValid = 1;
    Memo2.Lines = {std::move(line.ansi)};
}

void TForm1::gyouharituke1Click() {
    if (RowClipValid == 0) {
        ShowMessage(Ansi(texts::NoRowCopied));
        return;
    }
    // Overwrites the target row across today's data columns.
    PasteRow(StringGrid1, DataCols, CurRow, RowClip);
    if (CurRow > DataRows - 1) DataRows = CurRow + 1;
}
