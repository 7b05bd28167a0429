#include "app/Form1.h"

// The grid's notifications: the target cell follows the user's moves, and
// typing grows the used extent so that saving covers the new text.

void TForm1::StringGrid1Click() {
    CurCol = StringGrid1.Col();
    CurRow = StringGrid1.Row();
}

void TForm1::StringGrid1SelectCell(int, int, bool&) {
    // Every cell may be selected.
}

void TForm1::StringGrid1SetEditText(int col, int row, const AnsiString& value) {
    if (value.empty()) return;
    if (row + 1 > DataRows) DataRows = row + 1;
    if (col + 1 > DataCols) DataCols = col + 1;
}
