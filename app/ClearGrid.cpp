#include <string>

#include "app/Form1.h"
#include "base/ReturnedMemory.h"
#include "base/UserTexts.h"

// Button4 empties the whole grid and leaves the editor with no current file,
// so the next save creates a new one. Widths, header state and check boxes
// stay as they are.
void TForm1::Button4Click() {
    if (HeaderGuardRefuses()) return;
    EmptyCells();
    BomFlag = 0;
    DataRows = 0;
    DataCols = 0;
    NameCurrentFile("");
    Caption = texts::ClearedCaption;
    DropPath.clear();
    ColClipValid = 0;
    RowClipValid = 0;
    ResetClipBuffers();
    // Cells shorter than the size the system takes back on its own would
    // otherwise stay with the program, emptied.
    GiveFreedMemoryBack();
    MoveTarget(0, 0);
    StringGrid1.SetFocus();
}
