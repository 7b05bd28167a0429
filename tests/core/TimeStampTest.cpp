/*
 * Checks that FormatTimeStamp turns a broken-down local time into zero-padded date and time digits
 * followed by the Japanese weekday name.
 */
#include <gtest/gtest.h>

#include <ctime>
#include <string>

#include "FakePlatform.h"
#include "base/Encoding.h"
#include "base/TimeStamp.h"

namespace {

// Spelled as code page bytes, so the first check does not depend on AnsiToUtf8.
const std::string kSundayAnsi = "\x93\xFA\x97\x6A";  // 日曜

TEST(TimeStampTest, FourteenDigitsAndTheWeekdayWithLeadingZeros) {
    EXPECT_EQ(FormatTimeStamp(LocalTimeOf(2023, 1, 1, 0, 2, 3, 0)), "20230101000203" + kSundayAnsi);
    EXPECT_EQ(AnsiToUtf8(FormatTimeStamp(LocalTimeOf(2024, 3, 8, 7, 5, 9, 5))), "20240308070509金曜");
}

TEST(TimeStampTest, EveryWeekdayHasItsOwnName) {
    const char* const names[] = {"日曜", "月曜", "火曜", "水曜", "木曜", "金曜", "土曜"};
    // 3 to 9 March 2024 run from Sunday to Saturday.
    for (int weekday = 0; weekday < 7; ++weekday) {
        const std::tm t = LocalTimeOf(2024, 3, 3 + weekday, 12, 0, 0, weekday);
        // The fixed "0" holds only for one-digit days: weekday 6 gives "20240309120000土曜".
        EXPECT_EQ(AnsiToUtf8(FormatTimeStamp(t)), "2024030" + std::to_string(3 + weekday) + "120000" + names[weekday]);
    }
}

}  // namespace
