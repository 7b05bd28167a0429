#include "edit/PastedUtf8.h"

#include <algorithm>
#include <string>

#include "base/Encoding.h"
#include "base/Platform.h"
#include "edit/ClipboardText.h"

void PastedTextMaker::Append(std::string_view utf8, std::string_view ansi, bool replaced) {
    if (!own_ && !ComesBackExactly(utf8, replaced)) {
        // Up to here the code page bytes give the text back exactly.
        own_.emplace(0);
        own_->Append(AnsiToUtf8(AnsiString(ansi_.Text())));
        own_->GoOnAfter(ansi_);
    }
    ansi_.Append(ansi);
    if (own_) own_->Append(utf8);
}

void PastedTextMaker::Append(std::string_view utf8) {
    converted_.clear();
    bool replaced = false;
    AppendUtf8ToAnsi(utf8, 0, utf8.size(), converted_, &replaced);
    Append(utf8, converted_, replaced);
}

CellText PastedTextMaker::Take() { return {ansi_.Take(), own_ ? own_->Take() : std::string()}; }

WorkResult<> PastedTextMaker::Append(std::string_view utf8, Progress& progress) {
    return EachPiece(utf8.size(), progress, [&](size_t from, size_t to) {
        converted_.clear();
        bool replaced = false;
        const size_t next = AppendUtf8ToAnsi(utf8, from, to, converted_, &replaced);
        Append(utf8.substr(from, next - from), converted_, replaced);
        return next;
    });
}

WorkResult<CellText> PastedUtf8Text(std::string_view utf8, Progress& progress) {
    // A character converts to no more bytes than it has in UTF-8.
    PastedTextMaker text(utf8.size() + LineEndBytes(utf8));
    if (!text.Append(utf8, progress).IsDone()) return WorkResult<CellText>::Stopped();
    return WorkResult<CellText>::Done(text.Take());
}

namespace {

constexpr bool IsHighSurrogate(char16_t u) { return u >= 0xD800 && u <= 0xDBFF; }
constexpr bool IsLowSurrogate(char16_t u) { return u >= 0xDC00 && u <= 0xDFFF; }

// The units [from, to) of `text` appended to `out` in UTF-8; a pair cut at
// `to` is not looked at here, the caller cuts between pairs.
void AppendUtf16ToUtf8(std::u16string_view text, std::size_t from, std::size_t to, std::string& out) {
    for (std::size_t i = from; i < to; ++i) {
        char32_t c = text[i];
        if (IsHighSurrogate(text[i]) && i + 1 < to && IsLowSurrogate(text[i + 1])) {
            c = 0x10000 + ((char32_t(text[i]) - 0xD800) << 10) + (char32_t(text[i + 1]) - 0xDC00);
            ++i;
        } else if (IsHighSurrogate(text[i]) || IsLowSurrogate(text[i])) {
            out += '?';
            continue;
        }
        AppendUtf8(c, out);
    }
}

}  // namespace

WorkResult<CellText> PastedUtf16Text(std::u16string_view text, Progress& progress) {
    // A UTF-16 unit converts to at most two bytes, a line end made CR LF
    // included.
    PastedTextMaker made(2 * text.size());
    std::string piece;
    const WorkResult<> converted = EachPiece(text.size(), progress, [&](std::size_t from, std::size_t to) {
        // Characters convert one by one, each on its own: a cut anywhere
        // but between the two halves of a surrogate pair gives the same.
        if (to < text.size() && IsLowSurrogate(text[to]) && IsHighSurrogate(text[to - 1])) ++to;
        piece.clear();
        AppendUtf16ToUtf8(text, from, to, piece);
        made.Append(piece);
        return to;
    });
    if (!converted.IsDone()) return WorkResult<CellText>::Stopped();
    return WorkResult<CellText>::Done(made.Take());
}

CellText PastedUtf16Text(std::u16string_view text) {
    std::string utf8;
    AppendUtf16ToUtf8(text, 0, text.size(), utf8);
    PastedTextMaker made(2 * utf8.size());
    made.Append(utf8);
    return made.Take();
}

namespace {
// The longest UTF-8 character less one: how many bytes the converter may
// look past where it is told to stop, to finish the character it is in.
constexpr std::size_t kLookAhead = 3;
}  // namespace

// A character converts to no more bytes than it has in UTF-8, and a line
// end to at most twice: reserved room that is never written takes no memory.
PastedUtf8Stream::PastedUtf8Stream(std::size_t expectedBytes, Progress* progress)
    : text_(2 * expectedBytes), progress_(progress), expected_(expectedBytes) {}

void PastedUtf8Stream::Append(std::string_view piece) {
    if (stopped_) return;
    came_ += piece.size();
    pending_.append(piece);
    Convert(false);
}

WorkResult<CellText> PastedUtf8Stream::Finish() {
    Convert(true);
    if (stopped_) return WorkResult<CellText>::Stopped();
    return WorkResult<CellText>::Done(text_.Take());
}

void PastedUtf8Stream::Convert(bool last) {
    // Held back, the last bytes let the converter see a whole character,
    // and a broken one is judged as the whole text would judge it.
    if (stopped_ || (!last && pending_.size() <= kLookAhead)) return;
    const std::size_t stop = last ? pending_.size() : pending_.size() - kLookAhead;
    converted_.clear();
    bool replaced = false;
    const std::size_t next = AppendUtf8ToAnsi(pending_, 0, stop, converted_, &replaced);
    // Its line ends may come to twice its bytes.
    // Moving the text is no part of the work the bar shows: it stays where
    // the bytes that came put it.
    const auto goOn = [this] {
        const auto came = static_cast<long long>(came_);
        return progress_->Step(came, std::max(came, static_cast<long long>(expected_)));
    };
    if (progress_ && !text_.MakeRoom(2 * converted_.size(), goOn).IsDone()) {
        stopped_ = true;
        return;
    }
    text_.Append(std::string_view(pending_).substr(0, next), converted_, replaced);
    pending_.erase(0, next);
}
