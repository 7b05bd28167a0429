#pragma once

#include <optional>

#include "base/Texts.h"

// Archives made on other systems leave file names in Shift-JIS, which the
// dialog can neither show nor return; a name typed there in Japanese finds
// such a file by its Shift-JIS spelling, of the name alone or of the whole
// path. Nothing when neither spelling names something on disk.
std::optional<PathString> ShiftJisSpelling(const PathString& path);
