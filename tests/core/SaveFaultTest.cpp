#include <fcntl.h>
#include <gtest/gtest.h>
#include <sched.h>
#include <sys/mount.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <csignal>
#include <cstring>
#include <deque>
#include <functional>
#include <map>
#include <sstream>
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

// Saves that fail part way: the file size limit, a full disk, the folder
// taken away while the save waits on a message box. Whatever happens, the
// file the user had must stay byte for byte as it was, the failure must be
// said, and the editor must look as it did before the save.

namespace {

using namespace savemessages;

const char* const NewName = "newcsvfile20240308070509金曜.csv";

const std::string kOld = "old,file\r\nkept," + std::string(Tokyo) + "\r\n" + std::string(4000, 'o') + "\r\n";

std::string Joined(const std::vector<std::string>& lines) {
    std::string out;
    for (const std::string& line : lines) out += line + "\n";
    return out;
}

// Everything a save could touch, one item a line, so that a difference
// shows as a readable diff.
std::string Describe(const TForm1& f) {
    const FormState s = Snapshot(f);
    std::ostringstream out;
    for (size_t i = 0; i < s.cells.size(); ++i)
        if (!s.cells[i].empty())
            out << "cell " << i / 30 << "," << i % 30 << " " << Hex(s.cells[i].ansi) << " " << Hex(s.cells[i].own)
                << "\n";
    for (size_t c = 0; c < s.widths.size(); ++c) out << "width " << c << " " << s.widths[c] << "\n";
    out << "current " << s.gridCol << "," << s.gridRow << " target " << s.curCol << "," << s.curRow << "\n"
        << "fixed rows " << s.fixedRows << "\n"
        << "extent " << s.dataCols << "," << s.dataRows << "\n"
        << "mark " << s.bomFlag << " clips valid " << s.colClipValid << "," << s.rowClipValid << "\n"
        << "file " << s.fileName << "\n"
        << "caption " << s.caption << "\n";
    for (const CellText& t : s.colClip) out << "column clip " << Hex(t.ansi) << " " << Hex(t.own) << "\n";
    for (const CellText& t : s.rowClip) out << "row clip " << Hex(t.ansi) << " " << Hex(t.own) << "\n";
    for (const std::string& t : s.memo2) out << "memo " << Hex(t) << "\n";
    out << "boxes " << s.schema << s.utf8 << s.noBom << "\n";
    return out.str();
}

// A save of about 30 KB: an 8 KB limit stops it part way.
void FillGrid(TForm1& f) {
    for (int c = 0; c < GridCols; ++c)
        for (int r = 0; r < GridRows; ++r)
            f.StringGrid1.SetCell(c, r,
                                  "new " + std::to_string(c) + "-" + std::to_string(r) + Tokyo + std::string(30, '.'));
    f.DataCols = GridCols;
    f.DataRows = GridRows;
}

std::string LinkText(const std::string& path) {
    char buffer[4096];
    const ssize_t n = readlink(path.c_str(), buffer, sizeof buffer);
    return n < 0 ? "(no link)" : std::string(buffer, static_cast<size_t>(n));
}

// ---- running a save in a child process ----

// What a child sends back: named texts, each sent with its length.
class ChildReport {
public:
    explicit ChildReport(int fd) : fd_(fd) {}
    void Put(const std::string& key, const std::string& value) {
        const std::string record = key + '\0' + std::to_string(value.size()) + '\0' + value;
        for (size_t done = 0; done < record.size();) {
            const ssize_t n = write(fd_, record.data() + done, record.size() - done);
            if (n <= 0) _exit(3);
            done += static_cast<size_t>(n);
        }
    }

private:
    int fd_;
};

constexpr int SkipExit = 77;

struct ChildResult {
    int exitCode = -1;
    std::map<std::string, std::string> values;
};

// Runs `body` in a forked child, so that limits and mounts it sets end with
// it. The body reports through `report`; it ends the child with exit code
// SkipExit (reason in "skip") when the machine cannot set up the fault.
ChildResult RunInChild(const std::function<void(ChildReport&)>& body) {
    ChildResult result;
    int channel[2];
    if (pipe(channel) != 0) return result;
    const pid_t child = fork();
    if (child < 0) return result;
    if (child == 0) {
        close(channel[0]);
        ChildReport report(channel[1]);
        try {
            body(report);
        } catch (const std::exception& e) {
            report.Put("error", e.what());
            _exit(1);
        }
        _exit(0);
    }
    close(channel[1]);
    std::string bytes;
    char buffer[65536];
    for (ssize_t n; (n = read(channel[0], buffer, sizeof buffer)) != 0;) {
        if (n < 0 && errno == EINTR) continue;
        if (n < 0) break;
        bytes.append(buffer, static_cast<size_t>(n));
    }
    close(channel[0]);
    int status = 0;
    while (waitpid(child, &status, 0) < 0 && errno == EINTR) {
    }
    result.exitCode = WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
    for (size_t at = 0; at < bytes.size();) {
        const size_t keyEnd = bytes.find('\0', at);
        const size_t lengthEnd = bytes.find('\0', keyEnd + 1);
        if (keyEnd == std::string::npos || lengthEnd == std::string::npos) break;
        const size_t length = std::stoul(bytes.substr(keyEnd + 1, lengthEnd - keyEnd - 1));
        result.values[bytes.substr(at, keyEnd - at)] = bytes.substr(lengthEnd + 1, length);
        at = lengthEnd + 1 + length;
    }
    return result;
}

[[noreturn]] void Skip(ChildReport& report, const std::string& why) {
    report.Put("skip", why + ": " + std::strerror(errno));
    _exit(SkipExit);
}

bool WriteFile(const std::string& path, const std::string& text) {
    const int fd = open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    if (fd < 0) return false;
    const bool ok = write(fd, text.data(), text.size()) == static_cast<ssize_t>(text.size());
    return close(fd) == 0 && ok;
}

// A private tmpfs of `size` bytes at `folder`, seen by this process alone.
// Root may mount one in a mount namespace of its own; anyone else may where
// the kernel lets a user namespace be made.
void MountSmallDisk(ChildReport& report, const std::string& folder, const std::string& size) {
    if (unshare(CLONE_NEWNS) != 0) {
        const uid_t uid = getuid();
        const gid_t gid = getgid();
        if (unshare(CLONE_NEWUSER | CLONE_NEWNS) != 0) Skip(report, "no mount namespace may be made here");
        if (!WriteFile("/proc/self/setgroups", "deny") ||
            !WriteFile("/proc/self/uid_map", "0 " + std::to_string(uid) + " 1") ||
            !WriteFile("/proc/self/gid_map", "0 " + std::to_string(gid) + " 1"))
            Skip(report, "the user namespace cannot map this user");
    }
    // Nothing mounted here may reach the rest of the machine.
    if (mount(nullptr, "/", nullptr, MS_REC | MS_PRIVATE, nullptr) != 0) Skip(report, "mounts cannot be made private");
    if (mount("tmpfs", folder.c_str(), "tmpfs", MS_NOSUID | MS_NODEV, ("size=" + size).c_str()) != 0)
        Skip(report, "a tmpfs cannot be mounted here");
}

// Fills the disk that holds `folder` so that only `free` bytes stay free.
void FillDisk(const std::string& folder, off_t free) {
    const std::string filler = folder + "/filler";
    const int fd = open(filler.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    if (fd < 0) throw std::runtime_error("cannot create the filler");
    const std::string block(4096, 'f');
    off_t size = 0;
    for (ssize_t n; (n = write(fd, block.data(), block.size())) > 0;) size += n;
    if (errno != ENOSPC) throw std::runtime_error(std::string("filling the disk: ") + std::strerror(errno));
    if (size < free || ftruncate(fd, size - free) != 0) throw std::runtime_error("cannot free room on the disk");
    close(fd);
}

// ---- the size limit and the full disk, on every kind of target ----

enum class Fault { FileSizeLimit, DiskFull };
enum class Target { Overwrite, ThroughALink, NewFile };

struct FaultCase {
    const char* name;
    Fault fault;
    Target target;
    bool utf8, bomless;
    std::vector<std::string> messages;
};

void PrintTo(const FaultCase& c, std::ostream* os) { *os << c.name; }

class SaveFaultTest : public FormInTempDir {
protected:
    void SetUp() override {
        FormInTempDir::SetUp();
        FillGrid(form);
    }
};

class SaveStoppedPartWayTest : public SaveFaultTest, public ::testing::WithParamInterface<FaultCase> {};

TEST_P(SaveStoppedPartWayTest, LeavesTheOldFileAndTheEditorAsTheyWere) {
    const FaultCase& c = GetParam();
    const std::string disk = dir / "disk";
    ASSERT_EQ(mkdir(disk.c_str(), 0755), 0);
    ASSERT_EQ(mkdir((dir / "links").c_str(), 0755), 0);
    form.CheckBox2.Checked = c.utf8;
    form.CheckBox3.Checked = c.bomless;

    const ChildResult run = RunInChild([&](ChildReport& report) {
        if (c.fault == Fault::DiskFull) MountSmallDisk(report, disk, "256k");
        // The file the user had, and the path the editor knows it by.
        std::string real = disk + "/t.csv";
        if (c.target == Target::ThroughALink) {
            if (mkdir((disk + "/real").c_str(), 0755) != 0) throw std::runtime_error("mkdir");
            real = disk + "/real/data.csv";
            if (symlink(real.c_str(), (dir / "links/data.csv").c_str()) != 0) throw std::runtime_error("symlink");
            form.FileName = dir / "links/data.csv";
        } else if (c.target == Target::NewFile) {
            form.ExeDir = disk + "/";
            real = disk + "/" + NewName;
        } else {
            form.FileName = real;
        }
        if (c.target != Target::NewFile) {
            if (!WriteFile(real, kOld)) throw std::runtime_error("cannot write the old file");
            MakeCurrentFile(form, form.FileName);
        }

        if (c.fault == Fault::DiskFull) {
            FillDisk(disk, 8192);
        } else {
            // With the signal's default the limit would end the program.
            std::signal(SIGXFSZ, SIG_DFL);
            const rlimit limit{8192, 8192};
            if (setrlimit(RLIMIT_FSIZE, &limit) != 0) throw std::runtime_error("setrlimit");
        }
        report.Put("before", Describe(form));
        if (c.target == Target::NewFile) {
            form.newsave1Click();
            report.Put("current", form.FileName + "|" + form.Caption);
        } else {
            form.Save1Click();
        }
        report.Put("after", Describe(form));
        report.Put("messages", Joined(platform.messages));
        report.Put("old file", PathExists(real) ? ReadBytes(real) : "(none)");
        std::string listing;
        for (const std::string& name : ListDir(ExtractFilePath(real))) listing += name + "\n";
        report.Put("folder", listing);
        report.Put("link", LinkText(dir / "links/data.csv"));
    });

    if (run.exitCode == SkipExit) GTEST_SKIP() << run.values.at("skip");
    ASSERT_EQ(run.exitCode, 0) << (run.values.count("error") ? run.values.at("error") : "");
    EXPECT_EQ(run.values.at("messages"), Joined(AnsiAll(c.messages)));
    EXPECT_EQ(run.values.at("after"), run.values.at("before"));
    // No half-written file is left beside the old one, and no new file at all.
    const bool withFiller = c.fault == Fault::DiskFull && c.target != Target::ThroughALink;
    if (c.target == Target::NewFile) {
        EXPECT_EQ(run.values.at("old file"), "(none)");
        // A new file that was not made leaves no name behind.
        EXPECT_EQ(run.values.at("current"), "|kelvoran");
        EXPECT_EQ(run.values.at("folder"), withFiller ? "filler\n" : "");
    } else {
        EXPECT_EQ(Hex(run.values.at("old file")), Hex(kOld));
        const std::string name = c.target == Target::ThroughALink ? "data.csv" : "t.csv";
        EXPECT_EQ(run.values.at("folder"), (withFiller ? "filler\n" : "") + name + "\n");
    }
    if (c.target == Target::ThroughALink) {
        EXPECT_EQ(run.values.at("link"), disk + "/real/data.csv");
    }
}

// clang-format off
INSTANTIATE_TEST_SUITE_P(
    Faults, SaveStoppedPartWayTest,
    ::testing::Values(
        FaultCase{"SizeLimitOverwriteAnsi", Fault::FileSizeLimit, Target::Overwrite, false, false,
                  {SjisNotice, Because(SaveFailed, TooBig)}},
        FaultCase{"SizeLimitThroughALink", Fault::FileSizeLimit, Target::ThroughALink, true, true,
                  {Because(SaveFailed, TooBig)}},
        FaultCase{"SizeLimitNewFile", Fault::FileSizeLimit, Target::NewFile, true, false,
                  {Because(NotCreated, TooBig)}},
        FaultCase{"DiskFullOverwriteUtf8", Fault::DiskFull, Target::Overwrite, true, false,
                  {Because(SaveFailed, CannotOpen)}},
        FaultCase{"DiskFullThroughALink", Fault::DiskFull, Target::ThroughALink, false, true,
                  {Because(SaveFailed, CannotOpen)}},
        FaultCase{"DiskFullNewFile", Fault::DiskFull, Target::NewFile, false, false,
                  {SjisNotice, Because(NotCreated, CannotOpen)}}),
    [](const auto& info) { return std::string(info.param.name); });
// clang-format on

// ---- the folder taken away, before the save or while it waits ----

// A platform that lets the test act while a message box is open, as a
// user with a file manager beside the editor can.
class InterruptingPlatform : public FakePlatform {
public:
    std::function<void(const AnsiString&)> whileShown;
    void ShowMessage(const AnsiString& text) override {
        FakePlatform::ShowMessage(text);
        if (whileShown) whileShown(text);
    }
};

enum class When { BeforeTheSave, WhileTheNoticeIsOpen };
enum class Change { FolderMovedAway, FolderReplacedByAFile, LinkIntoAMissingFolder };

struct FolderCase {
    const char* name;
    When when;
    Change change;
    std::vector<std::string> messages;
};

void PrintTo(const FolderCase& c, std::ostream* os) { *os << c.name; }

class SaveFolderGoneTest : public ::testing::TestWithParam<FolderCase> {
protected:
    InterruptingPlatform platform;
    TForm1 form{platform};
    TempDir dir;

    void SetUp() override {
        form.FormCreate();
        FillGrid(form);
        // Shift-JIS with the mark asked for: the notice comes after the file
        // is opened and before a byte is written.
        form.CheckBox2.Checked = false;
        form.CheckBox3.Checked = false;
    }
};

TEST_P(SaveFolderGoneTest, FailsAndLeavesEveryFileAsItWas) {
    const FolderCase& c = GetParam();
    const std::string folder = dir / "work";
    ASSERT_EQ(mkdir(folder.c_str(), 0755), 0);
    WriteBytes(folder + "/t.csv", kOld);
    MakeCurrentFile(form, folder + "/t.csv");
    if (c.change == Change::LinkIntoAMissingFolder) {
        ASSERT_EQ(symlink((dir / "gone/t.csv").c_str(), (folder + "/link.csv").c_str()), 0);
        MakeCurrentFile(form, folder + "/link.csv");
    }
    form.Caption = OpenCaption(form.FileName);
    const auto takeAway = [&] {
        if (c.change == Change::LinkIntoAMissingFolder) return;
        ASSERT_EQ(rename(folder.c_str(), (dir / "moved").c_str()), 0);
        if (c.change == Change::FolderReplacedByAFile) WriteBytes(folder, "a file where the folder was");
    };
    if (c.when == When::BeforeTheSave) {
        takeAway();
        // The user is told the file is gone, and saves all the same.
        platform.yesNoAnswers = {true};
    } else {
        platform.whileShown = [&](const AnsiString& text) {
            if (text == Ansi(SjisNotice)) takeAway();
        };
        // Asked again after the notice, the user saves all the same.
        platform.yesNoAnswers = {true, true};
    }
    const std::string before = Describe(form);

    form.Save1Click();

    EXPECT_EQ(platform.messages, AnsiAll(c.messages));
    EXPECT_EQ(Describe(form), before);
    switch (c.change) {
        case Change::LinkIntoAMissingFolder:
            EXPECT_EQ(ListDir(dir.path()), std::vector<std::string>{"work"});
            EXPECT_EQ(ListDir(folder), (std::vector<std::string>{"link.csv", "t.csv"}));
            EXPECT_EQ(LinkText(folder + "/link.csv"), dir / "gone/t.csv");
            EXPECT_EQ(Hex(ReadBytes(folder + "/t.csv")), Hex(kOld));
            break;
        case Change::FolderMovedAway:
        case Change::FolderReplacedByAFile:
            EXPECT_EQ(Hex(ReadBytes(dir / "moved/t.csv")), Hex(kOld));
            // The moved folder holds the old file and nothing else.
            EXPECT_EQ(ListDir(dir / "moved"), std::vector<std::string>{"t.csv"});
            if (c.change == Change::FolderReplacedByAFile) {
                EXPECT_EQ(ReadBytes(folder), "a file where the folder was");
                EXPECT_EQ(ListDir(dir.path()), (std::vector<std::string>{"moved", "work"}));
            } else {
                EXPECT_EQ(ListDir(dir.path()), std::vector<std::string>{"moved"});
            }
            break;
    }
}

INSTANTIATE_TEST_SUITE_P(
    Folders, SaveFolderGoneTest,
    ::testing::Values(
        FolderCase{"MovedAwayBefore", When::BeforeTheSave, Change::FolderMovedAway, {NoFolder}},
        FolderCase{"ReplacedByAFileBefore", When::BeforeTheSave, Change::FolderReplacedByAFile, {NoFolder}},
        FolderCase{"LinkIntoAMissingFolder", When::BeforeTheSave, Change::LinkIntoAMissingFolder, {NoFolder}},
        FolderCase{"MovedAwayDuring",
                   When::WhileTheNoticeIsOpen,
                   Change::FolderMovedAway,
                   {SjisNotice, Because(SaveFailed, NoFolder)}},
        FolderCase{"ReplacedByAFileDuring",
                   When::WhileTheNoticeIsOpen,
                   Change::FolderReplacedByAFile,
                   {SjisNotice, Because(SaveFailed, NoFolder)}}),
    [](const auto& info) { return std::string(info.param.name); });

// The faults above do not stop a save that has room: the same set-up with
// the limit out of reach saves, so the tests fail for the fault alone.
TEST_F(SaveFaultTest, WithoutAFaultTheSameSaveSucceeds) {
    const ChildResult run = RunInChild([&](ChildReport& report) {
        const std::string real = dir / "t.csv";
        if (!WriteFile(real, kOld)) throw std::runtime_error("cannot write the old file");
        MakeCurrentFile(form, real);
        std::signal(SIGXFSZ, SIG_DFL);
        const rlimit limit{1 << 20, 1 << 20};
        if (setrlimit(RLIMIT_FSIZE, &limit) != 0) throw std::runtime_error("setrlimit");
        form.Save1Click();
        report.Put("messages", Joined(platform.messages));
        report.Put("size", std::to_string(ReadBytes(real).size()));
    });
    ASSERT_EQ(run.exitCode, 0);
    EXPECT_EQ(run.values.at("messages"), Joined(AnsiAll({Saved})));
    EXPECT_GT(std::stoul(run.values.at("size")), 3u * 8192) << "the faults above must stop the save part way";
}

// ---- a file the user may write in a folder the user may not write ----

// Makes `folder` unwritable while `file` in it stays writable: by its
// permissions for an ordinary user; for root, whom permissions do not stop,
// by a read-only mount of the folder with the file mounted writable on top,
// in a mount namespace of the child's own.
void CloseFolderButNotFile(ChildReport& report, const std::string& folder, const std::string& file,
                           const std::string& store) {
    if (geteuid() != 0) {
        if (chmod(folder.c_str(), 0555) != 0) throw std::runtime_error("chmod");
        return;
    }
    if (unshare(CLONE_NEWNS) != 0) Skip(report, "no mount namespace may be made here");
    if (mount(nullptr, "/", nullptr, MS_REC | MS_PRIVATE, nullptr) != 0) Skip(report, "mounts cannot be made private");
    if (rename(file.c_str(), store.c_str()) != 0 || !WriteFile(file, "")) throw std::runtime_error("cannot move");
    if (mount(folder.c_str(), folder.c_str(), nullptr, MS_BIND, nullptr) != 0 ||
        mount(nullptr, folder.c_str(), nullptr, MS_REMOUNT | MS_BIND | MS_RDONLY, nullptr) != 0)
        Skip(report, "a read-only bind mount cannot be made here");
    if (mount(store.c_str(), file.c_str(), nullptr, MS_BIND, nullptr) != 0) Skip(report, "a file cannot be bound");
}

// Fails every call of one name with EIO.
class RefusingCalls : public HookedWriterCalls {
public:
    explicit RefusingCalls(std::string refused) : refused_(std::move(refused)) {}

protected:
    bool Allow(const std::string& call) override {
        if (call != refused_) return true;
        errno = EIO;
        return false;
    }

private:
    std::string refused_;
};

struct InPlaceCase {
    const char* name;
    rlim_t sizeLimit;     // 0 for none
    const char* refused;  // a call that always fails, "" for none
    std::vector<std::string> messages;
    bool newBytes;
    bool bigCells = false;  // cells longer than a piece of the file
};

void PrintTo(const InPlaceCase& c, std::ostream* os) { *os << c.name; }

// The file t.csv, in UTF-8 without the mark, in a folder that the child
// process closes around it.
class SaveInClosedFolderTest : public SaveFaultTest {
protected:
    const std::string folder = dir / "closed";
    const std::string file = folder + "/t.csv";

    void SetUp() override {
        SaveFaultTest::SetUp();
        ASSERT_EQ(mkdir(folder.c_str(), 0755), 0);
        WriteBytes(file, kOld);
        form.CheckBox2.Checked = true;
        form.CheckBox3.Checked = true;
    }

    // In the child: closes the folder and makes the file current; skips the
    // test where the folder cannot be closed.
    void CloseAroundTheFile(ChildReport& report) {
        CloseFolderButNotFile(report, folder, file, dir / "store.csv");
        // Moving it there is not another program's change.
        MakeCurrentFile(form, file);
        // The folder really is closed: nothing can be made in it.
        const int probe = open((folder + "/probe").c_str(), O_WRONLY | O_CREAT | O_EXCL, 0600);
        if (probe >= 0) Skip(report, "the folder could not be closed");
    }

    // In the child, once the folder is closed: another program puts a new
    // file (a new inode) at the file's path. An ordinary user's program
    // opens the folder for the moment of a rename; for root the new file is
    // mounted over the path.
    void ReplaceTheFile(const std::string& bytes) {
        if (geteuid() != 0) {
            const std::string made = folder + "/theirs.tmp";
            if (chmod(folder.c_str(), 0755) != 0 || !WriteFile(made, bytes) ||
                rename(made.c_str(), file.c_str()) != 0 || chmod(folder.c_str(), 0555) != 0)
                throw std::runtime_error("cannot replace the file");
            return;
        }
        const std::string theirs = dir / "theirs.csv";
        if (!WriteFile(theirs, bytes) || mount(theirs.c_str(), file.c_str(), nullptr, MS_BIND, nullptr) != 0)
            throw std::runtime_error("cannot replace the file");
    }

    // What the same grid saves as, written the ordinary way: a new file
    // beside the old one, renamed over it, in a folder that is open.
    std::string SavedInAnOpenFolder() {
        const std::string path = dir / "open.csv";
        WriteBytes(path, kOld);
        MakeCurrentFile(form, path);
        platform.messages.clear();
        platform.yesNoAnswers.clear();
        form.Save1Click();
        if (platform.messages != AnsiAll({Saved})) throw std::runtime_error("the reference save failed");
        return ReadBytes(path);
    }
};

// Two saves' bytes alike, or where they first differ: a few megabytes are
// too many to print.
::testing::AssertionResult SameBytes(const std::string& got, const std::string& expected) {
    if (got == expected) return ::testing::AssertionSuccess();
    size_t at = 0;
    while (at < got.size() && at < expected.size() && got[at] == expected[at]) ++at;
    return ::testing::AssertionFailure() << got.size() << " bytes where " << expected.size()
                                         << " were expected; they differ from byte " << at << ": "
                                         << Hex(got.substr(at, 16)) << " for " << Hex(expected.substr(at, 16));
}

// Three cells of about 1.5 MB, each written in pieces; every few bytes say
// where they are, so that a piece lost, repeated or out of place shows.
void PutBigCells(TForm1& f) {
    const int at[][2] = {{1, 0}, {3, 2}, {0, 5}};
    for (const auto& cell : at) {
        std::string text;
        for (int k = 0; text.size() < 1536 * 1024; ++k)
            text += std::to_string(cell[0]) + "/" + std::to_string(cell[1]) + "#" + std::to_string(k) + Tokyo + ";";
        f.StringGrid1.SetCell(cell[0], cell[1], text);
    }
}

class SaveInPlaceTest : public SaveInClosedFolderTest, public ::testing::WithParamInterface<InPlaceCase> {};

TEST_P(SaveInPlaceTest, WritesTheFileItselfOrPutsTheOldBytesBack) {
    const InPlaceCase& c = GetParam();
    if (c.bigCells) PutBigCells(form);
    ASSERT_EQ(chmod(file.c_str(), 0640), 0);
    MakeCurrentFile(form, file);

    const ChildResult run = RunInChild([&](ChildReport& report) {
        CloseAroundTheFile(report);
        if (c.sizeLimit != 0) {
            std::signal(SIGXFSZ, SIG_DFL);
            const rlimit limit{c.sizeLimit, c.sizeLimit};
            if (setrlimit(RLIMIT_FSIZE, &limit) != 0) throw std::runtime_error("setrlimit");
        }
        RefusingCalls calls(c.refused);
        {
            ScopedWriterCalls scoped(calls);
            form.Save1Click();
        }
        report.Put("messages", Joined(platform.messages));
        report.Put("file", ReadBytes(file));
        struct stat st;
        report.Put("mode", stat(file.c_str(), &st) == 0 ? std::to_string(st.st_mode & 07777) : "?");
        std::string listing;
        for (const std::string& name : ListDir(folder)) listing += name + "\n";
        report.Put("folder", listing);
    });
    // An ordinary user's folder was closed by its permissions, which outlive
    // the child; opened again so that the folder can be cleared away.
    chmod(folder.c_str(), 0755);
    if (run.exitCode == SkipExit) GTEST_SKIP() << run.values.at("skip");
    ASSERT_EQ(run.exitCode, 0) << (run.values.count("error") ? run.values.at("error") : "");
    EXPECT_EQ(run.values.at("messages"), Joined(AnsiAll(c.messages)));
    if (c.newBytes) {
        EXPECT_EQ(run.values.at("file").rfind("new 0-0東京", 0), 0u);
        EXPECT_TRUE(SameBytes(run.values.at("file"), SavedInAnOpenFolder()));
    } else {
        EXPECT_EQ(Hex(run.values.at("file")), Hex(kOld));
    }
    EXPECT_EQ(run.values.at("mode"), std::to_string(0640));
    EXPECT_EQ(run.values.at("folder"), "t.csv\n");
}

INSTANTIATE_TEST_SUITE_P(
    Folder, SaveInPlaceTest,
    ::testing::Values(InPlaceCase{"Saves", 0, "", {Saved}, true},
                      InPlaceCase{"SavesABigGrid", 0, "", {Saved}, true, true},
                      InPlaceCase{"SizeLimitHalfWay", 8192, "", {Because(SaveFailed, TooBig)}, false},
                      // Neither the new bytes nor the old could be written: nobody
                      // can tell what the file holds.
                      InPlaceCase{"NoWriteGoesThrough", 0, "pwrite", {Because(Damaged, DiskError)}, false}),
    [](const auto& info) { return std::string(info.param.name); });

// Another program's change made while the save runs, after the file was
// opened to be written.
struct ChangeDuringCase {
    const char* name;
    bool replaced;  // a new file put at the path, or the old one appended to
    std::deque<bool> answers;
    std::vector<std::string> messages;
    bool savedOver;  // the grid's bytes in the file at the path, or the other program's
};

void PrintTo(const ChangeDuringCase& c, std::ostream* os) { *os << c.name; }

class SaveInPlaceChangedDuringTest : public SaveInClosedFolderTest,
                                     public ::testing::WithParamInterface<ChangeDuringCase> {};

// Written in place from memory, the file is still looked at just before its
// first byte is written: the change is asked about; Return keeps it, and Yes
// writes the grid into whatever file is at the path then.
TEST_P(SaveInPlaceChangedDuringTest, IsAskedAboutAndWrittenOverOnlyWithYes) {
    const ChangeDuringCase& c = GetParam();
    const std::string theirs = c.replaced ? "their new file\r\n" : kOld + "theirs\r\n";
    platform.yesNoAnswers = c.answers;
    const ChildResult run = RunInChild([&](ChildReport& report) {
        CloseAroundTheFile(report);
        // The old bytes are read first, to be put back should the write fail.
        struct ChangingCalls : HookedWriterCalls {
            std::function<void()> change;
            bool done = false;
            bool Allow(const std::string& call) override {
                if (done || call != "pread") return true;
                done = true;
                change();
                return true;
            }
        } calls;
        calls.change = [&] {
            if (c.replaced) return ReplaceTheFile(theirs);
            FILE* f = std::fopen(file.c_str(), "ab");
            if (!f || std::fputs("theirs\r\n", f) < 0 || std::fclose(f) != 0) throw std::runtime_error("cannot append");
        };
        {
            ScopedWriterCalls scoped(calls);
            form.Save1Click();
        }
        report.Put("questions", Joined(platform.questions));
        report.Put("messages", Joined(platform.messages));
        report.Put("file", ReadBytes(file));
    });
    chmod(folder.c_str(), 0755);
    if (run.exitCode == SkipExit) GTEST_SKIP() << run.values.at("skip");
    ASSERT_EQ(run.exitCode, 0) << (run.values.count("error") ? run.values.at("error") : "");
    const std::string caption = Ansi(texts::OverwriteCaption) + "|";
    EXPECT_EQ(run.values.at("questions"), Joined({caption + Ansi(Overwrite), caption + Ansi(Changed)}));
    EXPECT_EQ(run.values.at("messages"), Joined(AnsiAll(c.messages)));
    if (c.savedOver) {
        EXPECT_TRUE(SameBytes(run.values.at("file"), SavedInAnOpenFolder()));
    } else {
        EXPECT_EQ(Hex(run.values.at("file")), Hex(theirs));
    }
}

INSTANTIATE_TEST_SUITE_P(Folder, SaveInPlaceChangedDuringTest,
                         ::testing::Values(ChangeDuringCase{"AppendedToAndKeptWithReturn", false, {}, {}, false},
                                           ChangeDuringCase{
                                               "ReplacedAndSavedOverWithYes", true, {true, true}, {Saved}, true}),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
