#include <memory>
#include <optional>

#include "app/Form1.h"
#include "base/UserTexts.h"
#include "edit/EditorPaste.h"
#include "edit/PastedUtf8.h"

// Texts pasted or dropped into the open editor of the current cell. Each
// takes a while when it is long, so each runs under the box of the menu's
// paste; a block goes into the grid as that paste puts it.

namespace {

// Converting the block is the first half of the box's bar, copying it out
// into cells the second; stopped at either, nothing is pasted.
template <typename Convert>
void PasteBlockUnderBox(TForm1& form, Convert convert) {
    const std::unique_ptr<Progress> progress = form.platform().BeginProgress(Ansi(texts::Pasting));
    ProgressPart converting(*progress, 0, 2), copying(*progress, 1, 2);
    const WorkResult<CellText> text = convert(converting);
    if (text.IsDone() && converting.Step(1, 1)) form.PasteText(text.value(), &copying);
}

}  // namespace

void TForm1::PasteEditorBlock(std::u16string_view text) {
    PasteBlockUnderBox(*this, [&](Progress& progress) { return PastedUtf16Text(text, progress); });
}

void TForm1::PasteEditorBlock(std::string_view utf8) {
    PasteBlockUnderBox(*this, [&](Progress& progress) { return PastedUtf8Text(utf8, progress); });
}

WorkResult<CellText> TForm1::LongEditorPaste(std::string_view before, std::string_view utf8, std::string_view after) {
    const std::unique_ptr<Progress> progress = platform().BeginProgress(Ansi(texts::Pasting));
    return LongEditorText(before, utf8, after, *progress);
}

ForeignPaste TForm1::PasteForeignText(const PieceReader& read) {
    // Reading is the first half of the bar, copying the block into cells
    // the second.
    const std::unique_ptr<Progress> progress = platform().BeginProgress(Ansi(texts::Pasting));
    ProgressPart reading(*progress, 0, 2), copying(*progress, 1, 2);
    ForeignEditorText text(reading);
    const PiecesRead result = read(
        reading, [&](std::size_t bytes) { text.Expect(bytes); }, [&](std::string_view piece) { text.Append(piece); });
    // Half a block is not what the user copied: the grid stays as it was.
    if (!result.IsDone()) return ForeignPaste::EndedAs(result);
    if (!text.IsBlock()) return ForeignPaste::Done(text.TakeBytes());
    const WorkResult<CellText> block = text.TakeBlock();
    if (!block.IsDone() || !reading.Step(1, 1)) return ForeignPaste::Stopped();
    PasteText(block.value(), &copying);
    return ForeignPaste::Done();
}
