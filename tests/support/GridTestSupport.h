#pragma once

#include <gtest/gtest.h>

#include <array>
#include <optional>
#include <sstream>
#include <string>
#include <vector>

#include "FakePlatform.h"
#include "FormState.h"
#include "WorkResultPrint.h"
#include "app/Form1.h"
#include "base/UserTexts.h"

// Shared ground for the grid editing tests: a created form whose context
// menu was opened on the grid, helpers that write and read blocks of cells,
// and a snapshot of everything a refused command must leave alone.

namespace gridtest {

// Cells of one row written as "a|b|c"; "" between bars is an empty cell.
inline std::vector<std::string> SplitBars(const std::string& row) {
    std::vector<std::string> cells;
    std::string cell;
    std::istringstream in(row);
    while (std::getline(in, cell, '|')) cells.push_back(cell);
    if (!row.empty() && row.back() == '|') cells.push_back("");
    return cells;
}

// Writes the rows from (0, 0) on.
inline void FillRows(TForm1& form, const std::vector<std::string>& rows) {
    for (size_t r = 0; r < rows.size(); ++r) {
        std::vector<std::string> cells = SplitBars(rows[r]);
        for (size_t c = 0; c < cells.size(); ++c)
            form.StringGrid1.SetCell(static_cast<int>(c), static_cast<int>(r), cells[c]);
    }
}

// Reads columns 0..cols-1 of rows 0..rows-1 in the form FillRows takes.
inline std::vector<std::string> ReadRows(const TForm1& form, int cols, int rows) {
    std::vector<std::string> out;
    for (int r = 0; r < rows; ++r) {
        std::string line;
        for (int c = 0; c < cols; ++c) {
            if (c > 0) line += '|';
            line += form.StringGrid1.Cell(c, r);
        }
        out.push_back(line);
    }
    return out;
}

// Moves the current cell as a user's click does.
inline void ClickCell(TForm1& form, int col, int row) {
    form.StringGrid1.SetCol(col);
    form.StringGrid1.SetRow(row);
    form.StringGrid1Click();
}

using ::FormState;
using ::Snapshot;

inline void ExpectSameState(const FormState& before, const FormState& after) {
    int differing = 0;
    for (size_t i = 0; i < before.cells.size(); ++i)
        if (before.cells[i] != after.cells[i] && ++differing <= 5)
            ADD_FAILURE() << "cell (" << i / 30 << ", " << i % 30 << ") was \"" << before.cells[i] << "\", is \""
                          << after.cells[i] << "\"";
    EXPECT_EQ(differing, 0) << "cells changed";
    EXPECT_EQ(before.widths, after.widths);
    EXPECT_EQ(before.dataCols, after.dataCols);
    EXPECT_EQ(before.dataRows, after.dataRows);
    EXPECT_EQ(before.curCol, after.curCol);
    EXPECT_EQ(before.curRow, after.curRow);
    EXPECT_EQ(before.gridCol, after.gridCol);
    EXPECT_EQ(before.gridRow, after.gridRow);
    EXPECT_EQ(before.fixedRows, after.fixedRows);
    EXPECT_EQ(before.colClip, after.colClip);
    EXPECT_EQ(before.rowClip, after.rowClip);
    EXPECT_EQ(before.colClipValid, after.colClipValid);
    EXPECT_EQ(before.rowClipValid, after.rowClipValid);
    EXPECT_EQ(before.bomFlag, after.bomFlag);
    EXPECT_EQ(before.clipboard, after.clipboard);
    EXPECT_EQ(before.memo2, after.memo2);
    EXPECT_EQ(before.caption, after.caption);
    EXPECT_EQ(before.button3, after.button3);
    EXPECT_EQ(before.fileName, after.fileName);
    EXPECT_EQ(before.dropPath, after.dropPath);
    EXPECT_EQ(before.utf8, after.utf8);
    EXPECT_EQ(before.noBom, after.noBom);
    EXPECT_EQ(before.schema, after.schema);
}

// A created form; the context menu has been opened on the grid and the
// clipboard holds a text of another program.
class GridTest : public ::testing::Test {
protected:
    FakePlatform platform;
    TForm1 form{platform};

    void SetUp() override {
        form.FormCreate();
        form.PopupMenu1.PopupComponent = GridComponent;
        platform.clipboard = "other";
    }

    void ReleaseHeader() {
        form.StringGrid1.SetFixedRows(0);
        form.Button3.Caption = Ansi(texts::HeaderFixButton);
    }

    // The used extent and the target cell, the way a load and a click leave them.
    void Extent(int cols, int rows) {
        form.DataCols = cols;
        form.DataRows = rows;
    }
    void Target(int col, int row) { ClickCell(form, col, row); }

    FormState State() const { return Snapshot(form, platform); }
};

}  // namespace gridtest
