#include <gtest/gtest.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <csignal>
#include <string>
#include <vector>

#include "FakePlatform.h"
#include "FileFixtures.h"
#include "FormFixture.h"
#include "SaveMessages.h"
#include "app/Form1.h"
#include "base/Encoding.h"
#include "base/FilePaths.h"
#include "base/UserTexts.h"
#include "csv/SaveCsv.h"

namespace {

using namespace savemessages;

class SaveCsvTest : public FormInTempDir {
protected:
    void SetUp() override {
        FormInTempDir::SetUp();
        form.ExeDir = dir.path() + "/";
        // a  b
        // c  (empty)
        // 東京 x
        form.StringGrid1.SetCell(0, 0, "a");
        form.StringGrid1.SetCell(1, 0, "b");
        form.StringGrid1.SetCell(0, 1, "c");
        form.StringGrid1.SetCell(0, 2, Tokyo);
        form.StringGrid1.SetCell(1, 2, "x");
        // Outside the extent: never written.
        form.StringGrid1.SetCell(2, 0, "beyond");
        form.StringGrid1.SetCell(0, 3, "below");
        form.DataCols = 2;
        form.DataRows = 3;
    }

    std::string NewFileName() const { return dir / "newcsvfile20240308070509金曜.csv"; }
};

struct BytesCase {
    std::string name;
    bool utf8;
    bool bomless;
    std::string bytes;
    std::vector<std::string> messages;
};

std::ostream& operator<<(std::ostream& out, const BytesCase& c) { return out << c.name; }

class SaveCsvBytesTest : public SaveCsvTest, public ::testing::WithParamInterface<BytesCase> {};

TEST_P(SaveCsvBytesTest, OverwriteAfterYesWritesExactly) {
    const BytesCase& c = GetParam();
    const std::string target = dir / "t.csv";
    WriteBytes(target, "old content that is longer than the new one\r\n");
    MakeCurrentFile(form, target);
    form.CheckBox2.Checked = c.utf8;
    form.CheckBox3.Checked = c.bomless;
    platform.yesNoAnswers = {true};

    form.Save1Click();

    EXPECT_EQ(platform.questions,
              std::vector<std::string>{Ansi(std::string(texts::OverwriteCaption) + "|" + texts::OverwriteQuestion)});
    EXPECT_EQ(Hex(ReadBytes(target)), Hex(c.bytes));
    EXPECT_EQ(platform.messages, AnsiAll(c.messages));
    EXPECT_EQ(form.FileName, target);
    EXPECT_EQ(form.Caption, "kelvoran");
}

const std::string kAnsiBytes = std::string("a,b\r\nc,\r\n") + Tokyo + ",x\r\n";
const std::string kUtf8Bytes = "a,b\r\nc,\r\n\xE6\x9D\xB1\xE4\xBA\xAC,x\r\n";

INSTANTIATE_TEST_SUITE_P(Cases, SaveCsvBytesTest,
                         ::testing::Values(BytesCase{"AnsiBomless", false, true, kAnsiBytes, {Saved}},
                                           BytesCase{
                                               "AnsiNeverGetsAMark", false, false, kAnsiBytes, {SjisNotice, Saved}},
                                           BytesCase{"Utf8WithMark", true, false, "\xEF\xBB\xBF" + kUtf8Bytes, {Saved}},
                                           BytesCase{"Utf8Bomless", true, true, kUtf8Bytes, {Saved}}),
                         [](const auto& info) { return info.param.name; });

TEST_F(SaveCsvTest, OverwriteDeclinedWritesNothing) {
    const std::string target = dir / "t.csv";
    WriteBytes(target, "keep\r\n");
    MakeCurrentFile(form, target);
    platform.yesNoAnswers = {false};
    form.Save1Click();
    EXPECT_EQ(platform.questions.size(), 1u);
    EXPECT_EQ(ReadBytes(target), "keep\r\n");
    EXPECT_TRUE(platform.messages.empty());
    EXPECT_EQ(ListDir(dir.path()), std::vector<std::string>{"t.csv"});
}

TEST_F(SaveCsvTest, OverwriteWithAnEmptyExtentWritesEmptyLinesOnly) {
    const struct {
        int cols, rows;
        std::string bytes;
    } cases[] = {{2, 0, ""}, {0, 3, "\xEF\xBB\xBF\r\n\r\n\r\n"}};
    for (const auto& c : cases) {
        const std::string target = dir / "t.csv";
        WriteBytes(target, "old\r\n");
        MakeCurrentFile(form, target);
        form.DataCols = c.cols;
        form.DataRows = c.rows;
        platform.messages.clear();
        form.Save1Click();
        EXPECT_EQ(Hex(ReadBytes(target)), Hex(c.bytes)) << c.cols << "x" << c.rows;
        EXPECT_EQ(platform.messages, AnsiAll({Saved}));
    }
}

TEST_F(SaveCsvTest, NewSaveIsNamedFromTheClockInTheProgramsFolder) {
    form.newsave1Click();

    EXPECT_EQ(form.FileName, NewFileName());
    EXPECT_EQ(form.Caption, OpenCaption(NewFileName()));
    EXPECT_TRUE(platform.questions.empty());
    EXPECT_EQ(ReadBytes(NewFileName()), "\xEF\xBB\xBF" + kUtf8Bytes);
    EXPECT_EQ(platform.messages, AnsiAll({Saved}));
    EXPECT_TRUE(platform.messagesOverAProgressBox.empty());

    // The new file is now current: an overwrite save asks first.
    platform.yesNoAnswers = {false};
    form.Save1Click();
    EXPECT_EQ(platform.questions.size(), 1u);
}

// A new save never replaces a file, not even the one the previous new save
// made in the same second (a fixed fault: the name can be guessed, so
// anybody could have put something there).
TEST_F(SaveCsvTest, FixedFaultSecondNewSaveInTheSameSecondReplacesNothing) {
    form.newsave1Click();
    const std::string first = ReadBytes(NewFileName());
    form.StringGrid1.SetCell(1, 0, "B");
    platform.messages.clear();

    form.newsave1Click();

    EXPECT_EQ(platform.messages, AnsiAll({texts::NameTaken}));
    EXPECT_TRUE(platform.questions.empty());
    EXPECT_EQ(ReadBytes(NewFileName()), first);
    EXPECT_EQ(ListDir(dir.path()), std::vector<std::string>{"newcsvfile20240308070509金曜.csv"});
    // No file is current afterwards; the caption still names the first file.
    EXPECT_EQ(form.FileName, "");
    EXPECT_EQ(form.Caption, OpenCaption(NewFileName()));
}

TEST_F(SaveCsvTest, NewSaveWithoutDataCreatesNothingAndLeavesNoCurrentFile) {
    for (auto [cols, rows] : {std::pair{0, 3}, std::pair{2, 0}}) {
        MakeCurrentFile(form, dir / "was-current.csv");
        form.Caption = OpenCaption(form.FileName);
        form.DataCols = cols;
        form.DataRows = rows;
        platform.messages.clear();
        form.newsave1Click();
        EXPECT_EQ(platform.messages, AnsiAll({texts::NoData}));
        EXPECT_EQ(form.FileName, "");
        EXPECT_EQ(form.Caption, OpenCaption(dir / "was-current.csv"));
        EXPECT_TRUE(ListDir(dir.path()).empty());
        // With no current file, the overwrite save takes the same road.
        platform.messages.clear();
        form.Save1Click();
        EXPECT_EQ(platform.messages, AnsiAll({texts::NoData}));
        EXPECT_TRUE(platform.questions.empty());
    }
}

// The program's folder takes its new files when it can be written; a
// program installed for every user cannot write its folder (/usr/bin), and
// its new files go to the user's documents folder, or to the home folder
// when no documents folder is there to write.
TEST_F(SaveCsvTest, NewSaveGoesToTheProgramsFolderElseDocumentsElseHome) {
    enum Documents { Existing, Missing, ReadOnly, NoneNamed };
    enum Folder { Program, Docs, Home };
    struct Case {
        std::string name;
        bool programWritable;
        Documents documents;
        Folder expected;
    };
    const std::vector<Case> cases = {
        {"WritableProgramFolder", true, Existing, Program}, {"ReadOnlyProgramFolder", false, Existing, Docs},
        {"DocumentsRemoved", false, Missing, Home},         {"DocumentsReadOnly", false, ReadOnly, Home},
        {"NoDocumentsNamed", false, NoneNamed, Home},
    };
    for (const Case& c : cases) {
        const std::string top = dir / c.name;
        const std::string program = top + "/program", documents = top + "/ドキュメント", home = top + "/home";
        for (const std::string& folder : {top, program, home}) ASSERT_EQ(mkdir(folder.c_str(), 0755), 0);
        if (c.documents != Missing) {
            ASSERT_EQ(mkdir(documents.c_str(), 0755), 0);
        }
        form.ExeDir = program + "/";
        platform.readOnlyFolders.clear();
        if (!c.programWritable) platform.readOnlyFolders.insert(program);
        if (c.documents == ReadOnly) platform.readOnlyFolders.insert(documents);
        platform.documentsFolder = c.documents == NoneNamed ? "" : documents;
        platform.homeFolder = home;
        platform.messages.clear();
        form.NameCurrentFile("");

        form.newsave1Click();

        const std::string folder = std::vector<std::string>{program, documents, home}[c.expected];
        const std::string saved = folder + "/newcsvfile20240308070509金曜.csv";
        EXPECT_EQ(form.FileName, saved) << c.name;
        EXPECT_EQ(form.Caption, OpenCaption(saved)) << c.name;
        EXPECT_EQ(platform.messages, AnsiAll({Saved})) << c.name;
        EXPECT_EQ(ReadBytes(saved), "\xEF\xBB\xBF" + kUtf8Bytes) << c.name;
        for (const std::string& other : {program, documents, home}) {
            if (other != folder && PathExists(other)) {
                EXPECT_TRUE(ListDir(other).empty()) << c.name << " " << other;
            }
        }
    }
}

TEST_F(SaveCsvTest, EveryCellIsWrittenWholeWhateverItHolds) {
    // Text that once served as an end marker inside the UTF-8 conversion.
    form.StringGrid1.SetCell(1, 0, "xUTF8KANSUENDMOJIy");
    form.StringGrid1.SetCell(2, 0, "z");
    form.DataCols = 3;
    form.DataRows = 1;
    for (bool utf8 : {true, false}) {
        const std::string target = dir / "t.csv";
        MakeCurrentFile(form, target);
        form.CheckBox2.Checked = utf8;
        form.CheckBox3.Checked = true;
        form.Save1Click();
        EXPECT_EQ(ReadBytes(target), "a,xUTF8KANSUENDMOJIy,z\r\n") << (utf8 ? "utf8" : "ansi");
    }
}

TEST_F(SaveCsvTest, ABigGridIsWrittenWholeAcrossEveryPiece) {
    // Cells on either side of a megabyte, so that the file is written in
    // several pieces and some cells straight from the grid; a kanji at
    // every cell's ends shows that no character is split between pieces.
    const std::string ansiCell = Tokyo + std::string(700 * 1000, 'a') + Tokyo;
    const std::string utf8Cell = "\xE6\x9D\xB1\xE4\xBA\xAC" + std::string(700 * 1000, 'a') + "\xE6\x9D\xB1\xE4\xBA\xAC";
    const std::string hugeCell(3 * 1000 * 1000, 'h');
    for (int c = 0; c < 3; ++c)
        for (int r = 0; r < 2; ++r) form.StringGrid1.SetCell(c, r, c == 1 && r == 1 ? hugeCell : ansiCell);
    form.DataCols = 3;
    form.DataRows = 2;
    for (bool utf8 : {true, false}) {
        const std::string& cell = utf8 ? utf8Cell : ansiCell;
        const std::string expected = (utf8 ? "\xEF\xBB\xBF" : "") + cell + "," + cell + "," + cell + "\r\n" + cell +
                                     "," + hugeCell + "," + cell + "\r\n";
        const std::string target = dir / "big.csv";
        MakeCurrentFile(form, target);
        form.CheckBox2.Checked = utf8;
        form.CheckBox3.Checked = false;
        form.Save1Click();
        const std::string written = ReadBytes(target);
        EXPECT_EQ(written.size(), expected.size()) << (utf8 ? "utf8" : "ansi");
        EXPECT_TRUE(written == expected) << (utf8 ? "utf8" : "ansi");
    }
}

// A cell longer than a piece is converted and written a piece at a time. A
// character lying on a piece's end, whole or broken, in either encoding,
// comes out as the one-piece conversion has it.
TEST_F(SaveCsvTest, ALongCellIsWrittenAsInOnePieceWhereverACharacterMeetsAPiecesEnd) {
    const size_t piece = StepBytes;
    const std::string brokenPair =
        "\x93"
        "a";  // a lead byte with no second byte
    const struct {
        size_t at;
        std::string around;
    } cases[] = {
        {piece - 2, Tokyo}, {piece - 1, Tokyo}, {piece, Tokyo}, {piece - 1, brokenPair}, {2 * piece - 1, Tokyo}};
    form.DataCols = 2;
    form.DataRows = 1;
    for (const auto& c : cases) {
        const std::string cell = std::string(c.at, 'a') + c.around + std::string(piece + 5, 'z');
        form.StringGrid1.SetCell(0, 0, "x");
        form.StringGrid1.SetCell(1, 0, cell);
        for (bool utf8 : {true, false}) {
            SCOPED_TRACE(std::string(utf8 ? "UTF-8" : "Shift-JIS") + " at " + std::to_string(c.at));
            const std::string target = dir / "long.csv";
            MakeCurrentFile(form, target);
            form.CheckBox2.Checked = utf8;
            form.CheckBox3.Checked = true;
            form.Save1Click();
            const std::string expected = "x," + (utf8 ? AnsiToUtf8(cell) : cell) + "\r\n";
            const std::string written = ReadBytes(target);
            ASSERT_EQ(written.size(), expected.size());
            const size_t differs =
                std::mismatch(written.begin(), written.end(), expected.begin()).first - written.begin();
            EXPECT_EQ(differs, written.size()) << Hex(written.substr(differs > 4 ? differs - 4 : 0, 12));
        }
    }
}

// The box moves on through a long cell, a piece at a time, and 中止 there
// leaves the old file.
TEST_F(SaveCsvTest, ALongCellMovesTheProgressOnAndStopsBetweenTwoPieces) {
    const size_t piece = StepBytes;
    form.StringGrid1.SetCell(1, 0, std::string(2 * piece + 7, 'L'));
    form.DataCols = 2;
    form.DataRows = 1;
    const long long total = 2 * static_cast<long long>(piece) + 7 + 1;  // and the "a" in the first cell
    const std::string target = dir / "t.csv";
    for (bool utf8 : {true, false}) {
        SCOPED_TRACE(utf8 ? "UTF-8" : "Shift-JIS");
        WriteBytes(target, "old\r\n");
        MakeCurrentFile(form, target);
        form.CheckBox2.Checked = utf8;
        platform.messages.clear();
        platform.progressSteps.clear();
        platform.stopAtStep = 2;

        form.Save1Click();

        const auto step = [&](long long done) { return std::to_string(done) + "/" + std::to_string(total); };
        EXPECT_EQ(platform.progressSteps, (std::vector<std::string>{step(0), step(1 + piece), step(1 + 2 * piece)}));
        EXPECT_EQ(ReadBytes(target), "old\r\n");
        EXPECT_EQ(ListDir(dir.path()), std::vector<std::string>{"t.csv"});
        EXPECT_TRUE(platform.messages.empty() || platform.messages == AnsiAll({SjisNotice}));
    }
}

// 中止 in the save's progress box, at its first or last row: an overwrite
// leaves the old bytes, a new save leaves no file and no name, nothing else
// is left in the folder, and no message says more.
TEST_F(SaveCsvTest, StoppedSaveLeavesTheFolderAsItWas) {
    for (long stopAt : {0L, 2L}) {
        for (bool newSave : {false, true}) {
            SCOPED_TRACE(std::string(newSave ? "new" : "overwrite") + " stopped at row " + std::to_string(stopAt));
            const std::string target = dir / "t.csv";
            WriteBytes(target, "old\r\n");
            if (newSave)
                form.NameCurrentFile("");
            else
                MakeCurrentFile(form, target);
            const std::string captionBefore = form.Caption;
            platform.messages.clear();
            platform.progressSteps.clear();
            platform.stopAtStep = stopAt;

            newSave ? form.newsave1Click() : form.Save1Click();

            EXPECT_EQ(platform.progressSteps.size(), static_cast<size_t>(stopAt + 1));
            EXPECT_EQ(ReadBytes(target), "old\r\n");
            EXPECT_EQ(ListDir(dir.path()), std::vector<std::string>{"t.csv"});
            EXPECT_EQ(form.FileName, newSave ? "" : target);
            EXPECT_EQ(form.Caption, captionBefore);
            EXPECT_TRUE(platform.messages.empty() || platform.messages == AnsiAll({SjisNotice}));
        }
    }
}

// ---- a save that fails reports it and leaves the file as it was ----

TEST_F(SaveCsvTest, TargetThatCannotBeOpenedSaysWhy) {
    WriteBytes(dir / "plain-file", "x");
    ASSERT_EQ(mkdir((dir / "folder.csv").c_str(), 0755), 0);
    std::vector<std::pair<std::string, std::string>> targets = {{dir / "missing-folder/t.csv", NoFolder},
                                                                {dir / "plain-file/t.csv", NoFolder},
                                                                {dir / "folder.csv", texts::IsAFolder}};
    // Permissions do not stop root; the other targets prove the point there.
    if (geteuid() != 0) {
        WriteBytes(dir / "read-only.csv", "keep\r\n");
        ASSERT_EQ(chmod((dir / "read-only.csv").c_str(), 0444), 0);
        targets.emplace_back(dir / "read-only.csv", NotAllowed);
    }
    for (const auto& [target, cause] : targets) {
        MakeCurrentFile(form, target);
        form.CheckBox2.Checked = false;
        form.CheckBox3.Checked = false;
        platform.messages.clear();
        form.Save1Click();
        // The open fails before the Shift-JIS notice's place; nothing was
        // written, and the cause is the whole message.
        EXPECT_EQ(platform.messages, AnsiAll({cause})) << target;
    }
    struct stat st;
    ASSERT_EQ(stat((dir / "folder.csv").c_str(), &st), 0);
    EXPECT_TRUE(S_ISDIR(st.st_mode));
    if (geteuid() != 0) {
        EXPECT_EQ(ReadBytes(dir / "read-only.csv"), "keep\r\n");
    }
    EXPECT_EQ(ListDir(dir.path()).size(), geteuid() != 0 ? 3u : 2u);
}

TEST_F(SaveCsvTest, NewFileInAMissingFolderLeavesNoNameAndSaysWhy) {
    // The program's folder is gone, and so is the home folder that would
    // stand in for it.
    form.ExeDir = dir / "gone/";
    platform.homeFolder = dir / "no-home";
    form.Caption = OpenCaption(dir / "was-current.csv");
    form.newsave1Click();
    EXPECT_EQ(form.FileName, "");
    EXPECT_EQ(form.Caption, OpenCaption(dir / "was-current.csv"));
    EXPECT_EQ(platform.messages, AnsiAll({Because(NotCreated, NoFolder)}));
}

TEST_F(SaveCsvTest, WriteFailingHalfwayLeavesTheFileAsItWas) {
    const std::string target = dir / "keep.csv";
    const std::string old = "old,data\r\nmore,old\r\n";
    WriteBytes(target, old);
    for (int r = 0; r < 10; ++r) form.StringGrid1.SetCell(0, r, std::string(30, 'n'));
    form.DataRows = 10;
    MakeCurrentFile(form, target);
    form.CheckBox2.Checked = false;
    form.CheckBox3.Checked = false;

    // The file size limit makes the write fail part way; it is set in a
    // child so that it does not outlive this test.
    int out[2];
    ASSERT_EQ(pipe(out), 0);
    const pid_t child = fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        close(out[0]);
        // The signal's default would end the program at the limit; the save
        // must fail instead and say so.
        std::signal(SIGXFSZ, SIG_DFL);
        const rlimit limit{100, 100};
        if (setrlimit(RLIMIT_FSIZE, &limit) != 0) _exit(2);
        form.Save1Click();
        std::string said;
        for (const std::string& m : platform.messages) said += m + "\n";
        (void)!write(out[1], said.data(), said.size());
        _exit(0);
    }
    close(out[1]);
    std::string said;
    char buffer[512];
    for (ssize_t n; (n = read(out[0], buffer, sizeof buffer)) > 0;) said.append(buffer, static_cast<size_t>(n));
    close(out[0]);
    int status = 0;
    ASSERT_EQ(waitpid(child, &status, 0), child);
    ASSERT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << status;

    EXPECT_EQ(said, Ansi(SjisNotice) + "\n" + Ansi(Because(SaveFailed, TooBig)) + "\n");
    EXPECT_EQ(ReadBytes(target), old);
    EXPECT_EQ(ListDir(dir.path()), std::vector<std::string>{"keep.csv"});
}

TEST_F(SaveCsvTest, LinkedTargetIsWrittenWhereItPointsAndKeepsItsPermissions) {
    ASSERT_EQ(mkdir((dir / "real").c_str(), 0755), 0);
    ASSERT_EQ(mkdir((dir / "links").c_str(), 0755), 0);
    WriteBytes(dir / "real/data.csv", "old\r\n");
    ASSERT_EQ(chmod((dir / "real/data.csv").c_str(), 0640), 0);
    ASSERT_EQ(symlink("../real/data.csv", (dir / "links/data.csv").c_str()), 0);
    MakeCurrentFile(form, dir / "links/data.csv");
    form.CheckBox3.Checked = true;

    form.Save1Click();

    EXPECT_EQ(platform.messages, AnsiAll({Saved}));
    struct stat st;
    ASSERT_EQ(lstat((dir / "links/data.csv").c_str(), &st), 0);
    EXPECT_TRUE(S_ISLNK(st.st_mode));
    char link[256] = {};
    ASSERT_GT(readlink((dir / "links/data.csv").c_str(), link, sizeof link - 1), 0);
    EXPECT_STREQ(link, "../real/data.csv");
    EXPECT_EQ(ReadBytes(dir / "real/data.csv"), kUtf8Bytes);
    ASSERT_EQ(stat((dir / "real/data.csv").c_str(), &st), 0);
    EXPECT_EQ(st.st_mode & 07777, 0640u);
    EXPECT_EQ(ListDir(dir / "real"), std::vector<std::string>{"data.csv"});
    EXPECT_EQ(ListDir(dir / "links"), std::vector<std::string>{"data.csv"});
}

// ---- a well-formed file comes back byte for byte ----

struct RoundTrip {
    std::string fixture;
    bool utf8;
};

class SaveCsvRoundTripTest : public SaveCsvTest, public ::testing::WithParamInterface<RoundTrip> {};

TEST_P(SaveCsvRoundTripTest, LoadThenOverwriteGivesTheSameBytes) {
    const RoundTrip& c = GetParam();
    const std::string original = ReadBytes(FixturePath(c.fixture));
    const std::string target = dir / c.fixture;
    WriteBytes(target, original);
    form.CheckBox2.Checked = c.utf8;
    MakeCurrentFile(form, target);
    ASSERT_EQ(form.LoadCsv(target, c.utf8 ? FileEncoding::Utf8 : FileEncoding::ShiftJis), LoadResult::Done());
    ASSERT_EQ(form.DataRows, 4);
    ASSERT_EQ(form.DataCols, 3);
    platform.messages.clear();

    form.Save1Click();

    EXPECT_EQ(platform.messages, AnsiAll({Saved}));
    EXPECT_EQ(Hex(ReadBytes(target)), Hex(original));
}

INSTANTIATE_TEST_SUITE_P(Fixtures, SaveCsvRoundTripTest,
                         ::testing::Values(RoundTrip{"utf8_bom.csv", true}, RoundTrip{"utf8_nobom.csv", true},
                                           RoundTrip{"sjis.csv", false}),
                         [](const auto& info) {
                             std::string name = info.param.fixture;
                             return name.substr(0, name.find('.'));
                         });

}  // namespace
