/*
 * Drives the column commands of TForm1 (insert, cut, copy, paste, numbering) and the width refit
 * by calling their handlers directly, then compares cells, extent, clip, clipboard, widths and
 * messages with expected values. One table of cases covers commands that go through, a second
 * covers refusals, and single tests cover the edges. A test fills cells, then sets the extent that
 * counts as data and the target cell, and after that runs the command. The commands refuse to work
 * while the header is fixed, so the header is released first, except in the cases that check this
 * refusal.
 */
#include <gtest/gtest.h>

#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "GridTestSupport.h"
#include "base/UserTexts.h"

namespace gridtest {
namespace {

using Command = void (TForm1::*)();

// ---- each command on three data columns of three rows, target column 1 ----

struct ColumnCase {
    // Becomes part of the test's name, so it must be unique in the suite and hold only letters,
    // digits and underscores.
    const char* name;
    std::function<void(TForm1&)> run;
    // One string per row with the cells joined by "|", so "h1||h2|h3|y0" means that column 1 is
    // empty.
    std::vector<std::string> rowsAfter;  // columns 0 to 4 of rows 0 to 3
    int dataCols;
    // Must hold exactly three entries, because it is compared with the first three of the form's
    // clip as a whole.
    std::vector<AnsiString> colClip;  // entries 0 to 2
    int colClipValid;
    // The fixture starts with "other" here, so a case that expects "other" says that the command
    // left the clipboard alone.
    std::optional<AnsiString> clipboard;
    std::vector<int> widths;  // columns 0 to 4
};

// GoogleTest finds this overload by the argument's type and prints the case name in a failure
// instead of the raw bytes of the struct.
void PrintTo(const ColumnCase& c, std::ostream* os) { *os << c.name; }

class ColumnOnThreeColumnsTest : public GridTest, public ::testing::WithParamInterface<ColumnCase> {};

TEST_P(ColumnOnThreeColumnsTest, MovesOnlyTheDataRowsOfTheTargetColumn) {
    const ColumnCase& c = GetParam();
    ReleaseHeader();
    // Row 3 and column 4 lie outside the data and must never move.
    FillRows(form, {"h1|h2|h3||y0", "a1|a2|a3||y1", "b1|b2|b3||y2", "z0|z1|z2|z3|z4"});
    // Data are columns 0 to 2 of rows 0 to 2. Column 3 is empty, which gives an insert a place to
    // move h3 to, while y0 to y2 in column 4 would show a shift that went one column too far.
    Extent(3, 3);
    Target(1, 1);

    c.run(form);

    EXPECT_EQ(ReadRows(form, 5, 4), c.rowsAfter);
    EXPECT_EQ(form.DataCols, c.dataCols);
    EXPECT_EQ(form.DataRows, 3);
    // ColClip is longer than the data, so the comparison stops after the three rows that a cut or
    // copy fills here.
    EXPECT_EQ(std::vector<CellText>(form.ColClip.begin(), form.ColClip.begin() + 3),
              std::vector<CellText>(c.colClip.begin(), c.colClip.end()));
    EXPECT_EQ(form.ColClipValid, c.colClipValid);
    EXPECT_EQ(platform.clipboard, c.clipboard);
    std::vector<int> widths;
    for (int col = 0; col < 5; ++col) widths.push_back(form.StringGrid1.ColWidth(col));
    EXPECT_EQ(widths, c.widths);
    EXPECT_TRUE(platform.messages.empty());
}

const std::vector<AnsiString> kNoClip{"", "", ""};
// Target column 1 counts from zero, so this is the second column, with its header row included.
const std::vector<AnsiString> kColumn2{"h2", "a2", "b2"};
// Copy and numbering leave these widths as they are; insert and cut refit the data columns, which
// brings short texts to 72.
const std::vector<int> kStartWidths{72, 64, 64, 64, 64};

INSTANTIATE_TEST_SUITE_P(
    ColumnCommands, ColumnOnThreeColumnsTest,
    ::testing::Values(ColumnCase{"Insert",
                                 [](TForm1& f) { f.retusonyu1Click(); },
                                 {"h1||h2|h3|y0", "a1||a2|a3|y1", "b1||b2|b3|y2", "z0|z1|z2|z3|z4"},
                                 4,
                                 kNoClip,
                                 0,
                                 "other",
                                 {72, 72, 72, 72, 64}},
                      // The emptied last column is fitted too, before the extent shrinks.
                      ColumnCase{"Cut",
                                 [](TForm1& f) { f.retukiritori1Click(); },
                                 {"h1|h3|||y0", "a1|a3|||y1", "b1|b3|||y2", "z0|z1|z2|z3|z4"},
                                 2,
                                 kColumn2,
                                 1,
                                 "other",
                                 {72, 72, 72, 64, 64}},
                      ColumnCase{"Copy",
                                 [](TForm1& f) { f.retukopi1Click(); },
                                 {"h1|h2|h3||y0", "a1|a2|a3||y1", "b1|b2|b3||y2", "z0|z1|z2|z3|z4"},
                                 3,
                                 kColumn2,
                                 1,
                                 "h2\r\na2\r\nb2",
                                 kStartWidths},
                      ColumnCase{"CutThenPasteAtColumn2",
                                 [](TForm1& f) {
                                     // The cut leaves two data columns, so column 2 is just right
                                     // of the data. Pasting there puts h2 behind h3 and brings the
                                     // extent back to 3. The clip stays valid after the paste, and
                                     // neither step writes to the clipboard.
                                     f.retukiritori1Click();
                                     ClickCell(f, 2, 1);
                                     f.retuharituke1Click();
                                 },
                                 {"h1|h3|h2||y0", "a1|a3|a2||y1", "b1|b3|b2||y2", "z0|z1|z2|z3|z4"},
                                 3,
                                 kColumn2,
                                 1,
                                 "other",
                                 {72, 72, 72, 64, 64}},
                      ColumnCase{"Numbering",
                                 [](TForm1& f) { f.returenban1Click(); },
                                 {"h1|0|h3||y0", "a1|1|a3||y1", "b1|2|b3||y2", "z0|z1|z2|z3|z4"},
                                 3,
                                 kColumn2,
                                 1,
                                 "h2\r\na2\r\nb2",
                                 kStartWidths}),
    [](const auto& info) { return std::string(info.param.name); });

// ---- refusals: each guard in its order, and nothing changes ----

struct ColumnGuardCase {
    // Names the guard and, where two would apply, the one that has to win.
    const char* name;
    Command command;
    bool headerFixed;
    // The extent and target column that trigger the guard; the target row is 1 in all cases.
    int dataCols, dataRows, curCol;
    bool clipValid;
    // The one message expected, written as in the source and converted with Ansi before the
    // comparison.
    const char* message;
};

void PrintTo(const ColumnGuardCase& c, std::ostream* os) { *os << c.name; }

class ColumnGuardTest : public GridTest, public ::testing::WithParamInterface<ColumnGuardCase> {};

TEST_P(ColumnGuardTest, RefusesWithItsMessageAndChangesNothing) {
    const ColumnGuardCase& c = GetParam();
    // The fixture starts with the header fixed, so the header cases simply leave it that way.
    if (!c.headerFixed) ReleaseHeader();
    // The whole grid is filled, also outside the extent, so a cell emptied anywhere shows up as a
    // change.
    for (int col = 0; col < 20; ++col)
        for (int row = 0; row < 30; ++row) form.StringGrid1.SetCell(col, row, "v");
    // A refit would narrow this column to 72, so 150 reveals a refit that ran although the command
    // was refused.
    form.StringGrid1.SetColWidth(2, 150);
    Extent(c.dataCols, c.dataRows);
    Target(c.curCol, 1);
    if (c.clipValid) {
        form.ColClip = {"c0", "c1"};
        form.ColClipValid = 1;
    }
    // Taken after all the setup, so that any difference found later comes from the command alone.
    const FormState before = State();

    (form.*c.command)();

    // Comparing the whole list also proves that the command stops at its first guard: a second
    // message would fail the test.
    EXPECT_EQ(platform.messages, std::vector<AnsiString>{Ansi(c.message)});
    ExpectSameState(before, State());
}

const char* const kHeader = texts::ReleaseHeaderFirst;

INSTANTIATE_TEST_SUITE_P(
    ColumnCommands, ColumnGuardTest,
    ::testing::Values(
        // The header guard comes first, also where another guard would refuse.
        ColumnGuardCase{"FixedHeaderBeforeInsertAtMaximum", &TForm1::retusonyu1Click, true, 20, 5, 1, false, kHeader},
        ColumnGuardCase{"FixedHeaderBeforeCutWithoutData", &TForm1::retukiritori1Click, true, 0, 0, 1, true, kHeader},
        ColumnGuardCase{"FixedHeaderBeforeCopyWithoutData", &TForm1::retukopi1Click, true, 0, 0, 1, true, kHeader},
        ColumnGuardCase{"FixedHeaderBeforePasteWithoutClip", &TForm1::retuharituke1Click, true, 3, 3, 1, false,
                        kHeader},
        ColumnGuardCase{"FixedHeaderStopsNumbering", &TForm1::returenban1Click, true, 0, 0, 4, false, kHeader},
        ColumnGuardCase{"InsertAtMaximum", &TForm1::retusonyu1Click, false, 20, 5, 3, false, texts::ColumnsFull},
        ColumnGuardCase{"InsertWithoutData", &TForm1::retusonyu1Click, false, 0, 0, 0, false,
                        texts::MoveToTheColumnToInsert},
        ColumnGuardCase{"InsertRightOfTheData", &TForm1::retusonyu1Click, false, 3, 3, 3, false,
                        texts::MoveToTheColumnToInsert},
        ColumnGuardCase{"CutWithoutRowsBeforeTheColumnTest", &TForm1::retukiritori1Click, false, 3, 0, 7, true,
                        texts::NoData},
        ColumnGuardCase{"CutWithoutColumns", &TForm1::retukiritori1Click, false, 0, 4, 0, true, texts::NoData},
        ColumnGuardCase{"CutAtTheDataEdge", &TForm1::retukiritori1Click, false, 3, 3, 3, true, texts::NoColumnToCut},
        ColumnGuardCase{"CopyWithoutRows", &TForm1::retukopi1Click, false, 3, 0, 1, true, texts::NoData},
        ColumnGuardCase{"CopyWithoutColumns", &TForm1::retukopi1Click, false, 0, 3, 1, true, texts::NoData},
        ColumnGuardCase{"PasteWithoutAClip", &TForm1::retuharituke1Click, false, 3, 3, 1, false,
                        texts::NoColumnCopied}),
    [](const auto& info) { return std::string(info.param.name); });

// ---- edges ----

class ColumnCommandsTest : public GridTest {
protected:
    void SetUp() override {
        // The base must be set up first, as releasing the header works on the form it prepares.
        GridTest::SetUp();
        ReleaseHeader();
    }
};

// With 19 columns in use, an insert at 18 moves that column to 19, the last index of the grid.
// This is the largest extent that still accepts an insert; with 20 the command refuses.
TEST_F(ColumnCommandsTest, InsertIntoTheLastFreeColumnFillsTheGrid) {
    form.StringGrid1.SetCell(17, 0, "c17");
    form.StringGrid1.SetCell(18, 0, "c18");
    form.StringGrid1.SetCell(18, 1, "d18");
    Extent(19, 2);
    Target(18, 1);
    form.retusonyu1Click();
    EXPECT_EQ(form.DataCols, 20);
    EXPECT_EQ(form.StringGrid1.Cell(19, 0), "c18");
    EXPECT_EQ(form.StringGrid1.Cell(19, 1), "d18");
    EXPECT_EQ(form.StringGrid1.Cell(18, 0), "");
    EXPECT_EQ(form.StringGrid1.Cell(18, 1), "");
    EXPECT_EQ(form.StringGrid1.Cell(17, 0), "c17");
}

TEST_F(ColumnCommandsTest, CuttingTheOnlyColumnLeavesNoDataToCopy) {
    FillRows(form, {"h", "a", "b"});
    Extent(1, 3);
    Target(0, 1);
    form.retukiritori1Click();
    EXPECT_EQ(form.DataCols, 0);
    // Cutting lowers the column count but not the row count, so the copies below must refuse
    // because of zero columns although three rows remain.
    EXPECT_EQ(form.DataRows, 3);
    EXPECT_EQ(ReadRows(form, 1, 3), (std::vector<std::string>{"", "", ""}));

    form.gyoukopi1Click();
    form.retukopi1Click();
    EXPECT_EQ(platform.messages, (std::vector<AnsiString>{Ansi(texts::NoData), Ansi(texts::NoData)}));
}

// Unlike a cut, a copy accepts a target right of the data. Three empty rows joined by line breaks
// give two breaks, with none after the last row.
TEST_F(ColumnCommandsTest, CopyOfAnEmptyColumnIsTwoLineBreaks) {
    FillRows(form, {"h", "a", "b"});
    Extent(1, 3);
    Target(4, 1);
    form.retukopi1Click();
    EXPECT_EQ(platform.clipboard, "\r\n\r\n");
    EXPECT_EQ(form.Memo2.Lines, (std::vector<AnsiString>{"", "", ""}));
    EXPECT_EQ(form.ColClipValid, 1);
}

// A single empty row joins to an empty text, which is not put on the clipboard. The form's own
// clip still becomes valid, so a paste of the empty column is possible.
TEST_F(ColumnCommandsTest, CopyOfOneEmptyTextKeepsTheClipboard) {
    FillRows(form, {"h"});
    Extent(1, 1);
    Target(3, 0);
    form.retukopi1Click();
    EXPECT_EQ(platform.clipboard, "other");
    EXPECT_EQ(form.ColClipValid, 1);
    EXPECT_TRUE(platform.messages.empty());
}

TEST_F(ColumnCommandsTest, CopyOfLongTextsReachesTheClipboardWhole) {
    const std::string wide(5000, 'w');
    FillRows(form, {wide, wide});
    Extent(1, 2);
    Target(0, 0);
    form.retukopi1Click();
    // 5000 + 2 + 5000 bytes, so neither a long cell nor the joined text may be cut off.
    EXPECT_EQ(platform.clipboard, wide + "\r\n" + wide);
}

TEST_F(ColumnCommandsTest, PasteRightOfTheDataGrowsTheColumnsAndSkipsTheGap) {
    FillRows(form, {"h1|h2|g|g|g", "a1|a2|g|g|g"});
    Extent(2, 2);
    Target(0, 0);
    form.retukopi1Click();
    // Column 5 is beyond the two data columns. The paste raises the extent to 5 + 1 = 6 and leaves
    // columns 2 to 4 as they were, so their "g" texts now count as data.
    Target(5, 0);
    form.retuharituke1Click();
    EXPECT_EQ(ReadRows(form, 6, 2), (std::vector<std::string>{"h1|h2|g|g|g|h1", "a1|a2|g|g|g|a1"}));
    EXPECT_EQ(form.DataCols, 6);
}

TEST_F(ColumnCommandsTest, NumberingThirtyRowsWritesZeroToTwentyNine) {
    Extent(2, 30);
    Target(1, 0);
    form.returenban1Click();
    for (int r = 0; r < 30; ++r) EXPECT_EQ(form.StringGrid1.Cell(1, r), std::to_string(r));
    EXPECT_EQ(form.DataCols, 2);
}

// Numbering first copies the old column, and that copy reports the missing data. The numbering
// goes on all the same: target column 4 widens the extent to 5, but with zero rows no number is
// written and the clip stays invalid.
TEST_F(ColumnCommandsTest, NumberingAnEmptyGridOnlyWidensTheExtent) {
    Target(4, 2);
    form.returenban1Click();
    EXPECT_EQ(platform.messages, std::vector<AnsiString>{Ansi(texts::NoData)});
    EXPECT_EQ(form.DataCols, 5);
    EXPECT_EQ(form.DataRows, 0);
    EXPECT_EQ(form.ColClipValid, 0);
    for (int c = 0; c < 20; ++c)
        for (int r = 0; r < 30; ++r) ASSERT_EQ(form.StringGrid1.Cell(c, r), "") << c << "," << r;
}

// The copy step refuses because there are no columns, yet the three rows are numbered 0 to 2. Row
// 3 is outside the extent and stays empty.
TEST_F(ColumnCommandsTest, NumberingWithoutDataColumnsStillNumbersTheRows) {
    Extent(0, 3);
    Target(2, 1);
    form.returenban1Click();
    EXPECT_EQ(platform.messages, std::vector<AnsiString>{Ansi(texts::NoData)});
    EXPECT_EQ(ReadRows(form, 3, 4), (std::vector<std::string>{"||0", "||1", "||2", "||"}));
    EXPECT_EQ(form.DataCols, 3);
}

// Numbering saves the column it overwrites in the column clip, so a paste at the same target
// undoes it.
TEST_F(ColumnCommandsTest, PasteAfterNumberingRestoresTheColumn) {
    FillRows(form, {"h1|h2", "a1|a2", "b1|b2"});
    Extent(2, 3);
    Target(1, 2);
    form.returenban1Click();
    ASSERT_EQ(ReadRows(form, 2, 3), (std::vector<std::string>{"h1|0", "a1|1", "b1|2"}));
    form.retuharituke1Click();
    EXPECT_EQ(ReadRows(form, 2, 3), (std::vector<std::string>{"h1|h2", "a1|a2", "b1|b2"}));
}

// ---- widths after an insert or a cut ----

TEST_F(ColumnCommandsTest, RefitTakesTheWiderOfRowsZeroAndOne) {
    FillRows(form, {"abc|" + std::string(20, 'x') + "|s|" + Ansi("日本語の見出し") + "|",
                    std::string(15, 'y') + "||s||" + std::string(11, 'z') + "|" + std::string(40, 'o'),
                    std::string(40, 'r')});
    form.StringGrid1.SetColWidth(2, 200);  // widened by the user
    Extent(5, 3);
    // The expected widths follow 6 per byte plus 12, but at least 72: 15 bytes give 102, 20 give
    // 132, 14 give 96 and 11 give 78, while one byte would give 18 and is raised to 72.
    form.RefitColumnWidths();
    // 15 bytes in row 1; 20 in row 0; narrowed back; 14 Shift-JIS bytes; 11
    // bytes in row 1; column 5 is outside the extent; row 2 never counts.
    const std::vector<int> expected{102, 132, 72, 96, 78, 64};
    for (int c = 0; c < 6; ++c) EXPECT_EQ(form.StringGrid1.ColWidth(c), expected[c]) << c;
}

TEST_F(ColumnCommandsTest, RefitCountsRowOneOnlyInsideTheExtent) {
    FillRows(form, {"abc|abc", std::string(15, 'y') + "|" + std::string(15, 'y')});
    form.StringGrid1.SetColWidth(1, 90);
    // Row 1 is now outside the extent, so its 15 bytes do not count and "abc" alone gives the
    // minimum of 72.
    Extent(2, 1);
    form.RefitColumnWidths();
    EXPECT_EQ(form.StringGrid1.ColWidth(0), 72);
    EXPECT_EQ(form.StringGrid1.ColWidth(1), 72);

    form.StringGrid1.SetColWidth(1, 90);
    // Without any data row there is nothing to measure, and the width of 90 stays instead of
    // falling to the minimum.
    Extent(2, 0);
    form.RefitColumnWidths();
    EXPECT_EQ(form.StringGrid1.ColWidth(1), 90);
}

}  // namespace
}  // namespace gridtest
