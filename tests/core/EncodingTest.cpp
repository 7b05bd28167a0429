#include <gtest/gtest.h>

#include <string>

#include "FileFixtures.h"
#include "csv/Encoding.h"

namespace {

const std::string kSundayUtf8 = "\xE6\x97\xA5\xE6\x9B\x9C";  // 日曜
const std::string kSundayAnsi = "\x93\xFA\x97\x6A";

TEST(EncodingTest, WholeTextsConvertBothWays) {
    const struct {
        std::string utf8, ansi;
    } cases[] = {
        {"", ""},
        {"Open-", "Open-"},
        {kSundayUtf8, kSundayAnsi},
        {"a," + kSundayUtf8 + ",\"q\"\r\n", "a," + kSundayAnsi + ",\"q\"\r\n"},
        // The two characters whose mapping differs between the Shift-JIS
        // tables: Windows' wave dash and minus.
        {"\xEF\xBD\x9E\xEF\xBC\x8D", "\x81\x60\x81\x7C"},
    };
    for (const auto& c : cases) {
        bool replaced = true;
        EXPECT_EQ(Hex(Utf8ToAnsi(c.utf8, &replaced)), Hex(c.ansi));
        EXPECT_FALSE(replaced) << Hex(c.utf8);
        replaced = true;
        EXPECT_EQ(Hex(AnsiToUtf8(c.ansi, &replaced)), Hex(c.utf8));
        EXPECT_FALSE(replaced) << Hex(c.ansi);
    }
}

TEST(EncodingTest, WhatCannotBeConvertedIsReplacedAndTheRestKeepsItsPlace) {
    const struct {
        const char* what;
        std::string in;
        bool toAnsi;
        std::string out;
    } cases[] = {
        {"byte that starts no UTF-8 character",
         "a\xFF"
         "b," +
             kSundayUtf8,
         true, "a?b," + kSundayAnsi},
        {"stray continuation byte before a comma", "\x97,x", true, "?,x"},
        {"character Shift-JIS lacks", "x\xF0\x9F\x98\x80y", true, "x?y"},
        {"UTF-8 cut short at the end", "end\xE6", true, "end?"},
        {"tag characters, which iconv drops unreported",
         "a\xF3\xA0\x80\x81"
         "b\xF3\xA0\x81\xBF",
         true, "a?b?"},
        {"lead byte followed by a comma", "\x93,z", false, "\xEF\xBF\xBD,z"},
        {"lead byte at the end", kSundayAnsi + "\x93", false, kSundayUtf8 + "\xEF\xBF\xBD"},
    };
    for (const auto& c : cases) {
        bool replaced = false;
        const std::string got = c.toAnsi ? Utf8ToAnsi(c.in, &replaced) : AnsiToUtf8(c.in, &replaced);
        EXPECT_EQ(Hex(got), Hex(c.out)) << c.what;
        EXPECT_TRUE(replaced) << c.what;
    }
}

}  // namespace
