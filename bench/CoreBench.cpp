// Times the core's operations on the largest grid: 30 rows of 20 cells of
// 1 KB each. Prints the median, the fastest and the 90th percentile of many
// runs of each; asserts nothing about them.
//
//   kelvoran_core_bench DISK_DIR [TMPFS_DIR]

#include <iconv.h>
#include <sys/stat.h>

#include <cerrno>
#include <chrono>
#include <cstdio>
#include <functional>
#include <string>
#include <vector>

#include "BenchData.h"
#include "FakePlatform.h"
#include "app/Form1.h"
#include "base/Encoding.h"
#include "base/FileIdentity.h"
#include "base/UserTexts.h"

namespace {

using Clock = std::chrono::steady_clock;

struct Timing {
    double median = 0, fastest = 0, p90 = 0;
    int runs = 0;
};

// Runs `prepare` (not timed) and `operation` (timed) until 300 runs or about
// two seconds, whichever comes first, after a few runs to warm caches.
Timing Measure(const std::function<void()>& prepare, const std::function<void()>& operation) {
    for (int i = 0; i < 3; ++i) {
        prepare();
        operation();
    }
    std::vector<double> micros;
    const auto deadline = Clock::now() + std::chrono::seconds(2);
    while (micros.size() < 300 && (micros.size() < 10 || Clock::now() < deadline)) {
        prepare();
        const auto start = Clock::now();
        operation();
        micros.push_back(std::chrono::duration<double, std::micro>(Clock::now() - start).count());
    }
    Timing t;
    t.runs = static_cast<int>(micros.size());
    t.median = Median(micros);  // sorts
    t.fastest = micros.front();
    t.p90 = micros[micros.size() * 9 / 10];
    return t;
}

bool failed = false;

void Check(bool ok, const char* what) {
    if (!ok) {
        std::printf("CHECK FAILED: %s\n", what);
        failed = true;
    }
}

void Report(const char* name, const Timing& t) {
    std::printf("  %-44s %10.1f %10.1f %10.1f %6d   %s\n", name, t.median, t.fastest, t.p90, t.runs,
                t.median < 1000 ? "yes" : "NO");
}

// Milliseconds that iconv alone takes over `text`, a run of the two-byte
// character é, which code page 932 lacks: each refusal is passed over and
// iconv called again for the rest, as the conversion would without its
// tables.
double IconvAloneMs(const std::string& text) {
    iconv_t cd = iconv_open(AnsiCodePage, "UTF-8");
    if (cd == reinterpret_cast<iconv_t>(-1)) return -1;
    std::string in = text;
    std::string out(in.size(), '\0');
    char* src = in.data();
    size_t left = in.size();
    char* dst = out.data();
    size_t room = out.size();
    const auto start = Clock::now();
    while (left > 0) {
        if (iconv(cd, &src, &left, &dst, &room) != static_cast<size_t>(-1) || errno != EILSEQ) break;
        src += 2;
        left -= 2;
        *dst++ = '?';
        --room;
    }
    const double ms = std::chrono::duration<double, std::milli>(Clock::now() - start).count();
    iconv_close(cd);
    return ms;
}

long FileSize(const std::string& path) {
    struct stat st {};
    return stat(path.c_str(), &st) == 0 ? static_cast<long>(st.st_size) : -1;
}

// A form as the window has it after start-up, with the largest file loaded
// in its encoding (UTF-8 unless told otherwise).
struct Editor {
    FakePlatform platform;
    TForm1 form{platform};
    explicit Editor(const std::string& fullFile, bool utf8 = true) {
        form.FormCreate();
        form.CheckBox2.Checked = utf8;
        form.CheckBox3.Checked = !utf8;
        form.LoadCsv(fullFile, utf8 ? FileEncoding::Utf8 : FileEncoding::ShiftJis);
        platform.messages.clear();
    }
};

// A 1 KB cell of the UTF-8 file as the grid holds it.
AnsiString LoadedUtf8Cell(int col, int row) { return Utf8ToAnsi(KilobyteCell(col, row, FileEncoding::Utf8WithMark)); }

// Each encoding saves the grid loaded from its own file, so the saved bytes
// are the file's.
void BenchSaves(const std::string& dir, const char* where, const std::string& utf8File, const std::string& sjisFile) {
    for (FileEncoding encoding : {FileEncoding::Utf8WithMark, FileEncoding::ShiftJis}) {
        const bool utf8 = encoding == FileEncoding::Utf8WithMark;
        Editor e(utf8 ? utf8File : sjisFile, utf8);
        e.form.FileName = dir + (utf8 ? "/saved-utf8.csv" : "/saved-sjis.csv");
        e.form.FileOnDisk = IdentityAt(e.form.FileName);
        const Timing t = Measure(
            [&] {
                e.platform.messages.clear();
                e.platform.questions.clear();
            },
            [&] { e.form.Save1Click(); });
        Check(FileSize(e.form.FileName) == static_cast<long>(FullGridFile(encoding).size()), "saved file size");
        Check(e.platform.messages.size() == 1 && e.platform.messages[0] == Ansi(texts::Saved), "save reported done");
        const std::string name = std::string("save, ") + (utf8 ? "UTF-8 with BOM" : "Shift-JIS") + ", " + where;
        Report(name.c_str(), t);
    }
}

}  // namespace

int main(int argc, char* argv[]) {
    if (argc < 2) {
        std::fprintf(stderr, "usage: %s DISK_DIR [TMPFS_DIR]\n", argv[0]);
        return 2;
    }
    const std::string disk = argv[1];
    const std::string tmpfs = argc > 2 ? argv[2] : "";
    const std::string utf8File = disk + "/full-utf8.csv";
    const std::string sjisFile = disk + "/full-sjis.csv";
    WriteFileBytes(utf8File, FullGridFile(FileEncoding::Utf8WithMark));
    WriteFileBytes(sjisFile, FullGridFile(FileEncoding::ShiftJis));

    std::printf("Core operations on the full grid (30 x 20 cells of 1 KB), microseconds\n");
    std::printf("  %-44s %10s %10s %10s %6s   %s\n", "operation", "median", "fastest", "p90", "runs", "< 1 ms");

    {
        Editor e(utf8File);
        const Timing t =
            Measure([&] { e.platform.messages.clear(); }, [&] { e.form.LoadCsv(utf8File, FileEncoding::Utf8); });
        Check(e.form.DataRows == GridRows && e.form.DataCols == GridCols, "UTF-8 load fills the grid");
        Check(e.form.StringGrid1.Cell(19, 29) == LoadedUtf8Cell(19, 29), "UTF-8 load converts");
        Report("load, UTF-8 with BOM", t);
    }
    {
        Editor e(sjisFile, false);
        const Timing t =
            Measure([&] { e.platform.messages.clear(); }, [&] { e.form.LoadCsv(sjisFile, FileEncoding::ShiftJis); });
        Check(e.form.DataRows == GridRows && e.form.DataCols == GridCols, "Shift-JIS load fills the grid");
        Check(e.form.StringGrid1.Cell(19, 29) == KilobyteCell(19, 29, FileEncoding::ShiftJis), "Shift-JIS load");
        Report("load, Shift-JIS", t);
    }

    if (!tmpfs.empty()) BenchSaves(tmpfs, "tmpfs", utf8File, sjisFile);
    BenchSaves(disk, "disk (fsync)", utf8File, sjisFile);

    {
        Editor e(utf8File);
        // Header released and grid cleared, so the paste alone fills it.
        e.form.Button3Click();
        e.form.Button4Click();
        Check(e.form.DataRows == 0 && e.platform.messages.empty(), "grid cleared before the paste");
        e.platform.clipboard = FullGridClipboardText();
        e.form.PopupMenu1.PopupComponent = GridComponent;
        const Timing t = Measure(
            [&] {
                e.form.CurCol = 0;
                e.form.CurRow = 0;
            },
            [&] { e.form.Paste1Click(); });
        Check(e.form.DataRows == GridRows && e.form.DataCols == GridCols, "paste fills the grid");
        Check(e.form.StringGrid1.Cell(19, 29) == KilobyteCell(19, 29, FileEncoding::ShiftJis), "paste cells");
        Report("paste of a 30 x 20 block", t);
    }
    {
        Editor e(utf8File);
        const AnsiString header = Ansi(texts::PrintHeading);
        const Timing t = Measure([] {}, [&] { e.form.BuildPrintText(header); });
        Check(e.form.Memo3.Lines.size() > GridRows, "print text holds the grid");
        Report("print text build", t);
        std::printf("    (%zu buffer lines at the fake printer's A4 page)\n", e.form.Memo3.Lines.size());
    }
    {
        Editor e(utf8File);
        const Timing t = Measure([&] { e.platform.printer.calls.clear(); }, [&] { e.form.Print1Click(); });
        Check(e.platform.printer.Pages() > 0 && e.platform.messages.empty(), "print job printed");
        Report("print job (text build + fake printer)", t);
        std::printf("    (%d pages)\n", e.platform.printer.Pages());
    }

    // Why the conversions keep look-up tables: iconv refuses every one of
    // these characters, and handing each refusal back to it costs minutes
    // for a file of this size (timed on a slice and scaled); with the tables
    // each is one look-up.
    {
        std::string lacking;
        for (int i = 0; i < 15 * 1024 * 1024 / 2; ++i) lacking += "\xC3\xA9";  // é
        const auto start = Clock::now();
        bool replaced = false;
        const AnsiString converted = Utf8ToAnsi(lacking, &replaced);
        const double ms = std::chrono::duration<double, std::milli>(Clock::now() - start).count();
        Check(replaced && converted == std::string(lacking.size() / 2, '?'), "every lacking character replaced");
        const size_t slice = 64 * 1024;
        const double iconvMs = IconvAloneMs(lacking.substr(0, slice)) * static_cast<double>(lacking.size() / slice);
        std::printf("\nUTF-8 to code page 932, 15 MB of a character the code page lacks (é):\n");
        std::printf("  %-36s %10.0f ms\n", "with the look-up tables", ms);
        std::printf("  %-36s %10.0f ms\n", "iconv alone (64 KB timed, scaled)", iconvMs);
    }
    return failed ? 1 : 0;
}
