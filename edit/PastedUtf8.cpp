#include "edit/PastedUtf8.h"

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

bool PastedTextMaker::Append(std::string_view utf8, Progress& progress) {
    for (size_t from = 0; from < utf8.size();) {
        if (!progress.Step(static_cast<long long>(from), static_cast<long long>(utf8.size()))) return false;
        converted_.clear();
        bool replaced = false;
        const size_t next = AppendUtf8ToAnsi(utf8, from, from + PastePieceBytes, converted_, &replaced);
        Append(utf8.substr(from, next - from), converted_, replaced);
        from = next;
    }
    return true;
}

std::optional<CellText> PastedUtf8Text(std::string_view utf8, Progress& progress) {
    // A character converts to no more bytes than it has in UTF-8.
    PastedTextMaker text(utf8.size() + LineEndBytes(utf8));
    if (!text.Append(utf8, progress)) return std::nullopt;
    return text.Take();
}

namespace {
// The longest UTF-8 character less one: how many bytes the converter may
// look past where it is told to stop, to finish the character it is in.
constexpr std::size_t kLookAhead = 3;
}  // namespace

// A character converts to no more bytes than it has in UTF-8, and a line
// end to at most twice: reserved room that is never written takes no memory.
PastedUtf8Stream::PastedUtf8Stream(std::size_t expectedBytes, Progress* progress)
    : text_(2 * expectedBytes), progress_(progress) {}

void PastedUtf8Stream::Append(std::string_view piece) {
    if (stopped_) return;
    pending_.append(piece);
    Convert(false);
}

CellText PastedUtf8Stream::Finish() {
    Convert(true);
    return text_.Take();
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
    if (progress_ && !text_.MakeRoom(2 * converted_.size(), *progress_)) {
        stopped_ = true;
        return;
    }
    text_.Append(std::string_view(pending_).substr(0, next), converted_, replaced);
    pending_.erase(0, next);
}
