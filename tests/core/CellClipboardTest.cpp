#include <gtest/gtest.h>

#include <optional>
#include <random>
#include <string>
#include <string_view>
#include <vector>

#include "GridTestSupport.h"
#include "base/Encoding.h"
#include "base/Platform.h"
#include "base/UserTexts.h"
#include "edit/ClipboardText.h"
#include "edit/PastedUtf8.h"

namespace gridtest {
namespace {

// ---- paste: a block of tab-separated lines from the target cell on ----

struct WrittenCell {
    int col, row;
    std::string text;
};

struct PasteCase {
    const char* name;
    int col, row;            // target cell
    int dataCols, dataRows;  // extent before
    std::optional<std::string> clipboard;
    std::vector<WrittenCell> written;  // every cell the paste must write
    int cols, rows;                    // extent after
};

void PrintTo(const PasteCase& c, std::ostream* os) { *os << c.name; }

std::string NumberedLines(int count) {
    std::string text;
    for (int i = 0; i < count; ++i) text += "L" + std::to_string(i) + "\r\n";
    return text;
}

const std::string kLongField(5000, 'k');

class PasteTest : public GridTest, public ::testing::WithParamInterface<PasteCase> {};

TEST_P(PasteTest, WritesTheBlockAndGrowsTheExtent) {
    const PasteCase& c = GetParam();
    ReleaseHeader();
    // Every cell holds an old text, so each write, empty ones too, shows.
    for (int col = 0; col < 20; ++col)
        for (int row = 0; row < 30; ++row) form.StringGrid1.SetCell(col, row, "o");
    Target(c.col, c.row);
    Extent(c.dataCols, c.dataRows);
    form.RowClip[0] = "row clip";
    form.ColClip[0] = "col clip";
    form.RowClipValid = 1;
    form.ColClipValid = 1;
    platform.clipboard = c.clipboard;
    FormState expected = State();
    for (const WrittenCell& w : c.written) expected.cells[w.col * 30 + w.row] = w.text;
    expected.dataCols = c.cols;
    expected.dataRows = c.rows;

    form.Paste1Click();

    ExpectSameState(expected, State());
    EXPECT_TRUE(platform.messages.empty());
}

// One case a line: name, target cell, extent before, clipboard, cells
// written, extent after.
// clang-format off
INSTANTIATE_TEST_SUITE_P(
    Blocks, PasteTest,
    ::testing::Values(
        // Lines a⇥b, c⇥d⇥e and f. Only the last line, f, counts for the
        // width: 1 + 1 is not more than 2, so (2, 1), (2, 2) and (3, 2) hold
        // text outside the extent.
        PasteCase{"ThreeLinesOnlyTheLastLineWidens", 1, 1, 2, 2, "a\tb\r\nc\td\te\r\nf",
                  {{1, 1, "a"}, {2, 1, "b"}, {1, 2, "c"}, {2, 2, "d"}, {3, 2, "e"}, {1, 3, "f"}}, 2, 4},
        PasteCase{"LastLineWiderThanTheExtentWidens", 0, 0, 1, 1, "a\r\nb\tc\td", {{0, 0, "a"}, {0, 1, "b"},
                  {1, 1, "c"}, {2, 1, "d"}}, 3, 2},
        // r falls beyond column 19; line t⇥u⇥v⇥w would go to row 30.
        PasteCase{"ThreeLinesCutAtTheGridsEdges", 18, 28, 3, 5, "p\tq\tr\r\ns\r\nt\tu\tv\tw\r\n",
                  {{18, 28, "p"}, {19, 28, "q"}, {18, 29, "s"}}, 20, 30},
        PasteCase{"PlainTextFillsTheTargetCell", 4, 6, 2, 3, "hello", {{4, 6, "hello"}}, 5, 7},
        PasteCase{"PlainTextInsideTheExtent", 1, 1, 5, 5, "hello", {{1, 1, "hello"}}, 5, 5},
        PasteCase{"EmptyFieldBetweenTwoTabs", 2, 3, 0, 0, "a\t\tb", {{2, 3, "a"}, {3, 3, ""}, {4, 3, "b"}}, 5, 4},
        PasteCase{"TrailingTabMakesAnEmptyLastField", 0, 0, 0, 0, "a\t", {{0, 0, "a"}, {1, 0, ""}}, 2, 1},
        PasteCase{"FinalLineBreakOpensNoLine", 0, 0, 0, 0, "x\ty\r\n", {{0, 0, "x"}, {1, 0, "y"}}, 2, 1},
        PasteCase{"LoneLineBreakIsOneEmptyLine", 5, 5, 0, 0, "\r\n", {{5, 5, ""}}, 6, 6},
        PasteCase{"TwoLineBreaksAreTwoEmptyLines", 5, 5, 0, 0, "\r\n\r\n", {{5, 5, ""}, {5, 6, ""}}, 6, 7},
        PasteCase{"LoneCrAndLfStayInTheCell", 0, 2, 1, 1, "a\nb\rc", {{0, 2, "a\nb\rc"}}, 1, 3},
        PasteCase{"SecondFieldAtColumn19IsDropped", 19, 3, 2, 2, "m\tn", {{19, 3, "m"}}, 20, 4},
        PasteCase{"FortyLinesAtRow25FillTheLastFiveRows", 2, 25, 1, 10, NumberedLines(40),
                  {{2, 25, "L0"}, {2, 26, "L1"}, {2, 27, "L2"}, {2, 28, "L3"}, {2, 29, "L4"}}, 3, 30},
        PasteCase{"LongLineIsNotCut", 0, 1, 0, 0, kLongField + "\tz", {{0, 1, kLongField}, {1, 1, "z"}}, 2, 2},
        PasteCase{"ShiftJisBytesPassUntouched", 0, 1, 0, 0, Ansi("表\t予定"),
                  {{0, 1, Ansi("表")}, {1, 1, Ansi("予定")}}, 2, 2},
        // Nothing to paste empties the target cell; the extent still reaches
        // its column, and its rows grow only to the target row.
        PasteCase{"ClipboardWithoutTextEmptiesTheTarget", 3, 4, 1, 2, std::nullopt, {{3, 4, ""}}, 4, 4},
        PasteCase{"EmptyClipboardTextEmptiesTheTarget", 7, 2, 9, 10, "", {{7, 2, ""}}, 9, 10},
        PasteCase{"NoTextAtColumn19", 19, 29, 0, 0, std::nullopt, {{19, 29, ""}}, 20, 29}),
    [](const auto& info) { return std::string(info.param.name); });
// clang-format on

// ---- a pasted or dropped text: every line end becomes CR LF ----

TEST(PastedLineEndsTest, LoneCrAndLfBecomeCrLfAndNothingElseChanges) {
    const struct {
        std::string in, out;
    } cases[] = {
        {"", ""},
        {"a\tb", "a\tb"},
        {"a\r\nb\r\n", "a\r\nb\r\n"},
        {"a\nb\n", "a\r\nb\r\n"},
        {"a\rb\r", "a\r\nb\r\n"},
        {"a\n\rb", "a\r\n\r\nb"},  // LF then CR: two line ends, not one
        {"a\r\r\nb", "a\r\n\r\nb"},
        {"\n", "\r\n"},
        {"a\r\nb\nc\rd", "a\r\nb\r\nc\r\nd"},
        {Ansi("表\n予定"), Ansi("表\r\n予定")},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(c.out, WithCrLfLineEnds(c.in)) << "in: " << ::testing::PrintToString(c.in);
        // Put together in two pieces, cut anywhere, a CR LF among them.
        for (size_t cut = 0; cut <= c.in.size(); ++cut) {
            CrLfText joined(2 * c.in.size());
            joined.Append(std::string_view(c.in).substr(0, cut));
            joined.Append(std::string_view(c.in).substr(cut));
            EXPECT_EQ(c.out, joined.Take()) << "in: " << ::testing::PrintToString(c.in) << " cut at " << cut;
        }
    }
}

// A clipboard text offered as UTF-8 is converted a piece at a time: a kanji
// or a CR LF on a piece's end comes out as the whole text converted at
// once, and 中止 gives nothing.
TEST(PastedLineEndsTest, AUtf8TextInPiecesIsTheWholeConverted) {
    struct Counting : Progress {
        std::vector<long long> done;
        long stopAt = -1;
        bool Step(long long at, long long) override {
            done.push_back(at);
            return static_cast<long>(done.size()) - 1 != stopAt;
        }
    };
    const std::string tokyo = "\xE6\x9D\xB1\xE4\xBA\xAC";  // 東京
    for (const size_t at : {StepBytes - 2, StepBytes - 1, StepBytes}) {
        for (const std::string& around : {tokyo, std::string("\r\n"), std::string("\xE6\x9D")}) {
            const std::string utf8 = std::string(at, 'a') + around + "\nb\tc" + tokyo;
            SCOPED_TRACE(::testing::PrintToString(around) + " at " + std::to_string(at));
            Counting progress;
            const WorkResult<CellText> pasted = PastedUtf8Text(utf8, progress);
            ASSERT_TRUE(pasted.IsDone());
            EXPECT_TRUE(pasted.value().ansi == WithCrLfLineEnds(Utf8ToAnsi(utf8)));
            EXPECT_EQ(progress.done.size(), 2u);
            Counting stopping;
            stopping.stopAt = 1;
            EXPECT_TRUE(PastedUtf8Text(utf8, stopping).IsStopped());
        }
    }
}

// Another program hands a large clipboard over a piece at a time, each piece
// as long as it likes: cut inside a character, a broken one, a run of
// malformed bytes or a CR LF, the pieces make the text that all the bytes
// make at once.
TEST(PastedLineEndsTest, AUtf8TextHandedOverInPiecesIsTheWholeConverted) {
    std::mt19937 random(20261217);
    const auto pick = [&](size_t n) { return static_cast<size_t>(random() % n); };
    const std::vector<std::string> kinds = {"a",
                                            "\t",
                                            "\r",
                                            "\n",
                                            "\r\n",
                                            std::string(1, '\0'),
                                            "\xE6\x97\xA5",
                                            "\xEF\xBD\xB1",
                                            "\xE3\x80\x9C",
                                            "\xC2\xA5",
                                            "\xE2\x82\xAC",
                                            "\xF0\x9F\x98\x80",
                                            "\xF3\xA0\x80\x81",
                                            "\x80",
                                            "\xC0\xAF",
                                            "\xE0\x80\x80",
                                            "\xED\xA0\x80",
                                            "\xF4\x90\x80\x80",
                                            "\xFF",
                                            "\xE6\x97",
                                            "\xF0\x9F\x98"};
    struct Never : Progress {
        bool Step(long long, long long) override { return true; }
    } never;
    for (int text = 0; text < 2000; ++text) {
        std::string utf8;
        for (size_t k = pick(40); k > 0; --k) utf8 += kinds[pick(kinds.size())];
        const WorkResult<CellText> whole = PastedUtf8Text(utf8, never);
        ASSERT_TRUE(whole.IsDone());
        for (const size_t most : {size_t{1}, size_t{2}, size_t{5}, size_t{64}}) {
            PastedUtf8Stream stream(pick(2) ? utf8.size() : 0, pick(2) ? &never : nullptr);
            for (size_t from = 0; from < utf8.size();) {
                const size_t length = 1 + pick(most);
                stream.Append(std::string_view(utf8).substr(from, length));
                from += length;
            }
            ASSERT_EQ(::testing::PrintToString(whole.value()), ::testing::PrintToString(stream.Finish().value()))
                << "pieces of up to " << most << " from " << ::testing::PrintToString(utf8);
        }
    }
}

// A text whose size its owner did not say outgrows its room again and
// again: each move to a larger place goes a megabyte at a time, so the box
// can answer while tens of megabytes are copied, and a stop there ends it.
TEST(PastedLineEndsTest, AGrowingTextMovesAStepAtATimeAndStopsWhenTold) {
    struct Counting : Progress {
        long long steps = 0, stopAt = -1;
        long long came = 0;  // bytes appended so far
        bool Step(long long done, long long total) override {
            ++steps;
            // The bar shows how much of the text has come, not how much of
            // it has moved.
            EXPECT_EQ(done, came);
            EXPECT_EQ(total, came);
            return stopAt < 0 || steps < stopAt;
        }
    };
    const std::string piece(64 * 1024, 'x');
    constexpr int kPieces = 16 * 16;  // 16 MB

    Counting counting;
    PastedUtf8Stream stream(0, &counting);
    for (int k = 0; k < kPieces; ++k) {
        counting.came += static_cast<long long>(piece.size());
        stream.Append(piece);
    }
    const AnsiString text = stream.Finish().value().ansi;
    EXPECT_EQ(size_t{kPieces} * piece.size(), text.size());
    EXPECT_EQ(std::string::npos, text.find_first_not_of('x'));
    // The moves copy more than 8 MB between them.
    EXPECT_GE(counting.steps, 8);

    Counting stopping;
    stopping.stopAt = 3;
    PastedUtf8Stream stopped(0, &stopping);
    for (int k = 0; k < kPieces; ++k) {
        stopping.came += static_cast<long long>(piece.size());
        stopped.Append(piece);
    }
    EXPECT_EQ(3, stopping.steps) << "nothing is taken after the stop";
    EXPECT_TRUE(stopped.Finish().IsStopped());
}

// The grid takes an LF-ended text from another program as lines, not as one
// cell holding line breaks.
TEST_F(GridTest, PasteOfLfEndedLinesFillsOneRowPerLine) {
    form.CurCol = 1;
    form.CurRow = 1;
    form.PasteText(WithCrLfLineEnds("a\tb\nc\n"));
    EXPECT_EQ("a", form.StringGrid1.Cell(1, 1));
    EXPECT_EQ("b", form.StringGrid1.Cell(2, 1));
    EXPECT_EQ("c", form.StringGrid1.Cell(1, 2));
    EXPECT_EQ(2, form.DataCols);
    EXPECT_EQ(3, form.DataRows);
}

// ---- copy and cut: one cell ----

class CellClipboardTest : public GridTest {};

TEST_F(CellClipboardTest, CopyPutsExactlyTheCellTextOnTheClipboard) {
    form.StringGrid1.SetCell(2, 3, Ansi("表計算"));
    Extent(3, 4);
    Target(2, 3);
    FormState expected = State();
    expected.clipboard = Ansi("表計算");

    form.Copy1Click();

    ExpectSameState(expected, State());
}

TEST_F(CellClipboardTest, CutMovesTheTextToTheClipboardAndKeepsTheExtent) {
    form.StringGrid1.SetCell(2, 3, "cell");
    Extent(3, 4);
    Target(2, 3);
    FormState expected = State();
    expected.clipboard = "cell";
    expected.cells[2 * 30 + 3] = "";

    form.Cut1Click();

    ExpectSameState(expected, State());
}

TEST_F(CellClipboardTest, CopyOrCutOfAnEmptyCellChangesNothing) {
    FillRows(form, {"h", "a"});
    Extent(1, 2);
    Target(4, 1);
    const FormState before = State();
    form.Copy1Click();
    ExpectSameState(before, State());
    form.Cut1Click();
    ExpectSameState(before, State());
    EXPECT_EQ(platform.clipboard, "other");
}

TEST_F(CellClipboardTest, CommandsWorkOnTheTargetNotOnTheCellUnderTheMenu) {
    // A right click opens the menu without moving the target cell.
    form.StringGrid1.SetCell(1, 1, "target");
    form.StringGrid1.SetCell(5, 5, "under menu");
    Target(1, 1);
    form.StringGrid1.SetCol(5);
    form.StringGrid1.SetRow(5);

    form.Copy1Click();
    EXPECT_EQ(platform.clipboard, "target");
    platform.clipboard = "p";
    form.Paste1Click();
    EXPECT_EQ(form.StringGrid1.Cell(1, 1), "p");
    EXPECT_EQ(form.StringGrid1.Cell(5, 5), "under menu");
}

TEST_F(CellClipboardTest, CommandsRunWithTheHeaderFixed) {
    ASSERT_EQ(form.StringGrid1.FixedRows(), 1);
    form.StringGrid1.SetCell(0, 1, "a");
    Extent(1, 2);
    Target(0, 1);
    form.Cut1Click();
    EXPECT_EQ(platform.clipboard, "a");
    EXPECT_EQ(form.StringGrid1.Cell(0, 1), "");
    platform.clipboard = "p\tq";
    form.Paste1Click();
    EXPECT_EQ(ReadRows(form, 2, 2), (std::vector<std::string>{"|", "p|q"}));
    EXPECT_EQ(form.DataCols, 2);
}

TEST_F(CellClipboardTest, CommandsLeaveTheGridAloneWhenTheMenuWasNotOpenedOnIt) {
    form.StringGrid1.SetCell(1, 1, "keep");
    Extent(2, 2);
    Target(1, 1);
    for (const char* component : {"", "TListBox"}) {
        form.PopupMenu1.PopupComponent = component;
        const FormState before = State();
        form.Cut1Click();
        form.Copy1Click();
        platform.clipboard = "paste";
        form.Paste1Click();
        platform.clipboard = before.clipboard;
        ExpectSameState(before, State());
    }
}

// 中止 while a huge clipboard text is read, or just after: nothing is
// pasted, not even the emptied target cell of an empty text.
TEST_F(GridTest, StoppedPasteChangesNothing) {
    for (long stopAt : {0L, 1L}) {
        SCOPED_TRACE(stopAt);
        Target(2, 3);
        Extent(1, 1);
        form.StringGrid1.SetCell(2, 3, "kept");
        platform.clipboard = "a\tb\r\nc";
        platform.progressSteps.clear();
        platform.stopAtStep = stopAt;
        const FormState before = State();

        form.Paste1Click();

        ExpectSameState(before, State());
        // Nothing more is done once the user has stopped it.
        EXPECT_EQ(platform.progressSteps.size(), static_cast<size_t>(stopAt) + 1);
    }
}

// 中止 while a huge text is converted for the clipboard: the clipboard, the
// cell a cut would empty, and the row or column clipboard and Memo2 of a row
// or column copy all stay as they were. Let run, each command changes them.
TEST_F(GridTest, StoppedCopyChangesNothing) {
    const std::pair<const char*, void (TForm1::*)()> commands[] = {{"Copy", &TForm1::Copy1Click},
                                                                   {"Cut", &TForm1::Cut1Click},
                                                                   {"RowCopy", &TForm1::gyoukopi1Click},
                                                                   {"ColumnCopy", &TForm1::retukopi1Click}};
    for (const auto& [name, command] : commands) {
        SCOPED_TRACE(name);
        ReleaseHeader();
        Extent(3, 4);
        Target(2, 3);
        form.StringGrid1.SetCell(2, 3, "kept");
        form.StringGrid1.SetCell(1, 3, "row");
        form.StringGrid1.SetCell(2, 1, "column");
        platform.clipboard = "before";
        platform.progressCaptions.clear();
        platform.progressSteps.clear();
        platform.stopAtStep = 0;
        const FormState before = State();

        (form.*command)();

        ExpectSameState(before, State());
        EXPECT_EQ(platform.progressCaptions, std::vector<AnsiString>{Ansi(texts::Copying)});

        platform.stopAtStep = -1;
        (form.*command)();
        EXPECT_NE(before.clipboard, platform.clipboard);
    }
}

// The program holding the clipboard stops answering half-way through a
// large text: what came is not what the user copied, and the target cell
// keeps its text rather than being emptied as for a clipboard with none.
TEST_F(GridTest, PasteOfAClipboardReadOnlyInPartChangesNothing) {
    Target(2, 3);
    Extent(1, 1);
    form.StringGrid1.SetCell(2, 3, "kept");
    platform.clipboard = std::nullopt;
    platform.clipboardOwnerFails = true;
    const FormState before = State();

    form.Paste1Click();

    ExpectSameState(before, State());
}

}  // namespace
}  // namespace gridtest
