#pragma once

#include <cstddef>
#include <optional>
#include <string_view>

#include "base/Texts.h"

class Progress;

// How much of a pasted text is converted at a time: a piece takes a few
// milliseconds, so the window keeps answering between two of them.
inline constexpr std::size_t PastePieceBytes = std::size_t{1} << 20;

// A clipboard text offered as UTF-8 bytes, in the editor's bytes with every
// line end made CR LF (as WithCrLfLineEnds makes them), converted a piece at
// a time, each a step of `progress`; nothing once the user has stopped it.
// Only the bytes and the text being made are ever held: no other copy.
std::optional<AnsiString> PastedUtf8Text(std::string_view utf8, Progress& progress);
