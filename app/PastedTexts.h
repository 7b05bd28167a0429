#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "base/CellText.h"
#include "base/PieceReader.h"
#include "base/Platform.h"

// What the front end asks of the core about a text from outside (the
// clipboard, the X selection, a drop), which it hands over as it has it:
// UTF-16 units or UTF-8 bytes. The work is the paste's (edit/PastedUtf8.h,
// edit/ClipboardText.h); these are its face to the front end, which sees no
// layer below the form.

// Whether the text is a block, which the grid's paste takes, rather than a
// piece of one cell.
bool IsPastedBlock(std::u16string_view text);
bool IsPastedBlock(std::string_view utf8);

// The text in the editor's bytes with every line end made CR LF, and its
// own text where the code page cannot hold it exactly; with `progress`, a
// megabyte at a time, each a step.
CellText PastedTextOf(std::u16string_view text);
WorkResult<CellText> PastedTextOf(std::u16string_view text, Progress& progress);
WorkResult<CellText> PastedTextOf(std::string_view utf8, Progress& progress);

// The clipboard's content when another program's text is read with `read`,
// converted as its pieces come, so that its bytes are never all held at
// once; nothing when it cannot be read that way.
std::optional<ClipboardRead> ReadPastedText(const PieceReader& read, Progress& progress);

// What came of another program's text pasted into the open cell editor:
// done, with its UTF-8 bytes for the editor, or with none when it went into
// the grid as a block; stopped; or failed, its owner having stopped
// answering, or the text not to be read this way (the toolkit is asked).
using ForeignPaste = WorkResult<std::optional<std::string>, PiecesFailure>;
