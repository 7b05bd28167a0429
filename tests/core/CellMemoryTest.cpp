#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdio>
#include <functional>
#include <string>

#include "FileFixtures.h"
#include "GridTestSupport.h"
#include "base/ReturnedMemory.h"

// A cell that is emptied or shortened gives its memory back: after a large
// paste, clearing the grid must not leave the program as big as before.

namespace gridtest {
namespace {

// Bytes held by texts beyond what they hold now; a short text lives inside
// the string itself and holds nothing more.
size_t SpareBytes(const AnsiString& text) { return text.capacity() > 15 ? text.capacity() - text.size() : 0; }

size_t SpareBytesInGrid(const TForm1& form) {
    size_t spare = 0;
    for (int c = 0; c < form.StringGrid1.ColCount(); ++c)
        for (int r = 0; r < form.StringGrid1.RowCount(); ++r) spare += SpareBytes(form.StringGrid1.Cell(c, r));
    return spare;
}

struct EmptyingCase {
    const char* name;
    std::function<void(TForm1&, const std::string& folder)> run;
};

void PrintTo(const EmptyingCase& c, std::ostream* os) { *os << c.name; }

class CellMemoryTest : public GridTest, public ::testing::WithParamInterface<EmptyingCase> {};

TEST_P(CellMemoryTest, EmptiedOrShortenedCellsHoldNoSpareMemory) {
    // 5 columns by 6 rows of 256 KB each, the header released.
    ReleaseHeader();
    const AnsiString big(256 * 1024, 'x');
    for (int c = 0; c < 5; ++c)
        for (int r = 0; r < 6; ++r) form.StringGrid1.SetCell(c, r, big);
    Extent(5, 6);
    Target(1, 2);
    TempDir dir;

    GetParam().run(form, dir.path());

    EXPECT_LT(SpareBytesInGrid(form), 64u * 1024) << "cells keep the buffers of texts they no longer hold";
}

INSTANTIATE_TEST_SUITE_P(
    Commands, CellMemoryTest,
    ::testing::Values(EmptyingCase{"Clear", [](TForm1& f, const std::string&) { f.Button4Click(); }},
                      EmptyingCase{"RowCut", [](TForm1& f, const std::string&) { f.gyoukiritori1Click(); }},
                      EmptyingCase{"ColumnCut", [](TForm1& f, const std::string&) { f.retukiritori1Click(); }},
                      EmptyingCase{"CellCut", [](TForm1& f, const std::string&) { f.Cut1Click(); }},
                      EmptyingCase{"RowInsert", [](TForm1& f, const std::string&) { f.gyousonyu1Click(); }},
                      EmptyingCase{"ColumnInsert", [](TForm1& f, const std::string&) { f.retusonyu1Click(); }},
                      EmptyingCase{"PasteOfAShortText",
                                   [](TForm1& f, const std::string&) { f.PasteText("a\tb\r\nc\td"); }},
                      EmptyingCase{"LoadOfASmallerFile",
                                   [](TForm1& f, const std::string& folder) {
                                       WriteBytes(folder + "/small.csv", "a,b\r\nc,d\r\n");
                                       f.LoadCsv(folder + "/small.csv", FileEncoding::Utf8);
                                   }}),
    [](const ::testing::TestParamInfo<EmptyingCase>& info) { return std::string(info.param.name); });

// The program fixes the C library's sizes first thing, before anything is
// allocated and freed; so do the tests, whatever ran before this one.
class ReturnedMemory : public testing::Environment {
    void SetUp() override { ReturnLargeBlocksToTheSystem(); }
};
[[maybe_unused]] testing::Environment* const kReturnedMemory = testing::AddGlobalTestEnvironment(new ReturnedMemory);

// The process's resident size, in bytes.
size_t ResidentBytes() {
    std::FILE* statm = std::fopen("/proc/self/statm", "r");
    unsigned long pages = 0, resident = 0;
    if (statm) {
        if (std::fscanf(statm, "%lu %lu", &pages, &resident) != 2) resident = 0;
        std::fclose(statm);
    }
    return resident * static_cast<size_t>(sysconf(_SC_PAGESIZE));
}

// 全クリア gives the cells' memory back to the system, even after a paste or
// a save has freed a megabyte buffer, which would have made the C library
// keep every freed cell's text for reuse; and for cells shorter than the
// size the system takes back on its own.
class ClearMemoryTest : public GridTest, public ::testing::WithParamInterface<int> {};

TEST_P(ClearMemoryTest, ClearGivesTheCellsMemoryBackToTheSystem) {
#if defined(__SANITIZE_ADDRESS__)
    GTEST_SKIP() << "the address checker's own allocator keeps freed memory in quarantine";
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
    GTEST_SKIP() << "the address checker's own allocator keeps freed memory in quarantine";
#endif
#endif
    { const std::string buffer(8 << 20, 'b'); }
    ReleaseHeader();
    // 40 MB in all, as many cells as that takes.
    const AnsiString cell(static_cast<size_t>(GetParam()), 'z');
    const int rows = static_cast<int>((40u << 20) / cell.size() / GridCols);
    for (int c = 0; c < GridCols; ++c)
        for (int r = 0; r < rows; ++r) form.StringGrid1.SetCell(c, r, cell);
    Extent(GridCols, rows);
    // Whatever the program makes next lies after the texts.
    const std::string later(64 * 1024, 'l');
    const size_t full = ResidentBytes();

    form.Button4Click();

    EXPECT_LT(ResidentBytes(), full - (35u << 20)) << "resident " << (full >> 20) << " MB before the clear";
}

INSTANTIATE_TEST_SUITE_P(CellSizes, ClearMemoryTest, ::testing::Values(200 * 1000, 100 * 1000, 70 * 1000),
                         [](const auto& info) { return std::to_string(info.param / 1000) + "KB"; });

TEST_F(GridTest, ClearGivesBackTheClipBuffersToo) {
    ReleaseHeader();
    const AnsiString big(256 * 1024, 'y');
    for (int r = 0; r < 4; ++r) form.StringGrid1.SetCell(0, r, big);
    Extent(1, 4);
    Target(0, 1);
    form.gyoukopi1Click();
    form.retukopi1Click();

    form.Button4Click();

    size_t spare = 0;
    for (const auto* clip : {&form.RowClip[0], &form.ColClip[0]})
        for (const CellText* text = clip; text != clip + (clip == &form.RowClip[0] ? 21 : 31); ++text)
            for (const std::string* part : {&text->ansi, &text->own})
                spare += part->capacity() > 15 ? part->capacity() : 0;
    for (const AnsiString& line : form.Memo2.Lines) spare += line.capacity();
    EXPECT_EQ(spare, 0u);
}

}  // namespace
}  // namespace gridtest
