#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdio>
#include <ctime>
#include <functional>
#include <string>
#include <vector>

#include "FakePlatform.h"
#include "FileFixtures.h"
#include "FormFixture.h"
#include "SaveMessages.h"
#include "app/Form1.h"
#include "base/FilePaths.h"
#include "base/UserTexts.h"

// Another program may change the file while it is open in the editor: a
// spreadsheet saves it, a script appends to it, a second editor saves it.
// An overwrite save then asks before it throws that change away, and a
// Return keeps it.

namespace {

using namespace savemessages;

const std::string kLoaded = "a,b\r\nc,d\r\n";

std::string Question(const char* text) { return Ansi(texts::OverwriteCaption) + "|" + Ansi(text); }

struct ChangeCase {
    const char* name;
    std::function<void(const std::string& path, const TempDir& dir)> change;
    const char* question;
};

void PrintTo(const ChangeCase& c, std::ostream* os) { *os << c.name; }

class LostUpdateTest : public FormInTempDir {
protected:
    const std::string path = dir / "t.csv";

    void SetUp() override {
        FormInTempDir::SetUp();
        WriteBytes(path, kLoaded);
        form.CheckBox2.Checked = true;
        form.CheckBox3.Checked = true;
        form.LoadAsCurrentFile(path);
        ASSERT_EQ(form.FileName, path);
        form.StringGrid1.SetCell(0, 0, "edited");
        platform.messages.clear();
    }
};

class ChangedOnDiskTest : public LostUpdateTest, public ::testing::WithParamInterface<ChangeCase> {};

TEST_P(ChangedOnDiskTest, ReturnKeepsTheOtherProgramsBytes) {
    const ChangeCase& c = GetParam();
    c.change(path, dir);
    const std::string theirs = PathExists(path) ? ReadBytes(path) : "(none)";

    form.Save1Click();

    EXPECT_EQ(platform.questions, std::vector<std::string>{Question(c.question)});
    EXPECT_EQ(platform.messages, std::vector<std::string>{});
    EXPECT_EQ(PathExists(path) ? ReadBytes(path) : "(none)", theirs);
}

TEST_P(ChangedOnDiskTest, YesThenSavesAndTheNextSaveAsksNothingNew) {
    const ChangeCase& c = GetParam();
    c.change(path, dir);
    platform.yesNoAnswers = {true, true};

    form.Save1Click();

    EXPECT_EQ(platform.questions, (std::vector<std::string>{Question(c.question), Question(Overwrite)}));
    EXPECT_EQ(platform.messages, AnsiAll({Saved}));
    EXPECT_EQ(ReadBytes(path), "edited,b\r\nc,d\r\n");

    // The program's own save is the file as it knows it now.
    platform.questions.clear();
    form.Save1Click();
    EXPECT_EQ(platform.questions, std::vector<std::string>{Question(Overwrite)});
}

void Append(const std::string& path, const TempDir&) {
    FILE* f = std::fopen(path.c_str(), "ab");
    ASSERT_NE(f, nullptr);
    std::fputs("theirs,too\r\n", f);
    std::fclose(f);
}

// The same size, only a later time: an edit of one character, saved a
// second later or within the same second.
void RewriteInPlace(const std::string& path, bool sameSecond) {
    struct stat before;
    ASSERT_EQ(stat(path.c_str(), &before), 0);
    FILE* f = std::fopen(path.c_str(), "r+b");
    ASSERT_NE(f, nullptr);
    std::fputs("A", f);
    std::fclose(f);
    const timespec later = sameSecond ? timespec{before.st_mtim.tv_sec, (before.st_mtim.tv_nsec + 1) % 1000000000}
                                      : timespec{before.st_mtim.tv_sec + 1, before.st_mtim.tv_nsec};
    const timespec times[2] = {before.st_atim, later};
    ASSERT_EQ(utimensat(AT_FDCWD, path.c_str(), times, 0), 0);
}

// As editors save: a new file renamed over the old one.
void Replace(const std::string& path, const TempDir& dir) {
    WriteBytes(dir / "new.tmp", kLoaded);
    ASSERT_EQ(rename((dir / "new.tmp").c_str(), path.c_str()), 0);
}

void Delete(const std::string& path, const TempDir&) { ASSERT_EQ(unlink(path.c_str()), 0); }

INSTANTIATE_TEST_SUITE_P(
    Changes, ChangedOnDiskTest,
    ::testing::Values(ChangeCase{"Appended", Append, Changed},
                      ChangeCase{"RewrittenWithTheSameSize",
                                 [](const std::string& p, const TempDir&) { RewriteInPlace(p, false); }, Changed},
                      ChangeCase{"RewrittenWithinTheSameSecond",
                                 [](const std::string& p, const TempDir&) { RewriteInPlace(p, true); }, Changed},
                      ChangeCase{"ReplacedByTheSameBytes", Replace, Changed}, ChangeCase{"Deleted", Delete, Deleted}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(LostUpdateTest, UnchangedFileIsAskedAboutOnceAsAlways) {
    form.Save1Click();
    EXPECT_EQ(platform.questions, std::vector<std::string>{Question(Overwrite)});
    EXPECT_EQ(platform.messages, AnsiAll({Saved}));
}

// A name that was current before it existed (typed in the open dialog) and
// that another program has since made.
TEST_F(LostUpdateTest, FileMadeByAnotherProgramAfterTheNameWasChosenIsAskedAbout) {
    const std::string later = dir / "later.csv";
    platform.openDialogAnswers = {later};
    form.OPENUTF81Click();
    ASSERT_EQ(form.FileName, later);
    WriteBytes(later, "theirs\r\n");
    form.Save1Click();
    EXPECT_EQ(platform.questions, std::vector<std::string>{Question(Changed)});
    EXPECT_EQ(ReadBytes(later), "theirs\r\n");
}

// A load that was refused leaves the file current before it, and what the
// editor knew of that file.
TEST_F(LostUpdateTest, RefusedLoadKeepsWhatWasKnownOfTheCurrentFile) {
    ASSERT_EQ(mkdir((dir / "folder.csv").c_str(), 0755), 0);
    form.LoadAsCurrentFile(dir / "folder.csv");
    ASSERT_EQ(form.FileName, path);
    form.Save1Click();
    EXPECT_EQ(platform.questions, std::vector<std::string>{Question(Overwrite)});
}

// ---- a new file that was not made ----

// A failed new save names nothing, so that a link planted later at the
// name it tried is never written through.
class FailedNewSaveTest : public FormInTempDir {};

TEST_F(FailedNewSaveTest, LeavesNoNameForALaterSaveToFollow) {
    const std::string folder = dir / "program";
    ASSERT_EQ(mkdir(folder.c_str(), 0755), 0);
    form.ExeDir = dir / "gone/";
    form.StringGrid1.SetCell(0, 0, "x");
    form.DataCols = 1;
    form.DataRows = 1;
    form.newsave1Click();
    EXPECT_EQ(form.FileName, "");
    EXPECT_EQ(form.Caption, "kelvoran");
    EXPECT_EQ(platform.messages, AnsiAll({Because(NotCreated, NoFolder)}));

    // The folder appears, with a link at the name the save tried.
    ASSERT_EQ(rename(folder.c_str(), (dir / "gone").c_str()), 0);
    WriteBytes(dir / "elsewhere.csv", "somebody else's\r\n");
    ASSERT_EQ(symlink((dir / "elsewhere.csv").c_str(), (dir / "gone/newcsvfile20240308070509金曜.csv").c_str()), 0);
    platform.messages.clear();
    form.Save1Click();
    EXPECT_EQ(platform.questions, std::vector<std::string>{});
    EXPECT_EQ(platform.messages, AnsiAll({texts::NameTaken}));
    EXPECT_EQ(ReadBytes(dir / "elsewhere.csv"), "somebody else's\r\n");
}

}  // namespace
