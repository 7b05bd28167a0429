#include "app/PastedTexts.h"

#include <cstddef>

#include "edit/ClipboardText.h"
#include "edit/PastedUtf8.h"

bool IsPastedBlock(std::u16string_view text) { return IsBlockText(text); }
bool IsPastedBlock(std::string_view utf8) { return IsBlockText(utf8); }

CellText PastedTextOf(std::u16string_view text) { return PastedUtf16Text(text); }
WorkResult<CellText> PastedTextOf(std::u16string_view text, Progress& progress) {
    return PastedUtf16Text(text, progress);
}
WorkResult<CellText> PastedTextOf(std::string_view utf8, Progress& progress) { return PastedUtf8Text(utf8, progress); }

std::optional<ClipboardRead> ReadPastedText(const PieceReader& read, Progress& progress) {
    PastedUtf8Stream stream;
    const PiecesRead result = read(
        progress, [&](std::size_t bytes) { stream = PastedUtf8Stream(bytes, &progress); },
        [&](std::string_view piece) { stream.Append(piece); });
    if (result.FailedFor(PiecesFailure::NotThisWay)) return std::nullopt;
    if (result.IsFailed()) return ClipboardRead::Failed();
    if (result.IsStopped()) return ClipboardRead::Stopped();
    // No program holds a text.
    if (!result.value()) return ClipboardRead::Done();
    WorkResult<CellText> text = stream.Finish();
    if (!text.IsDone()) return ClipboardRead::Stopped();
    return ClipboardRead::Done(std::move(text).value());
}
