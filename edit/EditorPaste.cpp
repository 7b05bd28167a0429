#include "edit/EditorPaste.h"

#include "base/Encoding.h"
#include "edit/ClipboardText.h"

WorkResult<CellText> LongEditorText(std::string_view before, std::string_view utf8, std::string_view after,
                                    Progress& progress) {
    const CellText head = CellFromUtf8(before), tail = CellFromUtf8(after);
    AnsiString whole = head.ansi;
    // A character takes no more bytes in the code page than in UTF-8.
    whole.reserve(whole.size() + utf8.size() + tail.ansi.size());
    bool exact = !head.HasOwnText() && !tail.HasOwnText();
    const WorkResult<> converted = EachPiece(utf8.size(), progress, [&](std::size_t from, std::size_t to) {
        bool replaced = false;
        const std::size_t next = AppendUtf8ToAnsi(utf8, from, to, whole, &replaced);
        exact = exact && ComesBackExactly(utf8.substr(from, next - from), replaced);
        return next;
    });
    if (!converted.IsDone()) return WorkResult<CellText>::Stopped();
    whole += tail.ansi;
    // Rarely needed, so made whole: the text the user pasted, as it came.
    std::string own;
    if (!exact) {
        own.reserve(before.size() + utf8.size() + after.size());
        own.append(before).append(utf8).append(after);
    }
    return WorkResult<CellText>::Done(CellText(std::move(whole), std::move(own)));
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
