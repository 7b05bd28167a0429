#pragma once

#include <string>

#include "base/Texts.h"
#include "csv/SafeFileWriter.h"

// The message of a save that failed with `fault`. `newFile` tells whether
// the save was making a new file, which then does not exist.
AnsiString SaveFailureMessage(WriteFault fault, const WriteFailure& failure, bool newFile, const PathString& keptCopy);

// One short line that says why a step failed, from the system's error; ""
// when the error says nothing.
AnsiString FailureCause(const WriteFailure& failure);

// The line a failed save leaves on standard error, so that a user's report
// tells which step failed and why.
std::string FailureLogLine(const PathString& path, const WriteFailure& failure);
