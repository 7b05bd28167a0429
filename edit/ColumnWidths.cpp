#include <algorithm>

#include "app/Form1.h"
#include "csv/ColumnWidth.h"

// The loader's width rule, fitted to rows 0 and 1 of the data columns.
void TForm1::RefitColumnWidths() {
    for (int r = 0; r < DataRows && r < 2; ++r) {
        for (int c = 0; c < DataCols; ++c) {
            const int width = FittedColumnWidth(StringGrid1.Cell(c, r));
            // Row 0 sets the width, not only raises it: a column the user
            // widened is narrowed back.
            if (r == 0 || width > StringGrid1.ColWidth(c)) StringGrid1.SetColWidth(c, width);
        }
    }
}
