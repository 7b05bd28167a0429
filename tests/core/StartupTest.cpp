/*
 * Checks the two ways a file reaches the form from outside: as a program argument when the form is
 * first shown, and as a path dropped on the list box. The startup tests lay out separate program
 * and start folders, set the fake platform's arguments, then call FormShow and look at the paths,
 * caption, grid and current directory it leaves. The drop tests send messages straight to
 * ListBoxWndProc, with a recording handler standing behind it. FormCreate has to run before either
 * path is used.
 */
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <string>
#include <vector>

#include "FakePlatform.h"
#include "FileFixtures.h"
#include "app/Form1.h"
#include "base/FilePaths.h"
#include "base/UserTexts.h"

namespace {

// The exact text expected in OpenDialogFilter after the first showing.
const char* const Filter = "Csv files (*.csv)|*.CSV|Text files (*.txt)|*.TXT|All files (*.*)|*.*";

// The program lives in <dir>/bin; the test starts it from <dir>/start.
class StartupTest : public ::testing::Test {
protected:
    TempDir dir;
    CurrentDirGuard keepCwd;  // put back before the folder goes
    FakePlatform platform;
    // Declared after the platform because it is built on it; members are destroyed in reverse
    // order, so the form goes first.
    TForm1 form{platform};

    void SetUp() override {
        form.FormCreate();
        ASSERT_EQ(mkdir((dir / "bin").c_str(), 0755), 0);
        ASSERT_EQ(mkdir((dir / "start").c_str(), 0755), 0);
        ASSERT_EQ(chdir((dir / "start").c_str()), 0);
        // The first argument is the program's own path, from which the form derives ExePath and
        // ExeDir. Tests append the user's arguments after it.
        platform.arguments = {dir / "bin/kelvoran"};
        // Stands for a file whose cells show which file was read.
        WriteBytes(dir / "start/data.csv", "\xE6\x9D\xB1\xE4\xBA\xAC,from start\r\n");
        WriteBytes(dir / "bin/data.csv", "from,bin\r\n");
    }
};

// ExeDir keeps its trailing slash, while the current directory and the dialog's initial folder are
// the same path without one.
TEST_F(StartupTest, WithoutArgumentsMovesToTheProgramsFolderAndLoadsNothing) {
    form.FormShow();
    EXPECT_EQ(form.ShownOnce, 1);
    EXPECT_EQ(form.ExePath, dir / "bin/kelvoran");
    EXPECT_EQ(form.ExeDir, dir / "bin/");
    EXPECT_EQ(GetCurrentDir(), dir / "bin");
    EXPECT_EQ(form.OpenDialogInitialDir, dir / "bin");
    EXPECT_EQ(form.OpenDialogFilter, Filter);
    EXPECT_EQ(form.Caption, "kelvoran");
    EXPECT_EQ(form.FileName, "");
    EXPECT_EQ(form.DataRows, 0);
    EXPECT_TRUE(platform.messages.empty());
}

// The file has no byte order mark, which is reported but does not stop the load. Cells hold
// Shift-JIS, so the six UTF-8 bytes arrive as four. Cell takes the column first: (1, 0) is the
// second field of the first row.
TEST_F(StartupTest, OneArgumentIsLoadedAsUtf8) {
    platform.arguments.push_back(dir / "start/data.csv");
    form.FormShow();
    EXPECT_EQ(form.ArgPath, dir / "start/data.csv");
    EXPECT_EQ(form.FileName, dir / "start/data.csv");
    EXPECT_EQ(form.Caption, OpenCaption(dir / "start/data.csv"));
    EXPECT_EQ(form.StringGrid1.Cell(0, 0), "\x93\x8C\x8B\x9E");
    EXPECT_EQ(form.StringGrid1.Cell(1, 0), "from start");
    EXPECT_EQ(platform.messages, std::vector<std::string>{Ansi(texts::FileHasNoMark)});
}

// The name has to be resolved before the form moves to the program's folder; afterwards
// "./data.csv" would mean the file in bin, whose second cell is "bin". ArgPath keeps the argument
// as typed, while FileName holds the absolute path.
TEST_F(StartupTest, RelativeArgumentIsTakenFromTheStartFolder) {
    platform.arguments.push_back("./data.csv");
    form.FormShow();
    EXPECT_EQ(form.ArgPath, "./data.csv");
    EXPECT_EQ(form.FileName, dir / "start/data.csv");
    EXPECT_EQ(form.Caption, OpenCaption(dir / "start/data.csv"));
    EXPECT_EQ(form.StringGrid1.Cell(1, 0), "from start");
    // The program's folder is current all the same.
    EXPECT_EQ(GetCurrentDir(), dir / "bin");
}

// A start folder removed while the program starts (perhaps made again under
// the same name) can no longer be named; a relative name is then looked up
// nowhere, least of all from the program's folder, where ../data.csv is a
// file too. An absolute name still loads.
TEST_F(StartupTest, RelativeArgumentFromAStartFolderThatIsGoneLoadsNothing) {
    WriteBytes(dir / "data.csv", "beside,bin\r\n");
    const std::string gone = dir / "start/gone";
    for (const bool madeAgain : {false, true}) {
        SCOPED_TRACE(madeAgain ? "made again" : "removed");
        // Leaves the process inside a deleted folder. When madeAgain is set, a new folder takes
        // the old name, but the process still sits in the deleted one, so the matching path proves
        // nothing.
        const auto startFromAFolderThatIsGone = [&] {
            // The result is ignored because the folder exists here only when an earlier call made
            // it again.
            rmdir(gone.c_str());
            ASSERT_EQ(mkdir(gone.c_str(), 0755), 0);
            ASSERT_EQ(chdir(gone.c_str()), 0);
            ASSERT_EQ(rmdir(gone.c_str()), 0);
            if (madeAgain) {
                ASSERT_EQ(mkdir(gone.c_str(), 0755), 0);
            }
        };
        // FormShow does its work once per form, so each simulated start needs a form and platform
        // of its own instead of the fixture's.
        const auto show = [&](const std::string& argument, FakePlatform& p, TForm1& f) {
            p.arguments = {dir / "bin/kelvoran", argument};
            f.FormCreate();
            f.FormShow();
        };

        startFromAFolderThatIsGone();
        // Names in all the folders involved, compared before and after to show that the refused
        // argument creates no file anywhere.
        const auto everyName = [&] {
            return std::vector{ListDir(dir.path()), ListDir(dir / "bin"), ListDir(dir / "start"), ListDir(gone)};
        };
        const auto before = everyName();
        FakePlatform relativePlatform;
        TForm1 relative{relativePlatform};
        show("../data.csv", relativePlatform, relative);
        EXPECT_EQ(relativePlatform.messages, std::vector<std::string>{Ansi(texts::FileNotFound)});
        EXPECT_EQ(relative.FileName, "");
        EXPECT_EQ(relative.Caption, "kelvoran");
        EXPECT_EQ(relative.StringGrid1.Cell(0, 0), "");
        EXPECT_EQ(relative.StringGrid1.Cell(1, 0), "");
        EXPECT_EQ(everyName(), before);

        // Set up afresh, because the previous showing may have changed the current directory.
        startFromAFolderThatIsGone();
        FakePlatform absolutePlatform;
        TForm1 absolute{absolutePlatform};
        show(dir / "start/data.csv", absolutePlatform, absolute);
        EXPECT_EQ(absolute.FileName, dir / "start/data.csv");
        EXPECT_EQ(absolute.StringGrid1.Cell(1, 0), "from start");
    }
}

// A file is loaded only when it is the single argument. With two, neither is taken and ArgPath
// stays empty, but the program's folder is still worked out.
TEST_F(StartupTest, TwoArgumentsLoadNothing) {
    platform.arguments.push_back(dir / "start/data.csv");
    platform.arguments.push_back(dir / "bin/data.csv");
    form.FormShow();
    EXPECT_EQ(form.FileName, "");
    EXPECT_EQ(form.ArgPath, "");
    EXPECT_EQ(form.Caption, "kelvoran");
    EXPECT_EQ(form.StringGrid1.Cell(0, 0), "");
    EXPECT_EQ(form.ExeDir, dir / "bin/");
}

// An absolute path to a file that does not exist yet is accepted as the current name with an empty
// grid and no message, unlike the relative name above that could not be resolved.
TEST_F(StartupTest, MissingArgumentFileBecomesCurrentSilently) {
    platform.arguments.push_back(dir / "start/new.csv");
    form.FormShow();
    EXPECT_EQ(form.FileName, dir / "start/new.csv");
    EXPECT_EQ(form.Caption, OpenCaption(dir / "start/new.csv"));
    EXPECT_EQ(form.DataRows, 0);
    EXPECT_TRUE(platform.messages.empty());
}

TEST_F(StartupTest, LaterShowingsDoNothing) {
    form.FormShow();
    // Moving back and swapping the arguments makes a second run visible: it would change the
    // directory, turn ExePath into start/other and load data.csv.
    ASSERT_EQ(chdir((dir / "start").c_str()), 0);
    platform.arguments = {dir / "start/other", dir / "start/data.csv"};
    form.FormShow();
    EXPECT_EQ(GetCurrentDir(), dir / "start");
    EXPECT_EQ(form.ExePath, dir / "bin/kelvoran");
    EXPECT_EQ(form.FileName, "");
    EXPECT_EQ(form.StringGrid1.Cell(0, 0), "");
}

TEST_F(StartupTest, LongPathsAreKeptWhole) {
    // Far beyond the 260 bytes of a drop path and the 500 of an argument.
    std::string folder = dir.path();
    // Six folder names of 100 bytes plus a slash add 606 bytes, and "/data.csv" 9 more, so the
    // path exceeds 600 whatever the temporary folder is called. Each single name stays below the
    // usual limit of 255 bytes.
    for (int i = 0; i < 6; ++i) {
        folder += "/" + std::string(100, static_cast<char>('a' + i));
        ASSERT_EQ(mkdir(folder.c_str(), 0755), 0);
    }
    const std::string path = folder + "/data.csv";
    ASSERT_GT(path.size(), 600u);
    WriteBytes(path, "deep\r\n");
    platform.arguments.push_back(path);

    form.FormShow();
    EXPECT_EQ(form.FileName, path);
    EXPECT_EQ(form.Caption, OpenCaption(path));
    EXPECT_EQ(form.StringGrid1.Cell(0, 0), "deep");

    // Emptied so that "deep" can come back only through the drop, not from the load at startup.
    form.StringGrid1.SetCell(0, 0, "");
    TMessage drop{WM_DROPFILES, {path}, 0};
    form.ListBoxWndProc(drop);
    EXPECT_EQ(form.DropPath, path);
    EXPECT_EQ(form.StringGrid1.Cell(0, 0), "deep");
}

// ---- the drop strip ----

class DropTest : public ::testing::Test {
protected:
    FakePlatform platform;
    TForm1 form{platform};
    TempDir dir;
    // Numbers of the messages that reached the earlier handler, in order.
    std::vector<unsigned> passedOn;

    void SetUp() override {
        form.FormCreate();
        // Stands in for the list box's previous handler. The result 77 lets a test tell a
        // forwarded message from one the form answered itself.
        form.OldListWndProc = [this](TMessage& m) {
            passedOn.push_back(m.Msg);
            m.Result = 77;
        };
        form.CheckBox3.Checked = true;
    }

    TMessage Drop(std::vector<std::string> paths) {
        // Result starts at -1, so a 0 afterwards shows that the handler set it.
        TMessage m{WM_DROPFILES, std::move(paths), -1};
        form.ListBoxWndProc(m);
        return m;
    }
};

// The remaining paths of a drop are ignored. The message is answered with 0 and not passed on to
// the earlier handler.
TEST_F(DropTest, FirstOfSeveralFilesIsLoaded) {
    WriteBytes(dir / "1.csv", "one\r\n");
    WriteBytes(dir / "2.csv", "two\r\n");
    WriteBytes(dir / "3.csv", "three\r\n");
    const TMessage m = Drop({dir / "1.csv", dir / "2.csv", dir / "3.csv"});
    EXPECT_EQ(m.Result, 0);
    EXPECT_EQ(platform.broughtToFront, 1);
    EXPECT_EQ(form.DropPath, dir / "1.csv");
    EXPECT_EQ(form.FileName, dir / "1.csv");
    EXPECT_EQ(form.Caption, OpenCaption(dir / "1.csv"));
    EXPECT_EQ(form.StringGrid1.Cell(0, 0), "one");
    EXPECT_EQ(form.DataRows, 1);
    EXPECT_TRUE(passedOn.empty());
}

// The box is consulted at each drop. Unchecked, the bytes go into the cell as they are; checked,
// they are read as UTF-8 and converted to Shift-JIS, so six bytes become four.
TEST_F(DropTest, ReadsInTheEncodingOfTheUtf8Box) {
    WriteBytes(dir / "u.csv", "\xE6\x9D\xB1\xE4\xBA\xAC\r\n");
    form.CheckBox2.Checked = false;
    Drop({dir / "u.csv"});
    EXPECT_EQ(form.StringGrid1.Cell(0, 0), "\xE6\x9D\xB1\xE4\xBA\xAC");
    form.CheckBox2.Checked = true;
    Drop({dir / "u.csv"});
    EXPECT_EQ(form.StringGrid1.Cell(0, 0), "\x93\x8C\x8B\x9E");
}

// A refused path does not become current (a fixed fault: an overwrite
// could then replace it with the grid).
TEST_F(DropTest, FixedFaultFolderDroppedIsReportedAndOnlyTheDropPathChanges) {
    ASSERT_EQ(mkdir((dir / "folder").c_str(), 0755), 0);
    FillWithEarlierWork(form);
    // Only the name matters here; no such file is created.
    form.FileName = dir / "earlier.csv";
    form.Caption = OpenCaption(form.FileName);
    const FormState before = Snapshot(form);
    Drop({dir / "folder"});
    EXPECT_EQ(platform.messages, std::vector<std::string>{Ansi(texts::CannotRead)});
    EXPECT_EQ(form.DropPath, dir / "folder");
    // The drop path is recorded even for a refused folder. Putting the old value back lets one
    // comparison cover the rest of the state.
    form.DropPath = before.dropPath;
    EXPECT_EQ(Snapshot(form), before);
}

TEST_F(DropTest, OtherMessagesGoToTheStripsOwnHandling) {
    TMessage paint{0x000F, {}, 0};
    form.ListBoxWndProc(paint);
    EXPECT_EQ(passedOn, std::vector<unsigned>{0x000F});
    // The earlier handler's result must reach the sender unchanged.
    EXPECT_EQ(paint.Result, 77);
    EXPECT_EQ(form.Caption, "kelvoran");
    // Without an earlier handler the message is simply not handled.
    form.OldListWndProc = nullptr;
    TMessage click{0x0201, {}, 0};
    form.ListBoxWndProc(click);
    EXPECT_EQ(platform.broughtToFront, 0);
}

}  // namespace
