#pragma once

#include <array>
#include <ctime>

#include "base/Texts.h"

// Japanese weekday names, 0 = Sunday, in UTF-8 as written here.
extern const std::array<const char*, 7> WeekdayNames;

// The local time as 14 digits (year, month, day, hour, minute, second) and
// the weekday's name in the ANSI code page: 20240308070509金曜. It names new
// files and ends the print title.
AnsiString FormatTimeStamp(const std::tm& localTime);
