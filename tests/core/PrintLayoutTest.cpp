#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "FakePlatform.h"
#include "app/Form1.h"
#include "base/UserTexts.h"

namespace {

// Converted with Ansi at each use, because padding and wrapping count bytes of the converted text.
// The wrap tests depend on its converted length of 32 bytes, so a new heading text changes their
// numbers.
const char* const Header = texts::PrintHeading;

class PrintLayoutTest : public ::testing::Test {
protected:
    FakePlatform platform;
    // Must stay declared after platform: the form is built from it and is destroyed before it.
    TForm1 form{platform};
    void SetUp() override { form.FormCreate(); }

    // Fills cells from column 0 on and leaves the rest of the row alone. It does not touch
    // DataCols or DataRows, so a test has to set the extent itself.
    void SetRow(int row, const std::vector<AnsiString>& cells) {
        for (int c = 0; c < static_cast<int>(cells.size()); ++c) form.StringGrid1.SetCell(c, row, cells[c]);
    }
};

// One row, laid out with the given column widths.
struct SpacingCase {
    const char* name;
    std::vector<int> widths;  // columns 0, 1, ...; the rest stay as after start
    std::vector<AnsiString> cells;
    // May be smaller than the number of cells; the extra ones then prove that nothing past the
    // extent is printed.
    int dataCols;
    AnsiString expected;
};

void PrintTo(const SpacingCase& c, std::ostream* os) { *os << c.name; }

class PrintSpacingTest : public PrintLayoutTest, public ::testing::WithParamInterface<SpacingCase> {};

TEST_P(PrintSpacingTest, LaysOutRowZero) {
    const SpacingCase& c = GetParam();
    for (int i = 0; i < static_cast<int>(c.widths.size()); ++i) form.StringGrid1.SetColWidth(i, c.widths[i]);
    SetRow(0, c.cells);
    form.DataCols = c.dataCols;
    form.DataRows = 1;

    form.BuildPrintText(Ansi(Header));

    // One row, the line feed and the title. A fatal check, since the next line indexes into the
    // list.
    ASSERT_EQ(form.Memo3.Lines.size(), 3u);
    EXPECT_EQ(form.Memo3.Lines[0], c.expected);
}

std::string S(int n) { return std::string(n, ' '); }

// A column's w is its width divided by 6, rounded down, and a cell before the last column is
// followed by w + 1 - length spaces, but at least one. With w = 12, "abc" gets 10 and a cell of 14
// bytes gets 1; a width of 71 gives w = 11, so "a" gets 11.
INSTANTIATE_TEST_SUITE_P(
    Cases, PrintSpacingTest,
    ::testing::Values(
        // Column 0 starts 72 wide (w = 12), the others 64 (w = 10).
        SpacingCase{"EmptyCellGivesWPlusOneSpaces", {}, {"", "b"}, 2, S(13) + "b"},
        SpacingCase{"CellOfExactlyWGetsOneSpace", {}, {"abcdefghijkl", "b"}, 2, "abcdefghijkl b"},
        SpacingCase{"CellLongerThanWGetsOneSpace", {}, {"abcdefghijklmn", "b"}, 2, "abcdefghijklmn b"},
        SpacingCase{"ShortCellIsPaddedToW", {}, {"abc", "b"}, 2, "abc" + S(10) + "b"},
        SpacingCase{
            "ThreeDoubleByteCharactersCountSixBytes", {64}, {Ansi("日本語"), "b"}, 2, Ansi("日本語") + S(5) + "b"},
        SpacingCase{"WidthRemainderIsDropped", {71}, {"a", "b"}, 2, "a" + S(11) + "b"},
        SpacingCase{"LoaderFittedColumnIsLenPlusTwo", {6 * 5 + 12}, {"abcde", "b"}, 2, "abcde" + S(3) + "b"},
        SpacingCase{"DraggedNarrowColumnStillGetsOneSpace", {5}, {"", "b"}, 2, " b"},
        SpacingCase{"EveryColumnButTheLastIsPadded", {}, {"a", "bb", "ccc"}, 3, "a" + S(12) + "bb" + S(9) + "ccc"},
        SpacingCase{"LastColumnGetsNoSpacer", {}, {"a", "bb  "}, 2, "a" + S(12) + "bb  "},
        SpacingCase{"OneColumnIsTheCellAlone", {}, {"abc", "never"}, 1, "abc"},
        SpacingCase{"OneEmptyColumnIsAnEmptyLine", {}, {"", "never"}, 1, ""},
        SpacingCase{"TwoEmptyColumnsAreThirteenSpaces", {}, {"", "", "never"}, 2, S(13)}),
    [](const ::testing::TestParamInfo<SpacingCase>& info) { return std::string(info.param.name); });

TEST_F(PrintLayoutTest, RowsThenLineFeedThenTitleWithTheTimeStamp) {
    form.StringGrid1.SetColWidth(0, 30);  // w = 5
    SetRow(0, {"No", "Name"});            // the fixed header row is laid out like the rest
    SetRow(1, {"1", Ansi("山田")});
    SetRow(2, {"2", "x"});
    SetRow(3, {"outside", "outside"});  // beyond the extent: never read
    form.StringGrid1.SetCell(2, 0, "outside");
    form.DataCols = 2;
    form.DataRows = 3;

    form.BuildPrintText(Ansi(Header));

    const std::vector<AnsiString> expected = {
        "No    Name", "1     " + Ansi("山田"), "2     x", "\n", Ansi(Header) + "20240308070509" + Ansi("金曜"),
    };
    EXPECT_EQ(form.Memo3.Lines, expected);
    EXPECT_TRUE(platform.messages.empty());
}

TEST_F(PrintLayoutTest, TitleFollowsTheClock) {
    // Sunday 2025-01-05 09:05:07: leading zeros and the weekday's name.
    platform.localTime = LocalTimeOf(2025, 1, 5, 9, 5, 7, 0);
    form.DataCols = 1;
    form.DataRows = 1;

    form.BuildPrintText("T:");

    EXPECT_EQ(form.Memo3.Lines.back(), "T:20250105090507" + Ansi("日曜"));
}

TEST_F(PrintLayoutTest, BufferTakesThePageSizeAndReplacesItsContent) {
    platform.printer.pageWidth = 555;
    platform.printer.pageHeight = 777;
    form.DataCols = 1;
    form.DataRows = 2;
    SetRow(0, {"a"});
    ASSERT_EQ(form.Memo3.Lines.size(), 11u);  // the stored note

    form.BuildPrintText(Ansi(Header));
    EXPECT_EQ(form.Memo3.Width, 555);
    EXPECT_EQ(form.Memo3.Height, 777);
    EXPECT_EQ(form.Memo3.Lines.size(), 4u);

    // A second build with a smaller extent shows that lines are replaced, not appended, and that
    // no row of the first build is left over.
    form.DataRows = 1;
    form.BuildPrintText(Ansi(Header));
    EXPECT_EQ(form.Memo3.Lines.size(), 3u);
    EXPECT_EQ(form.Memo3.Lines[0], "a");
}

TEST_F(PrintLayoutTest, LineWiderThanThePageWrapsWhereItWouldRunOffThePage) {
    // After the left margin, 420 pixels hold 50 bytes; the start width of 90
    // would hold 8.
    platform.printer.pageWidth = 420;
    form.StringGrid1.SetColWidth(0, 6 * 50);  // w = 50
    SetRow(0, {"abc", "tail"});
    SetRow(1, {"short", "x"});
    form.DataCols = 2;
    form.DataRows = 2;

    form.BuildPrintText(Ansi(Header));

    ASSERT_EQ(form.Memo3.Lines.size(), 6u);
    // The spaces at the break fill the upper line; the one past its edge
    // is left out.
    EXPECT_EQ(form.Memo3.Lines[0], "abc" + S(47));
    EXPECT_EQ(form.Memo3.Lines[1], "tail");
    EXPECT_EQ(form.Memo3.Lines[2], "short" + S(45));
    EXPECT_EQ(form.Memo3.Lines[3], "x");
    EXPECT_EQ(form.Memo3.Lines[4], "\n");
    // The title is exactly 50 bytes: it fits and stays whole.
    EXPECT_EQ(form.Memo3.Lines[5], Ansi(Header) + "20240308070509" + Ansi("金曜"));
}

TEST_F(PrintLayoutTest, TitleWiderThanThePageWrapsToo) {
    platform.printer.pageWidth = 8 * 20 + 20;  // 20 bytes after the margin
    form.DataCols = 1;
    form.DataRows = 1;

    form.BuildPrintText(Ansi(Header));

    // 32 bytes of header and 18 of time stamp on three lines; together the
    // last three lines are the title.
    ASSERT_EQ(form.Memo3.Lines.size(), 5u);
    // Joining the pieces shows that wrapping loses and adds no byte, wherever the breaks fall.
    EXPECT_EQ(form.Memo3.Lines[2] + form.Memo3.Lines[3] + form.Memo3.Lines[4],
              Ansi(Header) + "20240308070509" + Ansi("金曜"));
    for (const AnsiString& line : form.Memo3.Lines) EXPECT_LE(line.size(), 20u);
}

}  // namespace
