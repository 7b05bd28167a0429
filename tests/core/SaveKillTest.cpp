#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <csignal>
#include <string>
#include <vector>

#include "FakePlatform.h"
#include "FileFixtures.h"
#include "HookedWriterCalls.h"
#include "app/Form1.h"
#include "base/FilePaths.h"
#include "base/UserTexts.h"
#include "csv/KeptCopies.h"
#include "csv/SafeFileWriter.h"
#include "csv/WriterCalls.h"

// A save killed at any moment (the machine loses power, the user kills the
// program) leaves the file the user had or the new one, whole: never a
// mixture, an empty file or nothing. What may be left beside it is a
// temporary file whose name says what it is.

namespace {

const char* const NewName = "newcsvfile20240308070509金曜.csv";

// Kills the process just before the writer's call number `killAt`, or, with
// `midWrite`, half way through that call when it writes.
class KillingCalls : public HookedWriterCalls {
public:
    int killAt = 0;
    bool midWrite = false;

    ssize_t Write(int fd, const void* data, size_t size) override {
        if (midWrite && count_ == killAt) {
            (void)WriterCalls::Write(fd, data, size / 2);
            raise(SIGKILL);
        }
        return HookedWriterCalls::Write(fd, data, size);
    }
    ssize_t PWrite(int fd, const void* data, size_t size, off_t offset) override {
        if (midWrite && count_ == killAt) {
            (void)WriterCalls::PWrite(fd, data, size / 2, offset);
            raise(SIGKILL);
        }
        return HookedWriterCalls::PWrite(fd, data, size, offset);
    }

protected:
    bool Allow(const std::string&) override {
        if (count_++ == killAt && !midWrite) raise(SIGKILL);
        return true;
    }

private:
    int count_ = 0;
};

// A file with a second name is written in place, after a copy of its old
// bytes.
enum class Kind { Overwrite, OverwriteLinked, NewFile };

class SaveKillTest : public ::testing::TestWithParam<Kind> {};

TEST_P(SaveKillTest, KilledAtAnyStepLeavesTheOldFileOrTheNewOneWhole) {
    const bool overwrite = GetParam() != Kind::NewFile;
    const bool linked = GetParam() == Kind::OverwriteLinked;
    const std::string oldBytes = "old,file\r\nkept,whole\r\n";
    int killedRuns = 0;
    int killedHalfWritten = 0;  // the target neither old nor new
    bool finished = false;
    for (int step = 0; step < 40 && !finished; ++step) {
        for (bool midWrite : {false, true}) {
            TempDir dir;
            const std::string target = overwrite ? dir / "t.csv" : dir / NewName;
            if (overwrite) WriteBytes(target, oldBytes);
            if (linked) {
                ASSERT_EQ(link(target.c_str(), (dir / "second.csv").c_str()), 0);
            }

            const pid_t child = fork();
            ASSERT_GE(child, 0);
            if (child == 0) {
                FakePlatform platform;
                TForm1 form{platform};
                form.FormCreate();
                form.ExeDir = dir.path() + "/";
                for (int r = 0; r < 30; ++r)
                    for (int c = 0; c < 20; ++c) form.StringGrid1.SetCell(c, r, "new" + std::to_string(r * 20 + c));
                form.DataCols = 20;
                form.DataRows = 30;
                form.CheckBox3.Checked = true;
                KillingCalls calls;
                calls.killAt = step;
                calls.midWrite = midWrite;
                ScopedWriterCalls scoped(calls);
                if (overwrite) {
                    MakeCurrentFile(form, target);
                    form.Save1Click();
                } else {
                    form.newsave1Click();
                }
                _exit(platform.messages == std::vector<std::string>{Ansi(texts::Saved)} ? 0 : 1);
            }
            int status = 0;
            ASSERT_EQ(WaitForChild(child, status), child) << "the save hung at step " << step;
            const bool killed = WIFSIGNALED(status) && WTERMSIG(status) == SIGKILL;
            if (!killed) {
                ASSERT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << "step " << step;
                if (!midWrite) finished = true;
            } else {
                ++killedRuns;
            }

            std::string expectedNew;
            for (int r = 0; r < 30; ++r) {
                for (int c = 0; c < 20; ++c) expectedNew += (c ? "," : "") + ("new" + std::to_string(r * 20 + c));
                expectedNew += "\r\n";
            }
            // Part way through a write in place, the old bytes are whole in
            // the copy made before it.
            const std::string where = "step " + std::to_string(step) + (midWrite ? " mid-write" : "");
            // A copy under its final name is whole whenever it is there,
            // even when the kill came while it was being made.
            bool oldBytesKept = false;
            for (const std::string& name : ListDir(dir.path())) {
                if (name.size() > 4 && name.compare(name.size() - 4, 4, ".old") == 0) {
                    EXPECT_EQ(ReadBytes(dir / name), oldBytes) << where << ": " << name;
                    oldBytesKept = true;
                }
            }
            if (PathExists(target)) {
                const std::string now = ReadBytes(target);
                EXPECT_TRUE(now == expectedNew || (overwrite && now == oldBytes) || oldBytesKept)
                    << where << ": " << now.size();
                if (linked) {
                    EXPECT_EQ(ReadBytes(dir / "second.csv"), now) << where;
                }
                if (now != expectedNew && now != oldBytes) {
                    ++killedHalfWritten;
                    // The next open finds the copy, and puts the old bytes
                    // back into the file under both its names.
                    FakePlatform platform;
                    TForm1 form{platform};
                    form.FormCreate();
                    platform.choiceAnswers = {0};
                    form.LoadAsCurrentFile(target);
                    EXPECT_EQ(platform.choices.size(), 1u) << where;
                    EXPECT_EQ(ReadBytes(target), oldBytes) << where;
                    if (linked) {
                        EXPECT_EQ(ReadBytes(dir / "second.csv"), oldBytes) << where;
                    }
                    EXPECT_TRUE(FindKeptCopies(target).empty()) << where;
                }
            } else {
                EXPECT_FALSE(overwrite) << where << ": the file is gone";
            }
            if (!killed) {
                EXPECT_EQ(ReadBytes(target), expectedNew) << where;
            }
            for (const std::string& name : ListDir(dir.path())) {
                if (dir / name == target || name == "second.csv") continue;
                EXPECT_EQ(name.rfind(UnfinishedSavePrefix, 0), 0u) << where << ": " << name;
            }
        }
    }
    EXPECT_TRUE(finished);
    EXPECT_GE(killedRuns, 8) << "the save must have been killed at each of its steps";
    // Only a write in place can be caught half way, and then the copy counts.
    if (linked) {
        EXPECT_GT(killedHalfWritten, 0);
    } else {
        EXPECT_EQ(killedHalfWritten, 0);
    }
}

INSTANTIATE_TEST_SUITE_P(Saves, SaveKillTest, ::testing::Values(Kind::Overwrite, Kind::OverwriteLinked, Kind::NewFile),
                         [](const auto& info) {
                             return info.param == Kind::Overwrite         ? "Overwrite"
                                    : info.param == Kind::OverwriteLinked ? "OverwriteLinked"
                                                                          : "NewFile";
                         });

}  // namespace
