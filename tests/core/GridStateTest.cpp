/*
 * Drives the form's event handlers directly on a fake platform and checks what typing, the header
 * toggle and the clear do to the extent, the target cell and the rest of the form. A test seeds
 * the form through the fixture's helpers, calls a handler and then reads the form back. Refused
 * actions are checked against a snapshot taken just before the click, along with the exact message
 * shown. Extents are counts while cells are zero-based, so a cell in column 5 needs an extent of 6
 * columns.
 */
#include <gtest/gtest.h>

#include "GridTestSupport.h"
#include "base/UserTexts.h"

namespace gridtest {
namespace {

// ---- the target cell and the extent ----

class GridStateTest : public GridTest {};

// One edit: the extent before it, the zero-based cell with its new text, and the extent expected
// afterwards.
struct TypingCase {
    const char* name;
    int startCols, startRows;
    int col, row;
    const char* text;
    int cols, rows;
};

// GoogleTest finds this by argument-dependent lookup and prints the case name in place of the
// struct's raw bytes.
void PrintTo(const TypingCase& c, std::ostream* os) { *os << c.name; }

// WithParamInterface adds only the parameter. TestWithParam would bring in a second testing::Test
// base beside the one from GridTest.
class TypingTest : public GridTest, public ::testing::WithParamInterface<TypingCase> {};

TEST_P(TypingTest, TypingGrowsTheExtentAndNeverShrinksIt) {
    const TypingCase& c = GetParam();
    Extent(c.startCols, c.startRows);
    form.StringGrid1.SetCell(c.col, c.row, c.text);  // the grid stores the text first
    form.StringGrid1SetEditText(c.col, c.row, c.text);
    // Each axis grows on its own to the larger of its old count and index + 1. With 4 by 2 and
    // text in column 1, row 6, the columns stay at 4 and the rows become 7. Empty text grows
    // neither.
    EXPECT_EQ(form.DataCols, c.cols);
    EXPECT_EQ(form.DataRows, c.rows);
}

INSTANTIATE_TEST_SUITE_P(Edits, TypingTest,
                         ::testing::Values(TypingCase{"LetterBeyondBothEdges", 2, 3, 5, 10, "x", 6, 11},
                                           TypingCase{"LastRowOfAnEmptyGrid", 0, 0, 0, 29, "x", 1, 30},
                                           TypingCase{"LastCellOfTheGrid", 3, 3, 19, 29, "x", 20, 30},
                                           TypingCase{"BelowTheDataOnly", 4, 2, 1, 6, "x", 4, 7},
                                           TypingCase{"RightOfTheDataOnly", 4, 2, 8, 0, "x", 9, 2},
                                           TypingCase{"InsideTheExtent", 6, 11, 2, 3, "x", 6, 11},
                                           TypingCase{"EmptyingInsideTheExtent", 6, 11, 2, 3, "", 6, 11},
                                           TypingCase{"EmptyingOutsideTheExtent", 2, 3, 9, 20, "", 2, 3}),
                         [](const auto& info) { return std::string(info.param.name); });

// Unlike the emptying cases above, the emptied cell is the one that set the extent. The extent
// still stays at 6 by 11, because it does not follow the content back down.
TEST_F(GridStateTest, DeletingTheTypedLetterKeepsTheGrownExtent) {
    Extent(2, 3);
    form.StringGrid1.SetCell(5, 10, "a");
    form.StringGrid1SetEditText(5, 10, "a");
    form.StringGrid1.SetCell(5, 10, "");
    form.StringGrid1SetEditText(5, 10, "");
    EXPECT_EQ(form.DataCols, 6);
    EXPECT_EQ(form.DataRows, 11);
}

// ---- the header toggle ----

TEST_F(GridStateTest, HeaderToggleKeepsTheTargetCellBothWays) {
    Target(3, 4);

    // The header starts out fixed, so the first click releases it and the second fixes it again.
    form.Button3Click();
    EXPECT_EQ(form.StringGrid1.FixedRows(), 0);
    // The caption names what the next click will do, not the present state.
    EXPECT_EQ(form.Button3.Caption, Ansi(texts::HeaderFixButton));
    // The target is held twice, as the grid's selection and as CurCol and CurRow, and the two must
    // agree after each click.
    EXPECT_EQ(form.StringGrid1.Col(), 3);
    EXPECT_EQ(form.StringGrid1.Row(), 4);
    EXPECT_EQ(form.CurCol, 3);
    EXPECT_EQ(form.CurRow, 4);
    EXPECT_TRUE(form.StringGrid1.TakeFocusRequest());

    form.Button3Click();
    EXPECT_EQ(form.StringGrid1.FixedRows(), 1);
    EXPECT_EQ(form.Button3.Caption, Ansi(texts::HeaderReleaseButton));
    EXPECT_EQ(form.StringGrid1.Col(), 3);
    EXPECT_EQ(form.StringGrid1.Row(), 4);
    EXPECT_EQ(form.CurCol, 3);
    EXPECT_EQ(form.CurRow, 4);
    EXPECT_TRUE(form.StringGrid1.TakeFocusRequest());
    EXPECT_TRUE(platform.messages.empty());
}

TEST_F(GridStateTest, HeaderToggleIsRefusedOnRowZero) {
    // Row 0 can be the target here because the header is released first.
    ReleaseHeader();
    Target(2, 0);
    form.StringGrid1.SetCell(2, 0, "head");
    Extent(3, 1);
    const FormState before = State();

    form.Button3Click();

    EXPECT_EQ(platform.messages, std::vector<AnsiString>{Ansi(texts::MoveBelowHeaderRow)});
    ExpectSameState(before, State());
    EXPECT_FALSE(form.StringGrid1.TakeFocusRequest());
}

// ---- clear ----

TEST_F(GridStateTest, ClearIsRefusedWhileTheHeaderIsFixed) {
    // ReleaseHeader is not called, so the header is still fixed when the clear is tried.
    FillRows(form, {"h1|h2", "a1|a2"});
    Extent(2, 2);
    form.FileName = "/home/u/a.csv";
    form.Caption = "Open-/home/u/a.csv";
    const FormState before = State();

    form.Button4Click();

    EXPECT_EQ(platform.messages, std::vector<AnsiString>{Ansi(texts::ReleaseHeaderFirst)});
    ExpectSameState(before, State());
}

TEST_F(GridStateTest, ClearEmptiesGridAndStateButKeepsWidthsAndBoxes) {
    ReleaseHeader();
    // Every cell is filled, so one the clear skips will show up wherever it lies.
    for (int c = 0; c < 20; ++c)
        for (int r = 0; r < 30; ++r) form.StringGrid1.SetCell(c, r, "v");
    Extent(20, 30);
    Target(6, 9);
    form.StringGrid1.SetColWidth(3, 150);
    form.BomFlag = 1;
    form.FileName = "/home/u/a.csv";
    form.Caption = "Open-/home/u/a.csv";
    form.DropPath = "/home/u/a.csv";
    // Both copies run so that the row and column clips have something for the clear to drop.
    form.gyoukopi1Click();
    form.retukopi1Click();
    // The boxes get opposite values, so a clear that set both alike would fail one of the checks.
    form.CheckBox2.Checked = false;
    form.CheckBox3.Checked = true;
    platform.clipboard = "kept";
    std::vector<int> widths;
    for (int c = 0; c < 20; ++c) widths.push_back(form.StringGrid1.ColWidth(c));

    form.Button4Click();

    EXPECT_TRUE(platform.messages.empty());
    // ASSERT stops at the first cell left over instead of reporting up to 600 failures.
    for (int c = 0; c < 20; ++c)
        for (int r = 0; r < 30; ++r) ASSERT_EQ(form.StringGrid1.Cell(c, r), "") << c << "," << r;
    EXPECT_EQ(form.DataCols, 0);
    EXPECT_EQ(form.DataRows, 0);
    EXPECT_EQ(form.BomFlag, 0);
    EXPECT_EQ(form.FileName, "");
    EXPECT_EQ(form.Caption, "kelvoran-clear");
    EXPECT_EQ(form.DropPath, "");
    EXPECT_EQ(form.RowClipValid, 0);
    EXPECT_EQ(form.ColClipValid, 0);
    EXPECT_EQ(form.RowClip[0], "");
    EXPECT_EQ(form.ColClip[0], "");
    EXPECT_TRUE(form.Memo2.Lines.empty());
    EXPECT_EQ(form.StringGrid1.Col(), 0);
    EXPECT_EQ(form.StringGrid1.Row(), 0);
    EXPECT_EQ(form.CurCol, 0);
    EXPECT_EQ(form.CurRow, 0);
    EXPECT_TRUE(form.StringGrid1.TakeFocusRequest());
    for (int c = 0; c < 20; ++c) EXPECT_EQ(form.StringGrid1.ColWidth(c), widths[c]) << c;
    EXPECT_EQ(form.StringGrid1.FixedRows(), 0);
    EXPECT_EQ(form.Button3.Caption, Ansi(texts::HeaderFixButton));
    EXPECT_FALSE(form.CheckBox2.Checked);
    EXPECT_TRUE(form.CheckBox3.Checked);
    EXPECT_EQ(platform.clipboard, "kept");
}

TEST_F(GridStateTest, AfterAClearRowAndColumnPastesHaveNothingToPaste) {
    ReleaseHeader();
    FillRows(form, {"h1|h2", "a1|a2"});
    Extent(2, 2);
    Target(0, 1);
    form.gyoukopi1Click();
    form.retukopi1Click();
    form.Button4Click();
    // Only what the two pastes say should count below.
    platform.messages.clear();

    form.gyouharituke1Click();
    form.retuharituke1Click();

    // The order follows the clicks, row paste first, and each paste reports its own empty clip.
    EXPECT_EQ(platform.messages, (std::vector<AnsiString>{Ansi(texts::NoRowCopied), Ansi(texts::NoColumnCopied)}));
    EXPECT_EQ(form.StringGrid1.Cell(0, 0), "");
    EXPECT_EQ(form.DataCols, 0);
    EXPECT_EQ(form.DataRows, 0);
}

}  // namespace
}  // namespace gridtest
