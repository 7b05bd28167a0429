/*
 * Checks how the form turns the first line of a CSV file into a .sch schema beside it, with one
 * numbered entry of width and offset per field. The tests put a file in a temporary folder, call
 * WriteSchemaFile and compare the result byte for byte with expected text, mostly built by the two
 * helpers below; a table of cases pins the width rule and where scanning stops. A source that
 * can't be read or a schema that can't be written must give exactly one message. Several tests
 * fill the form beforehand and compare snapshots, because making a schema must leave the form's
 * state alone.
 */
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <string>
#include <vector>

#include "FakePlatform.h"
#include "FileFixtures.h"
#include "FormFixture.h"
#include "app/Form1.h"
#include "base/FilePaths.h"
#include "base/UserTexts.h"

namespace {

// The part before the field entries. It also stands alone as the whole schema when no field is
// found, as for an empty source file.
std::string Header(const std::string& base) {
    return "[" + base + "]\r\nFILETYPE=VARYING\r\nCHARSET=ascii\r\nDELIMITER=\"\r\nSEPARATOR=,\r\n";
}

// "width@offset" for each field, in order.
std::string Fields(const std::vector<std::string>& fields) {
    // Each entry must contain an '@', which splits it into width and offset. "8@5" in second place
    // becomes "Field2=Field2,CHAR,8,0,5" and CRLF; numbering starts at 1 and the 0 between the two
    // numbers is fixed.
    std::string out;
    for (size_t i = 0; i < fields.size(); ++i) {
        const std::string& f = fields[i];
        const auto at = f.find('@');
        const std::string n = std::to_string(i + 1);
        out += "Field" + n + "=Field" + n + ",CHAR," + f.substr(0, at) + ",0," + f.substr(at + 1) + "\r\n";
    }
    return out;
}

class SchemaTest : public FormInTempDir {};

// A field of n bytes gets width n + n/2 + 2, rounded down, and its offset is the sum of the widths
// before it. "ID" gives 2+1+2=5 at 0, "Name" 4+2+2=8 at 5, "Price" 5+2+2=9 at 5+8=13. The entries
// are spelled out here instead of built with Fields, so a mistake in that helper can't hide one in
// the form.
TEST_F(SchemaTest, ThreeFieldsGetTheirWidthsAndNothingElseChanges) {
    WriteBytes(dir / "items.csv", "ID,Name,Price\r\n1,pen,100\r\n");
    FillWithEarlierWork(form);
    const FormState before = Snapshot(form);

    form.WriteSchemaFile(dir / "items.csv");

    EXPECT_EQ(ReadBytes(dir / "items.sch"), Header("items") +
                                                "Field1=Field1,CHAR,5,0,0\r\n"
                                                "Field2=Field2,CHAR,8,0,5\r\n"
                                                "Field3=Field3,CHAR,9,0,13\r\n");
    EXPECT_EQ(ReadBytes(dir / "items.csv"), "ID,Name,Price\r\n1,pen,100\r\n");
    EXPECT_EQ(Snapshot(form), before);
    EXPECT_TRUE(platform.messages.empty());
}

struct FirstLineCase {
    // Becomes the last part of the test's name, so it must be unique in the table and use letters,
    // digits or underscores.
    std::string name;
    std::string file;
    // Expected entries in the "width@offset" form that Fields takes; an empty list means the
    // schema is the header alone.
    std::vector<std::string> fields;
};

// GoogleTest prints a parameter through this operator; without it a failure would show the raw
// bytes of the struct.
std::ostream& operator<<(std::ostream& out, const FirstLineCase& c) { return out << c.name; }

// The base fixture supplies the form and folder, and WithParamInterface adds GetParam, so
// parameterized and plain tests share one setup.
class SchemaFieldsTest : public SchemaTest, public ::testing::WithParamInterface<FirstLineCase> {};

TEST_P(SchemaFieldsTest, DescribesTheFieldsOfTheFirstLine) {
    WriteBytes(dir / "s.csv", GetParam().file);
    form.WriteSchemaFile(dir / "s.csv");
    EXPECT_EQ(ReadBytes(dir / "s.sch"), Header("s") + Fields(GetParam().fields));
}

// A comma or a CR closes a field, and an LF ends the scan. So "Price" before a bare LF is left
// out, while a lone CRLF yields one empty field of width 2. Widths count bytes, not characters:
// the same two kanji are 4 bytes in Shift-JIS (4+2+2=8) but 6 in UTF-8 (6+3+2=11). In the two long
// cases the comma is byte 9999, which closes a field of 9998+4999+2=14999, or byte 10000, which is
// past the scan and leaves no field.
INSTANTIATE_TEST_SUITE_P(
    Cases, SchemaFieldsTest,
    ::testing::Values(FirstLineCase{"LfAloneLeavesTheLastFieldOut", "ID,Name,Price\n", {"5@0", "8@5"}},
                      FirstLineCase{"WidthGrowsByHalfTheBytesTruncated",
                                    ",a,ab,abc,abcd,abcde,abcdef,abcdefghij\r\n",
                                    {"2@0", "3@2", "5@5", "6@10", "8@16", "9@24", "11@33", "17@44"}},
                      FirstLineCase{"TwoCommas", ",,\r\n", {"2@0", "2@2", "2@4"}},
                      FirstLineCase{"MarkCountsInTheFirstField",
                                    "\xEF\xBB\xBF"
                                    "ID,x\r\n",
                                    {"9@0", "3@9"}},
                      FirstLineCase{"TwoKanjiInShiftJis", "\x93\x8C\x8B\x9E\r\n", {"8@0"}},
                      FirstLineCase{"TwoKanjiInUtf8", "\xE6\x9D\xB1\xE4\xBA\xAC\r\n", {"11@0"}},
                      FirstLineCase{"QuotesDoNotProtectCommas", "\"a,b\"\r\n", {"5@0", "5@5"}},
                      FirstLineCase{"CrInsideTheLineEndsAField", "ab\rcd\r\n", {"5@0", "5@5"}},
                      FirstLineCase{"OnlyTheFirstLineCounts", "a\r\nb,c,d\r\n", {"3@0"}},
                      FirstLineCase{"LineEndAlone", "\r\n", {"2@0"}}, FirstLineCase{"NoLineEndNoField", "abc", {}},
                      FirstLineCase{"EmptyFile", "", {}},
                      FirstLineCase{"Only9999BytesAreScanned", std::string(9998, 'a') + ",b,\r\n", {"14999@0"}},
                      FirstLineCase{"CommaAtByte10000IsNotScanned", std::string(9999, 'a') + ",b,\r\n", {}}),
    [](const auto& info) { return info.param.name; });

// Just the last extension is replaced, and a name without one gets .sch appended. The longer old
// content would leave a tail behind if the file were overwritten without being truncated. "x,\r\n"
// holds two fields: "x" with width 3 and an empty one, closed by the CR, with width 2 at offset 3.
TEST_F(SchemaTest, SchemaIsNamedAfterTheFileAndReplacesAnOldOne) {
    const struct {
        std::string csv, sch, base;
    } cases[] = {{"a.b.csv", "a.b.sch", "a.b"}, {".csv", ".sch", ""}, {"noext", "noext.sch", "noext"}};
    for (const auto& c : cases) {
        WriteBytes(dir / c.csv, "x,\r\n");
        WriteBytes(dir / c.sch, "an old schema that is longer than the new one");
        form.WriteSchemaFile(dir / c.csv);
        EXPECT_EQ(ReadBytes(dir / c.sch), Header(c.base) + Fields({"3@0", "2@3"})) << c.csv;
    }
}

TEST_F(SchemaTest, ReadsTheChosenFileWhereverTheCurrentDirectoryIs) {
    // Restores the working directory when the test body ends, which comes before the fixture
    // removes the temporary folder.
    CurrentDirGuard keepCwd;
    ASSERT_EQ(mkdir((dir / "chosen").c_str(), 0755), 0);
    ASSERT_EQ(mkdir((dir / "elsewhere").c_str(), 0755), 0);
    WriteBytes(dir / "chosen/items.csv", "ID,Name\r\n");
    // A file of the same name in the current directory must not be read.
    WriteBytes(dir / "elsewhere/items.csv", "LONGERNAME\r\n");
    ASSERT_EQ(chdir((dir / "elsewhere").c_str()), 0);

    form.WriteSchemaFile(dir / "chosen/items.csv");

    EXPECT_EQ(ReadBytes(dir / "chosen/items.sch"), Header("items") + Fields({"5@0", "8@5"}));
    // The schema belongs beside its source; one written relative to the current directory would
    // show up in this listing.
    EXPECT_EQ(ListDir(dir / "elsewhere"), std::vector<std::string>{"items.csv"});
}

// The table name is a text of the schema like any other, in Shift-JIS,
// whatever the file system's UTF-8 name.
TEST_F(SchemaTest, TableNameIsWrittenInShiftJis) {
    WriteBytes(dir / "東京.csv", "x,\r\n");
    form.WriteSchemaFile(dir / "東京.csv");
    EXPECT_EQ(ReadBytes(dir / "東京.sch"), Header("\x93\x8C\x8B\x9E") + Fields({"3@0", "2@3"}));
}

TEST_F(SchemaTest, UnreadableSourceGetsNoSchema) {
    ASSERT_EQ(mkdir((dir / "folder.csv").c_str(), 0755), 0);
    // Opening a FIFO for reading normally waits for a writer, and none exists here, so a plain
    // open would hang the test.
    ASSERT_EQ(mkfifo((dir / "pipe.csv").c_str(), 0600), 0);
    // Neither a folder nor a named pipe is read, and the pipe does not block.
    std::vector<std::string> sources = {dir / "folder.csv", dir / "pipe.csv"};
    // Root can read a file whatever its mode bits say, so the closed file proves something only
    // for other users.
    if (geteuid() != 0) {
        WriteBytes(dir / "closed.csv", "a,b\r\n");
        ASSERT_EQ(chmod((dir / "closed.csv").c_str(), 0), 0);
        sources.push_back(dir / "closed.csv");
    }
    FillWithEarlierWork(form);
    const FormState before = Snapshot(form);
    for (const std::string& source : sources) {
        // Messages pile up over the loop, so they are cleared to check that every source gives
        // exactly one.
        platform.messages.clear();
        form.WriteSchemaFile(source);
        EXPECT_EQ(platform.messages, std::vector<std::string>{Ansi(texts::CannotRead)}) << source;
    }
    EXPECT_FALSE(PathExists(dir / "folder.sch"));
    EXPECT_FALSE(PathExists(dir / "closed.sch"));
    EXPECT_FALSE(PathExists(dir / "pipe.sch"));
    EXPECT_EQ(Snapshot(form), before);
}

TEST_F(SchemaTest, SchemaThatCannotBeWrittenIsReported) {
    WriteBytes(dir / "items.csv", "ID\r\n");
    // A folder already sitting at the schema's path makes opening it for writing fail, even for
    // root, so the test needs no permission bits.
    ASSERT_EQ(mkdir((dir / "items.sch").c_str(), 0755), 0);
    FillWithEarlierWork(form);
    const FormState before = Snapshot(form);
    form.WriteSchemaFile(dir / "items.csv");
    EXPECT_EQ(platform.messages, std::vector<std::string>{Ansi(texts::FilesMaxOrDiskFull)});
    EXPECT_TRUE(ListDir(dir / "items.sch").empty());
    EXPECT_EQ(Snapshot(form), before);
}

// With CheckBox1 checked, the click handler must return before it changes state, reports anything
// or leaves a dialog filter on the platform.
TEST_F(SchemaTest, HiddenOpenItemDoesNothing) {
    form.CheckBox1.Checked = true;
    FillWithEarlierWork(form);
    const FormState before = Snapshot(form);
    form.Open1Click();
    EXPECT_EQ(Snapshot(form), before);
    EXPECT_TRUE(platform.messages.empty());
    EXPECT_TRUE(platform.lastOpenDialogFilter.empty());
}

}  // namespace
