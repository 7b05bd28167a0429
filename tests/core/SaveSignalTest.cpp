#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <csignal>
#include <cstdio>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "FakePlatform.h"
#include "FileFixtures.h"
#include "HookedWriterCalls.h"
#include "SaveMessages.h"
#include "app/Form1.h"
#include "csv/KeptCopies.h"
#include "csv/SaveSignals.h"
#include "csv/WriterCalls.h"

// A log-out (SIGHUP, then SIGTERM), a closed terminal (SIGHUP), `kill` or
// Ctrl+C (SIGINT) while a save is under way: the program ends, but only once
// the save has ended, whole, or refused before it touched the file. The
// signals come from another process to a program with more than one thread,
// as they do to the real one.

namespace {

using namespace savemessages;

const std::string kOld = "old,bytes\r\n";
const std::string kNew = "new,bytes\r\n";

enum class When {
    Idle,            // no save runs
    NoticeOpen,      // the Shift-JIS notice is up; the new file is still empty
    AskedAgain,      // the file changed under the notice, and the question is up again
    ChangedWriting,  // the file changed while the new bytes were written, and the question is up
    Flushing,        // the new file is being flushed, before it takes the name
    WritingInPlace   // the target itself is being written (it has two names)
};

struct SignalCase {
    const char* name;
    std::vector<int> signals;  // sent one after the other at the same moment
    When when;
    bool ignored;  // the program was started with the first one ignored (nohup)
};

void PrintTo(const SignalCase& c, std::ostream* os) { *os << c.name; }

// The child's side of the meeting: tells the parent it is at the moment,
// and goes on once the signals have been sent.
struct Meeting {
    int ready[2];
    int sent[2];
    Meeting() {
        if (pipe(ready) != 0 || pipe(sent) != 0) throw std::runtime_error("pipe");
    }
    // In the parent, once the child runs: the ends only the child uses are
    // closed, so that a child that ends before the moment is seen to.
    void ParentSide() const {
        close(ready[1]);
        close(sent[0]);
    }
    void AtTheMoment() const {
        char b = 'x';
        if (write(ready[1], &b, 1) != 1 || read(sent[0], &b, 1) != 1) _exit(4);
    }
    // In the parent: once the child is at its moment, `signals` are sent to
    // it and it goes on. How it ended; nothing, and the test fails, when it
    // ended before the moment or did not end at all.
    std::optional<int> SignalAtTheMoment(pid_t child, const std::vector<int>& signals) const {
        ParentSide();
        char b;
        if (read(ready[0], &b, 1) != 1) {
            ADD_FAILURE() << "the child ended before the moment";
            return std::nullopt;
        }
        for (int sig : signals) EXPECT_EQ(kill(child, sig), 0);
        int status = 0;
        if (write(sent[1], &b, 1) != 1 || WaitForChild(child, status) != child) {
            ADD_FAILURE() << "the child did not end";
            return std::nullopt;
        }
        return status;
    }
};

// The event loop, as the window runs it in every box and every step of long
// work: the signals that came are read there.
class SignallingPlatform : public FakePlatform {
public:
    const Meeting* atNotice = nullptr;
    const Meeting* atQuestionAgain = nullptr;
    std::string changeUnderTheNotice;  // a file another program appends to
    void ShowMessage(const AnsiString& text) override {
        FakePlatform::ShowMessage(text);
        if (atNotice && text == Ansi(SjisNotice)) atNotice->AtTheMoment();
        if (!changeUnderTheNotice.empty() && text == Ansi(SjisNotice)) {
            FILE* f = std::fopen(changeUnderTheNotice.c_str(), "ab");
            if (!f || std::fputs("theirs\r\n", f) < 0 || std::fclose(f) != 0) _exit(6);
        }
        (void)TakeEndingSignals();
    }
    bool AskYesNo(const AnsiString& text, const AnsiString& title, DefaultAnswer answer) override {
        if (atQuestionAgain && text == Ansi(Changed)) atQuestionAgain->AtTheMoment();
        (void)TakeEndingSignals();
        return FakePlatform::AskYesNo(text, title, answer);
    }
    std::unique_ptr<Progress> BeginProgress(const AnsiString& text) override {
        class Steps : public Progress {
        public:
            explicit Steps(std::unique_ptr<Progress> inner) : inner_(std::move(inner)) {}
            bool Step(long long done, long long total) override {
                (void)TakeEndingSignals();
                return inner_->Step(done, total);
            }

        private:
            std::unique_ptr<Progress> inner_;
        };
        return std::make_unique<Steps>(FakePlatform::BeginProgress(text));
    }
};

// Meets the parent before the first call of the given name.
// Or, with `changed` set, lets another program append to that file there.
class MeetingCalls : public HookedWriterCalls {
public:
    std::string at;
    const Meeting* meeting = nullptr;
    std::string changed;

protected:
    bool Allow(const std::string& call) override {
        if (call != at) return true;
        if (meeting) meeting->AtTheMoment();
        meeting = nullptr;
        if (!changed.empty()) {
            FILE* f = std::fopen(changed.c_str(), "ab");
            if (!f || std::fputs("theirs\r\n", f) < 0 || std::fclose(f) != 0) _exit(6);
            changed.clear();
        }
        return true;
    }
};

class SaveSignalTest : public ::testing::TestWithParam<SignalCase> {
protected:
    TempDir dir;
};

TEST_P(SaveSignalTest, ProgramEndsOnlyOnceTheSaveHasEnded) {
    const SignalCase& c = GetParam();
    const std::string target = dir / "t.csv";
    WriteBytes(target, kOld);
    if (c.when == When::WritingInPlace) {
        ASSERT_EQ(link(target.c_str(), (dir / "second.csv").c_str()), 0);
    }
    Meeting meeting;

    const pid_t child = fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        // As a program started from a desktop: with the first signal ignored
        // only where the case says so, also when the tests themselves were
        // started under nohup or in the background.
        for (const int sig : c.signals) std::signal(sig, SIG_DFL);
        if (c.ignored) std::signal(c.signals[0], SIG_IGN);
        if (ListenForEndingSignals() < 0) _exit(5);
        // A thread started afterwards, as the toolkit starts its own: a
        // signal must not reach the program through it.
        int never[2];
        if (pipe(never) != 0) _exit(5);
        std::thread([fd = never[0]] {
            char b;
            (void)!read(fd, &b, 1);
        }).detach();

        SignallingPlatform platform;
        TForm1 form{platform};
        form.FormCreate();
        PutNewBytesLine(form);
        // Shift-JIS with the mark asked for: the notice comes between the
        // making of the new file and its first byte.
        form.CheckBox2.Checked = false;
        form.CheckBox3.Checked = false;
        MeetingCalls calls;
        if (c.when == When::Idle) {
            meeting.AtTheMoment();
            (void)TakeEndingSignals();
            _exit(3);
        }
        if (c.when == When::NoticeOpen) {
            platform.atNotice = &meeting;
        } else if (c.when == When::AskedAgain || c.when == When::ChangedWriting) {
            // Yes to both questions: only the signal keeps the save from
            // going over the other program's change.
            if (c.when == When::AskedAgain) {
                platform.changeUnderTheNotice = target;
            } else {
                calls.at = "flush file";
                calls.changed = target;
            }
            platform.atQuestionAgain = &meeting;
            platform.yesNoAnswers = {true, true};
        } else {
            calls.at = c.when == When::Flushing ? "flush file" : "pwrite";
            calls.meeting = &meeting;
        }
        ScopedWriterCalls scoped(calls);
        MakeCurrentFile(form, target);
        form.Save1Click();
        _exit(platform.messages == AnsiAll({SjisNotice, Saved}) ? 0 : 1);
    }
    const std::optional<int> ended = meeting.SignalAtTheMoment(child, c.signals);
    ASSERT_TRUE(ended);
    const int status = *ended;

    if (c.ignored) {
        EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << status;
    } else {
        // The first signal ends the program, once the save allows it.
        EXPECT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == c.signals[0]) << status;
    }
    if (c.when == When::Idle) return;
    const bool changed = c.when == When::AskedAgain || c.when == When::ChangedWriting;
    const bool refused = c.when == When::NoticeOpen || changed;
    const std::string unsaved = changed ? kOld + "theirs\r\n" : kOld;
    EXPECT_EQ(ReadBytes(target), c.ignored || !refused ? kNew : unsaved);
    std::vector<std::string> expected{"t.csv"};
    if (c.when == When::WritingInPlace) {
        EXPECT_EQ(ReadBytes(dir / "second.csv"), kNew);
        expected = {"second.csv", "t.csv"};
    }
    EXPECT_EQ(ListDir(dir.path()), expected);
}

// A child process that listens for ending signals as the program does,
// with a form made as the program makes it, runs `run` on it and ends; its
// pid, in the parent.
pid_t ChildWithAForm(const std::function<void(SignallingPlatform&, TForm1&)>& run) {
    const pid_t child = fork();
    if (child != 0) return child;
    if (ListenForEndingSignals() < 0) _exit(5);
    SignallingPlatform platform;
    TForm1 form{platform};
    form.FormCreate();
    run(platform, form);
    _exit(0);
}

// Putting back the old bytes of a cut save writes into the file itself as a
// save in place does: a signal that comes meanwhile ends the program once
// the file holds them whole and the copy is gone.
TEST(PutBackSignalTest, ProgramEndsOnlyOnceTheOldBytesAreBack) {
    TempDir dir;
    const std::string target = dir / "t.csv";
    const std::string copy = dir / KeptCopyName("t.csv", 99999, 1, 255);
    WriteBytes(target, "new,by");
    WriteBytes(copy, kOld);
    Meeting meeting;
    const pid_t child = ChildWithAForm([&](SignallingPlatform& platform, TForm1& form) {
        platform.choiceAnswers = {0};  // 元に戻す
        MeetingCalls calls;
        calls.at = "pwrite";
        calls.meeting = &meeting;
        ScopedWriterCalls scoped(calls);
        form.LoadAsCurrentFile(target);
    });
    ASSERT_GE(child, 0);
    const std::optional<int> status = meeting.SignalAtTheMoment(child, {SIGTERM});
    ASSERT_TRUE(status);
    EXPECT_TRUE(WIFSIGNALED(*status) && WTERMSIG(*status) == SIGTERM) << *status;
    EXPECT_EQ(ReadBytes(target), kOld);
    EXPECT_EQ(ListDir(dir.path()), std::vector<std::string>{"t.csv"});
}

// A new file's save asked to end while the Shift-JIS notice is up: no file
// is made, and the program ends.
TEST(NewSaveSignalTest, AnEndAskedUnderTheNoticeMakesNoFile) {
    TempDir dir;
    Meeting meeting;
    const pid_t child = ChildWithAForm([&](SignallingPlatform& platform, TForm1& form) {
        form.ExeDir = dir.path() + "/";  // where the new file goes
        PutNewBytesLine(form);
        form.CheckBox2.Checked = false;
        form.CheckBox3.Checked = false;
        platform.atNotice = &meeting;
        form.newsave1Click();
    });
    ASSERT_GE(child, 0);
    const std::optional<int> status = meeting.SignalAtTheMoment(child, {SIGTERM});
    ASSERT_TRUE(status);
    EXPECT_TRUE(WIFSIGNALED(*status) && WTERMSIG(*status) == SIGTERM) << *status;
    EXPECT_EQ(ListDir(dir.path()), std::vector<std::string>{});
}

INSTANTIATE_TEST_SUITE_P(
    Signals, SaveSignalTest,
    ::testing::Values(SignalCase{"TermWhenIdle", {SIGTERM}, When::Idle, false},
                      SignalCase{"TermWhileTheNoticeIsOpen", {SIGTERM}, When::NoticeOpen, false},
                      SignalCase{"HangUpWhileTheNoticeIsOpen", {SIGHUP}, When::NoticeOpen, false},
                      SignalCase{"InterruptWhileTheNoticeIsOpen", {SIGINT}, When::NoticeOpen, false},
                      SignalCase{"IgnoredHangUpWhileTheNoticeIsOpen", {SIGHUP}, When::NoticeOpen, true},
                      SignalCase{"TermWhileAskedAgain", {SIGTERM}, When::AskedAgain, false},
                      SignalCase{"TermWhileAskedAfterTheBytes", {SIGTERM}, When::ChangedWriting, false},
                      SignalCase{"TermWhileFlushing", {SIGTERM}, When::Flushing, false},
                      SignalCase{"HangUpWhileFlushing", {SIGHUP}, When::Flushing, false},
                      SignalCase{"InterruptWhileFlushing", {SIGINT}, When::Flushing, false},
                      SignalCase{"LogOutWhileFlushing", {SIGHUP, SIGTERM}, When::Flushing, false},
                      SignalCase{"TermWhileWritingInPlace", {SIGTERM}, When::WritingInPlace, false},
                      SignalCase{
                          "InterruptThenTermWhileWritingInPlace", {SIGINT, SIGTERM}, When::WritingInPlace, false},
                      SignalCase{"IgnoredTermWhileWritingInPlace", {SIGTERM}, When::WritingInPlace, true}),
    [](const auto& info) { return std::string(info.param.name); });

}  // namespace
