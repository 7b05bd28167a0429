#include <gtest/gtest.h>

#include <ctime>
#include <string>

#include "csv/Encoding.h"
#include "csv/TimeStamp.h"

namespace {

const std::string kSundayAnsi = "\x93\xFA\x97\x6A";  // 日曜

TEST(TimeStampTest, FourteenDigitsAndTheWeekdayWithLeadingZeros) {
    std::tm sunday{};
    sunday.tm_year = 2023 - 1900;
    sunday.tm_mon = 0;
    sunday.tm_mday = 1;
    sunday.tm_hour = 0;
    sunday.tm_min = 2;
    sunday.tm_sec = 3;
    sunday.tm_wday = 0;
    EXPECT_EQ(FormatTimeStamp(sunday), "20230101000203" + kSundayAnsi);

    std::tm friday{};
    friday.tm_year = 2024 - 1900;
    friday.tm_mon = 2;
    friday.tm_mday = 8;
    friday.tm_hour = 7;
    friday.tm_min = 5;
    friday.tm_sec = 9;
    friday.tm_wday = 5;
    EXPECT_EQ(AnsiToUtf8(FormatTimeStamp(friday)), "20240308070509金曜");
}

}  // namespace
