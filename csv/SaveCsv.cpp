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

WriteResult WriteCsvBytes(SafeFileWriter& file, const TStringGrid& grid, int cols, int rows, FileEncoding encoding,
                          Progress& progress) {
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
    bool written = true;
    const auto failed = [] { return WriteResult::Failed(WriteFault::Failed); };

    // A cell longer than a piece is converted a piece at a time, each ending
    // after a whole character, so that neither its copy nor a pause is as
    // long as the cell; its Shift-JIS bytes go as they stand, and where a
    // piece of them ends makes no difference to the file.
    PieceSteps steps(&progress, total);
    const auto putCell = [&](const std::string& cell, bool convert) {
        if (cell.size() < StepBytes) {
            if (convert) {
                converted.clear();
                AppendAnsiToUtf8(cell, 0, cell.size(), converted);
            }
            written = writer.Put(convert ? std::string_view(converted) : std::string_view(cell));
            return WorkResult<>::Done();
        }
        return EachPiece(cell.size(), steps, done, [&](size_t from, size_t to) {
            if (convert) {
                converted.clear();
                to = AppendAnsiToUtf8(cell, from, to, converted);
            }
            written =
                writer.Put(convert ? std::string_view(converted) : std::string_view(cell).substr(from, to - from));
            // A failed write ends the cell at once.
            return written ? to : cell.size();
        });
    };

    for (int r = 0; r < rows; ++r) {
        if (!progress.Step(done, total)) return WriteResult::Stopped();
        if (r == 0 && encoding == FileEncoding::Utf8WithMark && !writer.Put("\xEF\xBB\xBF")) return failed();
        for (int c = 0; c < cols; ++c) {
            if (c > 0 && !writer.Put(",")) return failed();
            // Cell by cell, so that no text in a cell can end its row early.
            const CellText& cell = grid.CellAt(c, r);
            if (!putCell(bytesOf(cell), needsConverting(cell)).IsDone()) return WriteResult::Stopped();
            if (!written) return failed();
            done += static_cast<long long>(bytesOf(cell).size());
        }
        if (!writer.Put("\r\n")) return failed();
    }
    if (!writer.Flush()) return failed();
    // The bytes' way to the disk is long when other programs write too: the
    // box stays up, and 中止 is still taken while they go.
    bool stopped = false;
    file.FlushWhile([&] { stopped = !progress.Step(total, total) || stopped; });
    return stopped ? WriteResult::Stopped() : WriteResult::Done();
}
