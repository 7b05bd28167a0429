/*
 * Checks grid state and tells the user why a command stops.
 */
#include "app/Form1.h"
#include "base/UserTexts.h"

bool TForm1::HeaderGuardRefuses() {
    if (StringGrid1.FixedRows() == 0) return false;
    ShowMessage(Ansi(texts::ReleaseHeaderFirst));
    return true;
}

bool TForm1::DataGuardRefuses() {
    // One zero is enough: 3 columns by 0 rows still refuses.
    if (DataCols != 0 && DataRows != 0) return false;
    ShowMessage(Ansi(texts::NoData));
    return true;
}
