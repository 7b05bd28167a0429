#include <string>

#include "app/Form1.h"

// Button4 empties the whole grid and leaves the editor with no current file,
// so the next save creates a new one. Widths, header state and check boxes
// stay as they are.
void TForm1::Button4Click() {
    if (HeaderGuardRefuses()) return;
    for (int c = 0; c < StringGrid1.ColCount(); ++c)
        for (int r = 0; r < StringGrid1.RowCount(); ++r) StringGrid1.SetCell(c, r, "");
    BomFlag = 0;
    DataRows = 0;
    DataCols = 0;
    FileName.clear();
    Caption = std::string(ApplicationTitle) + "-clear";
    DropPath.clear();
    ColClipValid = 0;
    RowClipValid = 0;
    ResetClipBuffers();
    StringGrid1.SetCol(0);
    StringGrid1.SetRow(0);
    CurCol = 0;
    CurRow = 0;
    StringGrid1.SetFocus();
}
