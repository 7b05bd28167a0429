#include "csv/SaveCsv.h"

#include <string>
#include <string_view>

#include "base/Encoding.h"

bool WriteCsvBytes(SafeFileWriter& file, const TStringGrid& grid, int cols, int rows, FileEncoding encoding,
                   Progress& progress, bool& stopped) {
    const bool utf8 = IsUtf8(encoding);
    constexpr size_t kPiece = size_t{1} << 20;
    std::string out;
    const auto flush = [&] {
        const bool written = file.Write(out);
        out.clear();
        return written;
    };
    const auto put = [&](std::string_view bytes) {
        if (bytes.size() < kPiece) {
            out += bytes;
            return out.size() < kPiece || flush();
        }
        return flush() && file.Write(bytes);
    };
    for (int r = 0; r < rows; ++r) {
        if (!progress.Step(r, rows)) {
            stopped = true;
            return false;
        }
        if (r == 0 && encoding == FileEncoding::Utf8WithMark) out += "\xEF\xBB\xBF";
        for (int c = 0; c < cols; ++c) {
            if (c > 0) out += ',';
            // Cell by cell, so that no text in a cell can end its row early.
            if (!(utf8 ? put(AnsiToUtf8(grid.Cell(c, r))) : put(grid.Cell(c, r)))) return false;
        }
        out += "\r\n";
    }
    return flush();
}
