#pragma once

#include <QFont>

// The layout names its fonts "ＭＳ ゴシック" and "ＭＳ Ｐゴシック"; the IPA fonts
// have the same metrics, and fontconfig knows no alias between them, so the
// program registers its own.
void InstallFontSubstitutes();

// The stored fonts: the window's proportional 12-pixel font, the grid's
// fixed-pitch 12-pixel font and the print buffer's 16-pixel one. Each is
// asked for by its stored name where a font of that name is installed, and
// by the name of its IPA substitute otherwise.
QFont WindowFont();
QFont GridFont();
QFont PrintBufferFont();

class QAbstractButton;
// Makes a button's or check box's caption fit the room its stored size
// leaves for it, by narrowing the same font horizontally; a caption that
// fits keeps the font as it is.
void FitCaption(QAbstractButton* button);
