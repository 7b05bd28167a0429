#include "edit/EditorPaste.h"

#include "base/Encoding.h"
#include "edit/ClipboardText.h"

std::optional<CellText> LongEditorText(std::string_view before, std::string_view utf8, std::string_view after,
                                       Progress& progress) {
    const CellText head = CellFromUtf8(before), tail = CellFromUtf8(after);
    AnsiString whole = head.ansi;
    // A character takes no more bytes in the code page than in UTF-8.
    whole.reserve(whole.size() + utf8.size() + tail.ansi.size());
    bool exact = !head.HasOwnText() && !tail.HasOwnText();
    for (std::size_t from = 0; from < utf8.size();) {
        if (!progress.Step(static_cast<long long>(from), static_cast<long long>(utf8.size()))) return std::nullopt;
        bool replaced = false;
        const std::size_t next = AppendUtf8ToAnsi(utf8, from, from + StepBytes, whole, &replaced);
        exact = exact && ComesBackExactly(utf8.substr(from, next - from), replaced);
        from = next;
    }
    whole += tail.ansi;
    // Rarely needed, so made whole: the text the user pasted, as it came.
    std::string own;
    if (!exact) {
        own.reserve(before.size() + utf8.size() + after.size());
        own.append(before).append(utf8).append(after);
    }
    return CellText(std::move(whole), std::move(own));
}

void ForeignEditorText::Expect(std::size_t bytes) {
    block_ = PastedUtf8Stream(bytes, &progress_);
    bytes_.reserve(bytes);
}

void ForeignEditorText::Append(std::string_view piece) {
    block_.Append(piece);
    if (isBlock_) return;
    if (IsBlockText(piece)) {
        isBlock_ = true;
        std::string().swap(bytes_);
        return;
    }
    bytes_.append(piece);
}
