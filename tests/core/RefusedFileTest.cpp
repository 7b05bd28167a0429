#include <gtest/gtest.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>

#include <csignal>
#include <cstring>
#include <functional>
#include <string>
#include <vector>

#include "FakePlatform.h"
#include "FileFixtures.h"
#include "FormFixture.h"
#include "FormState.h"
#include "app/Form1.h"
#include "base/UserTexts.h"
#include "csv/CsvReader.h"

// A path that names something the editor will not load: a named pipe, a
// socket, a device, a folder, a file over the size limit. Whichever way it
// comes in (command line, drop, open dialog), the load returns at once with
// a message, the grid stays as it was, and the path does not become the
// current file, so that no overwrite save can replace it with what the grid
// still holds.

namespace {

const char* const Unreadable = texts::CannotRead;
const char* const TooLarge = texts::TooLargeToLoad;

// Fails the test instead of hanging it when a load blocks.
class AlarmGuard {
public:
    explicit AlarmGuard(unsigned seconds) {
        struct sigaction action {};
        action.sa_handler = [](int) {
            const char text[] = "a load blocked on a special file\n";
            (void)!write(2, text, sizeof text - 1);
            _exit(1);
        };
        sigaction(SIGALRM, &action, &previous_);
        alarm(seconds);
    }
    ~AlarmGuard() {
        alarm(0);
        sigaction(SIGALRM, &previous_, nullptr);
    }

private:
    struct sigaction previous_ {};
};

enum class Way { CommandLine, Drop, OpenDialog };

struct RefusedCase {
    const char* name;
    std::function<std::string(const TempDir&)> make;  // makes the thing, answers its path
    const char* message;
};

void PrintTo(const RefusedCase& c, std::ostream* os) { *os << c.name; }

std::string MakePipe(const TempDir& dir) {
    const std::string path = dir / "pipe.csv";
    if (mkfifo(path.c_str(), 0600) != 0) throw std::runtime_error("mkfifo");
    return path;
}

std::string MakeSocket(const TempDir& dir) {
    const std::string path = dir / "socket.csv";
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    if (path.size() >= sizeof address.sun_path) throw std::runtime_error("socket path too long");
    std::memcpy(address.sun_path, path.c_str(), path.size() + 1);
    const int fd = socket(AF_UNIX, SOCK_STREAM, 0);
    // The socket file stays after its descriptor is closed.
    const bool bound = fd >= 0 && bind(fd, reinterpret_cast<const sockaddr*>(&address), sizeof address) == 0;
    if (fd >= 0) close(fd);
    if (!bound) throw std::runtime_error("bind");
    return path;
}

std::string MakeFolder(const TempDir& dir) {
    const std::string path = dir / "folder.csv";
    if (mkdir(path.c_str(), 0755) != 0) throw std::runtime_error("mkdir");
    return path;
}

std::string MakeTooLarge(const TempDir& dir) {
    const std::string path = dir / "large.csv";
    WriteBytes(path, std::string(LoadByteLimit + 1, 'x'));
    return path;
}

class RefusedFileTest : public FormInTempDir, public ::testing::WithParamInterface<std::tuple<RefusedCase, Way>> {
protected:
    CurrentDirGuard keepCwd;

    void SetUp() override {
        FormInTempDir::SetUp();
        platform.arguments = {dir / "kelvoran"};
    }

    void Open(Way way, const std::string& path) {
        switch (way) {
            case Way::CommandLine:
                platform.arguments.push_back(path);
                form.FormShow();
                break;
            case Way::Drop: {
                form.FormShow();
                TMessage m{WM_DROPFILES, {path}, -1};
                form.ListBoxWndProc(m);
                break;
            }
            case Way::OpenDialog:
                form.FormShow();
                platform.openDialogAnswers = {path};
                form.OPENUTF81Click();
                break;
        }
    }
};

TEST_P(RefusedFileTest, FixedFaultReturnsAtOnceWithTheMessageAndNothingBecomesCurrent) {
    const auto& [c, way] = GetParam();
    const std::string path = c.make(dir);
    // Earlier work that a later overwrite save would write.
    WriteBytes(dir / "earlier.csv", "earlier,work\r\n");
    form.CheckBox3.Checked = true;
    ASSERT_EQ(form.LoadCsv(dir / "earlier.csv", FileEncoding::Utf8), LoadResult::Done());
    form.FileName = dir / "earlier.csv";
    form.Caption = OpenCaption(form.FileName);
    const FormState before = Snapshot(form);
    struct stat refusedBefore;
    ASSERT_EQ(lstat(path.c_str(), &refusedBefore), 0);

    {
        AlarmGuard guard(10);
        Open(way, path);
    }

    EXPECT_EQ(platform.messages, std::vector<std::string>{Ansi(c.message)});
    FormState after = Snapshot(form);
    after.dropPath = before.dropPath;  // a drop keeps its path whatever happens
    EXPECT_EQ(after, before);

    // The overwrite that follows goes to the file the grid came from, which
    // nobody changed: only the usual question is asked.
    platform.messages.clear();
    form.Save1Click();
    EXPECT_EQ(platform.questions,
              std::vector<std::string>{Ansi(texts::OverwriteCaption) + "|" + Ansi(texts::OverwriteQuestion)});
    EXPECT_EQ(platform.messages, std::vector<std::string>{Ansi(texts::Saved)});
    EXPECT_EQ(ReadBytes(dir / "earlier.csv"), "earlier,work\r\n");
    struct stat refusedAfter;
    ASSERT_EQ(lstat(path.c_str(), &refusedAfter), 0);
    EXPECT_EQ(refusedAfter.st_mode, refusedBefore.st_mode);
    EXPECT_EQ(refusedAfter.st_size, refusedBefore.st_size);
}

const RefusedCase kRefused[] = {
    {"NamedPipe", MakePipe, Unreadable},
    {"Socket", MakeSocket, Unreadable},
    {"Folder", MakeFolder, Unreadable},
    {"OverTheSizeLimit", MakeTooLarge, TooLarge},
};

std::string CaseName(const ::testing::TestParamInfo<std::tuple<RefusedCase, Way>>& info) {
    const char* const ways[] = {"CommandLine", "Drop", "OpenDialog"};
    return std::string(std::get<0>(info.param).name) + ways[static_cast<int>(std::get<1>(info.param))];
}

INSTANTIATE_TEST_SUITE_P(Paths, RefusedFileTest,
                         ::testing::Combine(::testing::ValuesIn(kRefused),
                                            ::testing::Values(Way::CommandLine, Way::Drop, Way::OpenDialog)),
                         CaseName);

// Devices are never read: not even one that never ends.
TEST(RefusedDeviceTest, DevicesAreRefusedWithoutReading) {
    for (const char* device : {"/dev/zero", "/dev/null", "/dev/urandom"}) {
        FakePlatform platform;
        TForm1 form{platform};
        form.FormCreate();
        FillWithEarlierWork(form);
        const FormState before = Snapshot(form);
        AlarmGuard guard(10);
        EXPECT_EQ(form.LoadCsv(device, FileEncoding::Utf8), LoadResult::Failed(LoadFailure::Refused)) << device;
        EXPECT_EQ(platform.messages, std::vector<std::string>{Ansi(Unreadable)}) << device;
        EXPECT_EQ(Snapshot(form), before) << device;
    }
}

}  // namespace
