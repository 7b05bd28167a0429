#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <string>
#include <vector>

#include "FakePlatform.h"
#include "FileFixtures.h"
#include "FormFixture.h"
#include "FormState.h"
#include "app/Form1.h"
#include "base/UserTexts.h"
#include "csv/CsvReader.h"
#include "csv/NextToken.h"

namespace {

using Rows = std::vector<std::vector<std::string>>;

class LoadCsvTest : public FormInTempDir {
protected:
    // A utf8 of 1 asks for UTF-8 and any other value for Shift-JIS. The bytes go to the same file
    // name on each call.
    LoadResult Load(const std::string& bytes, int utf8) {
        WriteBytes(dir / "in.csv", bytes);
        return form.LoadCsv(dir / "in.csv", utf8 == 1 ? FileEncoding::Utf8 : FileEncoding::ShiftJis);
    }

    // Every cell of the grid against the expected rows; the rest is empty.
    void ExpectCells(const Rows& rows) {
        // The loops cover the grid's full size rather than the loaded extent, so cells left from
        // earlier work are caught too.
        for (int r = 0; r < form.StringGrid1.RowCount(); ++r)
            for (int c = 0; c < form.StringGrid1.ColCount(); ++c) {
                // Rows may be shorter than the grid or than each other. With {{"a", "b"}, {"c"}}
                // the cell in column 1, row 1 is expected to be empty.
                const std::string expected =
                    (r < static_cast<int>(rows.size()) && c < static_cast<int>(rows[r].size())) ? rows[r][c] : "";
                // A failed ASSERT leaves only this helper, and the checks after the call still
                // run.
                ASSERT_EQ(form.StringGrid1.Cell(c, r), expected) << "cell " << c << "," << r;
            }
    }
};

// The standard strtok would merge neighbouring commas and lose empty fields, which would shift
// later columns to the left.
TEST(NextTokenTest, DoesNotSkipDelimitersAndKeepsEmptyFields) {
    const struct {
        std::string text;
        std::vector<std::string> fields;
    } cases[] = {
        {"a,,b,", {"a", "", "b", ""}},
        {"", {""}},
        {",", {"", ""}},
        {"one", {"one"}},
    };
    for (const auto& c : cases) {
        // NextToken takes a writable char*, so it works on a copy and the const case keeps its
        // text for the failure message.
        std::string text = c.text;
        TokenPosition position;
        std::vector<std::string> got;
        // The first call passes the text and later ones pass nullptr, with position carrying the
        // progress. "a,,b," gives a, an empty field, b and another empty field before the null
        // that ends the loop.
        for (char* t = NextToken(text.data(), ",", position); t; t = NextToken(nullptr, ",", position))
            got.push_back(t);
        EXPECT_EQ(got, c.fields) << "text: " << c.text;
        // Asking again after the end must still give null.
        EXPECT_EQ(NextToken(nullptr, ",", position), nullptr);
    }
}

TEST_F(LoadCsvTest, Utf8FileWithMarkQuotesAndJapaneseFillsTheGrid) {
    FillWithEarlierWork(form);
    ASSERT_FALSE(form.CheckBox3.Checked);
    const LoadResult result = Load(
        "\xEF\xBB\xBF"
        "code,name,note\r\n"
        "1,\"red, green\",\xE6\x9D\xB1\xE4\xBA\xAC\r\n"
        "2,,\"a,b\r\n",
        1);

    EXPECT_EQ(result, LoadResult::Done());
    EXPECT_TRUE(platform.messages.empty());
    EXPECT_EQ(form.BomFlag, 1);
    EXPECT_FALSE(form.CheckBox3.Checked);
    ExpectCells({{"code", "name", "note"}, {"1", "\"red, green\"", "\x93\x8C\x8B\x9E"}, {"2", "", "\"a,b"}});
    EXPECT_EQ(form.DataCols, 3);
    EXPECT_EQ(form.DataRows, 3);
    EXPECT_EQ(form.CurCol, 0);
    EXPECT_EQ(form.CurRow, 1);
    EXPECT_EQ(form.StringGrid1.ColWidth(0), 72);
    EXPECT_EQ(form.StringGrid1.ColWidth(1), 84);
    EXPECT_EQ(form.StringGrid1.ColWidth(2), 72);
    for (int c = 3; c < 20; ++c) EXPECT_EQ(form.StringGrid1.ColWidth(c), 72) << c;
}

TEST_F(LoadCsvTest, ResetsTargetCellAndClipboardsAndTakesFocus) {
    for (int fixedRows : {1, 0}) {
        FillWithEarlierWork(form);
        form.StringGrid1.SetFixedRows(fixedRows);
        form.StringGrid1.SetCol(3);
        form.StringGrid1.SetRow(7);
        form.CurCol = 3;
        form.CurRow = 7;
        form.StringGrid1.TakeFocusRequest();

        ASSERT_EQ(Load("x\r\n", 1), LoadResult::Done());

        EXPECT_EQ(form.StringGrid1.Col(), 0);
        EXPECT_EQ(form.StringGrid1.Row(), fixedRows);
        EXPECT_EQ(form.CurCol, 0);
        EXPECT_EQ(form.CurRow, fixedRows);
        EXPECT_EQ(form.StringGrid1.FixedRows(), fixedRows);
        EXPECT_TRUE(form.StringGrid1.TakeFocusRequest());
        EXPECT_EQ(form.ColClipValid, 0);
        EXPECT_EQ(form.RowClipValid, 0);
        EXPECT_EQ(form.ColClip[0], "");
        EXPECT_EQ(form.RowClip[0], "");
        EXPECT_TRUE(form.Memo2.Lines.empty());
        // Row 0 is loaded whether or not it is fixed; earlier cells are gone.
        ExpectCells({{"x"}});
    }
}

TEST_F(LoadCsvTest, WidthsComeFromTheFilesBytesOfTheFirstTwoRows) {
    // Row 0 10 bytes, row 1 15, row 2 40: row 2 does not count.
    ASSERT_EQ(Load("aaaaaaaaaa,\xE6\x9D\xB1\xE4\xBA\xAC\xE6\x9D\xB1\xE4\xBA\xAC\xE6\x9D\xB1\xE4\xBA\xAC\r\n"
                   "bbbbbbbbbbbbbbb\r\n" +
                       std::string(40, 'c') + "\r\n",
                   1),
              LoadResult::Done());
    EXPECT_EQ(form.StringGrid1.ColWidth(0), 6 * 15 + 12);
    // Measured in UTF-8 bytes (18) before the conversion to Shift-JIS (12).
    EXPECT_EQ(form.StringGrid1.ColWidth(1), 6 * 18 + 12);
    EXPECT_EQ(form.StringGrid1.Cell(1, 0).size(), 12u);
}

TEST_F(LoadCsvTest, MissingPathReturnsNineSilentlyAndChangesNothing) {
    FillWithEarlierWork(form);
    form.CheckBox3.Checked = false;
    const FormState before = Snapshot(form);
    EXPECT_EQ(form.LoadCsv(dir / "nothing-here.csv", FileEncoding::Utf8), LoadResult::Failed(LoadFailure::Missing));
    EXPECT_EQ(form.LoadCsv(dir / "no-folder/x.csv", FileEncoding::Utf8), LoadResult::Failed(LoadFailure::Missing));
    // A plain file where a folder of the path should be: nothing is there either.
    WriteBytes(dir / "plain.csv", "a,b\r\n");
    EXPECT_EQ(form.LoadCsv(dir / "plain.csv/x.csv", FileEncoding::Utf8), LoadResult::Failed(LoadFailure::Missing));
    EXPECT_TRUE(platform.messages.empty());
    EXPECT_EQ(Snapshot(form), before);
}

// ---- the reading rules, case by case ----

struct LoadCase {
    // Also becomes part of the test's name, so it must stay unique once characters other than
    // letters and digits are dropped.
    std::string name;
    // A std::string built with an explicit length can carry a NUL in the middle, as
    // NulAfterCrEndsTheText needs.
    std::string bytes;
    int utf8;
    bool bomlessBefore;  // "BOMなし" ticked before the load
    Rows rows;           // expected cells, ANSI bytes
    // The field count of the widest row after the cut to 20. The row count is not stored, because
    // it is the size of rows.
    int dataCols;
    // Follows the file's mark and not the encoding asked for: a marked file loaded as Shift-JIS
    // still gives 1.
    int bomFlag;
    bool bomlessAfter;
    std::vector<std::string> messages;  // UTF-8, as written in the program
    bool partly = false;                // an overwrite would lose part of the file
};

// Makes GoogleTest print a case by its name instead of dumping its bytes.
std::ostream& operator<<(std::ostream& out, const LoadCase& c) { return out << c.name; }

// The separator goes only between numbers, so Numbers(3, ",") gives "1,2,3" and the count equals
// the number of fields.
std::string Numbers(int count, const char* separator) {
    std::string line;
    for (int i = 1; i <= count; ++i) line += (i > 1 ? separator : "") + std::to_string(i);
    return line;
}

// The cells that a line made by Numbers with commas should load as.
std::vector<std::string> NumberFields(int count) {
    std::vector<std::string> fields;
    for (int i = 1; i <= count; ++i) fields.push_back(std::to_string(i));
    return fields;
}

// Each line, the last included, ends in CRLF, so Lines(30) has exactly 30 lines and appending
// "\r\n" adds an empty 31st.
std::string Lines(int count) {
    std::string bytes;
    for (int i = 1; i <= count; ++i) bytes += "r" + std::to_string(i) + "\r\n";
    return bytes;
}

// The rows expected from Lines: one field each, numbered from 1.
Rows LineRows(int count) {
    Rows rows;
    for (int i = 1; i <= count; ++i) rows.push_back({"r" + std::to_string(i)});
    return rows;
}

const char* const ColumnLimit = texts::ColumnsCut;
const char* const RowLimit = texts::RowsCut;
const char* const NoMark = texts::FileHasNoMark;
const char* const HasMark = texts::FileHasMark;
const char* const ReadAsShiftJis = texts::ReadAsShiftJis;
const char* const ReadAsUtf8 = texts::ReadAsUtf8;

// One case a line reads better than one field a line.
// clang-format off
const std::vector<LoadCase> kLoadCases = {
    {"EmptyFile", "", 1, false, {}, 0, 0, false, {}},
    {"MarkAndLineEndOnly", "\xEF\xBB\xBF\r\n", 1, false, {{""}}, 1, 1, false, {}},
    {"NoMarkTicksBomless", "a,b\r\n", 1, false, {{"a", "b"}}, 2, 0, true, {NoMark}},
    {"NoMarkBomlessAlreadyTicked", "a\r\n", 1, true, {{"a"}}, 1, 0, true, {}},
    {"ShiftJisReadAsAnsi", "\x93\x8C\x8B\x9E,x\r\n", 0, false, {{"\x93\x8C\x8B\x9E", "x"}}, 2, 0, true, {NoMark}},
    {"ShiftJisReadAsUtf8IsTakenAsShiftJis", "\x93\x8C\x8B\x9E,x\r\n", 1, false, {{"\x93\x8C\x8B\x9E", "x"}}, 2, 0,
     true, {ReadAsShiftJis, NoMark}},
    {"MarkUnticksBomless", "\xEF\xBB\xBF" "a\r\n", 1, true, {{"a"}}, 1, 1, false, {HasMark}},
    {"MarkWithTheBoxClearedIsReadAsUtf8", "\xEF\xBB\xBF\xE6\x9D\xB1\r\n", 0, true, {{"\x93\x8C"}}, 1, 1, false,
     {ReadAsUtf8, HasMark}},
    // The mark says UTF-8 even before bytes that only Shift-JIS can read:
    // they are no characters (shown as such), not taken as Shift-JIS.
    {"MarkBeforeShiftJisBytesIsStillUtf8", "\xEF\xBB\xBF\x93\x8C\x8B\x9E,x\r\n", 1, true, {{"????", "x"}}, 2, 1, false,
     {HasMark}},
    {"LfLineEnds", "a,b\nc\n", 1, true, {{"a", "b"}, {"c"}}, 2, 0, true, {}},
    {"CrAloneDoesNotEndALine", "a\rb\r", 1, true, {{"a\rb"}}, 1, 0, true, {}},
    {"NulAfterCrEndsTheText", std::string("ab\r\0\nc\r\n", 8), 1, true, {{"ab"}, {"c"}}, 1, 0, true, {}, true},
    {"LastLineWithoutLineEnd", "a\r\nb", 1, true, {{"a"}, {"b"}}, 1, 0, true, {}},
    {"EmptyLineInTheMiddle", "a\r\n\r\nb\r\n", 1, true, {{"a"}, {""}, {"b"}}, 1, 0, true, {}},
    {"EmptyFieldsKept", "a,,b,\r\n", 1, true, {{"a", "", "b", ""}}, 4, 0, true, {}},
    {"SpacesKept", " a , b \r\n", 1, true, {{" a ", " b "}}, 2, 0, true, {}},
    {"QuotedCommaJoined", "x,\"p,q\",y\r\n", 1, true, {{"x", "\"p,q\"", "y"}}, 3, 0, true, {}},
    {"UnclosedQuoteTakesTheRestOfTheLine", "\"a,b,c\r\nd\r\n", 1, true, {{"\"a,b,c"}, {"d"}}, 1, 0, true, {}, true},
    {"TwoQuotesAndALoneQuoteStayAsThey", "\"\"\r\n\"\r\n", 1, true, {{"\"\""}, {"\""}}, 1, 0, true, {}, true},
    {"DoubledQuoteAtTheLineEndLeavesTheFieldOpen", "\"say \"\"hi\"\"\r\nbye\"\r\n", 1, true,
     {{"\"say \"\"hi\"\""}, {"bye\""}}, 1, 0, true, {}, true},
    {"QuoteInsideAnUnquotedFieldIsText", "a\"b,c\r\n", 1, true, {{"a\"b", "c"}}, 2, 0, true, {}},
    {"QuoteClosedInALaterPieceEndsTheFieldAtTheNextComma", "\"p,,q,r\"s,t\r\n", 1, true, {{"\"p,,q,r\"s", "t"}}, 2, 0,
     true, {}},
    {"ClosedFirstPieceIsNotJoined", "\"say \"\"hi\"\", ok\"\r\n", 1, true, {{"\"say \"\"hi\"\"", " ok\""}}, 2, 0,
     true, {}},
    {"NineteenFieldsTwentyNineLinesNoMessage", Numbers(19, ",") + "\r\n" + Lines(28), 1, true,
     [] {
         // The numbered line plus 28 others makes 29 rows of at most 19 fields, one short of both
         // limits, so neither limit message appears.
         Rows r = LineRows(28);
         r.insert(r.begin(), NumberFields(19));
         return r;
     }(),
     19, 0, true, {}},
    {"ExactlyTwentyFields", Numbers(20, ",") + "\r\n", 1, true, {NumberFields(20)}, 20, 0, true, {ColumnLimit}},
    {"TwentyFiveFieldsCutToTwenty", Numbers(25, ",") + "\r\n", 1, true, {NumberFields(20)}, 20, 0, true,
     {ColumnLimit}, true},
    {"ExactlyThirtyLines", Lines(30), 1, true, LineRows(30), 1, 0, true, {RowLimit}},
    {"ThirtyOneLinesCutToThirty", Lines(31), 1, true, LineRows(30), 1, 0, true, {RowLimit}, true},
    {"AnEmptyThirtyFirstLineIsCut", Lines(30) + "\r\n", 1, true, LineRows(30), 1, 0, true, {RowLimit}, true},
    {"BothLimitsColumnsFirst", Numbers(21, ",") + "\r\n" + Lines(40), 1, false,
     [] {
         // The file has 41 lines. The numbered one, cut from 21 fields to 20, and the first 29 of
         // the others make up the 30 rows kept.
         Rows r = LineRows(29);
         r.insert(r.begin(), NumberFields(20));
         return r;
     }(),
     20, 0, true, {NoMark, ColumnLimit, RowLimit}, true},
};
// clang-format on

class LoadCsvCaseTest : public LoadCsvTest, public ::testing::WithParamInterface<LoadCase> {};

TEST_P(LoadCsvCaseTest, ReadsAsSpecified) {
    const LoadCase& c = GetParam();
    FillWithEarlierWork(form);
    form.CheckBox3.Checked = c.bomlessBefore;

    ASSERT_EQ(Load(c.bytes, c.utf8), LoadResult::Done());

    ExpectCells(c.rows);
    EXPECT_EQ(form.DataCols, c.dataCols);
    EXPECT_EQ(form.DataRows, static_cast<int>(c.rows.size()));
    EXPECT_EQ(form.BomFlag, c.bomFlag);
    EXPECT_EQ(form.CheckBox3.Checked, c.bomlessAfter);
    std::vector<std::string> expected;
    for (const std::string& m : c.messages) expected.push_back(Ansi(m));
    EXPECT_EQ(platform.messages, expected);
    EXPECT_EQ(form.LoadedPartly, c.partly);
}

INSTANTIATE_TEST_SUITE_P(Cases, LoadCsvCaseTest, ::testing::ValuesIn(kLoadCases), [](const auto& info) {
    std::string name;
    // GoogleTest accepts only letters, digits and underscores in these names. The cast matters
    // because isalnum is undefined for negative char values.
    for (char ch : info.param.name)
        if (std::isalnum(static_cast<unsigned char>(ch))) name += ch;
    return name;
});

// ---- what a load must do beyond the old line buffer ----

TEST_F(LoadCsvTest, LongLineStaysOneRowWithItsFieldsWhole) {
    const std::string longField(12000, 'x');
    const std::string line = "a," + longField + "," + std::string(9000, 'y');
    ASSERT_GT(line.size(), 9999u);
    ASSERT_EQ(Load(line + "\r\nnext\r\n", 0), LoadResult::Done());
    ExpectCells({{"a", longField, std::string(9000, 'y')}, {"next"}});
    EXPECT_EQ(form.DataRows, 2);
    EXPECT_EQ(form.DataCols, 3);
}

TEST_F(LoadCsvTest, LinesBeyondTheByteLimitAreRefusedAndNothingChanges) {
    FillWithEarlierWork(form);
    // The mark disagrees with the box, but a refused file changes no box.
    form.CheckBox3.Checked = true;
    const FormState before = Snapshot(form);
    const std::string tooLong = "\xEF\xBB\xBF" + std::string(LoadByteLimit - 3, 'z') + "\n";
    ASSERT_EQ(tooLong.size(), LoadByteLimit + 1);

    EXPECT_EQ(Load(tooLong, 1), LoadResult::Failed(LoadFailure::Refused));

    EXPECT_EQ(platform.messages, std::vector<std::string>{Ansi(texts::TooLargeToLoad)});
    EXPECT_EQ(Snapshot(form), before);
}

TEST_F(LoadCsvTest, LinesFillingTheByteLimitExactlyAreRead) {
    form.CheckBox3.Checked = true;
    const std::string rest(LoadByteLimit - 4, 'q');
    ASSERT_EQ(Load("a\r\n" + rest + "\n", 0), LoadResult::Done());
    EXPECT_EQ(form.DataRows, 2);
    EXPECT_TRUE(form.StringGrid1.Cell(0, 1) == rest);
    EXPECT_TRUE(platform.messages.empty());
}

TEST_F(LoadCsvTest, TenMillionShortLinesLoadTheFirstThirty) {
    form.CheckBox3.Checked = true;
    std::string bytes;
    bytes.reserve(20'000'000);
    for (int i = 0; i < 10'000'000; ++i) bytes += "7\n";
    ASSERT_EQ(Load(bytes, 1), LoadResult::Done());
    EXPECT_EQ(form.DataRows, 30);
    EXPECT_EQ(form.StringGrid1.Cell(0, 29), "7");
    EXPECT_EQ(platform.messages, std::vector<std::string>{Ansi(RowLimit)});
}

TEST_F(LoadCsvTest, PathThatExistsButCannotBeReadIsReportedAndChangesNothing) {
    ASSERT_EQ(mkdir((dir / "folder.csv").c_str(), 0755), 0);
    std::vector<std::string> unreadable = {dir / "folder.csv"};
    // Permissions do not stop root; the folder proves the point there.
    if (geteuid() != 0) {
        WriteBytes(dir / "closed.csv", "a\r\n");
        ASSERT_EQ(chmod((dir / "closed.csv").c_str(), 0), 0);
        unreadable.push_back(dir / "closed.csv");
    }
    for (const std::string& path : unreadable) {
        FillWithEarlierWork(form);
        const FormState before = Snapshot(form);
        platform.messages.clear();
        EXPECT_EQ(form.LoadCsv(path, FileEncoding::Utf8), LoadResult::Failed(LoadFailure::Refused)) << path;
        EXPECT_EQ(platform.messages, std::vector<std::string>{Ansi(texts::CannotRead)}) << path;
        EXPECT_EQ(Snapshot(form), before) << path;
    }
}

TEST_F(LoadCsvTest, CellsTheCodePageCannotHoldKeepTheFilesTextAndAreNoLoss) {
    form.CheckBox3.Checked = true;
    // A byte that is no UTF-8, and a character Shift-JIS does not have.
    const std::string bytes =
        "ok,\xFF"
        "x\r\n\xF0\x9F\x98\x80,fine\r\n";
    ASSERT_EQ(Load(bytes, 1), LoadResult::Done());
    ExpectCells({{"ok", "?x"}, {"?", "fine"}});
    EXPECT_EQ(form.StringGrid1.OwnText(1, 0), "\xFFx");
    EXPECT_EQ(form.StringGrid1.OwnText(0, 1), "\xF0\x9F\x98\x80");
    EXPECT_EQ(form.StringGrid1.OwnText(0, 0), "");
    EXPECT_TRUE(platform.messages.empty());
    EXPECT_FALSE(form.LoadedPartly);

    // Read as ANSI nothing is converted, so nothing is said.
    platform.messages.clear();
    ASSERT_EQ(Load(bytes, 0), LoadResult::Done());
    EXPECT_EQ(form.StringGrid1.Cell(1, 0), "\xFFx");
    EXPECT_TRUE(platform.messages.empty());
}

// The largest file takes a while to load, under a box that moves on with
// each line read, each megabyte along a long line and each megabyte of cells
// made. 中止 at any of its steps
// leaves the grid, the boxes, the current file and the caption as they were,
// and says nothing.
TEST_F(LoadCsvTest, StoppedLoadChangesNothing) {
    const std::string path = dir / "big.csv";
    // UTF-8 without the mark, so that a finished load would tick BOMなし and
    // say so; a field of more than a megabyte, converted in pieces.
    WriteBytes(path, "\xE6\x9D\xB1\xE4\xBA\xAC,b\r\nc," + std::string((3 << 20) / 2, 'x') + "\r\n");
    FillWithEarlierWork(form);
    form.NameCurrentFile(dir / "earlier.csv");
    // Built from FileName, so the file has to be named first.
    form.Caption = "Open-" + form.FileName;
    const FormState before = Snapshot(form, platform);

    // A second form on the same platform runs the load to its end, which counts the steps while
    // the form under test stays untouched.
    TForm1 counting(platform);
    counting.FormCreate();
    counting.LoadAsCurrentFile(path);
    const long steps = static_cast<long>(platform.progressSteps.size());
    // Guards the loop below, which would pass without testing anything if no steps were recorded.
    ASSERT_GE(steps, 7) << "each line read, the long line's megabyte and each megabyte converted";
    // Shows that the counted load really finished and converted its text.
    ASSERT_EQ(counting.StringGrid1.Cell(0, 0), Ansi("東京"));

    // The same form serves every round, since a stopped load must leave it as it was.
    for (long stopAt = 0; stopAt < steps; ++stopAt) {
        SCOPED_TRACE("stopped at step " + std::to_string(stopAt));
        // The platform adds to these records, so they are emptied to hold this round alone.
        platform.progressSteps.clear();
        platform.progressCaptions.clear();
        platform.messages.clear();
        platform.stopAtStep = stopAt;

        form.LoadAsCurrentFile(path);

        EXPECT_TRUE(Snapshot(form, platform) == before);
        EXPECT_TRUE(platform.messages.empty());
        EXPECT_EQ(platform.progressCaptions, std::vector<AnsiString>{Ansi(texts::Loading)});
        // Steps count from 0, so stopping at step 0 leaves one recorded. A larger number would
        // mean that the load went on after the stop.
        EXPECT_EQ(static_cast<long>(platform.progressSteps.size()), stopAt + 1);
    }
}

// A line of megabytes of Shift-JIS, read while "utf8" is ticked, is looked
// at for each encoding a megabyte at a time once it is read, not in one
// long wait; 中止 there changes nothing.
TEST_F(LoadCsvTest, LongLineIsLookedAtForItsEncodingInSteps) {
    const std::string path = dir / "sjis.csv";
    std::string line;
    while (line.size() < (3 << 20)) line += Ansi("日本語");
    WriteBytes(path, line + "\r\n");
    FillWithEarlierWork(form);
    const FormState before = Snapshot(form, platform);

    TForm1 counting(platform);
    counting.FormCreate();
    counting.LoadAsCurrentFile(path);
    ASSERT_EQ(counting.StringGrid1.Cell(0, 0), line);
    // Once the whole line is read: a step before each further megabyte of
    // the look, then the one before the next line and the one at the end.
    const std::vector<std::string> steps = platform.progressSteps;
    const std::string read = std::to_string(line.size() + 2) + "/" + std::to_string(2 * (line.size() + 2));
    const auto first = std::find(steps.begin(), steps.end(), read);
    ASSERT_NE(first, steps.end());
    EXPECT_GE(std::count(first, steps.end(), read), 4);

    platform.progressSteps.clear();
    platform.stopAtStep = static_cast<long>(first - steps.begin()) + 1;
    form.LoadAsCurrentFile(path);
    EXPECT_TRUE(Snapshot(form, platform) == before);
    EXPECT_EQ(static_cast<long>(platform.progressSteps.size()), platform.stopAtStep + 1);
}

}  // namespace
