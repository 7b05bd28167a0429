#include "base/TimeStamp.h"

#include <cstdio>

#include "base/UserTexts.h"

AnsiString FormatTimeStamp(const std::tm& t) {
    char digits[64];
    std::snprintf(digits, sizeof digits, "%4d%02d%02d%02d%02d%02d", t.tm_year + 1900, t.tm_mon + 1, t.tm_mday,
                  t.tm_hour, t.tm_min, t.tm_sec);
    const int weekday = (t.tm_wday >= 0 && t.tm_wday < 7) ? t.tm_wday : 0;
    return digits + Ansi(texts::WeekdayNames[static_cast<size_t>(weekday)]);
}
