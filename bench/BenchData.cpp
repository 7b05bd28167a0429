/*
 * Builds the benchmarks' input and holds their small measuring helpers. One cell builder feeds
 * both the CSV file and the clipboard block, so a loaded or pasted grid can be checked against a
 * freshly built cell. The builders keep no state.
 */
#include "BenchData.h"

#include <algorithm>
#include <cstdio>
#include <fstream>
#include <stdexcept>

#include "app/Form1.h"
#include "base/Encoding.h"

namespace {
constexpr std::size_t kCellBytes = 1024;
}

std::string KilobyteCell(int col, int row, FileEncoding encoding) {
    const std::string unitUtf8 = "東京都千代田区丸の内一丁目・売上明細備考 ";
    const std::string unit = encoding == FileEncoding::Utf8WithMark ? unitUtf8 : Ansi(unitUtf8);
    // Only whole units are added, so no multibyte character is split: in UTF-8, "R0C0 " takes 5
    // bytes, 16 units of 61 bytes reach 981, and 43 x's fill the rest.
    std::string cell = "R" + std::to_string(row) + "C" + std::to_string(col) + " ";
    while (cell.size() + unit.size() <= kCellBytes) cell += unit;
    // Padding in ASCII, which is one byte in either encoding.
    cell.append(kCellBytes - cell.size(), 'x');
    return cell;
}

std::string FullGridFile(FileEncoding encoding) {
    std::string bytes = encoding == FileEncoding::Utf8WithMark ? "\xEF\xBB\xBF" : "";
    for (int r = 0; r < GridRows; ++r) {
        for (int c = 0; c < GridCols; ++c) {
            if (c > 0) bytes += ',';
            bytes += KilobyteCell(c, r, encoding);
        }
        bytes += "\r\n";
    }
    return bytes;
}

AnsiString FullGridClipboardText() {
    AnsiString text;
    for (int r = 0; r < GridRows; ++r) {
        for (int c = 0; c < GridCols; ++c) {
            if (c > 0) text += '\t';
            text += KilobyteCell(c, r, FileEncoding::ShiftJis);
        }
        text += "\r\n";
    }
    return text;
}

void WriteFileBytes(const std::string& path, const std::string& bytes) {
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
    // A failed open or write leaves the stream in a failed state, so this one check after flushing
    // covers both.
    if (!out.flush()) throw std::runtime_error("cannot write " + path);
}

long ResidentKilobytes() {
    std::FILE* status = std::fopen("/proc/self/status", "r");
    if (!status) return -1;
    char line[256];
    // Stays -1 if no VmRSS line is found.
    long kb = -1;
    while (std::fgets(line, sizeof line, status))
        if (std::sscanf(line, "VmRSS: %ld kB", &kb) == 1) break;
    std::fclose(status);
    return kb;
}

double Median(std::vector<double>& samples) {
    if (samples.empty()) return 0;
    // CoreBench's Measure reads its fastest and 90th percentile from this order.
    std::sort(samples.begin(), samples.end());
    const std::size_t n = samples.size();
    return n % 2 ? samples[n / 2] : (samples[n / 2 - 1] + samples[n / 2]) / 2;
}
