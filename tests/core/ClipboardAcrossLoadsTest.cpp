#include <gtest/gtest.h>
#include <sys/stat.h>

#include <functional>
#include <string>
#include <vector>

#include "FakePlatform.h"
#include "FileFixtures.h"
#include "FormFixture.h"
#include "GridTestSupport.h"
#include "app/Form1.h"

// The row and column clipboards hold a part of the file they were copied
// from. A load of another file empties them, so that a paste then says there
// is nothing to paste instead of writing the old file's texts, or empty ones,
// over the new file; a load that did not happen (refused, stopped) leaves
// them as they were, with the grid.

namespace {

using gridtest::ClickCell;
using gridtest::ReadRows;

const std::string kFirst = "h1,h2,h3\r\na,b,c\r\nd,e,f\r\n";
const std::string kSecond = "p,q,r\r\ns,t,u\r\nv,w,x\r\n";
const std::vector<std::string> kSecondRows = {"p|q|r", "s|t|u", "v|w|x"};

struct ClipCase {
    const char* name;
    void (TForm1::*copy)();
    void (TForm1::*paste)();
    bool column;
    const char* nothingCopied;
};

void PrintTo(const ClipCase& c, std::ostream* os) { *os << c.name; }

enum class LoadKind { Read, Refused, Stopped };

struct LoadCase {
    const char* name;
    LoadKind kind;
};

void PrintTo(const LoadCase& c, std::ostream* os) { *os << c.name; }

class ClipboardAcrossLoadsTest : public FormInTempDir,
                                 public ::testing::WithParamInterface<std::tuple<ClipCase, LoadCase>> {
protected:
    void SetUp() override {
        FormInTempDir::SetUp();
        WriteBytes(dir / "first.csv", kFirst);
        WriteBytes(dir / "second.csv", kSecond);
        ASSERT_EQ(mkdir((dir / "folder.csv").c_str(), 0755), 0);
        form.LoadAsCurrentFile(dir / "first.csv");
        // Column commands work only on a released header.
        form.Button3Click();
        ASSERT_EQ(form.StringGrid1.FixedRows(), 0);
        form.PopupMenu1.PopupComponent = GridComponent;
    }

    void LoadNext(LoadKind kind) {
        switch (kind) {
            case LoadKind::Read:
                form.LoadAsCurrentFile(dir / "second.csv");
                break;
            case LoadKind::Refused:
                form.LoadAsCurrentFile(dir / "folder.csv");
                break;
            case LoadKind::Stopped:
                // 中止 at the load's first step.
                platform.stopAtStep = static_cast<long>(platform.progressSteps.size());
                form.LoadAsCurrentFile(dir / "second.csv");
                platform.stopAtStep = -1;
                break;
        }
    }
};

TEST_P(ClipboardAcrossLoadsTest, PasteAfterALoadPastesOnlyWhatTheGridStillCameFrom) {
    const auto& [clip, load] = GetParam();
    // Column 1 or row 1 of the first file: h2, b, e or a, b, c.
    ClickCell(form, 1, 1);
    (form.*clip.copy)();
    ASSERT_EQ(clip.column ? form.ColClipValid : form.RowClipValid, 1);

    LoadNext(load.kind);
    platform.messages.clear();
    ClickCell(form, 2, 2);
    (form.*clip.paste)();

    if (load.kind == LoadKind::Read) {
        EXPECT_EQ(platform.messages, std::vector<std::string>{Ansi(clip.nothingCopied)});
        EXPECT_EQ(ReadRows(form, 3, 3), kSecondRows);
        EXPECT_EQ(form.DataCols, 3);
        EXPECT_EQ(form.DataRows, 3);
        return;
    }
    // The first file is still in the grid, and so is what was copied from it.
    EXPECT_EQ(platform.messages, std::vector<std::string>{});
    if (clip.column) {
        for (int r = 0; r < 3; ++r)
            EXPECT_EQ(form.StringGrid1.Cell(2, r), std::vector<std::string>({"h2", "b", "e"})[r]) << "row " << r;
    } else {
        for (int c = 0; c < 3; ++c)
            EXPECT_EQ(form.StringGrid1.Cell(c, 2), std::vector<std::string>({"a", "b", "c"})[c]) << "column " << c;
    }
}

// The words the user reads, as they stand here and nowhere else in the
// tests: each says which of the two clipboards holds nothing.
const char* const kNoColumn = "列のクリップデータがありません";
const char* const kNoRow = "行のクリップデータがありません";

INSTANTIATE_TEST_SUITE_P(
    Sequences, ClipboardAcrossLoadsTest,
    ::testing::Combine(
        ::testing::Values(
            ClipCase{"ColumnCopy", &TForm1::retukopi1Click, &TForm1::retuharituke1Click, true, kNoColumn},
            ClipCase{"ColumnCut", &TForm1::retukiritori1Click, &TForm1::retuharituke1Click, true, kNoColumn},
            ClipCase{"ColumnNumbering", &TForm1::returenban1Click, &TForm1::retuharituke1Click, true, kNoColumn},
            ClipCase{"RowCopy", &TForm1::gyoukopi1Click, &TForm1::gyouharituke1Click, false, kNoRow},
            ClipCase{"RowCut", &TForm1::gyoukiritori1Click, &TForm1::gyouharituke1Click, false, kNoRow}),
        ::testing::Values(LoadCase{"OtherFileLoaded", LoadKind::Read}, LoadCase{"LoadRefused", LoadKind::Refused},
                          LoadCase{"LoadStopped", LoadKind::Stopped})),
    [](const auto& info) { return std::string(std::get<0>(info.param).name) + "_" + std::get<1>(info.param).name; });

}  // namespace
