#include "app/Form1.h"
#include "base/UserTexts.h"

// Button3 fixes row 0 as a header or releases it. The user's target cell
// survives the toggle, although changing the fixed rows moves the current cell.
void TForm1::Button3Click() {
    const int keptRow = CurRow;
    const int keptCol = CurCol;
    if (StringGrid1.Row() == 0) {
        // Row 0 cannot stay current once it is fixed, so the toggle is refused
        // in both directions.
        ShowMessage(Ansi(texts::MoveBelowHeaderRow));
        return;
    }
    if (StringGrid1.FixedRows() == 0) {
        StringGrid1.SetFixedRows(1);
        Button3.Caption = Ansi(texts::HeaderReleaseButton);
    } else {
        StringGrid1.SetFixedRows(0);
        Button3.Caption = Ansi(texts::HeaderFixButton);
    }
    StringGrid1.SetRow(keptRow);
    StringGrid1.SetCol(keptCol);
    StringGrid1.SetFocus();
}
