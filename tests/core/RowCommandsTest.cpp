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

// ---- each command on four data rows of three columns, target row 1, header fixed ----

struct RowCase {
    const char* name;
    // A function rather than a member pointer, because one case runs two commands with a click
    // between them.
    std::function<void(TForm1&)> run;
    // Each string joins a row's cells with "|". The z mark in column 3 shows whether whole rows
    // moved: after Insert, a1 to a3 stand in row 2 beside z2, while z1 stays in row 1.
    std::vector<std::string> rowsAfter;  // columns 0 to 3 of rows 0 to 5
    int dataRows;
    std::vector<AnsiString> rowClip;  // entries 0 to 2
    int rowClipValid;
    // "other" is the text already there before the command, so only Copy replaces it; Cut fills
    // the row clip alone.
    std::optional<AnsiString> clipboard;
};

// GoogleTest finds this by argument lookup and prints the case name in its reports instead of the
// raw bytes.
void PrintTo(const RowCase& c, std::ostream* os) { *os << c.name; }

class RowOnFourRowsTest : public GridTest, public ::testing::WithParamInterface<RowCase> {};

TEST_P(RowOnFourRowsTest, MovesOnlyTheDataColumnsOfTheTargetRow) {
    const RowCase& c = GetParam();
    // Column 3 lies outside the data columns and must never move.
    FillRows(form, {"h1|h2|h3|z0", "a1|a2|a3|z1", "b1|b2|b3|z2", "c1|c2|c3|z3", "|||z4"});
    // Rows 0 to 3 are data, so the "|||z4" row lies just below them and is where Insert pushes the
    // last data row.
    Extent(3, 4);
    Target(0, 1);  // the header stays fixed: row commands run anyway

    c.run(form);

    EXPECT_EQ(ReadRows(form, 4, 6), c.rowsAfter);
    EXPECT_EQ(form.DataRows, c.dataRows);
    EXPECT_EQ(form.DataCols, 3);
    // Only the first three entries are compared, so each case must list exactly three. Both sides
    // become CellText to give the comparison one type.
    EXPECT_EQ(std::vector<CellText>(form.RowClip.begin(), form.RowClip.begin() + 3),
              std::vector<CellText>(c.rowClip.begin(), c.rowClip.end()));
    EXPECT_EQ(form.RowClipValid, c.rowClipValid);
    EXPECT_EQ(platform.clipboard, c.clipboard);
    EXPECT_TRUE(platform.messages.empty());
    EXPECT_EQ(form.StringGrid1.FixedRows(), 1);
}

const std::vector<AnsiString> kNoClip{"", "", ""};
const std::vector<AnsiString> kRowA{"a1", "a2", "a3"};

INSTANTIATE_TEST_SUITE_P(
    RowCommands, RowOnFourRowsTest,
    ::testing::Values(RowCase{"Insert",
                              [](TForm1& f) { f.gyousonyu1Click(); },
                              {"h1|h2|h3|z0", "|||z1", "a1|a2|a3|z2", "b1|b2|b3|z3", "c1|c2|c3|z4", "|||"},
                              5,
                              kNoClip,
                              0,
                              "other"},
                      RowCase{"Cut",
                              [](TForm1& f) { f.gyoukiritori1Click(); },
                              {"h1|h2|h3|z0", "b1|b2|b3|z1", "c1|c2|c3|z2", "|||z3", "|||z4", "|||"},
                              3,
                              kRowA,
                              1,
                              "other"},
                      RowCase{"Copy",
                              [](TForm1& f) { f.gyoukopi1Click(); },
                              {"h1|h2|h3|z0", "a1|a2|a3|z1", "b1|b2|b3|z2", "c1|c2|c3|z3", "|||z4", "|||"},
                              4,
                              kRowA,
                              1,
                              "a1\ta2\ta3"},
                      RowCase{"CutThenPasteAtRow3",
                              [](TForm1& f) {
                                  f.gyoukiritori1Click();
                                  // The cut brings the count from 4 to 3, so row 3 is now the
                                  // first row below the data; pasting there brings it back to 4.
                                  ClickCell(f, 0, 3);
                                  f.gyouharituke1Click();
                              },
                              {"h1|h2|h3|z0", "b1|b2|b3|z1", "c1|c2|c3|z2", "a1|a2|a3|z3", "|||z4", "|||"},
                              4,
                              kRowA,
                              1,
                              "other"}),
    [](const auto& info) { return std::string(info.param.name); });

// ---- refusals: each guard in its order, and nothing changes ----

struct RowGuardCase {
    const char* name;
    Command command;
    int dataCols, dataRows, curRow;
    bool clipValid;
    const char* message;
};

void PrintTo(const RowGuardCase& c, std::ostream* os) { *os << c.name; }

class RowGuardTest : public GridTest, public ::testing::WithParamInterface<RowGuardCase> {};

TEST_P(RowGuardTest, RefusesWithItsMessageAndChangesNothing) {
    const RowGuardCase& c = GetParam();
    ReleaseHeader();
    // Every cell gets text, inside and outside the extent, so a cell blanked by a refused command
    // would differ from before.
    for (int col = 0; col < 20; ++col)
        for (int row = 0; row < 30; ++row) form.StringGrid1.SetCell(col, row, "v");
    Extent(c.dataCols, c.dataRows);
    Target(2, c.curRow);
    // Cut and copy cases start with a valid clip; the paste case starts without one, as that is
    // the condition its guard tests.
    if (c.clipValid) {
        form.RowClip = {"r0", "r1"};
        form.RowClipValid = 1;
    }
    // Taken after the whole setup, so that only the command itself can cause a difference.
    const FormState before = State();

    (form.*c.command)();

    // Exactly one message is expected: the first guard that applies ends the command, even when a
    // later one would apply too.
    EXPECT_EQ(platform.messages, std::vector<AnsiString>{Ansi(c.message)});
    ExpectSameState(before, State());
}

// Some cases meet two guards to pin their order. Cut with 0 rows at row 9 has no data and no such
// row, and NoData wins. A target equal to the row count is already below the data: with 3 rows,
// the last is row 2.
INSTANTIATE_TEST_SUITE_P(
    RowCommands, RowGuardTest,
    ::testing::Values(
        RowGuardCase{"InsertAtMaximumEvenOnADataRow", &TForm1::gyousonyu1Click, 3, 30, 5, false, texts::RowsFull},
        RowGuardCase{"InsertOnAnEmptyGrid", &TForm1::gyousonyu1Click, 0, 0, 0, false, texts::MoveToTheRowToInsert},
        RowGuardCase{"InsertBelowTheData", &TForm1::gyousonyu1Click, 3, 3, 3, false, texts::MoveToTheRowToInsert},
        RowGuardCase{"CutWithoutColumns", &TForm1::gyoukiritori1Click, 0, 5, 1, true, texts::NoData},
        RowGuardCase{"CutWithoutRowsBeforeTheRowTest", &TForm1::gyoukiritori1Click, 4, 0, 9, true, texts::NoData},
        RowGuardCase{"CutBelowTheData", &TForm1::gyoukiritori1Click, 4, 3, 3, true, texts::NoRowToCut},
        RowGuardCase{"CopyWithoutColumns", &TForm1::gyoukopi1Click, 0, 5, 1, true, texts::NoData},
        RowGuardCase{"CopyWithoutRows", &TForm1::gyoukopi1Click, 4, 0, 1, true, texts::NoData},
        RowGuardCase{"PasteWithoutAClip", &TForm1::gyouharituke1Click, 4, 3, 1, false, texts::NoRowCopied}),
    [](const auto& info) { return std::string(info.param.name); });

// ---- edges ----

class RowCommandsTest : public GridTest {};

// With 29 rows the last is row 28. Inserting there moves its text to row 29, the last of the 30
// allowed, and leaves row 28 blank.
TEST_F(RowCommandsTest, InsertIntoTheLastFreeRowFillsTheGrid) {
    Extent(2, 29);
    form.StringGrid1.SetCell(0, 28, "x28");
    form.StringGrid1.SetCell(1, 28, "y28");
    form.StringGrid1.SetCell(0, 27, "x27");
    Target(0, 28);
    form.gyousonyu1Click();
    EXPECT_EQ(form.DataRows, 30);
    EXPECT_EQ(ReadRows(form, 2, 30).back(), "x28|y28");
    EXPECT_EQ(ReadRows(form, 2, 29).back(), "|");
    EXPECT_EQ(form.StringGrid1.Cell(0, 27), "x27");
}

// Unlike cut and copy, insert accepts zero data columns. No cell is shifted, so "a" stays in row 0
// while the count goes from 2 to 3.
TEST_F(RowCommandsTest, InsertWithoutDataColumnsOnlyGrowsTheRows) {
    ReleaseHeader();
    FillRows(form, {"a", "b"});
    Extent(0, 2);
    Target(0, 0);
    form.gyousonyu1Click();
    EXPECT_EQ(form.DataRows, 3);
    EXPECT_EQ(ReadRows(form, 1, 3), (std::vector<std::string>{"a", "b", ""}));
}

// No row lies beneath row 2 to move up, yet its own cells must still be cleared and kept in the
// clip.
TEST_F(RowCommandsTest, CuttingTheLastDataRowMovesNothing) {
    FillRows(form, {"h|h", "a|a", "b|b"});
    Extent(2, 3);
    Target(1, 2);
    form.gyoukiritori1Click();
    EXPECT_EQ(ReadRows(form, 2, 3), (std::vector<std::string>{"h|h", "a|a", "|"}));
    EXPECT_EQ(form.DataRows, 2);
    EXPECT_EQ(form.RowClip[0], "b");
}

TEST_F(RowCommandsTest, AMoveOntoTheFixedHeaderLeavesTheTargetBelowItAndTheHeaderUncut) {
    FillRows(form, {"h|h", "a|a", "b|b"});
    Extent(2, 3);
    Target(1, 2);
    // The fixed row 0 cannot become the current cell: the move takes the
    // column only.
    Target(0, 0);
    EXPECT_EQ(form.CurRow, 2);
    EXPECT_EQ(form.CurCol, 0);
    form.gyoukiritori1Click();
    EXPECT_EQ(ReadRows(form, 2, 3), (std::vector<std::string>{"h|h", "a|a", "|"}));
    EXPECT_EQ(form.RowClip[0], "b");
}

// A refused cut must not mark the clip valid, or the paste after it would write to row 5 and grow
// the data.
TEST_F(RowCommandsTest, RefusedCutLeavesNoClipToPaste) {
    FillRows(form, {"h", "a"});
    Extent(1, 2);
    Target(0, 5);
    form.gyoukiritori1Click();
    form.gyouharituke1Click();
    EXPECT_EQ(platform.messages, (std::vector<AnsiString>{Ansi(texts::NoRowToCut), Ansi(texts::NoRowCopied)}));
    EXPECT_EQ(form.StringGrid1.Cell(0, 5), "");
    EXPECT_EQ(form.DataRows, 2);
}

// Copy has no guard against rows below the data, unlike cut. Two empty cells joined by a tab give
// "\t", which is not empty and so does replace the clipboard. The "old" entries prove that blanks
// overwrite the clip.
TEST_F(RowCommandsTest, CopyOfAnEmptyRowBelowTheDataIsOneTab) {
    FillRows(form, {"h|h", "a|a", "b|b"});
    Extent(2, 3);
    Target(0, 5);
    form.RowClip[0] = "old";
    form.RowClip[1] = "old";
    form.gyoukopi1Click();
    EXPECT_EQ(platform.clipboard, "\t");
    EXPECT_EQ(form.RowClip[0], "");
    EXPECT_EQ(form.RowClip[1], "");
    EXPECT_EQ(form.RowClipValid, 1);
    EXPECT_EQ(form.Memo2.Lines, std::vector<AnsiString>{"\t"});
}

// A single column adds no tab, so the joined text is empty and the clipboard is left alone. The
// row clip still becomes valid, as an empty row can be pasted.
TEST_F(RowCommandsTest, CopyOfOneEmptyTextKeepsTheClipboard) {
    FillRows(form, {"h", "", "b"});
    Extent(1, 3);
    Target(0, 1);
    form.gyoukopi1Click();
    EXPECT_EQ(platform.clipboard, "other");
    EXPECT_EQ(form.RowClipValid, 1);
    EXPECT_TRUE(platform.messages.empty());
}

TEST_F(RowCommandsTest, CopyOfALongRowReachesTheClipboardWhole) {
    const std::string wide(3000, 'w');
    FillRows(form, {"h|h", wide + "|" + wide});
    Extent(2, 2);
    Target(0, 1);
    form.gyoukopi1Click();
    EXPECT_EQ(platform.clipboard, wide + "\t" + wide);
    EXPECT_EQ(form.Memo2.Lines, std::vector<AnsiString>{wide + "\t" + wide});
}

// Pasting at row 10 sets the count to 11, the target row plus one. Rows 4 to 9 join the data with
// whatever they held, so "gap" in row 6 survives.
TEST_F(RowCommandsTest, PasteBelowTheDataGrowsTheRowsAndSkipsTheGap) {
    FillRows(form, {"h|h", "a|a", "b|b", "c|c", "", "", "|gap"});
    Extent(2, 4);
    Target(0, 1);
    form.gyoukopi1Click();
    Target(0, 10);
    form.gyouharituke1Click();
    EXPECT_EQ(ReadRows(form, 2, 11).back(), "a|a");
    EXPECT_EQ(form.DataRows, 11);
    EXPECT_EQ(form.StringGrid1.Cell(1, 6), "gap");
    for (int r = 4; r < 10; ++r) EXPECT_EQ(form.StringGrid1.Cell(0, r), "") << r;
}

TEST_F(RowCommandsTest, OneClipPastesIntoManyRows) {
    FillRows(form, {"h|h", "a|b", "x|x", "y|y"});
    Extent(2, 4);
    Target(0, 1);
    form.gyoukopi1Click();
    // The target column is 1 here, yet the paste still starts at column 0: only the target's row
    // matters.
    Target(1, 2);
    form.gyouharituke1Click();
    Target(0, 3);
    form.gyouharituke1Click();
    EXPECT_EQ(ReadRows(form, 2, 4), (std::vector<std::string>{"h|h", "a|b", "a|b", "a|b"}));
    EXPECT_EQ(form.RowClipValid, 1);
}

TEST_F(RowCommandsTest, PasteCoversTodaysDataColumns) {
    // Columns added after the copy take the clip's older entries, which are
    // empty after a reset.
    FillRows(form, {"h|h|h", "a|b|c", "x|y|z"});
    Extent(2, 3);
    Target(0, 1);
    form.gyoukopi1Click();
    // Paste takes its width from the current extent, not from the copy. With three columns now,
    // the empty third entry overwrites "z".
    Extent(3, 3);
    Target(0, 2);
    form.gyouharituke1Click();
    EXPECT_EQ(ReadRows(form, 3, 3).back(), "a|b|");
}

}  // namespace
}  // namespace gridtest
