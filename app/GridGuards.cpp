#include "app/Form1.h"

bool TForm1::HeaderGuardRefuses() {
    if (StringGrid1.FixedRows() == 0) return false;
    ShowMessage(Ansi("ヘッダ固定を解除してから操作して下さい"));
    return true;
}

bool TForm1::DataGuardRefuses() {
    if (DataCols != 0 && DataRows != 0) return false;
    ShowMessage(Ansi("データがありません"));
    return true;
}
