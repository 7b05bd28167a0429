#pragma once

#include <cstddef>
#include <functional>
#include <string_view>

#include "base/PieceReader.h"

class Progress;

// What came of asking the X server for another program's text; failed as
// NotThisWay with no X server, or no UTF-8 text offered.
using X11Text = PiecesRead;

enum class X11Selection { Clipboard, Primary };

// Whether the selection is held by another program on an X server, which
// is what ReadX11Text reads; what this program holds itself is at hand.
bool IsAnotherX11ProgramsText(X11Selection selection);

// The selection's text as the UTF-8 bytes its owner hands over, read over a
// connection of its own and a piece at a time, each a step of `progress`:
// the window keeps answering however large the text, and nothing of it is
// made into another form here. `expect` is told about how many bytes will
// come once the owner says, before the first piece reaches `piece`.
X11Text ReadX11Text(X11Selection selection, Progress& progress, const std::function<void(std::size_t)>& expect,
                    const std::function<void(std::string_view)>& piece);

// ReadX11Text of `selection`, as the core reads a text a piece at a time.
PieceReader X11PieceReader(X11Selection selection);
