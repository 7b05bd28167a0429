#pragma once

#include <cstddef>
#include <functional>
#include <string_view>

class Progress;

// What came of reading another program's text a piece at a time.
enum class PiecesRead {
    Read,     // every byte was handed on
    None,     // no program holds the text
    Stopped,  // the user stopped it
    Failed,   // the owner stopped answering: what came is not the text
    NotRead,  // it cannot be read this way: the toolkit's own reading is the
              // one to use
};

// Reads another program's text as the UTF-8 bytes its owner hands over, a
// piece at a time, each a step of `progress`, which the core gives it: the
// window keeps answering however large the text. `expect` is told about how
// many bytes will come once the owner says, before the first piece reaches
// `piece`.
using PieceReader = std::function<PiecesRead(Progress& progress, const std::function<void(std::size_t)>& expect,
                                             const std::function<void(std::string_view)>& piece)>;
