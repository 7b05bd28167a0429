#include "edit/ClipboardText.h"

#include <algorithm>
#include <cstring>
#include <string>
#include <vector>

#include "base/Platform.h"

bool ClipboardLineCursor::Next(std::string_view& line) {
    if (done_) return false;
    const size_t found = text_.find("\r\n", pos_);
    if (found == std::string_view::npos) {
        line = text_.substr(pos_);
        done_ = true;
        return true;
    }
    line = text_.substr(pos_, found - pos_);
    pos_ = found + 2;
    // The piece after a final CR LF is not a line of its own.
    if (pos_ == text_.size()) done_ = true;
    return true;
}

std::vector<std::string_view> FirstTabFields(std::string_view line, size_t limit) {
    std::vector<std::string_view> fields;
    size_t start = 0;
    while (fields.size() < limit) {
        const size_t tab = line.find('\t', start);
        if (tab == std::string_view::npos) {
            fields.push_back(line.substr(start));
            break;
        }
        fields.push_back(line.substr(start, tab - start));
        start = tab + 1;
    }
    return fields;
}

namespace {

// The parts part(0) .. part(n - 1) with `separator` between them, reserved
// once at their full length.
template <typename Part>
std::string Joined(size_t n, std::string_view separator, Part part) {
    size_t size = n == 0 ? 0 : separator.size() * (n - 1);
    for (size_t i = 0; i < n; ++i) size += part(i).size();
    std::string joined;
    joined.reserve(size);
    for (size_t i = 0; i < n; ++i) {
        if (i > 0) joined += separator;
        joined += part(i);
    }
    return joined;
}

}  // namespace

AnsiString JoinTexts(std::span<const AnsiString> texts, std::string_view separator) {
    return Joined(texts.size(), separator, [&](size_t i) { return std::string_view(texts[i]); });
}

CellText JoinCells(std::span<const CellText> cells, std::string_view separator) {
    CellText joined(Joined(cells.size(), separator, [&](size_t i) { return std::string_view(cells[i].ansi); }));
    if (std::none_of(cells.begin(), cells.end(), [](const CellText& cell) { return cell.HasOwnText(); })) return joined;
    std::vector<std::string> utf8;
    utf8.reserve(cells.size());
    for (const CellText& cell : cells) utf8.push_back(CellUtf8(cell));
    joined.own = Joined(utf8.size(), separator, [&](size_t i) { return std::string_view(utf8[i]); });
    return joined;
}

AnsiString WithCrLfLineEnds(AnsiString text) {
    size_t lone = 0;
    for (size_t i = 0; i < text.size(); ++i) {
        if (text[i] == '\r' && i + 1 < text.size() && text[i + 1] == '\n')
            ++i;
        else if (text[i] == '\r' || text[i] == '\n')
            ++lone;
    }
    if (lone == 0) return text;
    CrLfText mended(text.size() + lone);
    mended.Append(text);
    return mended.Take();
}

namespace {

// Where the next CR or LF is at or after `from` in `text`, or its size:
// searched for with memchr, which passes over the long stretches between
// line ends many bytes at a time. `cr` and `lf` keep the last ones found.
size_t NextLineEnd(std::string_view text, size_t from, size_t& cr, size_t& lf) {
    const auto find = [&](char c, size_t& at) {
        if (at != std::string_view::npos && at >= from) return;
        if (from >= text.size()) {
            at = text.size();
            return;
        }
        const void* found = std::memchr(text.data() + from, c, text.size() - from);
        at = found ? static_cast<size_t>(static_cast<const char*>(found) - text.data()) : text.size();
    };
    find('\r', cr);
    find('\n', lf);
    return std::min(cr, lf);
}

}  // namespace

void CrLfText::Append(std::string_view piece) {
    size_t cr = std::string_view::npos, lf = std::string_view::npos;
    size_t from = 0;
    for (size_t i; (i = NextLineEnd(piece, from, cr, lf)) < piece.size(); from = i + 1) {
        text_.append(piece.substr(from, i - from));
        // Each CR, and each LF that no CR comes just before, is one line
        // end; the LF of a CR LF was written with its CR.
        const bool lfOfAPair = piece[i] == '\n' && (i > 0 ? piece[i - 1] == '\r' : afterCr_);
        if (!lfOfAPair) text_ += "\r\n";
    }
    text_.append(piece.substr(from));
    if (!piece.empty()) afterCr_ = piece.back() == '\r';
}

WorkResult<> CrLfText::MakeRoom(size_t bytes, const std::function<bool()>& goOn) {
    if (text_.capacity() - text_.size() >= bytes) return WorkResult<>::Done();
    AnsiString moved;
    // Twice the room, so that all the moves of a growing text copy no more
    // than it holds at the end.
    moved.reserve(std::max(2 * text_.capacity(), text_.size() + bytes));
    for (size_t from = 0; from < text_.size(); from += StepBytes) {
        if (!goOn()) return WorkResult<>::Stopped();
        moved.append(text_, from, StepBytes);
    }
    text_ = std::move(moved);
    return WorkResult<>::Done();
}

size_t LineEndBytes(std::string_view text) {
    size_t n = 0;
    size_t cr = std::string_view::npos, lf = std::string_view::npos;
    for (size_t i = 0; (i = NextLineEnd(text, i, cr, lf)) < text.size(); ++i) ++n;
    return n;
}
