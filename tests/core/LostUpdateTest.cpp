#include <fcntl.h>
#include <grp.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstddef>
#include <cstdio>
#include <ctime>
#include <deque>
#include <functional>
#include <string>
#include <vector>

#include "FakePlatform.h"
#include "FileFixtures.h"
#include "FormFixture.h"
#include "HookedWriterCalls.h"
#include "SaveMessages.h"
#include "app/Form1.h"
#include "base/FilePaths.h"
#include "base/UserTexts.h"
#include "csv/WriterCalls.h"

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

enum class NewTime { SecondLater, SameSecond, PutBack };

// The same size, and a time a second later, within the same second, or put
// back as it was (`touch -r`, `cp -p`, `rsync -t`): an edit of one character.
void RewriteInPlace(const std::string& path, NewTime time) {
    struct stat before;
    ASSERT_EQ(stat(path.c_str(), &before), 0);
    FILE* f = std::fopen(path.c_str(), "r+b");
    ASSERT_NE(f, nullptr);
    std::fputs("A", f);
    std::fclose(f);
    const timespec mtime = before.st_mtim;
    const timespec later = time == NewTime::PutBack      ? mtime
                           : time == NewTime::SameSecond ? timespec{mtime.tv_sec, (mtime.tv_nsec + 1) % 1000000000}
                                                         : timespec{mtime.tv_sec + 1, mtime.tv_nsec};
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
    ::testing::Values(
        ChangeCase{"Appended", Append, Changed},
        ChangeCase{"RewrittenWithTheSameSize",
                   [](const std::string& p, const TempDir&) { RewriteInPlace(p, NewTime::SecondLater); }, Changed},
        ChangeCase{"RewrittenWithinTheSameSecond",
                   [](const std::string& p, const TempDir&) { RewriteInPlace(p, NewTime::SameSecond); }, Changed},
        ChangeCase{"RewrittenWithItsTimePutBack",
                   [](const std::string& p, const TempDir&) { RewriteInPlace(p, NewTime::PutBack); }, Changed},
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

// A load that did not happen (refused before reading, refused for its size
// after reading, stopped by 中止) leaves the file current before it, and
// what the editor knew of that file: the next overwrite asks only the usual
// question.
struct NoLoadCase {
    const char* name;
    std::function<std::string(const TempDir& dir, FakePlatform& platform)> make;  // answers the path to load
};

void PrintTo(const NoLoadCase& c, std::ostream* os) { *os << c.name; }

class LoadThatDidNotHappenTest : public LostUpdateTest, public ::testing::WithParamInterface<NoLoadCase> {};

TEST_P(LoadThatDidNotHappenTest, KeepsWhatWasKnownOfTheCurrentFile) {
    const std::string other = GetParam().make(dir, platform);
    form.LoadAsCurrentFile(other);
    platform.stopAtStep = -1;
    ASSERT_EQ(form.FileName, path);
    ASSERT_EQ(form.StringGrid1.Cell(0, 0), "edited");
    platform.messages.clear();
    form.Save1Click();
    EXPECT_EQ(platform.questions, std::vector<std::string>{Question(Overwrite)});
    EXPECT_EQ(platform.messages, AnsiAll({Saved}));
    EXPECT_EQ(ReadBytes(path), "edited,b\r\nc,d\r\n");
}

INSTANTIATE_TEST_SUITE_P(Loads, LoadThatDidNotHappenTest,
                         ::testing::Values(NoLoadCase{"Folder",
                                                      [](const TempDir& d, FakePlatform&) {
                                                          EXPECT_EQ(mkdir((d / "folder.csv").c_str(), 0755), 0);
                                                          return d / "folder.csv";
                                                      }},
                                           NoLoadCase{"TooLarge",
                                                      [](const TempDir& d, FakePlatform&) {
                                                          WriteBytes(d / "big.csv",
                                                                     std::string((std::size_t{16} << 20) + 1, 'x'));
                                                          return d / "big.csv";
                                                      }},
                                           NoLoadCase{"Stopped",
                                                      [](const TempDir& d, FakePlatform& platform) {
                                                          WriteBytes(d / "other.csv", "x,y\r\n");
                                                          platform.stopAtStep =
                                                              static_cast<long>(platform.progressSteps.size());
                                                          return d / "other.csv";
                                                      }},
                                           NoLoadCase{"StoppedWhileTheCellsAreMade",
                                                      [](const TempDir& d, FakePlatform& platform) {
                                                          WriteBytes(d / "other.csv", "x,y\r\n");
                                                          // At the last step of the load, the one that ends making its
                                                          // cells.
                                                          FakePlatform counting;
                                                          TForm1 counted{counting};
                                                          counted.FormCreate();
                                                          counted.LoadAsCurrentFile(d / "other.csv");
                                                          platform.stopAtStep =
                                                              static_cast<long>(platform.progressSteps.size() +
                                                                                counting.progressSteps.size()) -
                                                              1;
                                                          return d / "other.csv";
                                                      }}),
                         [](const auto& info) { return std::string(info.param.name); });

// A save whose new bytes took the file's place but whose folder would not
// confirm the rename: the file on disk is the program's own, and the next
// overwrite asks nothing new.
TEST_F(LostUpdateTest, SaveTheDiskWouldNotConfirmIsStillTheFileAsKnown) {
    struct FolderFlushFails : HookedWriterCalls {
        bool Allow(const std::string& call) override {
            if (call != "flush folder") return true;
            errno = EIO;
            return false;
        }
    } calls;
    {
        ScopedWriterCalls scoped(calls);
        form.Save1Click();
    }
    ASSERT_EQ(platform.messages, AnsiAll({Because(NotDurable, DiskError)}));
    ASSERT_EQ(ReadBytes(path), "edited,b\r\nc,d\r\n");
    platform.questions.clear();
    platform.messages.clear();
    form.StringGrid1.SetCell(1, 0, "again");
    form.Save1Click();
    EXPECT_EQ(platform.questions, std::vector<std::string>{Question(Overwrite)});
    EXPECT_EQ(ReadBytes(path), "edited,again\r\nc,d\r\n");
}

// ---- a change made while the save is under way ----

// Another program writes the file while a box is up or while the save
// writes: the file is looked at again after the last box and just before
// it is replaced or written, and the question comes again.
enum class During {
    Question,        // 本当に上書き保存してよろしいですか？ is open
    Notice,          // the Shift-JIS notice is open
    Writing,         // the new bytes are being written
    BeforeTheName,   // the new bytes are on disk, the rename is next
    CopyingOldBytes  // a file with two names: the old bytes are being copied
};

struct DuringCase {
    const char* name;
    During during;
};

void PrintTo(const DuringCase& c, std::ostream* os) { *os << c.name; }

const std::string kTheirs = kLoaded + "theirs,too\r\n";

void AppendByAnotherProgram(const std::string& path) {
    const pid_t child = fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        FILE* f = std::fopen(path.c_str(), "ab");
        _exit(f && std::fputs("theirs,too\r\n", f) >= 0 && std::fclose(f) == 0 ? 0 : 1);
    }
    int status = 0;
    ASSERT_EQ(waitpid(child, &status, 0), child);
    ASSERT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
}

// `whileShown` runs while a box is up; it may clear itself, so a copy of it
// is what runs.
class BoxedPlatform : public FakePlatform {
public:
    std::function<void(const AnsiString&)> whileShown;
    void ShowMessage(const AnsiString& text) override {
        FakePlatform::ShowMessage(text);
        if (const auto shown = whileShown) shown(text);
    }
    bool AskYesNo(const AnsiString& text, const AnsiString& title, DefaultAnswer answer) override {
        if (const auto shown = whileShown) shown(text);
        return FakePlatform::AskYesNo(text, title, answer);
    }
};

// Runs `change` once, before the first writer call named `at`.
class ChangingCalls : public HookedWriterCalls {
public:
    std::string at;
    std::function<void()> change;

protected:
    bool Allow(const std::string& call) override {
        if (change && call == at) {
            const auto once = std::move(change);
            change = nullptr;
            once();
        }
        return true;
    }
};

class ChangeDuringSaveTest : public ::testing::TestWithParam<DuringCase> {
protected:
    BoxedPlatform platform;
    TForm1 form{platform};
    TempDir dir;
    ChangingCalls calls;
    const std::string path = dir / "t.csv";
    const std::string second = dir / "second.csv";
    bool linked = false;

    void SetUp() override {
        form.FormCreate();
        WriteBytes(path, kLoaded);
        linked = GetParam().during == During::CopyingOldBytes;
        if (linked) {
            ASSERT_EQ(link(path.c_str(), second.c_str()), 0);
        }
        form.LoadAsCurrentFile(path);
        ASSERT_EQ(form.FileName, path);
        form.StringGrid1.SetCell(0, 0, "edited");
        // Shift-JIS with the mark asked for: the notice comes after the
        // question, as the last box before the bytes are written.
        form.CheckBox2.Checked = false;
        form.CheckBox3.Checked = false;
        platform.messages.clear();

        const auto change = [this] { AppendByAnotherProgram(path); };
        switch (GetParam().during) {
            case During::Question:
            case During::Notice: {
                const std::string box = Ansi(GetParam().during == During::Question ? Overwrite : SjisNotice);
                platform.whileShown = [this, box, change](const AnsiString& text) {
                    if (text != box) return;
                    platform.whileShown = nullptr;
                    change();
                };
                break;
            }
            case During::Writing:
                calls.at = "write";
                break;
            case During::BeforeTheName:
                calls.at = "flush file";
                break;
            case During::CopyingOldBytes:
                calls.at = "flush folder";  // the copy's name, before the file is written
                break;
        }
        if (!calls.at.empty()) calls.change = change;
    }

    void Save() {
        ScopedWriterCalls scoped(calls);
        form.Save1Click();
    }
    std::vector<std::string> Names() const {
        return linked ? std::vector<std::string>{"second.csv", "t.csv"} : std::vector<std::string>{"t.csv"};
    }
};

TEST_P(ChangeDuringSaveTest, IsAskedAboutAgainAndReturnKeepsTheirBytesAndTheGrid) {
    Save();

    EXPECT_EQ(platform.questions, (std::vector<std::string>{Question(Overwrite), Question(Changed)}));
    EXPECT_EQ(platform.messages, AnsiAll({SjisNotice}));
    EXPECT_EQ(ReadBytes(path), kTheirs);
    if (linked) {
        EXPECT_EQ(ReadBytes(second), kTheirs);
    }
    EXPECT_EQ(ListDir(dir.path()), Names());
    EXPECT_EQ(form.StringGrid1.Cell(0, 0), "edited");
    EXPECT_EQ(form.FileName, path);
}

TEST_P(ChangeDuringSaveTest, YesSavesTheGridAndTheNextSaveAsksNothingNew) {
    platform.yesNoAnswers = {true, true};
    Save();

    EXPECT_EQ(platform.questions, (std::vector<std::string>{Question(Overwrite), Question(Changed)}));
    EXPECT_EQ(platform.messages, AnsiAll({SjisNotice, Saved}));
    EXPECT_EQ(ReadBytes(path), "edited,b\r\nc,d\r\n");
    if (linked) {
        EXPECT_EQ(ReadBytes(second), "edited,b\r\nc,d\r\n");
    }
    EXPECT_EQ(ListDir(dir.path()), Names());

    platform.questions.clear();
    form.Save1Click();
    EXPECT_EQ(platform.questions, std::vector<std::string>{Question(Overwrite)});
}

INSTANTIATE_TEST_SUITE_P(Moments, ChangeDuringSaveTest,
                         ::testing::Values(DuringCase{"WhileTheQuestionIsOpen", During::Question},
                                           DuringCase{"WhileTheNoticeIsOpen", During::Notice},
                                           DuringCase{"WhileTheNewBytesAreWritten", During::Writing},
                                           DuringCase{"JustBeforeTheRename", During::BeforeTheName},
                                           DuringCase{"WhileTheOldBytesAreCopied", During::CopyingOldBytes}),
                         [](const auto& info) { return std::string(info.param.name); });

// Another program writes the file again just before the rename of the save
// the user agreed to: the question comes again, each time, and nothing is
// said to have failed.
TEST(ChangeDuringSaveTest, ChangedAgainAfterYesIsAskedAboutAgain) {
    FakePlatform platform;
    TForm1 form{platform};
    TempDir dir;
    const std::string path = dir / "t.csv";
    form.FormCreate();
    WriteBytes(path, kLoaded);
    form.LoadAsCurrentFile(path);
    ASSERT_EQ(form.FileName, path);
    form.StringGrid1.SetCell(0, 0, "edited");
    platform.messages.clear();

    struct ChangingTwice : HookedWriterCalls {
        std::string path;
        int changes = 2;
        bool Allow(const std::string& call) override {
            if (call == "flush file" && changes > 0) {
                --changes;
                AppendByAnotherProgram(path);
            }
            return true;
        }
    } calls;
    calls.path = path;
    platform.yesNoAnswers = {true, true, true};
    {
        ScopedWriterCalls scoped(calls);
        form.Save1Click();
    }

    EXPECT_EQ(platform.questions,
              (std::vector<std::string>{Question(Overwrite), Question(Changed), Question(Changed)}));
    EXPECT_EQ(platform.messages, AnsiAll({Saved}));
    EXPECT_EQ(ReadBytes(path), "edited,b\r\nc,d\r\n");
    EXPECT_EQ(ListDir(dir.path()), std::vector<std::string>{"t.csv"});
}

// The file goes, or a file comes at the current file's name, while the new
// bytes are written: the user is asked, and Yes puts the grid at the name
// either way.
TEST(GoneOrComeDuringSaveTest, YesPutsTheGridAtTheName) {
    const struct {
        const char* name;
        bool thereAtFirst;
        const char* asked;
    } cases[] = {{"FileDeleted", true, Deleted}, {"FileMade", false, Changed}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        FakePlatform platform;
        TForm1 form{platform};
        TempDir dir;
        const std::string path = dir / "t.csv";
        form.FormCreate();
        if (c.thereAtFirst) WriteBytes(path, kLoaded);
        form.LoadAsCurrentFile(path);
        ASSERT_EQ(form.FileName, path);
        PutNewBytesLine(form);
        form.CheckBox3.Checked = true;  // UTF-8 without the mark
        platform.messages.clear();
        ChangingCalls calls;
        calls.at = "write";
        calls.change = [&] {
            if (c.thereAtFirst)
                ASSERT_EQ(unlink(path.c_str()), 0);
            else
                WriteBytes(path, "theirs\r\n");
        };
        platform.yesNoAnswers = {true, true};
        {
            ScopedWriterCalls scoped(calls);
            form.Save1Click();
        }
        EXPECT_EQ(platform.questions, (std::vector<std::string>{Question(Overwrite), Question(c.asked)}));
        EXPECT_EQ(platform.messages, AnsiAll({Saved}));
        EXPECT_EQ(PathExists(path) ? ReadBytes(path) : "(none)", "new,bytes\r\n");
        EXPECT_EQ(ListDir(dir.path()), std::vector<std::string>{"t.csv"});
    }
}

// Saves "new,bytes" over `file` in a child, as nobody when the test runs as
// root (permissions do not stop root), after `before` has changed what is
// on disk; the child's exit status: 0 when `said` holds for what the save
// showed and asked.
int SaveAsNobody(const std::string& file, const std::function<bool()>& before,
                 const std::function<bool(const FakePlatform&)>& said, const std::deque<bool>& yesNoAnswers = {}) {
    const pid_t child = fork();
    if (child < 0) return -1;
    if (child == 0) {
        if (geteuid() == 0 && !BecomeNobody()) _exit(3);
        FakePlatform platform;
        TForm1 form{platform};
        form.FormCreate();
        PutNewBytesLine(form);
        MakeCurrentFile(form, file);
        if (!before()) _exit(4);
        platform.yesNoAnswers = yesNoAnswers;
        form.Save1Click();
        _exit(said(platform) ? 0 : 1);
    }
    int status = 0;
    if (waitpid(child, &status, 0) != child || !WIFEXITED(status)) return -1;
    return WEXITSTATUS(status);
}

// A folder on the way to the file that may no longer be opened (its `x`
// taken away): the file is not gone, and the message says what is wrong.
// So too for a current file that was not made yet (a name typed in the
// open dialog): a name out of reach is not a name of no file.
TEST(UnreachableFileTest, ClosedFolderIsSaidSoAndTheFileIsNotCalledDeleted) {
    for (const bool made : {true, false}) {
        TempDir dir;
        const std::string folder = dir / "closed";
        const std::string file = folder + "/t.csv";
        ASSERT_EQ(mkdir(folder.c_str(), 0755), 0);
        if (made) WriteBytes(file, kLoaded);
        // Root opens every folder: the save is made by an ordinary user.
        constexpr uid_t Nobody = NobodyId;
        const bool root = geteuid() == 0;
        if (root) {
            ASSERT_EQ(chmod(dir.path().c_str(), 0755), 0);
            ASSERT_EQ(chown(folder.c_str(), Nobody, Nobody), 0);
            if (made) {
                ASSERT_EQ(chown(file.c_str(), Nobody, Nobody), 0);
            }
        }
        const int status = SaveAsNobody(
            file, [&] { return chmod(folder.c_str(), 0600) == 0; },
            [](const FakePlatform& platform) {
                return platform.messages == AnsiAll({texts::FolderClosed}) && platform.questions.empty();
            });
        ASSERT_EQ(chmod(folder.c_str(), 0755), 0);
        EXPECT_EQ(status, 0) << "not only ファイルのあるフォルダを開けないため保存できません was said"
                             << (made ? "" : " (a name of no file yet)");
        if (made) {
            EXPECT_EQ(ReadBytes(file), kLoaded);
        }
        EXPECT_EQ(ListDir(folder), made ? std::vector<std::string>{"t.csv"} : std::vector<std::string>{});
    }
}

// Replaced after the load by a file the user may write but not read, and
// the user agrees to save over it: the save is asked about once, says that
// it cannot write the file, and leaves it as the other program made it.
TEST(UnreachableFileTest, ReplacedByAFileThatCannotBeReadIsAskedOnceAndRefused) {
    TempDir dir;
    const std::string file = dir / "t.csv";
    WriteBytes(file, kLoaded);
    const bool root = geteuid() == 0;
    if (root) {
        ASSERT_EQ(chmod(dir.path().c_str(), 0777), 0);
        ASSERT_EQ(chown(file.c_str(), NobodyId, NobodyId), 0);
    }
    const std::string writeOnly = "written by another program\r\n";
    const int status = SaveAsNobody(
        file,
        [&] {
            // The other program's file takes the name, open to writing alone.
            const std::string other = dir / "other.tmp";
            WriteBytes(other, writeOnly);
            return chmod(other.c_str(), 0200) == 0 && rename(other.c_str(), file.c_str()) == 0;
        },
        [](const FakePlatform& platform) {
            const bool askedOnce = platform.questions.size() == 2;  // changed, then the usual question
            return askedOnce && platform.messages.size() == 1 && platform.messages[0] != Ansi(texts::Saved);
        },
        {true});
    EXPECT_EQ(status, 0) << "not asked once and refused with a message";
    ASSERT_EQ(chmod(file.c_str(), 0600), 0);
    EXPECT_EQ(ReadBytes(file), writeOnly);
    EXPECT_EQ(ListDir(dir.path()), std::vector<std::string>{"t.csv"});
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
