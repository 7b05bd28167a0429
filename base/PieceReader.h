#pragma once

#include <cstddef>
#include <functional>
#include <string_view>

#include "base/WorkResult.h"

class Progress;

// Why another program's text was not read a piece at a time.
enum class PiecesFailure {
    OwnerStopped,  // the owner stopped answering: what came is not the text
    NotThisWay,    // it cannot be read this way: the toolkit's own reading is
                   // the one to use
};
// What came of reading it: done, with true when every byte was handed on
// and false when no program holds a text; stopped by the user; or failed.
using PiecesRead = WorkResult<bool, PiecesFailure>;

// Reads another program's text as the UTF-8 bytes its owner hands over, a
// piece at a time, each a step of `progress`, which the core gives it: the
// window keeps answering however large the text. `expect` is told about how
// many bytes will come once the owner says, before the first piece reaches
// `piece`.
using PieceReader = std::function<PiecesRead(Progress& progress, const std::function<void(std::size_t)>& expect,
                                             const std::function<void(std::string_view)>& piece)>;
