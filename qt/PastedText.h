#pragma once

#include <QString>

#include "app/Texts.h"

// A text from the clipboard or a drop, in the editor's bytes, with every
// line end made CR LF (WithCrLfLineEnds in edit/ClipboardText.h).
AnsiString PastedText(const QString& text);

// True when a text is a block (several lines or fields) rather than a piece
// of one cell: it holds a tab, CR or LF.
bool IsBlockText(const QString& text);
