#include "edit/PastedUtf8.h"

#include "base/Encoding.h"
#include "base/Platform.h"
#include "edit/ClipboardText.h"

std::optional<AnsiString> PastedUtf8Text(std::string_view utf8, Progress& progress) {
    // A character converts to no more bytes than it has in UTF-8.
    CrLfText text(utf8.size() + LineEndBytes(utf8));
    AnsiString piece;
    for (size_t from = 0; from < utf8.size();) {
        if (!progress.Step(static_cast<long long>(from), static_cast<long long>(utf8.size()))) return std::nullopt;
        piece.clear();
        from = AppendUtf8ToAnsi(utf8, from, from + PastePieceBytes, piece);
        text.Append(piece);
    }
    return text.Take();
}
