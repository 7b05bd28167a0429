#pragma once

#include <QString>

#include "app/Texts.h"

// A text from the clipboard or a drop, in the editor's bytes. Lines from
// other programs end in LF alone (or, from old files, CR alone); the editor
// splits pasted blocks at CR LF, so every line end becomes CR LF here and no
// CR or LF is left inside a line.
AnsiString PastedText(const QString& text);

// True when a text is a block (several lines or fields) rather than a piece
// of one cell: it holds a tab, CR or LF.
bool IsBlockText(const QString& text);
