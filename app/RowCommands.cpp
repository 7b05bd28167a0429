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
    CopyRow(StringGrid1, DataCols, CurRow, RowClip);
    RowClipValid = 1;

    // One tab-joined line, built in Memo2 and taken whole to the clipboard.
    Memo2.Lines = {JoinTexts(std::span(RowClip).first(std::clamp<size_t>(DataCols, 0, RowClip.size())), "\t")};
    if (!Memo2.Lines[0].empty()) platform().SetClipboardText(Memo2.Lines[0]);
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
