#pragma once

#include <ostream>
#include <type_traits>

#include "base/WorkResult.h"

// How a test failure shows what long work answered: its end, and the cause
// of a failure as its number.
template <typename Value, typename Cause>
void PrintTo(const WorkResult<Value, Cause>& result, std::ostream* os) {
    const char* ends[] = {"done", "stopped", "failed"};
    *os << ends[static_cast<int>(result.End())];
    if constexpr (std::is_enum_v<Cause>)
        if (result.IsFailed()) *os << " (cause " << static_cast<int>(result.cause()) << ")";
}
