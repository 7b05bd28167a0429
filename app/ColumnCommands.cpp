#include <algorithm>
#include <span>

#include "app/Form1.h"
#include "base/UserTexts.h"
#include "edit/ClipboardText.h"
#include "edit/ColumnMoves.h"

// Whole-column commands on the target column, across the data rows. They
// reach row 0 as well, which a fixed header protects, so they all want the
// header released first.

void TForm1::retusonyu1Click() {
    if (HeaderGuardRefuses()) return;
    if (DataCols >= GridCols) {
        ShowMessage(Ansi(texts::ColumnsFull));
        return;
    }
    if (CurCol > DataCols - 1) {
        ShowMessage(Ansi(texts::MoveToTheColumnToInsert));
        return;
    }
    InsertColumn(StringGrid1, DataCols, DataRows, CurCol);
    ++DataCols;
    RefitColumnWidths();
}

void TForm1::retukiritori1Click() {
    if (HeaderGuardRefuses()) return;
    if (DataGuardRefuses()) return;
    if (CurCol > DataCols - 1) {
        ShowMessage(Ansi(texts::NoColumnToCut));
        return;
    }
    CutColumn(StringGrid1, DataCols, DataRows, CurCol, ColClip);
    ColClipValid = 1;
    // Fitted while the emptied last column still counts, so it narrows too.
    RefitColumnWidths();
    --DataCols;
}

void TForm1::retukopi1Click() {
    if (HeaderGuardRefuses()) return;
    if (DataGuardRefuses()) return;
    decltype(ColClip) copied;
    CopyColumn(StringGrid1, DataRows, CurCol, copied);

    // One text per line, built in Memo2; no line break after the last.
    // Stopped on its way to the clipboard, the copy leaves everything as
    // it was.
    const auto texts = std::span(copied).first(std::clamp<size_t>(DataRows, 0, copied.size()));
    const CellText text = JoinCells(texts, "\r\n");
    if (!text.empty() && !CopyToClipboard(text).IsDone()) return;
    Memo2.Lines.clear();
    for (const CellText& cell : texts) Memo2.Lines.push_back(cell.ansi);
    // The column clipboard takes the copied rows only, as a copy into it does.
    std::move(texts.begin(), texts.end(), ColClip.begin());
    ColClipValid = 1;
}

void TForm1::retuharituke1Click() {
    if (HeaderGuardRefuses()) return;
    if (ColClipValid == 0) {
        ShowMessage(Ansi(texts::NoColumnCopied));
        return;
    }
    // Overwrites the target column across today's data rows.
    PasteColumn(StringGrid1, DataRows, CurCol, ColClip);
    if (CurCol > DataCols - 1) DataCols = CurCol + 1;
}

void TForm1::returenban1Click() {
    // The copy first, so that a column paste can undo the numbering.
    retukopi1Click();
    if (StringGrid1.FixedRows() != 0) return;  // the copy has said why
    // Goes on after "no data": with no data rows only the extent grows.
    NumberColumn(StringGrid1, DataRows, CurCol);
    if (CurCol > DataCols - 1) DataCols = CurCol + 1;
}

void TForm1::RefitColumnWidths() { FitColumnWidths(StringGrid1, DataCols, DataRows); }
