#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <csignal>
#include <string>
#include <vector>

#include "FakePlatform.h"
#include "FileFixtures.h"
#include "HookedWriterCalls.h"
#include "SaveMessages.h"
#include "app/Form1.h"
#include "csv/WriterCalls.h"

// A log-out (SIGHUP, then SIGTERM), a closed terminal (SIGHUP) or Ctrl+C
// (SIGINT) while a save is under way: the program ends, but the save either
// finishes first or takes its unfinished file with it.

namespace {

using namespace savemessages;

const std::string kOld = "old,bytes\r\n";
const std::string kNew = "new,bytes\r\n";

enum class When {
    NoticeOpen,     // the Shift-JIS notice is up; the new file is still empty
    Writing,        // the new file is being flushed
    WritingInPlace  // the target itself is being written
};

struct SignalCase {
    const char* name;
    int signal;
    When when;
    bool ignored;  // the program was started with the signal ignored (nohup)
};

void PrintTo(const SignalCase& c, std::ostream* os) { *os << c.name; }

// Raises the signal as the notice shows.
class SignallingPlatform : public FakePlatform {
public:
    int raiseOnNotice = 0;
    void ShowMessage(const AnsiString& text) override {
        FakePlatform::ShowMessage(text);
        if (raiseOnNotice && text == Ansi(SjisNotice)) raise(raiseOnNotice);
    }
};

// Raises the signal before the first call of the given name.
class SignallingCalls : public HookedWriterCalls {
public:
    std::string at;
    int signal = 0;

protected:
    bool Allow(const std::string& call) override {
        if (signal && call == at) {
            raise(signal);
            signal = 0;
        }
        return true;
    }
};

class SaveSignalTest : public ::testing::TestWithParam<SignalCase> {
protected:
    TempDir dir;
};

TEST_P(SaveSignalTest, SaveFinishesOrLeavesNothingBehind) {
    const SignalCase& c = GetParam();
    const std::string target = dir / "t.csv";
    WriteBytes(target, kOld);
    if (c.when == When::WritingInPlace) {
        ASSERT_EQ(link(target.c_str(), (dir / "second.csv").c_str()), 0);
    }

    const pid_t child = fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        if (c.ignored) std::signal(c.signal, SIG_IGN);
        SignallingPlatform platform;
        TForm1 form{platform};
        form.FormCreate();
        PutNewBytesLine(form);
        // Shift-JIS with the mark asked for: the notice comes between the
        // making of the new file and its first byte.
        form.CheckBox2.Checked = false;
        form.CheckBox3.Checked = false;
        SignallingCalls calls;
        if (c.when == When::NoticeOpen) {
            platform.raiseOnNotice = c.signal;
        } else {
            calls.at = c.when == When::Writing ? "flush file" : "pwrite";
            calls.signal = c.signal;
        }
        ScopedWriterCalls scoped(calls);
        MakeCurrentFile(form, target);
        form.Save1Click();
        _exit(platform.messages == AnsiAll({SjisNotice, Saved}) ? 0 : 1);
    }
    int status = 0;
    ASSERT_EQ(waitpid(child, &status, 0), child);

    const bool saved = c.ignored || c.when != When::NoticeOpen;
    if (c.ignored) {
        EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << status;
    } else {
        // The signal still ends the program, once the save allows it.
        EXPECT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == c.signal) << status;
    }
    EXPECT_EQ(ReadBytes(target), saved ? kNew : kOld);
    std::vector<std::string> expected{"t.csv"};
    if (c.when == When::WritingInPlace) {
        EXPECT_EQ(ReadBytes(dir / "second.csv"), kNew);
        expected = {"second.csv", "t.csv"};
    }
    EXPECT_EQ(ListDir(dir.path()), expected);
}

INSTANTIATE_TEST_SUITE_P(Signals, SaveSignalTest,
                         ::testing::Values(SignalCase{"TermWhileTheNoticeIsOpen", SIGTERM, When::NoticeOpen, false},
                                           SignalCase{"HangUpWhileTheNoticeIsOpen", SIGHUP, When::NoticeOpen, false},
                                           SignalCase{"InterruptWhileTheNoticeIsOpen", SIGINT, When::NoticeOpen, false},
                                           SignalCase{"IgnoredHangUpWhileTheNoticeIsOpen", SIGHUP, When::NoticeOpen,
                                                      true},
                                           SignalCase{"TermWhileWriting", SIGTERM, When::Writing, false},
                                           SignalCase{"HangUpWhileWriting", SIGHUP, When::Writing, false},
                                           SignalCase{"InterruptWhileWriting", SIGINT, When::Writing, false},
                                           SignalCase{"TermWhileWritingInPlace", SIGTERM, When::WritingInPlace, false}),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
