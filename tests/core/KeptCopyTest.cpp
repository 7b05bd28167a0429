#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <sys/xattr.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstddef>
#include <cstdio>
#include <cstring>
#include <mutex>
#include <string>
#include <vector>

#include "AccessLists.h"
#include "FakePlatform.h"
#include "FileFixtures.h"
#include "HookedWriterCalls.h"
#include "app/Form1.h"
#include "base/Encoding.h"
#include "base/FilePaths.h"
#include "base/UserTexts.h"
#include "csv/KeptCopies.h"
#include "csv/SafeFileWriter.h"

// A save that writes into the file itself (the file has a second name)
// first copies the file's old bytes beside it. When such a save is cut off,
// the copy is whole, those who may read the file may read it, and the next
// open of the file finds it and offers the old bytes back.

namespace {

const std::string kOld = "old,bytes\r\nand,a,second,line\r\n";
const std::string kCut = "new,by";  // what a cut write in place leaves

// Fails every write once the copy of the old bytes has its name: the write
// into the file, and the putting back of its old bytes after it.
class WriteInPlaceFails : public HookedWriterCalls {
protected:
    bool Allow(const std::string& call) override {
        if (call == "rename new") copyNamed_ = true;
        if (copyNamed_ && call == "pwrite") {
            errno = EIO;
            return false;
        }
        return true;
    }

private:
    bool copyNamed_ = false;
};

TEST(KeptCopyNameTest, CarriesTheFileNameAndTellsFilesApart) {
    const std::string longJapanese = [] {
        std::string name;
        while (name.size() < 240) name += "売上";  // three bytes a character
        return name + ".csv";
    }();
    const struct {
        const char* what;
        std::string file;
        std::string other;  // a file whose copies are not this file's
        long nameMax;
    } cases[] = {
        {"short", "t.csv", "t.csv.bak", 255},
        {"a name that looks like a copy's tail", "a-1-b.old", "b.old", 255},
        {"a name cut to fit", longJapanese, longJapanese + "x", 255},
        {"a name cut to fit a byte shorter", longJapanese, longJapanese + "x", 254},
        {"a name cut to fit two bytes shorter", longJapanese, longJapanese + "x", 253},
        {"names that differ only past the cut", std::string(300, 'a') + "1", std::string(300, 'a') + "2", 255},
        {"a small limit", "ledger.csv", "ledger.csv2", 40},
    };
    for (const auto& c : cases) {
        const std::string copy = KeptCopyName(c.file, 4242, 7, c.nameMax);
        EXPECT_EQ(copy.rfind(UnfinishedSavePrefix, 0), 0u) << c.what;
        EXPECT_EQ(copy.substr(copy.size() - 4), ".old") << c.what;
        EXPECT_LE(copy.size(), static_cast<size_t>(c.nameMax)) << c.what;
        EXPECT_TRUE(IsKeptCopyOf(copy, c.file, c.nameMax)) << c.what;
        EXPECT_FALSE(IsKeptCopyOf(copy, c.other, c.nameMax)) << c.what;
        EXPECT_FALSE(IsKeptCopyOf(KeptCopyName(c.other, 4242, 7, c.nameMax), c.file, c.nameMax)) << c.what;
        // A name cut inside a character would not read as a name.
        if (c.file == longJapanese) {
            EXPECT_EQ(Utf8ToAnsi(copy).find('?'), std::string::npos) << copy;
        }
    }
    // The new bytes of a save, and a copy still being made, are no copy.
    EXPECT_FALSE(IsKeptCopyOf(std::string(UnfinishedSavePrefix) + "4242-7.tmp", "t.csv", 255));
    EXPECT_FALSE(IsKeptCopyOf(std::string(UnfinishedSavePrefix) + "x-7-t.csv.old", "t.csv", 255));
}

class KeptCopyTest : public ::testing::Test {
protected:
    FakePlatform platform;
    TForm1 form{platform};
    TempDir dir;
    const std::string target = dir / "t.csv";
    const std::string second = dir / "second.csv";

    void SetUp() override {
        form.FormCreate();
        PutNewBytesLine(form);
        WriteBytes(target, kOld);
        ASSERT_EQ(chmod(target.c_str(), 0640), 0);
        ASSERT_EQ(link(target.c_str(), second.c_str()), 0);
    }

    // A save into the file itself that fails half way and cannot put the
    // old bytes back, on a system whose calls are `calls`: the copy stays.
    // Its path.
    std::string DamagedSave() {
        WriteInPlaceFails calls;
        return DamagedSave(calls);
    }
    std::string DamagedSave(WriteInPlaceFails& calls) {
        MakeCurrentFile(form, target);
        {
            ScopedWriterCalls scoped(calls);
            form.Save1Click();
        }
        const std::vector<PathString> copies = FindKeptCopies(target);
        return copies.size() == 1 ? copies[0] : "";
    }

    // Opens the file and answers its question 元に戻す, on a system whose
    // calls are `calls`.
    void PutBackAtTheOpen(HookedWriterCalls& calls) {
        platform.choiceAnswers = {0};
        ScopedWriterCalls scoped(calls);
        form.LoadAsCurrentFile(target);
    }

    // The copy a save cut off after its first write into the file leaves.
    std::string CutSave() {
        const std::string copy = dir / KeptCopyName("t.csv", 99999, 1, 255);
        WriteBytes(copy, kOld);
        WriteBytes(target, kCut);
        return copy;
    }

    void SetOrSkip(const std::string& path, const char* name, const std::string& value) {
        if (setxattr(path.c_str(), name, value.data(), value.size(), 0) != 0)
            GTEST_SKIP() << "this file system keeps no " << name << ": " << std::strerror(errno);
    }
};

TEST_F(KeptCopyTest, ADamagedSaveLeavesAWholeCopyThatOnlyTheFilesReadersMayRead) {
    const std::string copy = DamagedSave();
    ASSERT_FALSE(copy.empty()) << "the copy is named for the file and found beside it";
    EXPECT_EQ(ReadBytes(copy), kOld);
    EXPECT_EQ(StatOf(copy).st_mode & 07777, 0640u);
    ASSERT_EQ(platform.messages.size(), 1u);
    EXPECT_NE(platform.messages[0].find(Utf8ToAnsi(copy)), std::string::npos) << "the message names the copy";
}

TEST_F(KeptCopyTest, TheCopyTakesTheFilesAccessListNotTheFolders) {
    // The file's own list: a colleague may read it.
    const std::string fileList =
        Acl({{UserObj, 6, NoId}, {User, 4, NobodyId}, {GroupObj, 0, NoId}, {Mask, 4, NoId}, {Other, 0, NoId}});
    SetOrSkip(target, "system.posix_acl_access", fileList);
    if (IsSkipped()) return;
    std::string copy = DamagedSave();
    ASSERT_FALSE(copy.empty());
    EXPECT_EQ(Hex(Attribute(copy, "system.posix_acl_access")), Hex(fileList));
    ASSERT_EQ(unlink(copy.c_str()), 0);

    // A folder whose list gives a colleague everything, over a file that has
    // no list: the copy gives nobody more than the file does.
    ASSERT_EQ(removexattr(target.c_str(), "system.posix_acl_access"), 0);
    ASSERT_EQ(chmod(target.c_str(), 0600), 0);
    WriteBytes(target, kOld);
    SetOrSkip(dir.path(), "system.posix_acl_default",
              Acl({{UserObj, 7, NoId}, {User, 7, NobodyId}, {GroupObj, 5, NoId}, {Mask, 7, NoId}, {Other, 5, NoId}}));
    if (IsSkipped()) return;
    copy = DamagedSave();
    ASSERT_FALSE(copy.empty());
    EXPECT_EQ(Attribute(copy, "system.posix_acl_access"), "(none)");
    EXPECT_EQ(StatOf(copy).st_mode & 07777, 0600u);
}

// As WriteInPlaceFails, for a user who may not give a file its owner: each
// change of owner is refused, or only the first (owner and group), as for a
// user in the file's group, who may give the group alone.
class WriteInPlaceFailsAndOwnersAreRefused : public WriteInPlaceFails {
public:
    explicit WriteInPlaceFailsAndOwnersAreRefused(bool groupAloneGoes) : groupAloneGoes_(groupAloneGoes) {}
    int refused = 0;

protected:
    bool Allow(const std::string& call) override {
        if (call == "owner" && !(groupAloneGoes_ && refused > 0)) {
            ++refused;
            errno = EPERM;
            return false;
        }
        return WriteInPlaceFails::Allow(call);
    }

private:
    bool groupAloneGoes_;
};

// The file's group may read it. A copy that cannot take that group (it is
// made in this process's group, whose people may not read the file) is its
// owner's alone; one that can has the file's group bits.
TEST_F(KeptCopyTest, ACopyGivesTheFilesGroupWhatTheFileGivesItOnlyWhenItHasThatGroup) {
    if (geteuid() != 0) GTEST_SKIP() << "only root can give a file a group it is not in";
    const gid_t filesGroup = getegid() + 4321;
    ASSERT_EQ(chown(target.c_str(), static_cast<uid_t>(-1), filesGroup), 0);
    ASSERT_EQ(chmod(target.c_str(), 0640), 0);
    for (const bool groupAloneGoes : {false, true}) {
        SCOPED_TRACE(groupAloneGoes ? "the group alone may be given" : "no group may be given");
        WriteInPlaceFailsAndOwnersAreRefused calls(groupAloneGoes);
        const std::string copy = DamagedSave(calls);
        ASSERT_FALSE(copy.empty());
        const struct stat st = StatOf(copy);
        EXPECT_EQ(ReadBytes(copy), kOld);
        if (groupAloneGoes) {
            ASSERT_EQ(calls.refused, 1) << "the copy was made in another group";
            EXPECT_EQ(st.st_gid, filesGroup);
            EXPECT_EQ(st.st_mode & 07777, 0640u) << "the file's group may read the copy";
        } else {
            ASSERT_NE(st.st_gid, filesGroup);
            EXPECT_EQ(st.st_mode & 07777, 0600u) << "the owner alone may read the copy";
        }
        ASSERT_EQ(unlink(copy.c_str()), 0);
        WriteBytes(target, kOld);
        ASSERT_EQ(chown(target.c_str(), static_cast<uid_t>(-1), filesGroup), 0);
        ASSERT_EQ(chmod(target.c_str(), 0640), 0);
    }
}

// As WriteInPlaceFails, on a file system that keeps no attributes at all.
class WriteInPlaceFailsAndNoAttributes : public WriteInPlaceFails {
protected:
    bool Allow(const std::string& call) override {
        if (call.find("attribute") != std::string::npos) {
            errno = ENOTSUP;
            return false;
        }
        return WriteInPlaceFails::Allow(call);
    }
};

TEST_F(KeptCopyTest, OnAFileSystemWithoutAccessListsTheCopyTakesTheFilesMode) {
    WriteInPlaceFailsAndNoAttributes calls;
    const std::string copy = DamagedSave(calls);
    ASSERT_FALSE(copy.empty());
    EXPECT_EQ(ReadBytes(copy), kOld);
    EXPECT_EQ(StatOf(copy).st_mode & 07777, 0640u) << "the file's readers may read its old bytes";
}

// Each answer to the question an open asks about a copy beside the file.
struct AnswerCase {
    const char* name;
    int answer;  // -1: Return
    std::string fileAfter;
    bool copyStays;
};

class KeptCopyAnswerTest : public KeptCopyTest, public ::testing::WithParamInterface<AnswerCase> {};

TEST_P(KeptCopyAnswerTest, TheOpenAsksFirstAndTheAnswerIsDone) {
    const AnswerCase& c = GetParam();
    const std::string copy = CutSave();
    const ino_t inode = StatOf(target).st_ino;
    // The file has the mark while the box says it has none: the load then
    // has a message of its own, which must come after the question.
    WriteBytes(target, "\xEF\xBB\xBF" + kCut);
    form.CheckBox3.Checked = true;
    if (c.answer >= 0) platform.choiceAnswers = {c.answer};

    form.LoadAsCurrentFile(target);

    ASSERT_EQ(platform.choices.size(), 1u);
    EXPECT_EQ(platform.messagesBeforeLastChoice, 0u) << "asked before anything else";
    EXPECT_NE(platform.choices[0].find(Utf8ToAnsi(ExtractFileName(copy))), std::string::npos);
    const std::string expected = c.fileAfter.empty() ? "\xEF\xBB\xBF" + kCut : c.fileAfter;
    EXPECT_EQ(ReadBytes(target), expected);
    // Put back into the file itself: its other name, its mode and its
    // inode are the file's as before.
    EXPECT_EQ(ReadBytes(second), expected);
    EXPECT_EQ(StatOf(target).st_ino, inode);
    EXPECT_EQ(StatOf(target).st_mode & 07777, 0640u);
    EXPECT_EQ(PathExists(copy), c.copyStays);
    EXPECT_EQ(form.FileName, target);
    EXPECT_EQ(form.StringGrid1.Cell(0, 0), c.fileAfter.empty() ? "new" : "old");
}

INSTANTIATE_TEST_SUITE_P(Answers, KeptCopyAnswerTest,
                         ::testing::Values(AnswerCase{"PutBack", 0, kOld, false}, AnswerCase{"Keep", 1, "", true},
                                           AnswerCase{"Delete", 2, "", false}, AnswerCase{"Return", -1, "", true}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(KeptCopyTest, APutBackStoppedOrRefusedChangesNothing) {
    const std::string copy = CutSave();
    // The file has no mark, as the box says: the load itself says nothing.
    form.CheckBox3.Checked = true;
    platform.choiceAnswers = {0};
    platform.stopAtStep = 0;
    form.LoadAsCurrentFile(target);
    EXPECT_EQ(ReadBytes(target), kCut);
    EXPECT_TRUE(PathExists(copy));
    EXPECT_TRUE(platform.messages.empty());

    // The file cannot be opened for writing.
    struct OpenFails : HookedWriterCalls {
        bool Allow(const std::string& call) override {
            if (call != "open") return true;
            errno = EACCES;
            return false;
        }
    } calls;
    platform.stopAtStep = -1;
    PutBackAtTheOpen(calls);
    EXPECT_EQ(ReadBytes(target), kCut);
    EXPECT_TRUE(PathExists(copy));
    ASSERT_FALSE(platform.messages.empty());
    EXPECT_EQ(platform.messages[0], Ansi(texts::PutBackFailed));
}

// Anybody who may write in the folder could leave a file with a copy's
// name: one that neither this user, the file's owner nor root made is not
// offered for putting back into the file.
TEST_F(KeptCopyTest, ACopyLeftByAStrangerIsNotOffered) {
    if (geteuid() != 0) GTEST_SKIP() << "only root can give a file to another user";
    const std::string copy = CutSave();
    form.CheckBox3.Checked = true;
    constexpr uid_t Stranger = 12345, Owner = 23456;
    ASSERT_EQ(chown(copy.c_str(), Stranger, Stranger), 0);
    const auto offered = [&] {
        platform.choices.clear();
        form.LoadAsCurrentFile(target);
        return platform.choices.size();
    };
    EXPECT_EQ(offered(), 0u);
    EXPECT_EQ(ReadBytes(target), kCut);
    // The file's owner made it.
    ASSERT_EQ(chown(target.c_str(), Owner, Owner), 0);
    ASSERT_EQ(chown(copy.c_str(), Owner, Stranger), 0);
    EXPECT_EQ(offered(), 1u);
}

// A shared folder lets only the copy's owner delete it: the old bytes go
// back all the same, and the user is told that the copy stays.
TEST_F(KeptCopyTest, ACopyThatCannotBeDeletedIsSaidToStay) {
    const std::string copy = CutSave();
    form.CheckBox3.Checked = true;
    struct UnlinkRefused : HookedWriterCalls {
        bool Allow(const std::string& call) override {
            if (call != "unlink") return true;
            errno = EPERM;
            return false;
        }
    } calls;
    ScopedWriterCalls scoped(calls);
    for (const int answer : {0, 2}) {
        platform.messages.clear();
        platform.choiceAnswers = {answer};
        form.LoadAsCurrentFile(target);
        // Put back first, and the delete after it leaves the file so.
        EXPECT_EQ(ReadBytes(target), kOld) << answer;
        EXPECT_TRUE(PathExists(copy)) << answer;
        EXPECT_EQ(platform.messages, std::vector<std::string>{Ansi(texts::CopyNotDeleted)}) << answer;
    }
}

// A grid of a few megabytes, saved into a file with a second name: the copy
// of the old bytes and the write into the file step the save's box, and a
// stop before the file is first written leaves it and its names as they
// were; after that, the save goes on to its end.
TEST_F(KeptCopyTest, AWriteInPlaceStepsAndStopsOnlyBeforeTheFileIsTouched) {
    const std::string cell(100 * 1024, 'x');
    for (int r = 0; r < 30; ++r) form.StringGrid1.SetCell(0, r, cell);
    form.DataCols = 1;
    form.DataRows = 30;
    const std::string big(3 * 1024 * 1024, 'o');
    WriteBytes(target, big);

    // The same save by renaming, as a measure of the steps that write bytes.
    TempDir other;
    WriteBytes(other / "t.csv", big);
    MakeCurrentFile(form, other / "t.csv");
    form.Save1Click();
    const size_t renameSteps = platform.progressSteps.size();
    platform.progressSteps.clear();

    MakeCurrentFile(form, target);
    form.Save1Click();
    const size_t steps = platform.progressSteps.size();
    EXPECT_GE(steps, renameSteps + 6) << "the copy and the write in place go a megabyte a step";
    EXPECT_EQ(platform.progressGoesOnToTheEnd, 1);
    const size_t stoppable = platform.stepsBeforeGoingOn;
    const std::string saved = ReadBytes(target);

    size_t stoppedUntouched = 0;
    for (size_t stopAt = 0; stopAt < steps; ++stopAt) {
        WriteBytes(target, big);
        MakeCurrentFile(form, target);
        platform.messages.clear();
        platform.progressSteps.clear();
        platform.progressGoesOnToTheEnd = 0;
        platform.stopAtStep = static_cast<long>(stopAt);
        form.Save1Click();
        const std::string where = "stopped at step " + std::to_string(stopAt);
        // Every step before the file is first written takes the stop.
        if (stopAt < stoppable) {
            EXPECT_EQ(platform.progressGoesOnToTheEnd, 0) << where;
        }
        if (platform.progressGoesOnToTheEnd == 0) {
            ++stoppedUntouched;
            EXPECT_EQ(ReadBytes(target), big) << where;
            EXPECT_TRUE(platform.messages.empty()) << where;
        } else {
            EXPECT_EQ(ReadBytes(target), saved) << where;
            EXPECT_EQ(platform.messages, std::vector<std::string>{Ansi(texts::Saved)}) << where;
        }
        EXPECT_EQ(ReadBytes(second), ReadBytes(target)) << where;
        EXPECT_EQ(ListDir(dir.path()), (std::vector<std::string>{"second.csv", "t.csv"})) << where;
    }
    EXPECT_GT(stoppedUntouched, renameSteps) << "the copy can be stopped as well";
    EXPECT_LT(stoppedUntouched, steps) << "a stop after the first write is not taken";
}

}  // namespace

// Two cut saves left two copies: the newer one holds the bytes the file had
// last, so it is asked about first, and putting it back gives the file
// those bytes, not older ones.
TEST_F(KeptCopyTest, TheNewestCopyIsAskedAboutFirst) {
    const std::string older = dir / KeptCopyName("t.csv", 99999, 2, 255);
    const std::string newer = dir / KeptCopyName("t.csv", 99998, 1, 255);
    WriteBytes(older, "older,bytes\r\n");
    WriteBytes(newer, kOld);
    WriteBytes(target, kCut);
    // The older copy's name sorts after the newer one's, so that only the
    // times can tell them apart.
    ASSERT_GT(ExtractFileName(older), ExtractFileName(newer));
    const auto touch = [](const std::string& path, time_t when) {
        const struct timespec times[2] = {{when, 0}, {when, 0}};
        ASSERT_EQ(utimensat(AT_FDCWD, path.c_str(), times, 0), 0);
    };
    touch(older, 1'000'000'000);
    touch(newer, 1'000'000'100);
    form.CheckBox3.Checked = true;
    platform.choiceAnswers = {0, 1};  // put back the first one asked about, keep the other

    form.LoadAsCurrentFile(target);

    ASSERT_EQ(platform.choices.size(), 2u);
    EXPECT_NE(platform.choices[0].find(Utf8ToAnsi(ExtractFileName(newer))), std::string::npos);
    EXPECT_NE(platform.choices[1].find(Utf8ToAnsi(ExtractFileName(older))), std::string::npos);
    EXPECT_EQ(ReadBytes(target), kOld);
    EXPECT_FALSE(PathExists(newer));
    EXPECT_TRUE(PathExists(older));
}

// A link or a folder under a copy's name is nothing a save left: the open
// asks nothing about it and the file stays as it is.
TEST_F(KeptCopyTest, OnlyAFileUnderACopysNameIsOffered) {
    const std::string elsewhere = dir / "elsewhere.csv";
    WriteBytes(elsewhere, kOld);
    WriteBytes(target, kCut);
    const std::string link = dir / KeptCopyName("t.csv", 99999, 1, 255);
    const std::string folder = dir / KeptCopyName("t.csv", 99999, 2, 255);
    ASSERT_EQ(symlink(elsewhere.c_str(), link.c_str()), 0);
    ASSERT_EQ(mkdir(folder.c_str(), 0700), 0);
    form.CheckBox3.Checked = true;
    platform.choiceAnswers = {0, 0};

    form.LoadAsCurrentFile(target);

    EXPECT_TRUE(platform.choices.empty());
    EXPECT_TRUE(platform.messages.empty());
    EXPECT_EQ(ReadBytes(target), kCut);
    EXPECT_EQ(ReadBytes(elsewhere), kOld);
}

// Putting back a copy of a few megabytes: a stop before the file is written
// leaves it as it is; once its first byte is written, the box can no longer
// stop it (its 中止 goes), and a stop pressed after that still puts every
// byte back.
TEST_F(KeptCopyTest, APutBackCanBeStoppedOnlyBeforeTheFileIsWritten) {
    std::string old;
    for (int row = 0; row < 20; ++row) old += std::string(150 * 1024, 'o') + "\r\n";
    form.CheckBox3.Checked = true;
    size_t steps = 0;
    for (long stopAt = -1; stopAt < 0 || stopAt < static_cast<long>(steps); ++stopAt) {
        const std::string copy = CutSave();
        WriteBytes(copy, old);
        platform.choiceAnswers = {0};
        platform.messages.clear();
        platform.progressSteps.clear();
        platform.progressGoesOnToTheEnd = 0;
        platform.stopAtStep = stopAt;
        form.LoadAsCurrentFile(target);
        const std::string where = "stopped at step " + std::to_string(stopAt);
        if (stopAt < 0) {
            steps = platform.progressSteps.size();
            ASSERT_GE(steps, 3u) << "a megabyte a step";
        }
        if (stopAt == 0) {
            EXPECT_EQ(platform.progressGoesOnToTheEnd, 0) << where;
            EXPECT_EQ(ReadBytes(target), kCut) << where;
            EXPECT_TRUE(PathExists(copy)) << where;
            std::remove(copy.c_str());
        } else {
            EXPECT_EQ(platform.progressGoesOnToTheEnd, 1) << where;
            EXPECT_EQ(ReadBytes(target), old) << where;
            EXPECT_FALSE(PathExists(copy)) << where;
        }
        EXPECT_TRUE(platform.messages.empty()) << where;
    }
}

// A put back whose write into the file fails after its first bytes leaves
// the file part old, part cut: the user is told so, and the copy, the only
// whole one of the old bytes, stays as it was. A put back that succeeds has
// the file's bytes on disk before the copy goes.
TEST_F(KeptCopyTest, APutBackFailingPartWayKeepsTheCopyAndOneThatSucceedsFlushesBeforeDeleting) {
    const std::string copy = CutSave();
    form.CheckBox3.Checked = true;
    // Five bytes a write, and the second write fails.
    struct SecondWriteFails : HookedWriterCalls {
        int writes = 0;
        ssize_t PWrite(int fd, const void* data, size_t size, off_t offset) override {
            return HookedWriterCalls::PWrite(fd, data, std::min<size_t>(size, 5), offset);
        }
        bool Allow(const std::string& call) override {
            if (call != "pwrite" || ++writes < 2) return true;
            errno = EIO;
            return false;
        }
    } failing;
    PutBackAtTheOpen(failing);
    ASSERT_GE(failing.writes, 2);
    EXPECT_EQ(ReadBytes(target), kOld.substr(0, 5) + kCut.substr(5)) << "the file was written part way";
    EXPECT_EQ(platform.messages, std::vector<std::string>{Ansi(texts::PutBackDamaged)});
    EXPECT_EQ(FindKeptCopies(target), std::vector<PathString>{copy}) << "the copy stays, to be offered again";
    EXPECT_EQ(PathExists(copy) ? ReadBytes(copy) : "(gone)", kOld) << "the copy stays whole";

    // The put back that succeeds: the file's flush, made on a thread of its
    // own, comes before the copy's unlink.
    ASSERT_EQ(CutSave(), copy);
    const ino_t fileInode = StatOf(target).st_ino;
    struct Recorded : HookedWriterCalls {
        ino_t file = 0;
        std::mutex lock;
        std::vector<std::string> calls;
        int Flush(int fd) override {
            struct stat st;
            if (fstat(fd, &st) == 0 && S_ISREG(st.st_mode) && st.st_ino == file) Record("flush the file");
            return HookedWriterCalls::Flush(fd);
        }
        int Unlink(int dirFd, const char* name) override {
            Record(std::string("unlink ") + name);
            return HookedWriterCalls::Unlink(dirFd, name);
        }
        void Record(const std::string& call) {
            const std::lock_guard<std::mutex> held(lock);
            calls.push_back(call);
        }
        bool Allow(const std::string&) override { return true; }
    } recorded;
    recorded.file = fileInode;
    platform.messages.clear();
    PutBackAtTheOpen(recorded);
    EXPECT_EQ(ReadBytes(target), kOld);
    EXPECT_FALSE(PathExists(copy));
    EXPECT_TRUE(platform.messages.empty());
    const auto at = [&](const std::string& call) -> std::ptrdiff_t {
        return std::find(recorded.calls.begin(), recorded.calls.end(), call) - recorded.calls.begin();
    };
    const std::ptrdiff_t flushed = at("flush the file");
    const std::ptrdiff_t unlinked = at("unlink " + copy);
    const auto none = static_cast<std::ptrdiff_t>(recorded.calls.size());
    ASSERT_NE(unlinked, none) << "the copy went by the hooked unlink";
    EXPECT_LT(flushed, unlinked) << "the file is flushed before its copy is deleted";
}

// A system that writes only part of what it is given at a time (a network
// file system, a signal) still gets every byte in its place: a save into
// the file itself, and a copy put back.
TEST_F(KeptCopyTest, WritesOfAFewBytesAtATimeLandInTheirPlace) {
    struct ShortWrites : WriterCalls {
        ssize_t PWrite(int fd, const void* data, size_t size, off_t offset) override {
            return WriterCalls::PWrite(fd, data, std::min<size_t>(size, 5), offset);
        }
        ssize_t Write(int fd, const void* data, size_t size) override {
            return WriterCalls::Write(fd, data, std::min<size_t>(size, 5));
        }
    } calls;
    ScopedWriterCalls scoped(calls);
    MakeCurrentFile(form, target);
    form.Save1Click();
    EXPECT_EQ(platform.messages, std::vector<std::string>{Ansi(texts::Saved)});
    EXPECT_EQ(ReadBytes(target), "\xEF\xBB\xBFnew,bytes\r\n");
    EXPECT_EQ(ReadBytes(second), ReadBytes(target));

    const std::string copy = CutSave();
    form.CheckBox3.Checked = true;
    platform.choiceAnswers = {0};
    form.LoadAsCurrentFile(target);
    EXPECT_EQ(ReadBytes(target), kOld);
    EXPECT_FALSE(PathExists(copy));
}
