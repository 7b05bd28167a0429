/*
 * Drives the form's open command, OPENUTF81Click, against a fake platform whose dialog gives
 * queued answers, then checks the grid, caption, current file name and messages. A test fills
 * openDialogAnswers before the click, and the dialog counts as cancelled when nothing is queued.
 * The form already holds earlier work when a test begins, so a Snapshot taken before the click and
 * compared after it shows whether the command touched more than it should. The last test needs no
 * form: it checks how the filter string is turned into the dialog's list of file types.
 */
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <string>
#include <vector>

#include "FakePlatform.h"
#include "FileFixtures.h"
#include "FormFixture.h"
#include "app/Form1.h"
#include "base/DialogFilter.h"
#include "base/FilePaths.h"
#include "base/UserTexts.h"

namespace {

class OpenCommandTest : public FormInTempDir {
protected:
    void SetUp() override {
        // The base set-up goes first, because the lines below overwrite parts of the form it
        // leaves ready.
        FormInTempDir::SetUp();
        form.OpenDialogFilter = "Csv files (*.csv)|*.CSV";
        FillWithEarlierWork(form);
        // The earlier file sits in the root folder, which is why the cancelled dialog is expected
        // to start at "/".
        form.FileName = "/earlier.csv";
        form.Caption = "Open-/earlier.csv";
    }
};

TEST_F(OpenCommandTest, CancelChangesNothing) {
    const FormState before = Snapshot(form);
    form.OPENUTF81Click();
    EXPECT_EQ(platform.lastOpenDialogDir, "/");
    EXPECT_EQ(platform.lastOpenDialogFilter, "Csv files (*.csv)|*.CSV");
    EXPECT_EQ(Snapshot(form), before);
    EXPECT_TRUE(platform.messages.empty());
}

TEST_F(OpenCommandTest, TypedNameOfNoFileOnlyBecomesTheCurrentFile) {
    const FormState before = Snapshot(form);
    platform.openDialogAnswers = {dir / "typed.csv"};
    form.OPENUTF81Click();
    EXPECT_EQ(form.FileName, dir / "typed.csv");
    // The caption still names the earlier file: a name without a file moves FileName alone.
    EXPECT_EQ(form.Caption, "Open-/earlier.csv");
    // A Snapshot includes the file name, so the one expected change is taken back before the rest
    // is compared.
    form.FileName = "/earlier.csv";
    EXPECT_EQ(Snapshot(form), before);
    EXPECT_TRUE(platform.messages.empty());
}

// A file whose name is stored in Shift-JIS, as archives made elsewhere
// leave them: the name typed in Japanese opens it, and a save goes back to
// the same name bytes.
TEST_F(OpenCommandTest, NameTypedInJapaneseFindsItsShiftJisSpelling) {
    ASSERT_EQ(mkdir((dir / "\x83\x66\x81\x5B\x83\x5E").c_str(), 0755), 0);  // データ
    // The first pair needs only the file name matched to its stored bytes. The second needs the
    // folder name matched as well, so each part of the path has to be looked up.
    const std::vector<std::pair<std::string, std::string>> cases = {
        {dir / "東京.csv", dir / "\x93\x8C\x8B\x9E.csv"},
        {dir / "データ/東京.csv", dir / "\x83\x66\x81\x5B\x83\x5E/\x93\x8C\x8B\x9E.csv"},
    };
    for (const auto& [typed, stored] : cases) {
        WriteBytes(stored, "a,b\r\n");
        platform.openDialogAnswers = {typed};
        form.OPENUTF81Click();
        EXPECT_EQ(form.FileName, stored);
        // Cells are addressed column first, then row, so (1, 0) is the second field of the first
        // line.
        EXPECT_EQ(form.StringGrid1.Cell(1, 0), "b");
        form.StringGrid1.SetCell(1, 0, "c");
        form.Save1Click();
        EXPECT_EQ(ReadBytes(stored), "a,c\r\n");
        // A save under the typed spelling would leave a second file beside the stored one.
        EXPECT_FALSE(PathExists(typed));
    }
}

TEST_F(OpenCommandTest, LoadsInTheEncodingOfTheUtf8BoxAndReloads) {
    WriteBytes(dir / "s.csv", "\x93\x8C\x8B\x9E,x\r\n");
    form.CheckBox2.Checked = false;
    form.CheckBox3.Checked = true;
    // One answer for each of the two clicks below.
    platform.openDialogAnswers = {dir / "s.csv", dir / "s.csv"};

    form.OPENUTF81Click();
    EXPECT_EQ(form.FileName, dir / "s.csv");
    EXPECT_EQ(form.Caption, OpenCaption(dir / "s.csv"));
    // The cell holds the file's Shift-JIS bytes unchanged, since the grid keeps code page text.
    EXPECT_EQ(form.StringGrid1.Cell(0, 0), "\x93\x8C\x8B\x9E");
    EXPECT_EQ(form.StringGrid1.Cell(0, 1), "");
    EXPECT_EQ(form.DataCols, 2);

    // This edit is never saved, so finding the file's text again after the second click proves
    // that the file was read anew.
    form.StringGrid1.SetCell(0, 0, "edited");
    form.OPENUTF81Click();
    // The first open made s.csv current, so the second dialog starts in its folder instead of the
    // root.
    EXPECT_EQ(platform.lastOpenDialogDir, dir.path());
    EXPECT_EQ(form.StringGrid1.Cell(0, 0), "\x93\x8C\x8B\x9E");
    EXPECT_TRUE(platform.messages.empty());
}

TEST_F(OpenCommandTest, SchemaModeWritesTheSchemaAndKeepsTheGrid) {
    WriteBytes(dir / "items.csv", "ID,Name,Price\r\n");
    form.CheckBox1.Checked = true;
    // Taken after the box is ticked, so that the tick itself cannot count as a change.
    const FormState before = Snapshot(form);
    platform.openDialogAnswers = {dir / "items.csv"};

    form.OPENUTF81Click();

    EXPECT_EQ(form.FileName, dir / "items.csv");
    EXPECT_EQ(form.Caption, OpenCaption(dir / "items.csv"));
    EXPECT_TRUE(PathExists(dir / "items.sch"));
    // Name and caption are meant to change here, so both are put back before the comparison covers
    // the rest.
    form.FileName = "/earlier.csv";
    form.Caption = "Open-/earlier.csv";
    EXPECT_EQ(Snapshot(form), before);
}

// The dialog starts where the user's files are: beside the current file,
// else where new files go, and never in the folder of a program installed
// for every user.
TEST_F(OpenCommandTest, StartsBesideTheCurrentFileElseWhereNewFilesGo) {
    const std::string program = dir / "bin";
    const std::string documents = dir / "ドキュメント";
    const std::string home = dir / "home";
    const std::string data = dir / "データ";
    const std::string shiftJis = dir / "\x93\x8C\x8B\x9E";  // 東京
    for (const std::string& folder : {program, documents, home, data, shiftJis})
        ASSERT_EQ(mkdir(folder.c_str(), 0755), 0) << folder;
    platform.homeFolder = home;
    // ExeDir ends in a slash while the expected folders do not, so the command has to drop it
    // before giving the folder to the dialog.
    form.ExeDir = program + "/";
    struct Case {
        const char* name;
        PathString fileName;
        bool programWritable;
        bool documentsNamed;
        PathString expected;
    };
    // The cases walk down the order of choice: the current file's folder, the program's folder if
    // writable, the documents folder, then home. For "gone/a.csv" the first does not exist and the
    // program folder is writable, so that one is expected.
    for (const Case& c : {
             // A current file need not be on disk yet: a typed name is current.
             Case{"current file", data + "/a.csv", false, true, data},
             Case{"current file, program folder writable", data + "/a.csv", true, true, data},
             Case{"current file in the root", "/a.csv", false, true, "/"},
             Case{"current file's folder removed", dir / "gone/a.csv", true, true, program},
             Case{"current file's folder not UTF-8", shiftJis + "/a.csv", false, true, documents},
             Case{"no file, program folder writable", "", true, true, program},
             Case{"no file, installed for every user", "", false, true, documents},
             Case{"no file, installed, no documents folder", "", false, false, home},
         }) {
        form.FileName = c.fileName;
        // The set outlives a round, so a folder made read-only by one case would otherwise stay so
        // for the next.
        platform.readOnlyFolders.clear();
        if (!c.programWritable) platform.readOnlyFolders.insert(program);
        platform.documentsFolder = c.documentsNamed ? documents : "";
        // No answer is queued, so each round ends as a cancel and only the starting folder
        // matters.
        form.OPENUTF81Click();
        EXPECT_EQ(platform.lastOpenDialogDir, c.expected) << c.name;
        EXPECT_EQ(form.OpenDialogInitialDir, c.expected) << c.name;
    }
    EXPECT_TRUE(platform.messages.empty());
}

// A refused path does not stay current, so that no overwrite can replace it
// with the grid (a fixed fault: it used to become the overwrite target).
TEST_F(OpenCommandTest, FixedFaultFolderChosenIsReportedAndDoesNotBecomeCurrent) {
    // The folder carries a .csv name, so the name alone cannot give it away and the refusal has to
    // come from trying to read it.
    ASSERT_EQ(mkdir((dir / "folder.csv").c_str(), 0755), 0);
    const FormState before = Snapshot(form);
    platform.openDialogAnswers = {dir / "folder.csv"};

    form.OPENUTF81Click();

    EXPECT_EQ(platform.messages, std::vector<std::string>{Ansi(texts::CannotRead)});
    EXPECT_EQ(Snapshot(form), before);
}

}  // namespace

// ---- the dialog's file types, from the form's filter string ----

TEST(DialogFileTypesTest, PairsDescriptionsWithPatterns) {
    // The string is read as pairs of description and pattern split at the bars. A description that
    // already has a pattern in parentheses is used as it stands, so its "*.csv" stays and "*.CSV"
    // is not added.
    EXPECT_EQ(DialogFileTypes("Csv files (*.csv)|*.CSV|Text files (*.txt)|*.TXT|All files (*.*)|*.*"),
              (std::vector<std::string>{"Csv files (*.csv)", "Text files (*.txt)", "All files (*.*)"}));
    // Without parentheses the dialog would see no pattern at all.
    EXPECT_EQ(DialogFileTypes("Csv files|*.CSV|Text (*.txt)|*.TXT"),
              (std::vector<std::string>{"Csv files (*.CSV)", "Text (*.txt)"}));
    // A description with no pattern after it makes no pair and is dropped.
    EXPECT_EQ(DialogFileTypes("Csv files|*.CSV|Dangling"), (std::vector<std::string>{"Csv files (*.CSV)"}));
    // One bar still makes a pair, of two empty halves, which gives a space and empty parentheses.
    EXPECT_EQ(DialogFileTypes("|"), (std::vector<std::string>{" ()"}));
    EXPECT_TRUE(DialogFileTypes("").empty());
    EXPECT_TRUE(DialogFileTypes("Csv files (*.csv)").empty());
}
