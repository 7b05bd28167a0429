#include "app/PastedTexts.h"

#include <cstddef>

#include "edit/ClipboardText.h"
#include "edit/PastedUtf8.h"

bool IsPastedBlock(std::u16string_view text) { return IsBlockText(text); }
bool IsPastedBlock(std::string_view utf8) { return IsBlockText(utf8); }

CellText PastedTextOf(std::u16string_view text) { return PastedUtf16Text(text); }
std::optional<CellText> PastedTextOf(std::u16string_view text, Progress& progress) {
    return PastedUtf16Text(text, progress);
}
std::optional<CellText> PastedTextOf(std::string_view utf8, Progress& progress) {
    return PastedUtf8Text(utf8, progress);
}

std::optional<ClipboardContent> ReadPastedText(const PieceReader& read, Progress& progress) {
    PastedUtf8Stream stream;
    const PiecesRead result = read(
        progress, [&](std::size_t bytes) { stream = PastedUtf8Stream(bytes, &progress); },
        [&](std::string_view piece) { stream.Append(piece); });
    switch (result) {
        case PiecesRead::Read:
            return ClipboardContent{stream.Finish()};
        case PiecesRead::None:
        case PiecesRead::Stopped:
            return ClipboardContent{};
        case PiecesRead::Failed:
            return ClipboardContent{std::nullopt, false};
        case PiecesRead::NotRead:
            break;
    }
    return std::nullopt;
}
