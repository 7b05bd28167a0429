#include <fcntl.h>
#include <grp.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <sys/xattr.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdint>
#include <cstring>
#include <functional>
#include <initializer_list>
#include <string>
#include <vector>

#include "AccessLists.h"
#include "FakePlatform.h"
#include "FileFixtures.h"
#include "HookedWriterCalls.h"
#include "SaveMessages.h"
#include "app/Form1.h"
#include "base/UserTexts.h"
#include "csv/SafeFileWriter.h"
#include "csv/WriterCalls.h"

// A save replaces the bytes of a file, not the file: what others see of it
// (its access list and other attributes, its second names, its owner and
// group) is the same afterwards, in a home folder and in a shared one.

namespace {

using namespace savemessages;

// The old bytes are the longer, so that a file written in place shows any
// tail of them left behind.
const std::string kOld = "old,bytes\r\nand,a,second,line\r\n";
const std::string kNew = "new,bytes\r\n";

constexpr uint32_t Nobody = NobodyId;
constexpr uid_t Colleague = 12345;
constexpr gid_t Team = 23456;

// Fails the call number `failAt`, or with `persist` every call from there
// on, and every call named `failName`.
class FailingCalls : public HookedWriterCalls {
public:
    int failAt = -1;
    bool persist = false;
    std::string failName;
    std::vector<std::string> log;
    std::vector<std::string> failed;

protected:
    bool Allow(const std::string& call) override {
        const int number = static_cast<int>(log.size());
        log.push_back(call);
        if (number == failAt || (persist && failAt >= 0 && number > failAt) || call == failName) {
            failed.push_back(call);
            errno = EIO;
            return false;
        }
        return true;
    }
};

class SaveKeepsFileTest : public ::testing::Test {
protected:
    FakePlatform platform;
    TForm1 form{platform};
    TempDir dir;
    const std::string target = dir / "t.csv";

    void SetUp() override {
        form.FormCreate();
        PutNewBytesLine(form);
        form.CheckBox3.Checked = true;
        WriteBytes(target, kOld);
        ASSERT_EQ(chmod(target.c_str(), 0644), 0);
    }

    // Sets an attribute, or skips the test where the file system has none.
    void SetAttributeOrSkip(const std::string& path, const char* name, const std::string& value) {
        if (setxattr(path.c_str(), name, value.data(), value.size(), 0) != 0)
            GTEST_SKIP() << "the file system refuses " << name << ": " << std::strerror(errno);
    }

    void SaveOver(const std::string& path) {
        MakeCurrentFile(form, path);
        form.Save1Click();
        EXPECT_EQ(platform.messages, AnsiAll({Saved}));
        EXPECT_EQ(ReadBytes(path), kNew);
    }
};

struct AttributeCase {
    const char* name;
    const char* attribute;
    std::string value;
};

void PrintTo(const AttributeCase& c, std::ostream* os) { *os << c.name; }

class SaveKeepsAttributeTest : public SaveKeepsFileTest, public ::testing::WithParamInterface<AttributeCase> {};

TEST_P(SaveKeepsAttributeTest, AttributeIsTheSameAfterTheSave) {
    const AttributeCase& c = GetParam();
    SetAttributeOrSkip(target, c.attribute, c.value);
    if (IsSkipped()) return;
    const std::string before = Attribute(target, c.attribute);
    const mode_t modeBefore = StatOf(target).st_mode;
    SaveOver(target);
    EXPECT_EQ(Hex(Attribute(target, c.attribute)), Hex(before));
    EXPECT_EQ(StatOf(target).st_mode, modeBefore);
    EXPECT_EQ(ListDir(dir.path()), std::vector<std::string>{"t.csv"});
}

INSTANTIATE_TEST_SUITE_P(
    Attributes, SaveKeepsAttributeTest,
    ::testing::Values(
        // nobody may not read the file, whatever the others may.
        AttributeCase{
            "AccessListDenyingAUser", "system.posix_acl_access",
            Acl({{UserObj, 6, NoId}, {User, 0, Nobody}, {GroupObj, 4, NoId}, {Mask, 4, NoId}, {Other, 4, NoId}})},
        // A colleague and a group may write it.
        AttributeCase{"AccessListGrantingAUserAndAGroup", "system.posix_acl_access",
                      Acl({{UserObj, 6, NoId},
                           {User, 6, Nobody},
                           {GroupObj, 4, NoId},
                           {Group, 6, Nobody},
                           {Mask, 6, NoId},
                           {Other, 0, NoId}})},
        AttributeCase{"UserAttribute", "user.kelvoran.origin", "ledger 2024"}),
    [](const auto& info) { return std::string(info.param.name); });

// The special bits a user or a script gave the file (a set-group-id for a
// team's file, the sticky bit, set-user-id on a script's data) stay, beside
// the usual ones.
TEST_F(SaveKeepsFileTest, SpecialPermissionBitsStay) {
    for (const mode_t mode : {mode_t{02664}, mode_t{01644}, mode_t{04755}, mode_t{06775}, mode_t{0640}}) {
        WriteBytes(target, kOld);
        ASSERT_EQ(chmod(target.c_str(), mode), 0);
        // Some file systems and users cannot give a file these bits at all.
        if ((StatOf(target).st_mode & 07777) != mode) continue;
        const ino_t inode = StatOf(target).st_ino;
        platform.messages.clear();
        SaveOver(target);
        EXPECT_EQ(StatOf(target).st_mode & 07777, mode) << std::oct << mode;
        EXPECT_NE(StatOf(target).st_ino, inode) << "replaced whole, not written in place";
    }
}

// A file system that keeps no extended attributes (ENOTSUP to the list: some
// network and removable disks) has none to lose: the file is still replaced
// whole, the safe way, not written in place.
TEST_F(SaveKeepsFileTest, FileSystemWithoutAttributesIsStillReplacedWhole) {
    struct NoAttributes : FailingCalls {
        bool Allow(const std::string& call) override {
            log.push_back(call);
            if (call != "list attributes") return true;
            errno = ENOTSUP;
            return false;
        }
    } calls;
    const ino_t inode = StatOf(target).st_ino;
    {
        ScopedWriterCalls scoped(calls);
        SaveOver(target);
    }
    EXPECT_NE(StatOf(target).st_ino, inode);
    EXPECT_EQ(StatOf(target).st_mode & 07777, 0644u);
    EXPECT_EQ(std::count(calls.log.begin(), calls.log.end(), "pwrite"), 0) << "the file itself was written";
    EXPECT_EQ(ListDir(dir.path()), std::vector<std::string>{"t.csv"});
}

// A write into the file itself that fails, and the writing back of its old
// bytes that fails after it: the message says why the save failed (the
// first failure, the full disk), not why the repair did.
TEST_F(SaveKeepsFileTest, TwoFailuresAreToldByTheFirst) {
    // Fails every pwrite from the one numbered `from` on, the first with a
    // full disk and the rest with a disk error; with `closedFolder`, the
    // folder takes no new file.
    struct FullThenBroken : FailingCalls {
        int from = 0;
        int pwrites = 0;
        bool closedFolder = false;
        bool Allow(const std::string& call) override {
            log.push_back(call);
            if (call == "create" && closedFolder) {
                errno = EACCES;
                return false;
            }
            if (call != "pwrite" || pwrites++ < from) return true;
            errno = pwrites - 1 == from ? ENOSPC : EIO;
            return false;
        }
    };
    ASSERT_EQ(link(target.c_str(), (dir / "second.csv").c_str()), 0);
    for (const bool closedFolder : {false, true}) {
        const std::string where = closedFolder ? "from memory" : "with a copy";
        WriteBytes(target, kOld);
        MakeCurrentFile(form, target);
        platform.messages.clear();
        FullThenBroken calls;
        calls.closedFolder = closedFolder;
        // With a copy, the first pwrite makes the copy of the old bytes.
        calls.from = closedFolder ? 0 : 1;
        {
            ScopedWriterCalls scoped(calls);
            form.Save1Click();
        }
        ASSERT_EQ(platform.messages.size(), 1u) << where;
        const std::string& said = platform.messages[0];
        EXPECT_EQ(said.rfind(Ansi(Damaged), 0), 0u) << where << ": " << said;
        EXPECT_EQ(said.substr(said.rfind('\n') + 1), Ansi(texts::FilesMaxOrDiskFull)) << where << ": " << said;
        for (const std::string& name : ListDir(dir.path()))
            if (name.rfind(UnfinishedSavePrefix, 0) == 0) unlink((dir / name).c_str());
    }
}

// A new file made in a folder with a default access list gets that list;
// the saved file must not, since the file it replaces had none.
TEST_F(SaveKeepsFileTest, AccessListInheritedFromTheFolderIsNotAdded) {
    SetAttributeOrSkip(
        dir.path(), "system.posix_acl_default",
        Acl({{UserObj, 7, NoId}, {User, 7, Nobody}, {GroupObj, 5, NoId}, {Mask, 7, NoId}, {Other, 5, NoId}}));
    if (IsSkipped()) return;
    SaveOver(target);
    EXPECT_EQ(Attribute(target, "system.posix_acl_access"), "(none)");
    EXPECT_EQ(StatOf(target).st_mode & 07777, 0644u);
}

// ---- a new file in a folder with a default access list ----

// A team's folder whose default access list says what the team may do with
// every new file: 新規保存 makes a file the list decides for, as `touch` or
// any program's new file, and the user's umask does not narrow it.
struct DefaultListCase {
    const char* name;
    std::string list;
};

void PrintTo(const DefaultListCase& c, std::ostream* os) { *os << c.name; }

class NewFileInAListedFolderTest : public ::testing::TestWithParam<DefaultListCase> {
protected:
    FakePlatform platform;
    TForm1 form{platform};
    TempDir dir;
};

TEST_P(NewFileInAListedFolderTest, GetsWhatTheListGivesAnyProgramsNewFile) {
    if (setxattr(dir.path().c_str(), "system.posix_acl_default", GetParam().list.data(), GetParam().list.size(), 0) !=
        0)
        GTEST_SKIP() << "the file system refuses default access lists: " << std::strerror(errno);
    form.FormCreate();
    PutNewBytesLine(form);
    form.CheckBox3.Checked = true;
    form.ExeDir = dir.path() + "/";

    const mode_t before = umask(077);
    const int reference = open((dir / "touched").c_str(), O_CREAT | O_EXCL | O_WRONLY | O_CLOEXEC, 0666);
    form.newsave1Click();
    umask(before);
    ASSERT_GE(reference, 0);
    close(reference);

    ASSERT_EQ(platform.messages, AnsiAll({Saved}));
    const std::string made = dir / "newcsvfile20240308070509金曜.csv";
    EXPECT_EQ(StatOf(made).st_mode & 07777, StatOf(dir / "touched").st_mode & 07777);
    EXPECT_EQ(Attribute(made, "system.posix_acl_access"), Attribute(dir / "touched", "system.posix_acl_access"));
    EXPECT_EQ(ReadBytes(made), kNew);
}

INSTANTIATE_TEST_SUITE_P(
    Lists, NewFileInAListedFolderTest,
    ::testing::Values(
        DefaultListCase{"TeamMayWrite", Acl({{UserObj, 7, NoId}, {GroupObj, 7, NoId}, {Other, 5, NoId}})},
        DefaultListCase{
            "NamedGroupMayWriteOthersNothing",
            Acl({{UserObj, 7, NoId}, {GroupObj, 5, NoId}, {Group, 7, Team}, {Mask, 7, NoId}, {Other, 0, NoId}})},
        DefaultListCase{
            "ColleagueMayWriteGroupMayRead",
            Acl({{UserObj, 6, NoId}, {User, 6, Colleague}, {GroupObj, 4, NoId}, {Mask, 6, NoId}, {Other, 4, NoId}})}),
    [](const auto& info) { return std::string(info.param.name); });

// A new file in a team's folder that cannot be given what the folder's list
// says would stay its owner's alone: it is not made, and the user is told.
TEST_F(SaveKeepsFileTest, NewFileRefusedTheFoldersListIsNotMade) {
    SetAttributeOrSkip(dir.path(), "system.posix_acl_default",
                       Acl({{UserObj, 7, NoId}, {GroupObj, 7, NoId}, {Other, 5, NoId}}));
    if (IsSkipped()) return;
    form.ExeDir = dir.path() + "/";
    FailingCalls calls;
    calls.failName = "set attribute";
    {
        ScopedWriterCalls scoped(calls);
        form.newsave1Click();
    }
    EXPECT_EQ(calls.failed, std::vector<std::string>{"set attribute"});
    EXPECT_EQ(platform.messages, AnsiAll({Because(NotCreated, DiskError)}));
    EXPECT_EQ(ListDir(dir.path()), std::vector<std::string>{"t.csv"});
}

// An attribute the new file cannot be given, or one it got on its own that
// cannot be taken away, sends the bytes into the file itself, which keeps
// its attributes as they were.
TEST_F(SaveKeepsFileTest, AttributeTheNewFileCannotMatchSendsTheBytesIntoTheFile) {
    const struct {
        const char* refused;
        std::string path;  // where an attribute is set before the save
        const char* attribute;
        std::string value;
        std::string after;  // the file's attribute after the save
    } cases[] = {
        {"set attribute", target, "user.kelvoran.origin", "ledger 2024", "ledger 2024"},
        {"remove attribute", dir.path(), "system.posix_acl_default",
         Acl({{UserObj, 7, NoId}, {User, 7, Nobody}, {GroupObj, 5, NoId}, {Mask, 7, NoId}, {Other, 5, NoId}}),
         "(none)"},
    };
    for (const auto& c : cases) {
        SetAttributeOrSkip(c.path, c.attribute, c.value);
        if (IsSkipped()) return;
        const std::string checked = c.path == target ? c.attribute : "system.posix_acl_access";
        const ino_t inode = StatOf(target).st_ino;
        platform.messages.clear();
        FailingCalls calls;
        calls.failName = c.refused;
        {
            ScopedWriterCalls scoped(calls);
            SaveOver(target);
        }
        // The copy of the old bytes may be refused the same call: it then
        // stays its owner's alone.
        ASSERT_FALSE(calls.failed.empty()) << c.refused;
        for (const std::string& failed : calls.failed) EXPECT_EQ(failed, c.refused);
        EXPECT_EQ(Hex(Attribute(target, checked.c_str())), Hex(c.after)) << c.refused;
        EXPECT_EQ(StatOf(target).st_ino, inode) << c.refused;
        EXPECT_EQ(StatOf(target).st_mode & 07777, 0644u) << c.refused;
        EXPECT_EQ(ListDir(dir.path()), std::vector<std::string>{"t.csv"}) << c.refused;
        ASSERT_EQ(removexattr(c.path.c_str(), c.attribute), 0);
        WriteBytes(target, kOld);
    }
}

// A file its owner made read-only is refused, although the folder would
// let a new file take its place.
TEST_F(SaveKeepsFileTest, ReadOnlyFileIsRefusedToItsOwner) {
    ASSERT_EQ(chmod(target.c_str(), 0444), 0);
    // Root may write any file: the save is made by an ordinary user who
    // owns the file and the folder.
    const bool root = geteuid() == 0;
    if (root) {
        ASSERT_EQ(chown(dir.path().c_str(), Nobody, Nobody), 0);
        ASSERT_EQ(chown(target.c_str(), Nobody, Nobody), 0);
    }
    const pid_t child = fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        if (root && !BecomeNobody()) _exit(3);
        FakePlatform childPlatform;
        TForm1 childForm{childPlatform};
        childForm.FormCreate();
        PutNewBytesLine(childForm);
        childForm.CheckBox3.Checked = true;
        MakeCurrentFile(childForm, target);
        childForm.Save1Click();
        _exit(childPlatform.messages == AnsiAll({NotAllowed}) ? 0 : 1);
    }
    int status = 0;
    ASSERT_EQ(waitpid(child, &status, 0), child);
    ASSERT_TRUE(WIFEXITED(status)) << status;
    EXPECT_EQ(WEXITSTATUS(status), 0) << "the save did not say 書き込みが許可されていません";
    EXPECT_EQ(ReadBytes(target), kOld);
    EXPECT_EQ(StatOf(target).st_mode & 07777, 0444u);
    EXPECT_EQ(ListDir(dir.path()), std::vector<std::string>{"t.csv"});
}

TEST_F(SaveKeepsFileTest, EveryNameOfAFileWithTwoNamesHoldsTheNewBytes) {
    ASSERT_EQ(mkdir((dir / "other").c_str(), 0755), 0);
    const std::string second = dir / "other/t.csv";
    ASSERT_EQ(link(target.c_str(), second.c_str()), 0);
    const ino_t inode = StatOf(target).st_ino;
    SaveOver(target);
    EXPECT_EQ(ReadBytes(second), kNew);
    EXPECT_EQ(StatOf(target).st_ino, inode);
    EXPECT_EQ(StatOf(target).st_nlink, 2u);
    EXPECT_EQ(StatOf(target).st_mode & 07777, 0644u);
    // The copy of the old bytes made for the write in place is gone.
    EXPECT_EQ(ListDir(dir.path()), (std::vector<std::string>{"other", "t.csv"}));
    EXPECT_EQ(ListDir(dir / "other"), std::vector<std::string>{"t.csv"});
}

// ---- a shared folder, saved by an ordinary user ----

struct SharedCase {
    const char* name;
    mode_t folderMode;
    uid_t folderOwner, fileOwner;
    gid_t fileGroup;
    mode_t fileMode;
    std::vector<gid_t> saverGroups;  // nobody's groups
};

void PrintTo(const SharedCase& c, std::ostream* os) { *os << c.name; }

class SaveInASharedFolderTest : public ::testing::TestWithParam<SharedCase> {
protected:
    TempDir dir;
};

TEST_P(SaveInASharedFolderTest, KeepsOwnerGroupAndPermissions) {
    const SharedCase& c = GetParam();
    if (geteuid() != 0) GTEST_SKIP() << "only root can make files of several users to share";
    ASSERT_EQ(chmod(dir.path().c_str(), 0755), 0);
    const std::string folder = dir / "shared";
    const std::string file = folder + "/t.csv";
    ASSERT_EQ(mkdir(folder.c_str(), 0755), 0);
    WriteBytes(file, kOld);
    ASSERT_EQ(chown(file.c_str(), c.fileOwner, c.fileGroup), 0);
    ASSERT_EQ(chmod(file.c_str(), c.fileMode), 0);
    ASSERT_EQ(chown(folder.c_str(), c.folderOwner, Team), 0);
    ASSERT_EQ(chmod(folder.c_str(), c.folderMode), 0);

    const pid_t child = fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        if (!BecomeNobody(c.saverGroups)) _exit(3);
        FakePlatform platform;
        TForm1 form{platform};
        form.FormCreate();
        PutNewBytesLine(form);
        form.CheckBox3.Checked = true;
        MakeCurrentFile(form, file);
        form.Save1Click();
        _exit(platform.messages == AnsiAll({Saved}) ? 0 : 1);
    }
    int status = 0;
    ASSERT_EQ(waitpid(child, &status, 0), child);
    ASSERT_TRUE(WIFEXITED(status)) << status;
    EXPECT_EQ(WEXITSTATUS(status), 0) << "the save did not say 保存完了";
    EXPECT_EQ(ReadBytes(file), kNew);
    const struct stat st = StatOf(file);
    EXPECT_EQ(st.st_uid, c.fileOwner);
    EXPECT_EQ(st.st_gid, c.fileGroup);
    EXPECT_EQ(st.st_mode & 07777, c.fileMode);
    EXPECT_EQ(ListDir(folder), std::vector<std::string>{"t.csv"});
}

INSTANTIATE_TEST_SUITE_P(Shared, SaveInASharedFolderTest,
                         ::testing::Values(
                             // A team folder: new files get the team's group, the colleague
                             // stays the owner.
                             SharedCase{"ColleaguesFileInATeamFolder", 02775, Colleague, Colleague, Team, 0664, {Team}},
                             // Everyone may write the folder, but only owners replace files in it.
                             SharedCase{"ColleaguesFileInAStickyFolder", 01777, 0, Colleague, Team, 0666, {}},
                             // The saver's own file, of a group the saver is not in.
                             SharedCase{"OwnFileOfAnotherGroup", 0755, Nobody, Nobody, Team, 0640, {}}),
                         [](const auto& info) { return std::string(info.param.name); });

// Root saving a user's file: the new file is given the user's owner and
// group; where that is refused, the bytes go into the file itself.
TEST_F(SaveKeepsFileTest, AnotherUsersFileSavedByRootKeepsItsOwner) {
    if (geteuid() != 0) GTEST_SKIP() << "only root can save another user's file in a folder of its own";
    for (const bool ownerRefused : {false, true}) {
        ASSERT_EQ(chown(target.c_str(), Colleague, Team), 0);
        const ino_t inode = StatOf(target).st_ino;
        platform.messages.clear();
        FailingCalls calls;
        calls.failName = ownerRefused ? "owner" : "";
        {
            ScopedWriterCalls scoped(calls);
            SaveOver(target);
        }
        EXPECT_NE(std::find(calls.log.begin(), calls.log.end(), "owner"), calls.log.end());
        EXPECT_EQ(StatOf(target).st_uid, Colleague);
        EXPECT_EQ(StatOf(target).st_gid, Team);
        EXPECT_EQ(StatOf(target).st_mode & 07777, 0644u);
        // Replaced when the owner could be given, written in place when not.
        EXPECT_EQ(StatOf(target).st_ino == inode, ownerRefused);
        EXPECT_EQ(ListDir(dir.path()), std::vector<std::string>{"t.csv"});
        WriteBytes(target, kOld);
    }
}

// ---- the write in place, failing at each of its calls ----

class SaveInPlaceFailureTest : public SaveKeepsFileTest, public ::testing::WithParamInterface<bool> {};

TEST_P(SaveInPlaceFailureTest, OldBytesStayInTheFileOrInTheNamedCopy) {
    const bool persist = GetParam();
    ASSERT_EQ(link(target.c_str(), (dir / "second.csv").c_str()), 0);
    FailingCalls clean;
    {
        ScopedWriterCalls scoped(clean);
        SaveOver(target);
    }
    const int calls = static_cast<int>(clean.log.size());
    ASSERT_GT(calls, 12) << "a write in place copies the old bytes first";

    int restored = 0;
    int damaged = 0;
    for (int at = 0; at < calls; ++at) {
        WriteBytes(target, kOld);
        MakeCurrentFile(form, target);
        platform.messages.clear();
        FailingCalls failing;
        failing.failAt = at;
        failing.persist = persist;
        {
            ScopedWriterCalls scoped(failing);
            form.Save1Click();
        }
        const std::string where = "call " + std::to_string(at) + " " + clean.log[static_cast<size_t>(at)];
        ASSERT_EQ(platform.messages.size(), 1u) << where;
        const std::string& said = platform.messages[0];
        const std::string now = ReadBytes(target);
        EXPECT_EQ(ReadBytes(dir / "second.csv"), now) << where << ": the names parted";
        std::vector<std::string> leftovers;
        for (const std::string& name : ListDir(dir.path()))
            if (name != "t.csv" && name != "second.csv") leftovers.push_back(name);

        if (said == Ansi(Saved) || said.rfind(Ansi(NotDurable), 0) == 0) {
            EXPECT_EQ(now, kNew) << where;
        } else if (said.rfind(Ansi(texts::MaybeDamaged), 0) == 0) {
            ++damaged;
            // The old bytes are whole in the copy the message names, before
            // it says why the save failed.
            ASSERT_EQ(leftovers.size(), persist ? 2u : 1u) << where;
            bool named = false;
            for (const std::string& name : leftovers) {
                if (name.size() < 4 || name.compare(name.size() - 4, 4, ".old") != 0) continue;
                EXPECT_EQ(ReadBytes(dir / name), kOld) << where;
                EXPECT_EQ(said, Ansi(std::string(Damaged) + texts::KeptCopyAt + (dir / name) + "\n" + DiskError))
                    << where;
                named = true;
            }
            EXPECT_TRUE(named) << where << ": the copy is kept";
            for (const std::string& name : leftovers) unlink((dir / name).c_str());
            continue;
        } else {
            // Nothing was written when the save could not even begin.
            EXPECT_TRUE(said == Ansi(Because(SaveFailed, DiskError)) || (at == 0 && said == Ansi(DiskError))) << where;
            EXPECT_EQ(now, kOld) << where;
            // Old bytes written back after the failure: the file itself had
            // been written to.
            for (size_t i = static_cast<size_t>(at) + 1; i < failing.log.size(); ++i)
                if (failing.log[i] == "pwrite") {
                    ++restored;
                    break;
                }
        }
        // Removing what the save made is the one thing a failure may stop.
        bool unlinkFailed = false;
        for (const std::string& call : failing.failed) unlinkFailed = unlinkFailed || call == "unlink";
        if (!unlinkFailed) {
            EXPECT_EQ(leftovers, std::vector<std::string>{}) << where;
        }
        for (const std::string& name : leftovers) {
            EXPECT_EQ(name.rfind(UnfinishedSavePrefix, 0), 0u) << where << ": " << name;
            unlink((dir / name).c_str());
        }
    }
    // Both ways out of a failed write into the file were taken.
    if (persist) {
        EXPECT_GT(damaged, 0);
    } else {
        EXPECT_GT(restored, 0);
        EXPECT_EQ(damaged, 0);
    }
}

INSTANTIATE_TEST_SUITE_P(Failures, SaveInPlaceFailureTest, ::testing::Values(false, true),
                         [](const auto& info) { return info.param ? "FromOneCallOn" : "OneCall"; });

}  // namespace
