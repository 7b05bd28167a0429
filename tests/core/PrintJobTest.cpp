#include <gtest/gtest.h>
#include <sys/stat.h>

#include <algorithm>
#include <cstddef>
#include <string>
#include <vector>

#include "FakePlatform.h"
#include "FileFixtures.h"
#include "app/Form1.h"
#include "base/ColumnWidth.h"
#include "base/UserTexts.h"

namespace {

// The time and weekday are constants, so the title matches only while the fake platform's clock
// stands still.
AnsiString Title() { return Ansi(texts::PrintHeading) + "20240308070509" + Ansi("金曜"); }

using Calls = std::vector<FakePrinter::Call>;

class PrintJobTest : public ::testing::Test {
protected:
    FakePlatform platform;
    // Declared after platform because it is built from it, and so it is also destroyed first.
    TForm1 form{platform};
    std::vector<AnsiString> note;  // what the buffer holds before any print

    void SetUp() override {
        form.FormCreate();
        // Copied after FormCreate, so that it holds the buffer's text as the form itself sets it
        // up.
        note = form.Memo3.Lines;
    }

    // DataRows rows of one column, "r0", "r1", ...
    void FillRows(int rows) {
        // The counts are set by hand because writing cells through the grid does not go through a
        // load, and printing refuses when either count is zero.
        for (int r = 0; r < rows; ++r) form.StringGrid1.SetCell(0, r, "r" + std::to_string(r));
        form.DataCols = 1;
        form.DataRows = rows;
    }

    // Lines per page L = 5 at the fake's line height of 17.
    void FivePerPage() { platform.printer.pageHeight = 5 * 17 + 16; }

    // The drawn texts of each page, checking on the way that every line is at
    // x = 20 and that y restarts at 0 on every page.
    std::vector<std::vector<AnsiString>> Pages() {
        std::vector<std::vector<AnsiString>> pages;
        for (const FakePrinter::Call& c : platform.printer.calls) {
            // BeginDoc opens the first page and NewPage each later one, so a page without text
            // still shows up as an empty entry.
            if (c.what == "BeginDoc" || c.what == "NewPage") pages.emplace_back();
            if (c.what != "TextOut") continue;
            EXPECT_FALSE(pages.empty()) << "text drawn before BeginDoc";
            // EXPECT does not end the function, and back() on an empty vector is undefined, so the
            // stray text is skipped.
            if (pages.empty()) continue;
            EXPECT_EQ(c.x, 20) << c.text;
            // The lines already collected give the expected height: the third line of a page
            // belongs at 2 * 17 = 34.
            EXPECT_EQ(c.y, static_cast<int>(pages.back().size()) * platform.printer.lineHeight) << c.text;
            pages.back().push_back(c.text);
        }
        return pages;
    }

    // The printer's calls in order with the drawn texts left out, so that the course of a job can
    // be compared whatever its content.
    std::vector<std::string> Kinds() {
        std::vector<std::string> kinds;
        for (const FakePrinter::Call& c : platform.printer.calls)
            if (c.what != "TextOut") kinds.push_back(c.what);
        return kinds;
    }
};

TEST_F(PrintJobTest, RefusesWithoutDataBeforeAnyDialog) {
    // One count of zero is enough for the refusal, so each is tried alone as well as both
    // together.
    for (auto [cols, rows] : {std::pair{0, 0}, std::pair{0, 3}, std::pair{3, 0}}) {
        FakePlatform p;
        TForm1 f{p};
        f.FormCreate();
        // A filled cell shows that the refusal goes by the counts and not by what the grid holds.
        f.StringGrid1.SetCell(0, 0, "a");
        f.DataCols = cols;
        f.DataRows = rows;

        f.Print1Click();

        EXPECT_EQ(p.messages, std::vector<AnsiString>{Ansi(texts::NoData)}) << cols << "x" << rows;
        EXPECT_EQ(p.printerSetupRuns, 0);
        EXPECT_TRUE(p.printer.calls.empty());
        // The fixture's note serves for this other form too, since each new form starts with the
        // same buffer.
        EXPECT_EQ(f.Memo3.Lines, note);
    }
}

TEST_F(PrintJobTest, CancelledSetupPrintsNothingAndSaysNothing) {
    FillRows(2);
    // A false answer cancels the setup dialog; when no answer is queued, as in most tests here,
    // the dialog is taken as confirmed.
    platform.printerSetupAnswers = {false};

    form.Print1Click();

    EXPECT_EQ(platform.printerSetupRuns, 1);
    EXPECT_TRUE(platform.messages.empty());
    EXPECT_TRUE(platform.printer.calls.empty());
    EXPECT_EQ(form.Memo3.Lines, note);
}

// A printer that will not start the job, or a job that cannot be finished
// (a PDF that cannot take its name): the user is told which, once the box
// is gone, and a job that never started is not ended.
TEST_F(PrintJobTest, APrinterThatFailsIsSaidToHaveFailed) {
    struct Case {
        const char* name;
        bool beginFails, endFails;
        const char* message;
        std::vector<std::string> kinds;
    };
    const Case cases[] = {
        {"CannotStart", true, false, texts::CannotStartPrint, {"Title", "BeginDoc"}},
        {"CannotEnd", false, true, texts::CannotEndPrint, {"Title", "BeginDoc", "EndDoc"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        platform.messages.clear();
        platform.printer.calls.clear();
        platform.printer.beginFails = c.beginFails;
        platform.printer.endFails = c.endFails;
        FillRows(1);

        form.Print1Click();

        EXPECT_EQ(Kinds(), c.kinds);
        EXPECT_EQ(platform.messages, std::vector<AnsiString>{Ansi(c.message)});
        EXPECT_EQ(platform.openProgressBoxes, 0);
    }
}

TEST_F(PrintJobTest, OneDataRowPrintsThreeLines) {
    form.StringGrid1.SetCell(0, 0, "a");
    form.StringGrid1.SetCell(1, 0, "b");
    form.DataCols = 2;
    form.DataRows = 1;

    form.Print1Click();

    EXPECT_EQ(Kinds(), (std::vector<std::string>{"Title", "BeginDoc", "EndDoc"}));
    const auto pages = Pages();
    ASSERT_EQ(pages.size(), 1u);
    // The second cell starts 13 bytes into the line and nothing pads the last one. The empty line
    // before the title is drawn as a text holding a newline.
    EXPECT_EQ(pages[0], (std::vector<AnsiString>{"a" + std::string(12, ' ') + "b", "\n", Title()}));
    EXPECT_TRUE(platform.messages.empty());
}

struct PagingCase {
    const char* name;
    int dataRows;  // N = dataRows + 2 lines
    // One entry per page, adding up to dataRows + 2.
    std::vector<int> linesOnPages;
};

// GoogleTest finds this by its name and names the case in a failure message, where it would
// otherwise print the struct's raw bytes.
void PrintTo(const PagingCase& c, std::ostream* os) { *os << c.name; }

class PrintPagingTest : public PrintJobTest, public ::testing::WithParamInterface<PagingCase> {};

TEST_P(PrintPagingTest, FillsEveryPageButTheLast) {
    const PagingCase& c = GetParam();
    FivePerPage();
    FillRows(c.dataRows);

    form.Print1Click();

    const auto pages = Pages();
    // An ASSERT, because the loop below indexes linesOnPages by page and would run past its end if
    // there were too many.
    ASSERT_EQ(pages.size(), c.linesOnPages.size());
    std::vector<AnsiString> printed;
    for (size_t p = 0; p < pages.size(); ++p) {
        EXPECT_EQ(static_cast<int>(pages[p].size()), c.linesOnPages[p]) << "page " << p + 1;
        printed.insert(printed.end(), pages[p].begin(), pages[p].end());
    }
    // Every buffer line once, in order, none left out between pages.
    EXPECT_EQ(printed, form.Memo3.Lines);
    EXPECT_EQ(printed.back(), Title());
    std::vector<std::string> kinds{"Title", "BeginDoc"};
    // NewPage comes only between pages, one fewer than there are pages, so a job of one page has
    // none.
    kinds.insert(kinds.end(), c.linesOnPages.size() - 1, "NewPage");
    kinds.push_back("EndDoc");
    EXPECT_EQ(Kinds(), kinds);
}

// The counts sit at the edges of L = 5. With 3 rows there are 5 lines and one full page; with 4
// the title moves to a page of its own; with 13 there are 15 lines, and no fourth page may follow
// the third. The names become part of the test names, so they hold letters only.
INSTANTIATE_TEST_SUITE_P(Cases, PrintPagingTest,
                         ::testing::Values(PagingCase{"NEqualsLIsOnePage", 3, {5}},
                                           PagingCase{"LPlusOneLeavesTheTitleAlone", 4, {5, 1}},
                                           PagingCase{"TwiceLIsTwoFullPages", 8, {5, 5}},
                                           PagingCase{"ThreeTimesLHasNoEmptyPageAfter", 13, {5, 5, 5}},
                                           PagingCase{"ThirtyRows", 30, {5, 5, 5, 5, 5, 5, 2}}),
                         [](const ::testing::TestParamInfo<PagingCase>& info) { return std::string(info.param.name); });

TEST_F(PrintJobTest, WrappedLineCountsAsTwoLines) {
    // A page 420 pixels wide holds 50 bytes after the margin; row 1 takes two.
    platform.printer.pageWidth = 420;
    FivePerPage();
    FillRows(3);
    // At 60 bytes it splits into 50 and 10. The three rows then take four lines, and with the
    // empty line page one is full, which leaves the title alone on page two.
    const AnsiString longCell = "x" + std::string(59, 'y');
    form.StringGrid1.SetCell(0, 1, longCell);

    form.Print1Click();

    // The buffer takes on the page's own size, which is what makes its lines wrap where the paper
    // ends.
    EXPECT_EQ(form.Memo3.Width, 420);
    EXPECT_EQ(form.Memo3.Height, platform.printer.pageHeight);
    const auto pages = Pages();
    ASSERT_EQ(pages.size(), 2u);
    EXPECT_EQ(pages[0], (std::vector<AnsiString>{"r0", longCell.substr(0, 50), longCell.substr(50), "r2", "\n"}));
    EXPECT_EQ(pages[1], std::vector<AnsiString>{Title()});
}

TEST_F(PrintJobTest, JobIsNamedAfterTheCaptionWhenPrinting) {
    FillRows(1);
    form.Caption = "Open-/home/u/データ/a.csv";

    form.Print1Click();

    ASSERT_FALSE(platform.printer.calls.empty());
    // The name has to be set before BeginDoc, as it is the started document that carries it.
    EXPECT_EQ(platform.printer.calls[0].what, "Title");
    EXPECT_EQ(platform.printer.calls[0].text, "Open-/home/u/データ/a.csv");
    EXPECT_EQ(platform.printer.calls[1].what, "BeginDoc");
}

TEST_F(PrintJobTest, PageLowerThanOneLineEndsTheJobWithoutDrawing) {
    // Page height below the line height, and a font that reports no height.
    for (auto [pageHeight, lineHeight] : {std::pair{10, 17}, std::pair{0, 17}, std::pair{1097, 0}}) {
        FakePlatform p;
        TForm1 f{p};
        f.FormCreate();
        f.StringGrid1.SetCell(0, 0, "a");
        f.DataCols = 1;
        f.DataRows = 1;
        p.printer.pageHeight = pageHeight;
        p.printer.lineHeight = lineHeight;

        f.Print1Click();

        std::vector<std::string> kinds;
        // Unlike Kinds(), this keeps the text calls, so the comparison also proves that nothing
        // was drawn.
        for (const FakePrinter::Call& c : p.printer.calls) kinds.push_back(c.what);
        EXPECT_EQ(kinds, (std::vector<std::string>{"Title", "BeginDoc", "EndDoc"}))
            << pageHeight << " / " << lineHeight;
        // One row, the empty line and the title.
        EXPECT_EQ(f.Memo3.Lines.size(), 3u);  // the listing is still laid out
    }
}

TEST_F(PrintJobTest, SuggestsAPdfBesideTheFileOrWhereNewFilesGo) {
    TempDir dir;
    const std::string program = dir / "program/";
    const std::string documents = dir / "ドキュメント";
    ASSERT_EQ(mkdir(program.c_str(), 0755), 0);
    ASSERT_EQ(mkdir(documents.c_str(), 0755), 0);
    platform.documentsFolder = documents;
    struct Case {
        PathString fileName, exeDir;
        bool programWritable;
        PathString expected;
    };
    // Only a dot in the last part of the path starts an ending, so "data.2024/list" gains ".pdf"
    // while ".CSV" is replaced. In the mixed name the first two bytes read as 東, and FF and 8B,
    // which do not, become %FF%8B.
    for (const Case& c : {Case{"/home/u/a.csv", program, true, "/home/u/a.pdf"},
                          Case{"/home/u/data.2024/list", program, true, "/home/u/data.2024/list.pdf"},
                          Case{"/home/u/データ.CSV", "", true, "/home/u/データ.pdf"},
                          // Names kept in Shift-JIS are named as they read, each its own;
                          // bytes that do not read are spelt out.
                          Case{"/home/u/\x93\x8C\x8B\x9E.csv", "", true, "/home/u/東京.pdf"},
                          Case{"/home/u/\x91\xE5\x8D\xE3.csv", "", true, "/home/u/大阪.pdf"},
                          Case{"/home/u/\xB1\xB2-2024.csv", "", true, "/home/u/ｱｲ-2024.pdf"},
                          Case{"/home/u/\x93\x8C\xFF\x8B.csv", "", true, "/home/u/東%FF%8B.pdf"},
                          // The dialog cannot be given a folder that is not UTF-8.
                          Case{"/home/\x93\x8C\x8B\x9E/a.csv", program, true, program + "a.pdf"},
                          Case{"", program, true, program + "kelvoran.pdf"},
                          // A program installed for every user cannot write its folder.
                          Case{"/home/\x93\x8C\x8B\x9E/a.csv", program, false, documents + "/a.pdf"},
                          Case{"", program, false, documents + "/kelvoran.pdf"}}) {
        form.FileName = c.fileName;
        form.ExeDir = c.exeDir;
        platform.readOnlyFolders.clear();
        // The folder is entered without the closing slash that ExeDir has, so the check for a
        // writable folder must look it up in that form.
        if (!c.programWritable) platform.readOnlyFolders.insert(dir / "program");
        // Without data Print1Click refuses before the dialog opens, and no file would be
        // suggested.
        FillRows(1);
        // This one answer is used up by the print, which must not reach the printer; the page
        // setup after it runs with none queued.
        platform.printerSetupAnswers = {false};
        form.Print1Click();
        EXPECT_EQ(platform.lastSuggestedOutputFile, c.expected) << "print " << c.fileName;

        // Cleared so that the setup check cannot pass on the value left by the print.
        platform.lastSuggestedOutputFile.clear();
        form.PrintSetup1Click();
        EXPECT_EQ(platform.lastSuggestedOutputFile, c.expected) << "setup " << c.fileName;
    }
    EXPECT_TRUE(platform.printer.calls.empty());
}

TEST_F(PrintJobTest, PageSetupAloneNeverPrints) {
    FillRows(2);
    // The answers are used in order, one per dialog. The print asks again although the first page
    // setup was confirmed, which makes three runs.
    platform.printerSetupAnswers = {true, false, false};

    form.PrintSetup1Click();  // confirmed
    form.PrintSetup1Click();  // cancelled
    form.Print1Click();       // page setup, then a cancelled print

    EXPECT_EQ(platform.printerSetupRuns, 3);
    EXPECT_TRUE(platform.printer.calls.empty());
    EXPECT_TRUE(platform.messages.empty());
    EXPECT_EQ(form.Memo3.Lines, note);
}

TEST_F(PrintJobTest, PrintingChangesNoEditorState) {
    FillRows(3);
    form.FileName = "/home/u/a.csv";
    // The position lies outside the one column and three rows of data, so a print that moved the
    // current cell while reading them would show.
    form.CurCol = 2;
    form.CurRow = 4;

    form.Print1Click();

    EXPECT_EQ(form.DataCols, 1);
    EXPECT_EQ(form.DataRows, 3);
    EXPECT_EQ(form.CurCol, 2);
    EXPECT_EQ(form.CurRow, 4);
    EXPECT_EQ(form.FileName, "/home/u/a.csv");
    EXPECT_EQ(form.StringGrid1.Cell(0, 2), "r2");
    EXPECT_EQ(form.StringGrid1.ColWidth(0), 72);
    EXPECT_EQ(form.Memo3.Lines.size(), 5u);  // the buffer keeps the listing
}

// ---- 中止 in the progress box ----

// 12 rows on pages of 5 lines: 12 rows, an empty line and the title make 14
// lines on 3 pages. The build reports a step per row, the printing one per
// page, both in the one box.
struct StopCase {
    const char* name;
    // Counted from 0 across both stages: 0 to 11 are the rows and 12 to 14 the three pages.
    long stopAtStep;
    std::vector<std::string> kinds;  // the printer's calls but the texts
};

void PrintTo(const StopCase& c, std::ostream* os) { *os << c.name; }

class PrintStopTest : public PrintJobTest, public ::testing::WithParamInterface<StopCase> {};

TEST_P(PrintStopTest, StoppedJobPrintsNothingAndKeepsTheBuffer) {
    const StopCase& c = GetParam();
    FillRows(12);
    FivePerPage();
    platform.stopAtStep = c.stopAtStep;

    form.Print1Click();

    EXPECT_EQ(platform.progressCaptions, std::vector<AnsiString>{Ansi(texts::Printing)});
    EXPECT_EQ(Kinds(), c.kinds);
    // The step at which the stop is asked for is recorded too, and none after it.
    EXPECT_EQ(static_cast<long>(platform.progressSteps.size()), c.stopAtStep + 1);
    // The buffer is left as it was before the print.
    EXPECT_EQ(form.Memo3.Lines, note);
    EXPECT_TRUE(platform.messages.empty());
}

// A stop among the rows comes before the printer is touched, so there are no calls at all. A stop
// at a page ends in AbortDoc instead of EndDoc. Step 14 is the third page, yet only one NewPage is
// recorded, because the step is reported before the page is opened.
INSTANTIATE_TEST_SUITE_P(Steps, PrintStopTest,
                         ::testing::Values(StopCase{"AtTheFirstRow", 0, {}}, StopCase{"AtTheLastRow", 11, {}},
                                           StopCase{"AtTheFirstPage", 12, {"Title", "BeginDoc", "AbortDoc"}},
                                           StopCase{"AtTheLastPage", 14, {"Title", "BeginDoc", "NewPage", "AbortDoc"}}),
                         [](const ::testing::TestParamInfo<StopCase>& info) { return std::string(info.param.name); });

// A header of short names over a row of four long cells, every column as
// wide as a load makes it for its cell: the header's padding alone is
// megabytes of spaces.
class LongRowPrintTest : public PrintJobTest {
protected:
    static constexpr std::size_t kCellBytes = 3 << 20;

    void SetUp() override {
        PrintJobTest::SetUp();
        AnsiString cell;
        while (cell.size() < kCellBytes) cell += Ansi("日本語の文字");
        for (int c = 0; c < 4; ++c) {
            form.StringGrid1.SetCell(c, 0, std::string(1, static_cast<char>('a' + c)));
            form.StringGrid1.SetCell(c, 1, cell);
            form.StringGrid1.SetColWidth(c, FittedColumnWidth(cell));
        }
        form.DataCols = 4;
        form.DataRows = 2;
    }
};

TEST_F(LongRowPrintTest, EveryLineHandedToThePrinterFitsThePageLine) {
    form.Print1Click();

    const int pageLine = platform.printer.pageWidth - 20;
    std::size_t texts = 0, bytes = 0;
    for (const FakePrinter::Call& c : platform.printer.calls) {
        if (c.what != "TextOut") continue;
        ++texts;
        bytes += c.text.size();
        ASSERT_LE(platform.PrintBufferTextWidth(c.text), pageLine) << "a line of " << c.text.size() << " bytes";
    }
    // The four cells are all printed, the header's padding is not.
    EXPECT_GE(bytes, 4 * kCellBytes);
    EXPECT_LT(bytes, 4 * kCellBytes + texts);
    EXPECT_EQ(Kinds().back(), "EndDoc");
    EXPECT_EQ(form.Memo3.Lines.size(), texts);
}

TEST_F(LongRowPrintTest, StopWhileTheLongRowIsLaidOutOrPrintedPrintsNothing) {
    // The long row is a step of its own again and again while it is laid
    // out: a stop is heard in it, not only once it is done.
    form.Print1Click();
    const std::vector<std::string> steps = platform.progressSteps;
    const auto rowSteps = std::count(steps.begin(), steps.end(), "1/2");
    EXPECT_GE(rowSteps, 8);

    for (const long stopAt : {3L, static_cast<long>(steps.size()) - 2}) {
        platform.printer.calls.clear();
        platform.progressSteps.clear();
        form.Memo3.Lines = note;
        platform.stopAtStep = stopAt;

        form.Print1Click();

        EXPECT_EQ(static_cast<long>(platform.progressSteps.size()), stopAt + 1);
        // Stopped in the layout, the printer is never called; stopped at a
        // page, the job is abandoned, which leaves no file.
        const std::vector<std::string> kinds = Kinds();
        if (stopAt == 3) {
            EXPECT_TRUE(kinds.empty());
        } else {
            ASSERT_GE(kinds.size(), 3u);
            EXPECT_EQ(kinds[1], "BeginDoc");
            EXPECT_EQ(kinds.back(), "AbortDoc");
            EXPECT_EQ(std::count(kinds.begin(), kinds.end(), "EndDoc"), 0);
        }
        EXPECT_EQ(form.Memo3.Lines, note);
    }
}

TEST_F(PrintJobTest, UnstoppedJobReportsEveryRowAndPage) {
    FillRows(12);
    FivePerPage();

    form.Print1Click();

    // Each step is reported before its work, so the counts start at 0 and end one below the total.
    // The 3 is known before the first page is drawn, since the whole listing is laid out by then.
    EXPECT_EQ(platform.progressSteps,
              (std::vector<std::string>{"0/12", "1/12", "2/12", "3/12", "4/12", "5/12", "6/12", "7/12", "8/12", "9/12",
                                        "10/12", "11/12", "0/3", "1/3", "2/3"}));
    EXPECT_EQ(Kinds(), (std::vector<std::string>{"Title", "BeginDoc", "NewPage", "NewPage", "EndDoc"}));
    EXPECT_EQ(form.Memo3.Lines.size(), 14u);
}

}  // namespace
