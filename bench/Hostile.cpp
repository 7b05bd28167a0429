// One hostile input handed to the core, in a process of its own so that the
// caller can read the run's time and peak memory from outside.
//
//   kelvoran_hostile load PATH UTF8(0|1)   the loader on a file
//   kelvoran_hostile paste MEGABYTES SHAPE the paste of a clipboard text
//   kelvoran_hostile idle                  nothing: the process's own floor
//
// SHAPE is "lines" (short tab-separated lines), "line" (one line of short
// fields) or "field" (one field of MEGABYTES). Prints the operation's own time,
// the resident memory just before it, the grid's extent after it and every
// message shown, in UTF-8.

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <string>

#include "BenchData.h"
#include "FakePlatform.h"
#include "app/Form1.h"
#include "base/Encoding.h"

namespace {

AnsiString HostileClipboard(std::size_t bytes, const std::string& shape) {
    AnsiString text;
    text.reserve(bytes);
    if (shape == "field") {
        text.assign(bytes, 'x');
        return text;
    }
    const std::string piece = shape == "lines" ? "abc\tdef\r\n" : "abcdefghi\t";
    while (text.size() + piece.size() <= bytes) text += piece;
    text.append(bytes - text.size(), 'x');
    return text;
}

}  // namespace

int main(int argc, char* argv[]) {
    const std::string mode = argc > 1 ? argv[1] : "";
    FakePlatform platform;
    TForm1 form(platform);
    form.FormCreate();

    using Clock = std::chrono::steady_clock;
    Clock::time_point start, end;
    long before = 0;
    if (mode == "load" && argc == 4) {
        form.CheckBox2.Checked = std::atoi(argv[3]) == 1;
        before = ResidentKilobytes();
        start = Clock::now();
        form.LoadCsv(argv[2], EncodingOfBoxes(form.CheckBox2.Checked, form.CheckBox3.Checked));
        end = Clock::now();
    } else if (mode == "paste" && argc == 4) {
        platform.clipboard = HostileClipboard(std::size_t(std::atol(argv[2])) << 20, argv[3]);
        form.PopupMenu1.PopupComponent = GridComponent;
        before = ResidentKilobytes();
        start = Clock::now();
        form.Paste1Click();
        end = Clock::now();
    } else if (mode == "idle") {
        before = ResidentKilobytes();
        start = end = Clock::now();
    } else {
        std::fprintf(stderr, "usage: %s load PATH 0|1 | paste MEGABYTES lines|line|field | idle\n", argv[0]);
        return 2;
    }

    std::printf("op_ms %.1f\n", std::chrono::duration<double, std::milli>(end - start).count());
    std::printf("rss_before_kb %ld\n", before);
    std::printf("extent %d rows %d columns\n", form.DataRows, form.DataCols);
    for (const AnsiString& m : platform.messages) std::printf("message %s\n", AnsiToUtf8(m).c_str());
    return 0;
}
