#include <gtest/gtest.h>

#include <algorithm>
#include <random>
#include <string>
#include <vector>

#include "FileFixtures.h"
#include "FormFixture.h"
#include "base/CellText.h"
#include "base/Encoding.h"
#include "base/UserTexts.h"

// Cells whose text code page 932 cannot hold exactly keep it beside their
// code page bytes: the commands carry it with the cell, the clipboard takes
// it, and a UTF-8 save writes it.

namespace {

const std::string Yen = "\xC2\xA5";                    // ¥, held only as a backslash
const std::string WaveDash = "\xE3\x80\x9C";           // 〜, held only as ～
const std::string Emoji = "\xF0\x9F\x98\x80";          // not in the code page at all
const std::string Tokyo = "\xE6\x9D\xB1\xE4\xBA\xAC";  // 東京, held exactly

// UTF-8 of one code point.
std::string Utf8Of(char32_t cp) {
    std::string out;
    if (cp < 0x80) {
        out += static_cast<char>(cp);
    } else if (cp < 0x800) {
        out += static_cast<char>(0xC0 | (cp >> 6));
        out += static_cast<char>(0x80 | (cp & 0x3F));
    } else if (cp < 0x10000) {
        out += static_cast<char>(0xE0 | (cp >> 12));
        out += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (cp & 0x3F));
    } else {
        out += static_cast<char>(0xF0 | (cp >> 18));
        out += static_cast<char>(0x80 | ((cp >> 12) & 0x3F));
        out += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (cp & 0x3F));
    }
    return out;
}

// The quick test for "comes back exactly" must agree with converting there
// and back, for every character: the code page maps a few one way only, and
// a system whose tables map more would otherwise change them unseen.
TEST(OwnTextTest, ComesBackExactlyAgreesWithTheRoundTripForEveryCharacter) {
    int oneWay = 0;
    for (char32_t cp = 1; cp <= 0x10FFFF; cp += cp < 0x10000 ? 1 : 61) {
        if (cp >= 0xD800 && cp <= 0xDFFF) continue;
        const std::string utf8 = Utf8Of(cp);
        bool replaced = false;
        const AnsiString ansi = Utf8ToAnsi(utf8, &replaced);
        const bool back = AnsiToUtf8(ansi) == utf8;
        ASSERT_EQ(ComesBackExactly(utf8, replaced), back) << "U+" << std::hex << static_cast<unsigned>(cp);
        if (!replaced && !back) ++oneWay;
    }
    EXPECT_EQ(oneWay, 9);
}

TEST(OwnTextTest, ACellKeepsItsOwnTextOnlyWhereTheCodePageChangesIt) {
    const struct {
        std::string utf8;
        bool own;
    } cases[] = {
        {"", false},         {"abc", false},          {Tokyo, false}, {"\\~", false},
        {Yen + "100", true}, {"10" + WaveDash, true}, {Emoji, true},  {"caf\xC3\xA9", true},
        {"\xFF", true},      {"\xE6\x9D", true},      {"?", false},
    };
    for (const auto& c : cases) {
        const CellText cell = CellFromUtf8(c.utf8);
        EXPECT_EQ(cell.ansi, Utf8ToAnsi(c.utf8)) << Hex(c.utf8);
        EXPECT_EQ(cell.own, c.own ? c.utf8 : "") << Hex(c.utf8);
        EXPECT_EQ(CellUtf8(cell), c.own ? c.utf8 : AnsiToUtf8(cell.ansi)) << Hex(c.utf8);
    }
}

class OwnTextCommandsTest : public FormInTempDir {
protected:
    void SetUp() override {
        FormInTempDir::SetUp();
        form.PopupMenu1.PopupComponent = GridComponent;
        form.Button3Click();  // the header released, so that column commands run
        path = dir / "data.csv";
    }

    void Load(const std::string& bytes) {
        WriteBytes(path, bytes);
        form.LoadAsCurrentFile(path);
    }

    void Target(int col, int row) {
        bool canSelect = true;
        form.StringGrid1SelectCell(col, row, canSelect);
        form.StringGrid1.SetCol(col);
        form.StringGrid1.SetRow(row);
        form.StringGrid1Click();
    }

    std::string SaveAndRead() {
        platform.messages.clear();
        form.Save1Click();
        EXPECT_EQ(platform.messages, std::vector<std::string>{Ansi(texts::Saved)});
        return ReadBytes(path);
    }

    std::string path;
};

// The texts move with their cells through the row and column commands, and
// the save writes them where they went.
TEST_F(OwnTextCommandsTest, RowAndColumnCommandsCarryTheTextWithTheCell) {
    Load("a," + Yen + "1\r\n" + Emoji + ",b\r\n");
    Target(0, 0);
    form.gyousonyu1Click();  // 行挿入 above the first row
    Target(0, 1);
    form.retusonyu1Click();  // 列挿入 before the first column
    EXPECT_EQ(Hex(SaveAndRead()), Hex(",,\r\n,a," + Yen + "1\r\n," + Emoji + ",b\r\n"));

    Target(1, 2);
    form.gyoukiritori1Click();  // 行切り取り of the emoji's row
    Target(0, 0);
    form.gyouharituke1Click();  // 行貼り付け over the empty first row
    Target(2, 0);
    form.retukopi1Click();  // 列コピー of the column that holds ¥1 and b
    Target(0, 0);
    form.retuharituke1Click();  // 列貼り付け over the first column
    EXPECT_EQ(Hex(SaveAndRead()), Hex("b," + Emoji + ",b\r\n" + Yen + "1,a," + Yen + "1\r\n"));
}

TEST_F(OwnTextCommandsTest, TheClipboardTakesTheCellsOwnTextAndAPasteKeepsIt) {
    Load(Yen + "100," + Emoji + "\r\nx,y\r\n");
    Target(1, 0);
    form.Copy1Click();
    EXPECT_EQ(platform.clipboard, "?");
    EXPECT_EQ(platform.clipboardOwn, Emoji);

    // 行コピー gives the whole row in UTF-8, the plain cells converted.
    Target(0, 0);
    form.gyoukopi1Click();
    EXPECT_EQ(platform.clipboardOwn, Yen + "100\t" + Emoji);

    // Another program's text with a yen sign and an emoji, a block of two
    // cells, and one held exactly.
    platform.clipboard = Utf8ToAnsi(Yen + "5\t" + Tokyo);
    platform.clipboardOwn = Yen + "5\t" + Tokyo;
    Target(0, 1);
    form.Paste1Click();
    EXPECT_EQ(form.StringGrid1.OwnText(0, 1), Yen + "5");
    EXPECT_EQ(form.StringGrid1.OwnText(1, 1), "");
    EXPECT_EQ(Hex(SaveAndRead()), Hex(Yen + "100," + Emoji + "\r\n" + Yen + "5," + Tokyo + "\r\n"));
}

// A Shift-JIS save cannot hold them: it writes the code page's bytes, as
// before; the cells keep their texts for a UTF-8 save after it.
TEST_F(OwnTextCommandsTest, AShiftJisSaveWritesTheCodePageBytes) {
    Load(Yen + "1," + Emoji + "\r\n");
    form.CheckBox2.Checked = false;
    form.CheckBox3.Checked = true;
    EXPECT_EQ(Hex(SaveAndRead()), Hex("\\1,?\r\n"));
    form.CheckBox2.Checked = true;
    EXPECT_EQ(Hex(SaveAndRead()), Hex(Yen + "1," + Emoji + "\r\n"));
}

// The box follows the file each way, so a UTF-8 file opened after a
// Shift-JIS one is read as UTF-8, and the other way round, whether the file
// is dropped on the strip or chosen in the open dialog.
TEST_F(OwnTextCommandsTest, TheEncodingBoxFollowsEachFileInTurn) {
    const std::string shiftJis = "\x93\x8C\x8B\x9E,x\r\n";  // 東京 in Shift-JIS: not UTF-8
    const std::string utf8 = "\xE3\x81\x94,x\r\n";          // ご in UTF-8: not Shift-JIS
    const auto drop = [&] {
        TMessage message;
        message.Msg = WM_DROPFILES;
        message.DroppedFiles = {path};
        form.ListBoxWndProc(message);
    };
    const auto openDialog = [&] {
        platform.openDialogAnswers = {path};
        form.OPENUTF81Click();
    };
    for (const bool boxFirst : {true, false}) {
        form.CheckBox2.Checked = boxFirst;
        int turn = 0;
        for (const std::string* bytes : {&shiftJis, &utf8, &shiftJis, &utf8}) {
            platform.messages.clear();
            const bool wasTicked = form.CheckBox2.Checked;
            WriteBytes(path, *bytes);
            if (turn++ % 2 == 0)
                drop();
            else
                openDialog();
            ASSERT_EQ(form.FileName, path);
            const bool isUtf8 = bytes == &utf8;
            EXPECT_EQ(form.CheckBox2.Checked, isUtf8);
            EXPECT_EQ(form.StringGrid1.Cell(0, 0), isUtf8 ? "\x82\xB2" : "\x93\x8C\x8B\x9E");
            const auto said = [&](const char* text) {
                return std::find(platform.messages.begin(), platform.messages.end(), Ansi(text)) !=
                       platform.messages.end();
            };
            EXPECT_EQ(said(texts::ReadAsUtf8), !wasTicked && isUtf8);
            EXPECT_EQ(said(texts::ReadAsShiftJis), wasTicked && !isUtf8);
            EXPECT_EQ(Hex(SaveAndRead()), Hex(*bytes));
        }
    }
}

// Any file the grid holds whole, in either encoding and with either box
// state, comes back byte for byte from 上書保存 after any commands that
// write no cell: visits, the header toggled, copies of cells, rows and
// columns, printing. The cases are drawn from a fixed seed, a hundred of
// them, since each ends in a save that waits for the disk.
TEST(OwnTextProperty, CommandsThatWriteNoCellGiveTheFileBack) {
    const std::vector<std::string> pieces = {"a",           "7",    Tokyo,  Yen,        WaveDash, Emoji, "\xE2\x88\x92",
                                             "caf\xC3\xA9", "\xFF", "\x82", "\x93\x8C", " "};
    std::mt19937 random(20240308);
    const auto pick = [&](int low, int high) { return std::uniform_int_distribution<int>(low, high)(random); };
    for (int run = 0; run < 100; ++run) {
        const int cols = pick(1, 4);
        const int rows = pick(1, 5);
        std::string bytes = pick(0, 1) ? "\xEF\xBB\xBF" : "";
        for (int r = 0; r < rows; ++r) {
            for (int c = 0; c < cols; ++c) {
                if (c > 0) bytes += ",";
                for (int k = pick(0, 3); k > 0; --k) bytes += pieces[static_cast<size_t>(pick(0, 11))];
            }
            bytes += "\r\n";
        }
        const bool utf8Box = pick(0, 1) == 1;
        SCOPED_TRACE("file " + Hex(bytes) + (utf8Box ? ", utf8 ticked" : ", utf8 cleared"));

        FakePlatform platform;
        TForm1 form{platform};
        form.FormCreate();
        TempDir dir;
        const std::string path = dir / "any.csv";
        WriteBytes(path, bytes);
        form.CheckBox2.Checked = utf8Box;
        form.LoadAsCurrentFile(path);
        ASSERT_EQ(form.FileName, path);
        ASSERT_FALSE(form.LoadedPartly);

        form.PopupMenu1.PopupComponent = GridComponent;
        std::string done;
        for (int k = pick(0, 10); k > 0; --k) {
            const int col = pick(0, cols);
            const int row = pick(form.StringGrid1.FixedRows(), rows);
            bool canSelect = true;
            form.StringGrid1SelectCell(col, row, canSelect);
            form.StringGrid1.SetCol(col);
            form.StringGrid1.SetRow(row);
            form.StringGrid1Click();
            const int command = pick(0, 5);
            done += " (" + std::to_string(col) + "," + std::to_string(row) + ")#" + std::to_string(command);
            switch (command) {
                case 0:
                    form.Button3Click();
                    break;
                case 1:
                    form.Copy1Click();
                    break;
                case 2:
                    form.gyoukopi1Click();
                    break;
                case 3:
                    form.retukopi1Click();
                    break;
                case 4:
                    form.Print1Click();
                    break;
                default:
                    break;
            }
        }
        form.Save1Click();
        ASSERT_EQ(Hex(ReadBytes(path)), Hex(bytes)) << "after" << done;
    }
}

}  // namespace
