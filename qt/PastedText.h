#pragma once

#include <QString>

#include "base/CellText.h"
#include "base/Platform.h"
#include "base/Texts.h"

class QByteArray;
class QMimeData;

// A text from the clipboard or a drop, in the editor's bytes, with every
// line end made CR LF, and its own text where the code page cannot hold it
// exactly (PastedTextOf in app/PastedTexts.h).
CellText PastedText(const QString& text);
// The same, a megabyte at a time, each a step of `progress`.
WorkResult<CellText> PastedText(const QString& text, Progress& progress);
// The text a clipboard offers, the same way: from its UTF-8 bytes when it
// offers them, else from its text; nothing when it holds no text.
ClipboardRead PastedText(const QMimeData& mime, Progress& progress);

// True when a text is a block (several lines or fields) rather than a piece
// of one cell (IsPastedBlock in app/PastedTexts.h).
bool IsBlockText(const QString& text);
// The same for a text as UTF-8 bytes.
bool IsBlockText(const QByteArray& utf8);
