#pragma once

#include <ctime>

#include "base/Texts.h"

// The local time as 14 digits (year, month, day, hour, minute, second) and
// the weekday's name in the ANSI code page: 20240308070509金曜. It names new
// files and ends the print title.
AnsiString FormatTimeStamp(const std::tm& localTime);
