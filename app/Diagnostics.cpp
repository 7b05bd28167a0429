#include <string>

#include "app/Form1.h"

// Two hidden buttons that fill the grid with running numbers and report the
// counts and positions; kept for checking the grid by hand.

void TForm1::Button1Click() {
    int counter = 0;
    for (int c = 0; c < StringGrid1.ColCount(); ++c)
        for (int r = 0; r < StringGrid1.RowCount(); ++r) StringGrid1.SetCell(c, r, std::to_string(++counter));
    BomFlag = 0;
    DataCols = StringGrid1.ColCount();
    DataRows = StringGrid1.RowCount();
    ShowMessage(std::to_string(DataCols) + " nowcol");
    ShowMessage(std::to_string(DataRows) + " nowrow");
}

void TForm1::Button2Click() {
    ShowMessage(StringGrid1.Cell(1, 0));
    ShowMessage(StringGrid1.Cell(14, 1) + " [14][1]");
    ShowMessage(StringGrid1.Cell(15, 1) + " [15][1]");
    ShowMessage(std::to_string(DataCols) + Ansi(" nowcol 列数"));
    ShowMessage(std::to_string(DataRows) + Ansi(" nowrow 行数"));
    ShowMessage(std::to_string(StringGrid1.Col()) + " StringGrid1->Col" + " _ " + std::to_string(StringGrid1.Row()) +
                " StringGrid1->Row Button2test");
    ShowMessage(std::to_string(CurCol) + " imacol" + " _ " + std::to_string(CurRow) + " imarow Button2test");
}
