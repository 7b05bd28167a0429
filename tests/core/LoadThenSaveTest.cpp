#include <gtest/gtest.h>
#include <sys/stat.h>

#include <deque>
#include <functional>
#include <optional>
#include <string>
#include <tuple>
#include <vector>

#include "FakePlatform.h"
#include "FileFixtures.h"
#include "FormFixture.h"
#include "SaveMessages.h"
#include "app/Form1.h"
#include "base/UserTexts.h"

// A file loaded the way the user loads one and saved over with no edit.
// Shift-JIS read while "utf8" is ticked is read as Shift-JIS, so that the
// save writes its bytes back; a file the grid could not take whole is asked
// about before the save overwrites it, and a Return keeps it.

namespace {

using namespace savemessages;

const char* const ReadAsShiftJis = texts::ReadAsShiftJis;
const char* const NoMark = texts::FileHasNoMark;
const char* const ReadAsUtf8 = texts::ReadAsUtf8;
const char* const RowLimit = texts::RowsCut;
const char* const ColLimit = texts::ColumnsCut;

const std::string Bom = "\xEF\xBB\xBF";
const std::string So = "\x83\x5C";        // ソ, its second byte a backslash
const std::string Hyo = "\x95\x5C";       // 表, the same
const std::string KanaA = "\xB1";         // half-width ｱ
const std::string Circled1 = "\x87\x40";  // ①, NEC row 13
const std::string Taka = "\xFB\xFC";      // 髙, IBM extension
const std::string TokyoUtf8 = "\xE6\x9D\xB1\xE4\xBA\xAC";

std::string Question(const char* text) { return Ansi(texts::OverwriteCaption) + "|" + Ansi(text); }

// "<prefix>1" to "<prefix><count>", one a line.
std::string Lines(int count, const std::string& prefix = "r") {
    std::string bytes;
    for (int i = 1; i <= count; ++i) bytes += prefix + std::to_string(i) + "\r\n";
    return bytes;
}

std::string Fields(int count) {
    std::string line;
    for (int i = 1; i <= count; ++i) line += (i > 1 ? "," : "") + std::to_string(i);
    return line;
}

struct FileCase {
    const char* name;
    std::string bytes;
    bool utf8;                      // the "utf8" box before the load ("BOMなし" unticked, as at start)
    std::string firstCell;          // cell (0, 0) after the load, ANSI
    bool utf8After;                 // the box after it
    std::vector<std::string> said;  // by the load
    std::deque<bool> answers;       // to the save's questions; Return after these
    std::vector<const char*> asked;
    bool written;                       // the save went through
    std::optional<std::string> result;  // the file afterwards, when not its own bytes
};

const std::string ShiftJisText = So + "," + Hyo + "\\," + KanaA + "\r\n" + "x,\"" + Hyo + "\",y\r\n";
const std::string Neither = So + ",\xFF\r\n";  // FF is neither UTF-8 nor Shift-JIS

// clang-format off
const std::vector<FileCase> kFiles = {
    {"ShiftJisWithBackslashTrailsAndKana", ShiftJisText, true, So, false, {ReadAsShiftJis, NoMark}, {},
     {Overwrite}, true, {}},
    {"ShiftJisNecAndIbmExtensions", Circled1 + "," + Taka + "\r\n", true, Circled1, false, {ReadAsShiftJis, NoMark},
     {}, {Overwrite}, true, {}},
    {"Utf8WithoutMark", TokyoUtf8 + ",x\r\n", true, Tokyo, true, {NoMark}, {}, {Overwrite}, true, {}},
    {"Utf8WithMark", Bom + TokyoUtf8 + ",x\r\n", true, Tokyo, true, {}, {}, {Overwrite}, true, {}},
    {"Ascii", "a,b\r\n", true, "a", true, {NoMark}, {}, {Overwrite}, true, {}},
    {"ValidInNeither", Neither, true, "?\\", true, {NoMark}, {}, {Overwrite}, true, {}},
    {"ShiftJisBytesAfterTheMarkAreUtf8", Bom + So + "\r\n", true, "?\\", true, {}, {}, {Overwrite}, true, {}},
    // The mark's own bytes are valid Shift-JIS (EF BB, then half-width BF).
    {"ShiftJisBytesAfterTheMarkWithTheBoxCleared", Bom + So + "\r\n", false, "?\\", true, {ReadAsUtf8}, {},
     {Overwrite}, true, {}},
    {"AsciiAfterTheMarkWithTheBoxCleared", Bom + "a,b\r\n", false, "a", true, {ReadAsUtf8}, {}, {Overwrite}, true,
     {}},
    {"FortyLines", Lines(40), true, "r1", true, {NoMark, RowLimit}, {}, {PartlyLoaded}, false, {}},
    {"ThirtyLinesAreWhole", Lines(30), true, "r1", true, {NoMark, RowLimit}, {}, {Overwrite}, true, {}},
    {"TwentyFiveFields", Fields(25) + "\r\n", true, "1", true, {NoMark, ColLimit}, {}, {PartlyLoaded}, false, {}},
    {"TwentyFieldsAreWhole", Fields(20) + "\r\n", true, "1", true, {NoMark, ColLimit}, {}, {Overwrite}, true, {}},
    {"QuotedLineBreak", "id,note\r\n1,\"first\r\nsecond\"\r\n", true, "id", true, {NoMark}, {}, {PartlyLoaded},
     false, {}},
    {"ShiftJisOnlyAfterTheTwentiethField", Fields(20) + "," + So + "\r\n", true, "1", false,
     {ReadAsShiftJis, NoMark, ColLimit}, {}, {PartlyLoaded}, false, {}},
    {"ShiftJisFortyLinesSavedAfterYes", Lines(40, So), true, So + "1", false, {ReadAsShiftJis, NoMark, RowLimit},
     {true}, {PartlyLoaded, Overwrite}, true, Lines(30, So)},
    {"ShiftJisWithTheBoxCleared", ShiftJisText, false, So, false, {NoMark}, {}, {Overwrite}, true, {}},
    {"Utf8WithTheBoxCleared", TokyoUtf8 + ",x\r\n", false, TokyoUtf8, false, {NoMark}, {}, {Overwrite}, true, {}},
    {"NeitherWithTheBoxCleared", Neither, false, So, false, {NoMark}, {}, {Overwrite}, true, {}},
    // ご (E3 81 94) ends in a Shift-JIS lead byte that a comma follows.
    {"Utf8NotShiftJisWithTheBoxCleared", "\xE3\x81\x94,x\r\n", false, "\x82\xB2", true, {ReadAsUtf8, NoMark}, {},
     {Overwrite}, true, {}},
    {"MarkWithTheBoxCleared", Bom + TokyoUtf8 + "\r\n", false, Tokyo, true, {ReadAsUtf8}, {}, {Overwrite}, true, {}},
};
// clang-format on

void PrintTo(const FileCase& c, std::ostream* os) { *os << c.name; }

// The ways a file becomes the current one and is loaded.
struct LoadWay {
    const char* name;
    std::function<void(TForm1&, FakePlatform&, const std::string& path)> load;
};

const std::vector<LoadWay> kWays = {
    {"LoadAsCurrentFile", [](TForm1& form, FakePlatform&, const std::string& path) { form.LoadAsCurrentFile(path); }},
    {"StartUp",
     [](TForm1& form, FakePlatform& platform, const std::string& path) {
         platform.arguments.push_back(path);
         form.FormShow();
     }},
    {"Drop",
     [](TForm1& form, FakePlatform&, const std::string& path) {
         TMessage message;
         message.Msg = WM_DROPFILES;
         message.DroppedFiles = {path};
         form.ListBoxWndProc(message);
     }},
    {"OpenDialog",
     [](TForm1& form, FakePlatform& platform, const std::string& path) {
         platform.openDialogAnswers = {path};
         form.OPENUTF81Click();
     }},
};

void PrintTo(const LoadWay& w, std::ostream* os) { *os << w.name; }

class LoadThenSaveTest : public FormInTempDir, public ::testing::WithParamInterface<std::tuple<FileCase, LoadWay>> {
protected:
    CurrentDirGuard keepCwd;  // the start-up moves to the program's folder
};

TEST_P(LoadThenSaveTest, SaveWithoutAnEditKeepsTheFile) {
    const auto& [c, way] = GetParam();
    const std::string path = dir / "data.csv";
    WriteBytes(path, c.bytes);
    form.CheckBox2.Checked = c.utf8;

    way.load(form, platform, path);

    ASSERT_EQ(form.FileName, path);
    EXPECT_EQ(Hex(form.StringGrid1.Cell(0, 0)), Hex(c.firstCell));
    EXPECT_EQ(form.CheckBox2.Checked, c.utf8After);
    EXPECT_EQ(form.CheckBox3.Checked, !c.bytes.starts_with(Bom));
    EXPECT_EQ(platform.messages, AnsiAll(c.said));

    platform.messages.clear();
    platform.yesNoAnswers = c.answers;
    form.Save1Click();

    std::vector<std::string> asked;
    for (const char* q : c.asked) asked.push_back(Question(q));
    EXPECT_EQ(platform.questions, asked);
    EXPECT_EQ(platform.messages, c.written ? AnsiAll({Saved}) : std::vector<std::string>{});
    EXPECT_EQ(Hex(ReadBytes(path)), Hex(c.result.value_or(c.bytes)));
}

INSTANTIATE_TEST_SUITE_P(Files, LoadThenSaveTest,
                         ::testing::Combine(::testing::ValuesIn(kFiles), ::testing::ValuesIn(kWays)),
                         [](const auto& info) {
                             return std::string(std::get<0>(info.param).name) + "_" + std::get<1>(info.param).name;
                         });

// ---- characters the code page cannot hold, and one other cell edited ----

// A file whose second line is "E," and then the case's text: the user
// edits E to F, and 上書保存 with the default answers changes that byte
// alone, whichever the box says and whatever the encoding the file was read
// in.
struct CharactersCase {
    const char* name;
    std::string mark;  // the UTF-8 mark, or ""
    std::string text;  // after "E," on the second line
};

// clang-format off
const std::vector<CharactersCase> kCharacters = {
    {"YenWaveDashMinus", "", "\xC2\xA5" "100,10\xE3\x80\x9C" "20\xE5\x80\x8B,\xE2\x88\x92" "5"},
    {"YenWaveDashMinusWithMark", Bom, "\xC2\xA5" "100,10\xE3\x80\x9C" "20\xE5\x80\x8B,\xE2\x88\x92" "5"},
    // — ‖ ¢ £ ¬ ‾
    {"OtherLookAlikes", "", "\xE2\x80\x94,\xE2\x80\x96,\xC2\xA2\xC2\xA3\xC2\xAC,\xE2\x80\xBE"},
    // 𠮷野家, an emoji, é
    {"OutsideTheCodePage", "", "\xF0\xA0\xAE\xB7\xE9\x87\x8E\xE5\xAE\xB6,\xF0\x9F\x98\x80,caf\xC3\xA9"},
    {"OutsideTheCodePageWithMark", Bom, "\xF0\x9F\x98\x80"},
    {"InvalidUtf8", "", "ok\xFF,\xE6\x9D,\xC0\xAF"},
    {"InvalidUtf8WithMark", Bom, "\xE3\x81"},
    // 山田 and a lead byte that nothing follows
    {"ShiftJisStrayLeadByte", "", "\x8E\x52\x93\x63\x82,\x93\x8C"},
    {"UnicodeReplacementCharacter", "", "\xEF\xBF\xBD,?"},
};
// clang-format on

void PrintTo(const CharactersCase& c, std::ostream* os) { *os << c.name; }

class CharactersTest : public FormInTempDir,
                       public ::testing::WithParamInterface<std::tuple<CharactersCase, LoadWay, bool>> {
protected:
    CurrentDirGuard keepCwd;
};

TEST_P(CharactersTest, OnlyTheEditedCellChanges) {
    const auto& [c, way, utf8Box] = GetParam();
    const std::string path = dir / "data.csv";
    // A header as wide as the line, so that the save pads no row.
    std::string head = c.mark + "h";
    for (char ch : c.text)
        if (ch == ',') head += ",h";
    head += ",h\r\n";
    WriteBytes(path, head + "E," + c.text + "\r\n");
    form.CheckBox2.Checked = utf8Box;
    way.load(form, platform, path);
    ASSERT_EQ(form.FileName, path);
    EXPECT_FALSE(form.LoadedPartly);

    // A visit changes nothing; the edit changes its own cell.
    bool canSelect = true;
    form.StringGrid1SelectCell(1, 1, canSelect);
    form.StringGrid1.SetCol(1);
    form.StringGrid1.SetRow(1);
    form.StringGrid1Click();
    form.StringGrid1.SetCell(0, 1, "F");
    form.StringGrid1SetEditText(0, 1, "F");
    platform.messages.clear();
    form.Save1Click();

    EXPECT_EQ(platform.questions, std::vector<std::string>{Question(Overwrite)});
    EXPECT_EQ(platform.messages, AnsiAll({Saved}));
    EXPECT_EQ(Hex(ReadBytes(path)), Hex(head + "F," + c.text + "\r\n"));
}

INSTANTIATE_TEST_SUITE_P(Files, CharactersTest,
                         ::testing::Combine(::testing::ValuesIn(kCharacters), ::testing::ValuesIn(kWays),
                                            ::testing::Bool()),
                         [](const auto& info) {
                             return std::string(std::get<0>(info.param).name) + "_" + std::get<1>(info.param).name +
                                    (std::get<2>(info.param) ? "_Utf8Box" : "_BoxCleared");
                         });

// ---- how long the question is asked ----

struct AfterCase {
    const char* name;
    std::function<void(TForm1&, FakePlatform&, const TempDir&)> then;
    bool stillAsked;  // the next 上書保存 asks first about the lost part
};

void PrintTo(const AfterCase& c, std::ostream* os) { *os << c.name; }

class PartlyLoadedTest : public FormInTempDir {
protected:
    const std::string path = dir / "long.csv";

    void SetUp() override {
        FormInTempDir::SetUp();
        form.ExeDir = dir.path() + "/";
        WriteBytes(path, Lines(40));
        form.LoadAsCurrentFile(path);
        platform.messages.clear();
    }
};

class PartlyLoadedThenTest : public PartlyLoadedTest, public ::testing::WithParamInterface<AfterCase> {};

TEST_P(PartlyLoadedThenTest, AskedUntilAnsweredYesOrTheFileChanges) {
    GetParam().then(form, platform, dir);
    EXPECT_EQ(form.LoadedPartly, GetParam().stillAsked);
    platform.questions.clear();
    platform.yesNoAnswers.clear();

    form.Save1Click();

    const bool asked = !platform.questions.empty() && platform.questions.front() == Question(PartlyLoaded);
    EXPECT_EQ(asked, GetParam().stillAsked);
}

INSTANTIATE_TEST_SUITE_P(
    Then, PartlyLoadedThenTest,
    ::testing::Values(
        AfterCase{"NothingElse", [](TForm1&, FakePlatform&, const TempDir&) {}, true},
        AfterCase{"NoToTheQuestion", [](TForm1& form, FakePlatform&, const TempDir&) { form.Save1Click(); }, true},
        AfterCase{"YesToItAndNoToTheNext",
                  [](TForm1& form, FakePlatform& platform, const TempDir&) {
                      platform.yesNoAnswers = {true, false};
                      form.Save1Click();
                  },
                  false},
        AfterCase{"TheSameFileLoadedAgain",
                  [](TForm1& form, FakePlatform&, const TempDir& dir) { form.LoadAsCurrentFile(dir / "long.csv"); },
                  true},
        AfterCase{"AWholeFileLoaded",
                  [](TForm1& form, FakePlatform&, const TempDir& dir) {
                      WriteBytes(dir / "short.csv", "a\r\n");
                      form.LoadAsCurrentFile(dir / "short.csv");
                  },
                  false},
        AfterCase{"AMissingPathMadeCurrent",
                  [](TForm1& form, FakePlatform&, const TempDir& dir) { form.LoadAsCurrentFile(dir / "none.csv"); },
                  false},
        // The file stays current, and so does what was lost of it.
        AfterCase{"ARefusedLoad",
                  [](TForm1& form, FakePlatform&, const TempDir& dir) {
                      ASSERT_EQ(mkdir((dir / "folder.csv").c_str(), 0755), 0);
                      form.LoadAsCurrentFile(dir / "folder.csv");
                  },
                  true},
        AfterCase{"ANameTypedInTheOpenDialog",
                  [](TForm1& form, FakePlatform& platform, const TempDir& dir) {
                      platform.openDialogAnswers = {dir / "typed.csv"};
                      form.OPENUTF81Click();
                  },
                  false},
        AfterCase{"TheClearButton",
                  [](TForm1& form, FakePlatform&, const TempDir&) {
                      form.Button3Click();  // the header is released first
                      form.Button4Click();
                      ASSERT_EQ(form.FileName, "");
                  },
                  false},
        AfterCase{"ANewSave", [](TForm1& form, FakePlatform&, const TempDir&) { form.newsave1Click(); }, false}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(PartlyLoadedTest, NewSaveAsksNothingAndLeavesTheFileAlone) {
    form.newsave1Click();
    EXPECT_EQ(platform.questions, std::vector<std::string>{});
    EXPECT_EQ(platform.messages, AnsiAll({Saved}));
    EXPECT_EQ(ReadBytes(path), Lines(40));
    EXPECT_EQ(ReadBytes(form.FileName), Lines(30));
}

}  // namespace
