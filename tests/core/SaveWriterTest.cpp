#include <fcntl.h>
#include <gtest/gtest.h>
#include <linux/filter.h>
#include <linux/seccomp.h>
#include <sys/prctl.h>
#include <sys/stat.h>
#include <sys/syscall.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstddef>
#include <cstring>
#include <iterator>
#include <map>
#include <string>
#include <vector>

#include "FakePlatform.h"
#include "FileFixtures.h"
#include "HookedWriterCalls.h"
#include "SaveMessages.h"
#include "app/Form1.h"
#include "base/FilePaths.h"
#include "base/UserTexts.h"
#include "csv/SafeFileWriter.h"
#include "csv/SaveFailure.h"
#include "csv/WriterCalls.h"

// The save as the file system sees it: which calls it makes in which order,
// what others could see of the new file meanwhile, and what the user is
// told when one of the calls fails.

namespace {

using namespace savemessages;

const char* const NameTaken = texts::NameTaken;
const char* const NewName = "newcsvfile20240308070509金曜.csv";

// One log for the writer's calls and the messages shown, so that their
// order shows.
class LoggingPlatform : public FakePlatform {
public:
    std::vector<std::string>* log = nullptr;
    void ShowMessage(const AnsiString& text) override {
        FakePlatform::ShowMessage(text);
        if (log) log->push_back("message " + text);
    }
};

class RecordingCalls : public HookedWriterCalls {
public:
    std::vector<std::string> log;
    // Calls made to fail, by their name in the log, with the error given.
    std::map<std::string, int> failures;
    // Permissions of each file as it was created.
    std::vector<mode_t> createdModes;

protected:
    bool Allow(const std::string& call) override {
        log.push_back(call);
        const auto failure = failures.find(call);
        if (failure == failures.end()) return true;
        errno = failure->second;
        return false;
    }
    void Created(int fd) override {
        struct stat st;
        if (fstat(fd, &st) == 0) createdModes.push_back(st.st_mode & 07777);
    }
};

class SaveWriterTest : public ::testing::Test {
protected:
    LoggingPlatform platform;
    TForm1 form{platform};
    TempDir dir;
    RecordingCalls calls;
    const std::string target = dir / "t.csv";
    const std::string old = "old,bytes\r\n";

    void SetUp() override {
        form.FormCreate();
        form.ExeDir = dir.path() + "/";
        PutNewBytesLine(form);
        form.CheckBox3.Checked = true;
        WriteBytes(target, old);
        MakeCurrentFile(form, target);
        platform.log = &calls.log;
    }

    void Save() {
        ScopedWriterCalls scoped(calls);
        form.Save1Click();
    }
};

TEST_F(SaveWriterTest, WritesFlushesRenamesAndFlushesTheFolderBeforeSayingSaved) {
    Save();
    // The old file has no extended attributes to give the new one, which
    // has none of its own either.
    EXPECT_EQ(calls.log,
              (std::vector<std::string>{"create", "write", "flush data", "list attributes", "list attributes", "mode",
                                        "flush file", "close", "rename", "flush folder", "message " + Ansi(Saved)}));
    EXPECT_EQ(ReadBytes(target), "new,bytes\r\n");
    EXPECT_EQ(ListDir(dir.path()), std::vector<std::string>{"t.csv"});
}

struct FlushCase {
    const char* name;
    const char* call;
    int error;
    bool newBytes;  // whether the target holds the new bytes afterwards
    std::string message;
};

void PrintTo(const FlushCase& c, std::ostream* os) { *os << c.name; }

class SaveFlushTest : public SaveWriterTest, public ::testing::WithParamInterface<FlushCase> {};

TEST_P(SaveFlushTest, SaysWhatTheDiskHolds) {
    const FlushCase& c = GetParam();
    calls.failures[c.call] = c.error;
    Save();
    EXPECT_EQ(platform.messages, AnsiAll({c.message}));
    EXPECT_EQ(ReadBytes(target), c.newBytes ? "new,bytes\r\n" : old);
    EXPECT_EQ(ListDir(dir.path()), std::vector<std::string>{"t.csv"});
}

INSTANTIATE_TEST_SUITE_P(Failures, SaveFlushTest,
                         ::testing::Values(
                             // File systems with nothing to flush refuse the call.
                             FlushCase{"FolderFlushUnsupported", "flush folder", EINVAL, true, Saved},
                             FlushCase{"FileFlushUnsupported", "flush file", EINVAL, true, Saved},
                             FlushCase{"DataFlushUnsupported", "flush data", EINVAL, true, Saved},
                             // The rename is done but might not survive a power cut.
                             FlushCase{"FolderFlushFails", "flush folder", EIO, true, Because(NotDurable, DiskError)},
                             // Before the rename: the old file stays whole.
                             FlushCase{"FileFlushFails", "flush file", EIO, false, Because(SaveFailed, DiskError)},
                             FlushCase{"RenameFails", "rename", EIO, false, Because(SaveFailed, DiskError)}),
                         [](const auto& info) { return std::string(info.param.name); });

// ---- each error a call can answer, and what the user is told ----

struct ErrorCase {
    const char* name;
    const char* call;
    int error;
    std::string message;
    bool newBytes;
};

void PrintTo(const ErrorCase& c, std::ostream* os) { *os << c.name; }

class SaveErrorTest : public SaveWriterTest, public ::testing::WithParamInterface<ErrorCase> {};

TEST_P(SaveErrorTest, MessageTellsTheCauseAndStandardErrorTheStep) {
    const ErrorCase& c = GetParam();
    calls.failures[c.call] = c.error;
    ::testing::internal::CaptureStderr();
    Save();
    const std::string logged = ::testing::internal::GetCapturedStderr();
    EXPECT_EQ(platform.messages, AnsiAll({c.message}));
    EXPECT_EQ(ReadBytes(target), c.newBytes ? "new,bytes\r\n" : old);
    EXPECT_EQ(ListDir(dir.path()), std::vector<std::string>{"t.csv"});
    if (c.message == Saved) {
        EXPECT_EQ(logged, "");
    } else {
        // One line a user can copy into a report.
        EXPECT_EQ(logged, "kelvoran: saving " + target + " failed at " + c.call + ": " + std::strerror(c.error) +
                              " (errno " + std::to_string(c.error) + ")\n");
    }
}

// clang-format off
INSTANTIATE_TEST_SUITE_P(Errors, SaveErrorTest, ::testing::Values(
    // The stored words where they are true: the open-file limit or the disk.
    ErrorCase{"NoRoomForTheNewFile", "create", ENOSPC, CannotOpen, false},
    ErrorCase{"QuotaReached", "create", EDQUOT, CannotOpen, false},
    ErrorCase{"NoFileHandleLeft", "create", EMFILE, CannotOpen, false},
    ErrorCase{"NameTooLong", "create", ENAMETOOLONG, texts::NameTooLong, false},
    ErrorCase{"DiskFullWhileWriting", "write", ENOSPC, Because(SaveFailed, CannotOpen), false},
    ErrorCase{"SizeLimitWhileWriting", "write", EFBIG, Because(SaveFailed, TooBig), false},
    ErrorCase{"UnknownError", "write", ENOMEM, Because(SaveFailed, std::string(texts::ErrorNumberBefore) + "12" + texts::ErrorNumberAfter), false},
    ErrorCase{"CloseFails", "close", EIO, Because(SaveFailed, DiskError), false},
    ErrorCase{"FolderGoneAtTheRename", "rename", ENOENT, Because(SaveFailed, NoFolder), false},
    ErrorCase{"ReadOnlyAtTheRename", "rename", EROFS, Because(SaveFailed, texts::ReadOnly), false},
    // What the new file cannot be given or the folder refuses: the bytes go
    // into the file itself instead.
    ErrorCase{"RenameRefusedByAStickyFolder", "rename", EPERM, Saved, true},
    ErrorCase{"ModeCannotBeSet", "mode", EPERM, Saved, true},
    ErrorCase{"AttributesCannotBeRead", "list attributes", EIO, Saved, true}),
    [](const auto& info) { return std::string(info.param.name); });
// clang-format on

// The cause line for a step and its error, where the step changes it: a
// folder that refuses the rename (a shared one, with the sticky bit) says
// whose file stands in the way; everywhere else EPERM is a plain refusal.
TEST(SaveFailureCauseTest, RenameRefusedNamesTheOtherUsersFile) {
    const struct {
        SaveStep step;
        int error;
        const char* cause;
    } cases[] = {
        {SaveStep::Rename, EPERM, texts::OthersFile}, {SaveStep::Rename, EACCES, texts::NotAllowed},
        {SaveStep::Create, EPERM, texts::NotAllowed}, {SaveStep::Open, EPERM, texts::NotAllowed},
        {SaveStep::Rename, ENOSPC, CannotOpen},       {SaveStep::Rename, EROFS, texts::ReadOnly},
        {SaveStep::NotAFile, 0, texts::NotAFile},     {SaveStep::NotAFile, EISDIR, texts::IsAFolder},
    };
    for (const auto& c : cases)
        EXPECT_EQ(FailureCause(WriteFailure{c.step, c.error}), Ansi(c.cause))
            << SaveStepName(c.step) << ": " << c.error;
    // Nothing to say when the system said nothing.
    EXPECT_EQ(FailureCause(WriteFailure{SaveStep::Write, 0}), "");
}

// A new file that fails is not made and leaves no name behind, and the
// message says so and why; one that was made but whose folder would not
// confirm it stays the current file. A made file has the umask's permissions.
TEST_F(SaveWriterTest, NewFileFailingAtACallSaysWhetherItWasMade) {
    const struct {
        const char* call;
        int error;
        std::string message;
        bool made;
    } cases[] = {
        // A folder that takes no new file: there is no file of the name whose
        // bytes could be written instead.
        {"create", EACCES, Because(NotCreated, NotAllowed), false},
        {"create", EPERM, Because(NotCreated, NotAllowed), false},
        {"create", EROFS, Because(NotCreated, texts::ReadOnly), false},
        {"create", ENOSPC, Because(NotCreated, CannotOpen), false},
        {"write", ENOSPC, Because(NotCreated, CannotOpen), false},
        // A file that cannot be given its permissions would stay its
        // owner's alone: it is not made.
        {"mode", EPERM, Because(NotCreated, NotAllowed), false},
        {"mode", EIO, Because(NotCreated, DiskError), false},
        // A file system without extended attributes (vfat, NFS without
        // access lists) has no default list to read: the umask decides.
        {"get attribute", EOPNOTSUPP, Saved, true},
        {"rename new", EIO, Because(NotCreated, DiskError), false},
        {"flush folder", EIO, Because(NotDurable, DiskError), true},
    };
    const std::string made = dir / NewName;
    // A umask that leaves others some access, so that a file left its
    // owner's alone shows.
    const mode_t before = umask(022);
    struct UmaskBack {
        mode_t mask;
        ~UmaskBack() { umask(mask); }
    } umaskBack{before};
    for (const auto& c : cases) {
        const std::string where = std::string(c.call) + ": " + std::strerror(c.error);
        form.NameCurrentFile(target);
        form.Caption = "Open-" + target;
        platform.messages.clear();
        calls.failures = {{c.call, c.error}};
        {
            ScopedWriterCalls scoped(calls);
            form.newsave1Click();
        }
        EXPECT_EQ(platform.messages, AnsiAll({c.message})) << where;
        EXPECT_EQ(form.FileName, c.made ? made : "") << where;
        EXPECT_EQ(form.Caption, "Open-" + (c.made ? made : target)) << where;
        EXPECT_EQ(ListDir(dir.path()),
                  c.made ? (std::vector<std::string>{NewName, "t.csv"}) : std::vector<std::string>{"t.csv"})
            << where;
        struct stat st;
        if (stat(made.c_str(), &st) == 0) {
            if (c.made) {
                EXPECT_EQ(ReadBytes(made), "new,bytes\r\n") << where;
                EXPECT_EQ(st.st_mode & 07777, 0644u) << where;
            }
            // One left where none should be goes too, so that the next
            // round starts from the same folder.
            ASSERT_EQ(unlink(made.c_str()), 0);
        }
    }
}

// A file system without the rename that replaces nothing (renameat2 answers
// EINVAL there, and ENOSYS on an old kernel): the new file is given its name
// by a link, and its temporary name goes, leaving one name to the file.
TEST_F(SaveWriterTest, NewFileWithoutTheNoReplaceRenameHasOneName) {
    for (const int error : {EINVAL, ENOSYS}) {
        const pid_t child = fork();
        ASSERT_GE(child, 0);
        if (child == 0) {
            // Every renameat2 of this process fails with `error`.
            sock_filter filter[] = {
                BPF_STMT(BPF_LD | BPF_W | BPF_ABS, offsetof(seccomp_data, nr)),
                BPF_JUMP(BPF_JMP | BPF_JEQ | BPF_K, __NR_renameat2, 0, 1),
                BPF_STMT(BPF_RET | BPF_K, SECCOMP_RET_ERRNO | (static_cast<unsigned>(error) & SECCOMP_RET_DATA)),
                BPF_STMT(BPF_RET | BPF_K, SECCOMP_RET_ALLOW),
            };
            const sock_fprog program{static_cast<unsigned short>(std::size(filter)), filter};
            if (prctl(PR_SET_NO_NEW_PRIVS, 1, 0, 0, 0) != 0 ||
                prctl(PR_SET_SECCOMP, SECCOMP_MODE_FILTER, &program) != 0)
                _exit(77);
            form.newsave1Click();
            _exit(platform.messages == AnsiAll({Saved}) ? 0 : 1);
        }
        int status = 0;
        ASSERT_EQ(waitpid(child, &status, 0), child);
        ASSERT_TRUE(WIFEXITED(status)) << status;
        if (WEXITSTATUS(status) == 77) GTEST_SKIP() << "no system call filter can be set here";
        EXPECT_EQ(WEXITSTATUS(status), 0) << "the save did not say 保存完了";
        EXPECT_EQ(ListDir(dir.path()), (std::vector<std::string>{NewName, "t.csv"})) << std::strerror(error);
        struct stat st;
        ASSERT_EQ(stat((dir / NewName).c_str(), &st), 0);
        EXPECT_EQ(st.st_nlink, 1u);
        EXPECT_EQ(ReadBytes(dir / NewName), "new,bytes\r\n");
        ASSERT_EQ(unlink((dir / NewName).c_str()), 0);
    }
}

// What a save does when every call of one name fails with one error.
enum class Outcome { Saved, NotDurable, NothingBegun, Failed };

Outcome ExpectedOutcome(bool inPlace, const std::string& call, int error) {
    const bool refused = error == EACCES || error == EPERM || error == EROFS;
    // A folder where no file may be made: the file itself is written.
    if (call == "create" && refused) return Outcome::Saved;
    if (call == "create") return Outcome::NothingBegun;
    // Only the clean-up failed.
    if (call == "unlink") return Outcome::Saved;
    if (!inPlace) {
        // What the new file cannot be given sends the bytes into the file.
        if (call == "list attributes" || call == "mode") return Outcome::Saved;
        if (call == "rename" && (error == EPERM || error == EACCES)) return Outcome::Saved;
        if (call == "flush folder") return Outcome::NotDurable;
        return Outcome::Failed;
    }
    // The new bytes are flushed into the file before it is closed.
    if (call == "close") return Outcome::NotDurable;
    // What the copy of the old bytes cannot be given of the file's access
    // leaves it its owner's alone.
    if (call == "owner" || call == "get attribute" || call == "set attribute" || call == "remove attribute" ||
        call == "mode")
        return Outcome::Saved;
    return Outcome::Failed;
}

// Every call of both ways of saving, made to fail with each error it can
// answer: the file holds its old bytes and the message says why, or the
// save found another way and the file holds the new bytes; nothing is left.
TEST_F(SaveWriterTest, EveryCallFailingWithEachErrorKeepsTheFileAndSaysWhy) {
    const std::vector<std::pair<int, const char*>> causes = {
        {EIO, DiskError},         {ENOSPC, CannotOpen}, {EDQUOT, CannotOpen}, {EFBIG, TooBig},    {EACCES, NotAllowed},
        {EROFS, texts::ReadOnly}, {ENOENT, NoFolder},   {EMFILE, CannotOpen}, {EPERM, NotAllowed}};
    for (const bool inPlace : {false, true}) {
        // A second name sends every save into the file itself.
        if (inPlace) {
            ASSERT_EQ(link(target.c_str(), (dir / "second.csv").c_str()), 0);
        }
        RecordingCalls clean;
        {
            MakeCurrentFile(form, target);
            ScopedWriterCalls scoped(clean);
            form.Save1Click();
        }
        std::vector<std::string> names;
        for (const std::string& call : clean.log)
            if (call.rfind("message", 0) != 0 && std::find(names.begin(), names.end(), call) == names.end())
                names.push_back(call);
        for (const std::string& call : names) {
            for (const auto& [error, cause] : causes) {
                WriteBytes(target, old);
                MakeCurrentFile(form, target);
                platform.messages.clear();
                calls.failures = {{call, error}};
                Save();
                const std::string where = call + ": " + std::strerror(error) + (inPlace ? ", in place" : "");
                const Outcome outcome = ExpectedOutcome(inPlace, call, error);
                const std::string saved = "new,bytes\r\n";
                switch (outcome) {
                    case Outcome::Saved:
                        EXPECT_EQ(platform.messages, AnsiAll({Saved})) << where;
                        break;
                    case Outcome::NotDurable:
                        EXPECT_EQ(platform.messages, AnsiAll({Because(NotDurable, cause)})) << where;
                        break;
                    case Outcome::NothingBegun:
                        EXPECT_EQ(platform.messages, AnsiAll({cause})) << where;
                        break;
                    case Outcome::Failed:
                        EXPECT_EQ(platform.messages, AnsiAll({Because(SaveFailed, cause)})) << where;
                        break;
                }
                const bool newBytes = outcome == Outcome::Saved || outcome == Outcome::NotDurable;
                EXPECT_EQ(ReadBytes(target), newBytes ? saved : old) << where;
                std::vector<std::string> expected{"t.csv"};
                if (inPlace) expected = {"second.csv", "t.csv"};
                // A failed removal is the one way a save can leave a file.
                if (call != "unlink") {
                    EXPECT_EQ(ListDir(dir.path()), expected) << where;
                }
                for (const std::string& name : ListDir(dir.path()))
                    if (name.rfind(UnfinishedSavePrefix, 0) == 0) unlink((dir / name).c_str());
            }
        }
    }
}

TEST_F(SaveWriterTest, NewBytesAreReadableByTheOwnerAloneUntilTheyTakeTheTargetsPlace) {
    ASSERT_EQ(chmod(target.c_str(), 0644), 0);
    MakeCurrentFile(form, target);  // loaded with that mode
    Save();
    ASSERT_EQ(calls.createdModes.size(), 1u);
    EXPECT_EQ(calls.createdModes[0], 0600u);
    struct stat st;
    ASSERT_EQ(stat(target.c_str(), &st), 0);
    EXPECT_EQ(st.st_mode & 07777, 0644u);
}

TEST_F(SaveWriterTest, NewFileGetsThePermissionsOfTheUmask) {
    for (mode_t mask : {mode_t{022}, mode_t{077}, mode_t{002}}) {
        const mode_t before = umask(mask);
        calls.createdModes.clear();
        {
            ScopedWriterCalls scoped(calls);
            form.newsave1Click();
        }
        umask(before);
        // Each round's new file is taken away for the next.
        const std::string made = dir / NewName;
        struct stat st;
        ASSERT_EQ(stat(made.c_str(), &st), 0);
        EXPECT_EQ(st.st_mode & 07777, 0666u & ~mask) << std::oct << mask;
        ASSERT_FALSE(calls.createdModes.empty());
        EXPECT_EQ(calls.createdModes[0], 0600u);
        ASSERT_EQ(unlink(made.c_str()), 0);
    }
}

// ---- names planted where the next new file will be made ----

class PlantedNameTest : public SaveWriterTest {
protected:
    const std::string newPath = dir / NewName;
    const std::string outside = dir / "outside.csv";

    void SetUp() override {
        SaveWriterTest::SetUp();
        form.FileName.clear();
        form.Caption = OpenCaption(target);
        WriteBytes(outside, "somebody else's\r\n");
        ASSERT_EQ(chmod(outside.c_str(), 0666), 0);
    }

    // The planted name is refused and nothing is written; a second later the
    // next name is free and the save goes through.
    void ExpectRefusedThenNextSecondWorks() {
        form.newsave1Click();
        EXPECT_EQ(platform.messages, AnsiAll({NameTaken}));
        EXPECT_EQ(form.FileName, "");
        EXPECT_EQ(form.Caption, OpenCaption(target));
        EXPECT_EQ(ReadBytes(outside), "somebody else's\r\n");
        struct stat st;
        ASSERT_EQ(stat(outside.c_str(), &st), 0);
        EXPECT_EQ(st.st_mode & 07777, 0666u);

        platform.messages.clear();
        platform.localTime.tm_sec += 1;
        form.newsave1Click();
        const std::string next = dir / "newcsvfile20240308070510金曜.csv";
        EXPECT_EQ(platform.messages, AnsiAll({Saved}));
        EXPECT_EQ(form.FileName, next);
        EXPECT_EQ(ReadBytes(next), "new,bytes\r\n");
        ASSERT_EQ(stat(next.c_str(), &st), 0);
        EXPECT_EQ(st.st_mode & 0022, 0u) << "never writable by others unless the umask says so";
    }
};

TEST_F(PlantedNameTest, LinkIsNeitherFollowedNorReplaced) {
    ASSERT_EQ(symlink(outside.c_str(), newPath.c_str()), 0);
    const mode_t mask = umask(022);
    ExpectRefusedThenNextSecondWorks();
    umask(mask);
    char link[4096] = {};
    ASSERT_GT(readlink(newPath.c_str(), link, sizeof link - 1), 0);
    EXPECT_EQ(link, outside);
}

TEST_F(PlantedNameTest, LinkLeadingNowhereIsNotFollowed) {
    ASSERT_EQ(symlink((dir / "would-be-made.csv").c_str(), newPath.c_str()), 0);
    const mode_t mask = umask(022);
    ExpectRefusedThenNextSecondWorks();
    umask(mask);
    EXPECT_FALSE(PathExists(dir / "would-be-made.csv"));
}

TEST_F(PlantedNameTest, FileIsNotReplaced) {
    WriteBytes(newPath, "planted\r\n");
    ASSERT_EQ(chmod(newPath.c_str(), 0666), 0);
    const mode_t mask = umask(022);
    ExpectRefusedThenNextSecondWorks();
    umask(mask);
    EXPECT_EQ(ReadBytes(newPath), "planted\r\n");
}

// A name taken between the check and the rename is still not replaced.
TEST_F(PlantedNameTest, NamePlantedDuringTheSaveIsNotReplaced) {
    struct PlantingCalls : RecordingCalls {
        std::string plantAt, pointTo;
        int Rename(int dirFd, const char* from, const char* to, bool noReplace) override {
            if (symlink(pointTo.c_str(), plantAt.c_str()) != 0) return -1;
            return RecordingCalls::Rename(dirFd, from, to, noReplace);
        }
    } planting;
    planting.plantAt = newPath;
    planting.pointTo = outside;
    {
        ScopedWriterCalls scoped(planting);
        form.newsave1Click();
    }
    EXPECT_EQ(platform.messages, AnsiAll({NameTaken}));
    EXPECT_EQ(ReadBytes(outside), "somebody else's\r\n");
    EXPECT_EQ(ListDir(dir.path()), (std::vector<std::string>{NewName, "outside.csv", "t.csv"}));
    EXPECT_EQ(form.FileName, "");
}

// ---- files left by earlier saves under the names this one picks ----

// Puts a file, and with `asLink` a link to one elsewhere, at each of the
// first `count` names the save tries for each kind of file of its own (".tmp"
// for the new bytes and a copy being made, ".old" for a finished copy of
// the old bytes), just before it tries it: what saves killed earlier leave
// behind.
class LeftoverCalls : public RecordingCalls {
public:
    int count = 0;
    bool asLink = false;
    std::string elsewhere;
    std::vector<std::string> planted;
    int OpenAt(int dirFd, const char* name, int flags, mode_t mode) override {
        if (flags & O_CREAT) Plant(dirFd, name);
        return RecordingCalls::OpenAt(dirFd, name, flags, mode);
    }
    int Rename(int dirFd, const char* from, const char* to, bool noReplace) override {
        if (noReplace) Plant(AT_FDCWD, to);
        return RecordingCalls::Rename(dirFd, from, to, noReplace);
    }

private:
    void Plant(int dirFd, const std::string& path) {
        const std::string name = path.substr(path.rfind('/') + 1);
        if (name.rfind(UnfinishedSavePrefix, 0) != 0) return;
        const std::string ending = name.substr(name.size() - 4);
        const auto sameKind = std::count_if(planted.begin(), planted.end(), [&](const std::string& p) {
            return p.compare(p.size() - 4, 4, ending) == 0;
        });
        if (sameKind >= count) return;
        const int fd = asLink ? (symlinkat(elsewhere.c_str(), dirFd, path.c_str()) == 0 ? 0 : -1)
                              : openat(dirFd, path.c_str(), O_WRONLY | O_CREAT | O_EXCL, 0666);
        if (fd > 0) {
            (void)!write(fd, "leftover\r\n", 10);
            close(fd);
        }
        if (fd >= 0) planted.push_back(name);
    }
};

struct LeftoverCase {
    const char* name;
    bool secondName;  // the target has a second name, so a copy of its old bytes is made too
    bool asLink;
};

void PrintTo(const LeftoverCase& c, std::ostream* os) { *os << c.name; }

class LeftoverNameTest : public SaveWriterTest, public ::testing::WithParamInterface<LeftoverCase> {};

TEST_P(LeftoverNameTest, IsNeitherReusedNorFollowedNorReported) {
    const LeftoverCase& c = GetParam();
    if (c.secondName) {
        ASSERT_EQ(link(target.c_str(), (dir / "second.csv").c_str()), 0);
        MakeCurrentFile(form, target);
    }
    const std::string elsewhere = dir / "elsewhere.csv";
    WriteBytes(elsewhere, "somebody else's\r\n");
    LeftoverCalls leftovers;
    leftovers.count = 3;
    leftovers.asLink = c.asLink;
    leftovers.elsewhere = elsewhere;
    {
        ScopedWriterCalls scoped(leftovers);
        form.Save1Click();
    }
    EXPECT_EQ(platform.messages, AnsiAll({Saved}));
    EXPECT_EQ(ReadBytes(target), "new,bytes\r\n");
    EXPECT_EQ(ReadBytes(elsewhere), "somebody else's\r\n");
    ASSERT_EQ(leftovers.planted.size(), c.secondName ? 6u : 3u);
    for (const std::string& name : leftovers.planted) {
        if (c.asLink) {
            char link[4096] = {};
            EXPECT_GT(readlink((dir / name).c_str(), link, sizeof link - 1), 0) << name;
            EXPECT_EQ(link, elsewhere);
        } else {
            EXPECT_EQ(ReadBytes(dir / name), "leftover\r\n") << name;
        }
    }
    // Nothing but the planted names is left.
    std::vector<std::string> expected = leftovers.planted;
    for (const char* name : {"elsewhere.csv", "t.csv"}) expected.push_back(name);
    if (c.secondName) expected.push_back("second.csv");
    std::sort(expected.begin(), expected.end());
    EXPECT_EQ(ListDir(dir.path()), expected);
}

INSTANTIATE_TEST_SUITE_P(Leftovers, LeftoverNameTest,
                         ::testing::Values(LeftoverCase{"FilesBeforeTheNewBytes", false, false},
                                           LeftoverCase{"LinksBeforeTheNewBytes", false, true},
                                           LeftoverCase{"FilesBeforeTheNewBytesAndTheCopy", true, false},
                                           LeftoverCase{"LinksBeforeTheNewBytesAndTheCopy", true, true}),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
