#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <fstream>
#include <optional>
#include <random>
#include <set>
#include <stdexcept>
#include <string>
#include <vector>

#include "FakePlatform.h"
#include "FileFixtures.h"
#include "FormFixture.h"
#include "GridTestSupport.h"
#include "app/Form1.h"
#include "base/UserTexts.h"
#include "csv/CsvReader.h"
#include "edit/ClipboardText.h"

// Inputs nobody would write by hand: huge, binary or empty of any text. Each
// must be loaded within the limits or refused with a message, and must cost
// no more than the limits allow: the loader never reads past what it keeps.

namespace {

constexpr std::size_t MiB = std::size_t{1} << 20;

const char* const TooLarge = texts::TooLargeToLoad;
const char* const RowLimit = texts::RowsCut;
const char* const ColLimit = texts::ColumnsCut;

// Bytes this process has asked the kernel to read so far; nothing where
// the kernel keeps no count.
std::optional<std::uint64_t> BytesReadSoFar() {
    std::ifstream io("/proc/self/io");
    std::string key;
    std::uint64_t value = 0;
    while (io >> key >> value)
        if (key == "rchar:") return value;
    return std::nullopt;
}

// A big file written a piece at a time, so the test never holds it whole.
class BigFile {
public:
    explicit BigFile(const std::string& path) : file_(std::fopen(path.c_str(), "wb")) {
        if (!file_) throw std::runtime_error("cannot create " + path);
        std::setvbuf(file_, nullptr, _IOFBF, MiB);
    }
    ~BigFile() {
        if (file_) std::fclose(file_);
    }
    BigFile(const BigFile&) = delete;
    BigFile& operator=(const BigFile&) = delete;

    void Append(const std::string& bytes) {
        if (std::fwrite(bytes.data(), 1, bytes.size(), file_) != bytes.size()) throw std::runtime_error("write");
        size_ += bytes.size();
    }
    // `piece` over and over until the file holds `total` bytes; the last
    // copy is cut short to land on it exactly.
    void FillTo(std::size_t total, const std::string& piece) {
        std::string block;
        while (block.size() < MiB) block += piece;
        while (size_ < total) Append(block.substr(0, std::min(block.size(), total - size_)));
    }
    void Close() {
        if (std::fclose(file_) != 0) throw std::runtime_error("close");
        file_ = nullptr;
    }
    std::size_t size() const { return size_; }

private:
    std::FILE* file_;
    std::size_t size_ = 0;
};

class HostileInputTest : public FormInTempDir {
protected:
    void SetUp() override {
        FormInTempDir::SetUp();
        // The box already matches a file without the mark, so only the
        // messages about the file's size and text are said.
        form.CheckBox3.Checked = true;
    }

    // Loads the file and tells how many bytes the load read, when the
    // kernel counts them.
    LoadResult LoadCounting(const std::string& path, int utf8, std::optional<std::uint64_t>& bytesRead) {
        const auto before = BytesReadSoFar();
        const LoadResult result = form.LoadCsv(path, utf8 == 1 ? FileEncoding::Utf8 : FileEncoding::ShiftJis);
        const auto after = BytesReadSoFar();
        bytesRead = (before && after) ? std::optional<std::uint64_t>(*after - *before) : std::nullopt;
        return result;
    }

    // What every load leaves, whatever the file held.
    void ExpectExtentInvariants() {
        EXPECT_GE(form.DataCols, 0);
        EXPECT_LE(form.DataCols, GridCols);
        EXPECT_GE(form.DataRows, 0);
        EXPECT_LE(form.DataRows, GridRows);
        EXPECT_GE(form.CurCol, 0);
        EXPECT_LT(form.CurCol, GridCols);
        EXPECT_GE(form.CurRow, 0);
        EXPECT_LT(form.CurRow, GridRows);
        for (int r = 0; r < GridRows; ++r)
            for (int c = 0; c < GridCols; ++c) {
                const std::string& cell = form.StringGrid1.Cell(c, r);
                // A NUL ends a line's text, so no cell can hold one.
                ASSERT_EQ(cell.find('\0'), std::string::npos) << "cell " << c << "," << r;
                if (r >= form.DataRows || c >= form.DataCols) {
                    ASSERT_EQ(cell, "") << "cell " << c << "," << r << " lies outside the extent";
                }
            }
    }
};

// Where the kernel counts, a load read no more than `limit` bytes.
void ExpectReadAtMost(const std::optional<std::uint64_t>& bytesRead, std::uint64_t limit) {
    if (bytesRead) {
        EXPECT_LE(*bytesRead, limit) << "bytes read";
    }
}

TEST_F(HostileInputTest, OneLineOf200MegabytesIsRefusedWithoutReadingItWhole) {
    const std::string path = dir / "one-line.csv";
    BigFile file(path);
    file.Append("\xEF\xBB\xBFhead,");
    file.FillTo(200 * MiB - 2, "field,\"quoted, text\",");
    file.Append("\r\n");
    file.Close();
    ASSERT_EQ(file.size(), 200 * MiB);
    FillWithEarlierWork(form);
    const FormState before = Snapshot(form);

    std::optional<std::uint64_t> bytesRead;
    EXPECT_EQ(LoadCounting(path, 1, bytesRead), LoadResult::Failed(LoadFailure::Refused));

    EXPECT_EQ(platform.messages, std::vector<std::string>{Ansi(TooLarge)});
    EXPECT_EQ(Snapshot(form), before);
    // The reader gives up at the limit: one buffer past it at most, and a
    // little for the rest of the process.
    ExpectReadAtMost(bytesRead, LoadByteLimit + MiB);
}

TEST_F(HostileInputTest, TenMillionShortLinesLoadTheFirstThirtyAndReadNoFurther) {
    const std::string path = dir / "short-lines.csv";
    BigFile file(path);
    std::vector<std::vector<std::string>> expected;
    for (int i = 0; i < 40; ++i) {
        const std::string line = "r" + std::to_string(i) + ",\xE6\x9D\xB1";  // 東 in UTF-8
        file.Append(line + "\n");
        if (i < GridRows) expected.push_back({"r" + std::to_string(i), "\x93\x8C"});
    }
    const std::size_t lines = 10'000'000;
    file.FillTo(file.size() + (lines - 40) * 4, "7,8\n");
    file.Close();

    std::optional<std::uint64_t> bytesRead;
    ASSERT_EQ(LoadCounting(path, 1, bytesRead), LoadResult::Done());

    EXPECT_EQ(platform.messages, std::vector<std::string>{Ansi(RowLimit)});
    EXPECT_EQ(form.DataRows, GridRows);
    EXPECT_EQ(form.DataCols, 2);
    EXPECT_EQ(gridtest::ReadRows(form, 2, GridRows), [&] {
        std::vector<std::string> rows;
        for (const auto& row : expected) rows.push_back(row[0] + "|" + row[1]);
        return rows;
    }());
    ExpectExtentInvariants();
    // 40 MB on disk; the 30 lines wanted lie in the first read buffer.
    ExpectReadAtMost(bytesRead, MiB);
}

struct NulCase {
    const char* name;
    std::size_t size;  // of the whole file
    std::string piece;
    bool refused;
    int rows;
};

void PrintTo(const NulCase& c, std::ostream* os) { *os << c.name; }

class NulBytesTest : public HostileInputTest, public ::testing::WithParamInterface<NulCase> {};

TEST_P(NulBytesTest, LoadsAsEmptyFieldsOrIsRefused) {
    const NulCase& c = GetParam();
    const std::string path = dir / "nul.csv";
    BigFile file(path);
    file.FillTo(c.size, c.piece);
    file.Close();
    FillWithEarlierWork(form);
    const FormState before = Snapshot(form);

    std::optional<std::uint64_t> bytesRead;
    const LoadResult result = LoadCounting(path, 1, bytesRead);

    if (c.refused) {
        EXPECT_EQ(result, LoadResult::Failed(LoadFailure::Refused));
        EXPECT_EQ(platform.messages, std::vector<std::string>{Ansi(TooLarge)});
        EXPECT_EQ(Snapshot(form), before);
        ExpectReadAtMost(bytesRead, LoadByteLimit + MiB);
        return;
    }
    EXPECT_EQ(result, LoadResult::Done());
    // A NUL ends the line's text: every line is one empty field.
    EXPECT_EQ(form.DataRows, c.rows);
    EXPECT_EQ(form.DataCols, 1);
    EXPECT_EQ(platform.messages,
              c.rows == GridRows ? std::vector<std::string>{Ansi(RowLimit)} : std::vector<std::string>{});
    ExpectExtentInvariants();
    for (int r = 0; r < GridRows; ++r)
        for (int c2 = 0; c2 < GridCols; ++c2) ASSERT_EQ(form.StringGrid1.Cell(c2, r), "");
}

INSTANTIATE_TEST_SUITE_P(Files, NulBytesTest,
                         ::testing::Values(NulCase{"OneLineWithinTheLimit", MiB, std::string(1, '\0'), false, 1},
                                           NulCase{"ManyLines", 8 * MiB, std::string("\0\0\0\r\n", 5), false, GridRows},
                                           NulCase{"TextAfterANul", MiB, std::string("\0a,b,c\n", 7), false, GridRows},
                                           NulCase{"OneLineBeyondTheLimit", 2 * LoadByteLimit, std::string(1, '\0'),
                                                   true, 0}),
                         [](const auto& info) { return std::string(info.param.name); });

// Random bytes from a fixed seed: the same file on every run.
std::string RandomBytes(std::size_t size, std::uint32_t seed) {
    std::mt19937 generator(seed);
    std::string bytes(size, '\0');
    for (char& b : bytes) b = static_cast<char>(generator() & 0xFF);
    return bytes;
}

// The line's text as the loader sees it: up to its first NUL, without its
// line end.
std::string LineText(std::string line) {
    line = line.substr(0, line.find('\0'));
    if (line.ends_with("\r\n"))
        line.resize(line.size() - 2);
    else if (!line.empty() && (line.back() == '\r' || line.back() == '\n'))
        line.pop_back();
    return line;
}

TEST_F(HostileInputTest, BinaryFileLoadsWithinTheLimitsAndLosesNothingBeforeTheLastField) {
    const std::string bytes = RandomBytes(4 * MiB, 20240308);
    WriteBytes(dir / "random.bin", bytes);
    const std::set<std::string> known = {Ansi(RowLimit), Ansi(ColLimit), Ansi(texts::FileHasNoMark),
                                         Ansi(texts::FileHasMark)};

    for (int utf8 : {0, 1}) {
        SCOPED_TRACE(utf8 ? "read as UTF-8" : "read as ANSI");
        platform.messages.clear();
        ASSERT_EQ(form.LoadCsv(dir / "random.bin", utf8 == 1 ? FileEncoding::Utf8 : FileEncoding::ShiftJis),
                  LoadResult::Done());
        ExpectExtentInvariants();
        // An LF comes every 256 bytes or so: the grid fills.
        EXPECT_EQ(form.DataRows, GridRows);
        ASSERT_FALSE(platform.messages.empty());
        for (const std::string& m : platform.messages) EXPECT_TRUE(known.count(m)) << Hex(m);
        EXPECT_EQ(platform.messages.back(), Ansi(RowLimit));
        // The cells are the file's own bytes, as a save in the encoding they
        // were read in writes them: a row's cells joined at commas give back
        // its line, unless the 20th field cut it.
        std::size_t start = 0;
        for (int r = 0; r < GridRows; ++r) {
            const std::size_t lf = bytes.find('\n', start);
            ASSERT_NE(lf, std::string::npos);
            const std::string text = LineText(bytes.substr(start, lf + 1 - start));
            start = lf + 1;
            std::vector<std::string> cells;
            for (int c = 0; c < GridCols; ++c)
                cells.push_back(utf8 ? CellUtf8(form.StringGrid1.CellAt(c, r)) : form.StringGrid1.Cell(c, r));
            // Cells beyond the row's last field are empty; so is a last field
            // after a final comma.
            const auto trimmed = [](std::string s) { return s.erase(s.find_last_not_of(',') + 1); };
            const std::string joined = trimmed(JoinTexts(cells, ","));
            EXPECT_TRUE(text.starts_with(joined)) << "row " << r;
            if (std::count(text.begin(), text.end(), ',') < GridCols) {
                EXPECT_EQ(Hex(joined), Hex(trimmed(text))) << "row " << r;
            }
        }
    }
}

// ---- a clipboard text of 100 MB ----

class HostileClipboardTest : public gridtest::GridTest {
protected:
    static constexpr std::size_t Size = 100 * MiB;

    // `head`, then `filler` over and over to at least 100 MB.
    static std::string HundredMegabytes(const std::string& head, const std::string& filler) {
        std::string block;
        while (block.size() < MiB) block += filler;
        std::string text;
        text.reserve(Size + block.size());
        text = head;
        while (text.size() < Size) text += block;
        return text;
    }
};

TEST_F(HostileClipboardTest, ShortLinesFillTheLastRowsAndTheLineBelowStillCounts) {
    // Five lines reach rows 25 to 29; the sixth would go to row 30, ends the
    // paste, and its six fields still widen the extent.
    std::string head;
    for (int k = 0; k < 5; ++k) head += "p" + std::to_string(k) + "\tq" + std::to_string(k) + "\r\n";
    head += "w\tw\tw\tw\tw\tw\r\n";
    platform.clipboard = HundredMegabytes(head, "x\r\n");
    Target(3, 25);
    Extent(2, 4);
    gridtest::FormState expected = State();
    for (int k = 0; k < 5; ++k) {
        expected.cells[3 * 30 + 25 + k] = "p" + std::to_string(k);
        expected.cells[4 * 30 + 25 + k] = "q" + std::to_string(k);
    }
    expected.dataCols = 3 + 6;
    expected.dataRows = 30;

    form.Paste1Click();

    gridtest::ExpectSameState(expected, State());
    EXPECT_TRUE(platform.messages.empty());
}

TEST_F(HostileClipboardTest, OneLineOfTabsFillsTheRowToTheLastColumn) {
    std::string head;
    for (int j = 0; j < 25; ++j) head += "f" + std::to_string(j) + "\t";
    platform.clipboard = HundredMegabytes(head, "\t");
    Target(0, 7);
    Extent(1, 1);
    gridtest::FormState expected = State();
    for (int j = 0; j < GridCols; ++j) expected.cells[j * 30 + 7] = "f" + std::to_string(j);
    expected.dataCols = GridCols;
    expected.dataRows = 8;

    form.Paste1Click();

    gridtest::ExpectSameState(expected, State());
}

TEST_F(HostileClipboardTest, OneLineWithoutTabsGoesWholeIntoTheTargetCell) {
    const std::string text = HundredMegabytes("start ", "0123456789");
    platform.clipboard = text;
    Target(2, 3);
    Extent(1, 1);

    form.Paste1Click();

    // Compared without printing: a failure must not write 100 MB out.
    EXPECT_EQ(form.StringGrid1.Cell(2, 3).size(), text.size());
    EXPECT_TRUE(form.StringGrid1.Cell(2, 3) == text);
    EXPECT_EQ(form.StringGrid1.Cell(3, 3), "");
    EXPECT_EQ(form.DataCols, 3);
    EXPECT_EQ(form.DataRows, 4);
}

}  // namespace
