#include "csv/SaveCsv.h"

#include <algorithm>
#include <string>
#include <string_view>

#include "base/Encoding.h"

namespace {

// Gathers short texts into pieces of about a megabyte for the file, and
// writes a longer text straight through, so that a big grid is never held
// twice.
class PieceWriter {
public:
    explicit PieceWriter(SafeFileWriter& file) : file_(file) {}

    bool Put(std::string_view bytes) {
        if (bytes.size() < StepBytes) {
            out_ += bytes;
            return out_.size() < StepBytes || Flush();
        }
        return Flush() && file_.Write(bytes);
    }

    bool Flush() {
        const bool written = file_.Write(out_);
        out_.clear();
        return written;
    }

private:
    SafeFileWriter& file_;
    std::string out_;
};

}  // namespace

bool WriteCsvBytes(SafeFileWriter& file, const TStringGrid& grid, int cols, int rows, FileEncoding encoding,
                   Progress& progress, bool& stopped) {
    const bool utf8 = IsUtf8(encoding);
    // In UTF-8 a cell with a text of its own is written as that text, as it
    // came from the file or the user; in Shift-JIS its code page bytes are.
    const auto bytesOf = [&](const CellText& cell) -> const std::string& {
        return utf8 && cell.HasOwnText() ? cell.own : cell.ansi;
    };
    const auto needsConverting = [&](const CellText& cell) { return utf8 && !cell.HasOwnText(); };
    long long total = 0;
    for (int r = 0; r < rows; ++r)
        for (int c = 0; c < cols; ++c) total += static_cast<long long>(bytesOf(grid.CellAt(c, r)).size());
    long long done = 0;
    PieceWriter writer(file);
    std::string converted;

    // A cell longer than a piece is converted a piece at a time, each ending
    // after a whole character, so that neither its copy nor a pause is as
    // long as the cell; its Shift-JIS bytes go as they stand, and where a
    // piece of them ends makes no difference to the file.
    const auto putCell = [&](const std::string& cell, bool convert) {
        if (cell.size() < StepBytes) {
            if (!convert) return writer.Put(cell);
            converted.clear();
            AppendAnsiToUtf8(cell, 0, cell.size(), converted);
            return writer.Put(converted);
        }
        for (size_t from = 0; from < cell.size();) {
            if (from > 0 && !progress.Step(done + static_cast<long long>(from), total)) {
                stopped = true;
                return false;
            }
            size_t next = std::min(cell.size(), from + StepBytes);
            if (convert) {
                converted.clear();
                next = AppendAnsiToUtf8(cell, from, next, converted);
            }
            if (!writer.Put(convert ? std::string_view(converted) : std::string_view(cell).substr(from, next - from)))
                return false;
            from = next;
        }
        return true;
    };

    for (int r = 0; r < rows; ++r) {
        if (!progress.Step(done, total)) {
            stopped = true;
            return false;
        }
        if (r == 0 && encoding == FileEncoding::Utf8WithMark && !writer.Put("\xEF\xBB\xBF")) return false;
        for (int c = 0; c < cols; ++c) {
            if (c > 0 && !writer.Put(",")) return false;
            // Cell by cell, so that no text in a cell can end its row early.
            const CellText& cell = grid.CellAt(c, r);
            if (!putCell(bytesOf(cell), needsConverting(cell))) return false;
            done += static_cast<long long>(bytesOf(cell).size());
        }
        if (!writer.Put("\r\n")) return false;
    }
    if (!writer.Flush()) return false;
    // The bytes' way to the disk is long when other programs write too: the
    // box stays up, and 中止 is still taken while they go.
    file.FlushWhile([&] { stopped = !progress.Step(total, total) || stopped; });
    return !stopped;
}
