#include <gtest/gtest.h>

#include <ctime>
#include <string>

#include "FakePlatform.h"
#include "csv/Encoding.h"
#include "csv/TimeStamp.h"

namespace {

const std::string kSundayAnsi = "\x93\xFA\x97\x6A";  // 日曜

TEST(TimeStampTest, FourteenDigitsAndTheWeekdayWithLeadingZeros) {
    EXPECT_EQ(FormatTimeStamp(LocalTimeOf(2023, 1, 1, 0, 2, 3, 0)), "20230101000203" + kSundayAnsi);
    EXPECT_EQ(AnsiToUtf8(FormatTimeStamp(LocalTimeOf(2024, 3, 8, 7, 5, 9, 5))), "20240308070509金曜");
}

}  // namespace
