#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "app/Texts.h"
#include "print/PrintWrap.h"

namespace {

// 8 pixels a byte: a double-byte character is two widths, as in the
// buffer's fixed-pitch font.
int EightPerByte(const AnsiString& t) { return static_cast<int>(t.size()) * 8; }

struct WrapCase {
    const char* name;
    AnsiString line;
    int width;
    std::vector<AnsiString> expected;
};

void PrintTo(const WrapCase& c, std::ostream* os) { *os << c.name; }

class WrapPrintLineTest : public ::testing::TestWithParam<WrapCase> {};

TEST_P(WrapPrintLineTest, Splits) {
    const WrapCase& c = GetParam();
    const std::vector<AnsiString> pieces = WrapPrintLine(c.line, c.width, EightPerByte);
    EXPECT_EQ(pieces, c.expected);
    AnsiString joined;
    for (const AnsiString& p : pieces) joined += p;
    EXPECT_EQ(joined, c.line) << "no byte may be lost or added";
}

// Width 80 holds 10 single-byte characters.
INSTANTIATE_TEST_SUITE_P(
    Cases, WrapPrintLineTest,
    ::testing::Values(
        WrapCase{"EmptyLineStaysOne", "", 80, {""}}, WrapCase{"LineFeedLineStaysOne", "\n", 80, {"\n"}},
        WrapCase{"ExactlyTheWidthFits", "abcdefghij", 80, {"abcdefghij"}},
        WrapCase{"OneByteOverBreaksAWordThatHasNoSpace", "abcdefghijk", 80, {"abcdefghij", "k"}},
        WrapCase{"LongWordRunsOnOverSeveralLines",
                 std::string(25, 'x'),
                 80,
                 {std::string(10, 'x'), std::string(10, 'x'), std::string(5, 'x')}},
        WrapCase{"BreaksAfterTheLastSpaceThatFits", "abc defghij klm", 80, {"abc ", "defghij ", "klm"}},
        WrapCase{"SpacesAtTheBreakHangOnTheUpperLine", "abcdefghij   klm", 80, {"abcdefghij   ", "klm"}},
        WrapCase{"TrailingSpacesAloneMakeNoNewLine", "abcdefghij      ", 80, {"abcdefghij      "}},
        WrapCase{"SpacesOnlyLineStaysOne", std::string(30, ' '), 80, {std::string(30, ' ')}},
        WrapCase{"LeadingSpacesThenALongWord", "   abcdefghijklmn", 80, {"   ", "abcdefghij", "klmn"}},
        // Width 40 holds 5 bytes; the fifth byte would be the first half of "い".
        WrapCase{"DoubleByteCharacterIsNeverSplit", Ansi("aaあいう"), 40, {Ansi("aaあ"), Ansi("いう")}},
        // Lead bytes 0xE0-0xFC too, and a trail byte that looks like ASCII
        // ('\\' 0x5C in "ソ") stays with its lead byte.
        WrapCase{"LeadByteE0IsNeverSplit", "abc\xE0\x40", 32, {"abc", "\xE0\x40"}},
        WrapCase{"LeadByteFCAndBackslashTrailByte", "a\x83\x5C\xFC\x40", 32, {"a\x83\x5C", "\xFC\x40"}},
        WrapCase{"LeadByteAtTheVeryEndCountsAlone", "abcde\x81", 40, {"abcde", "\x81"}},
        // Half-width katakana (0xA1-0xDF) are single-byte characters.
        WrapCase{"HalfWidthKatakanaAreSingleBytes", "\xB1\xB2\xB3\xB4\xB5\xB6", 40, {"\xB1\xB2\xB3\xB4\xB5", "\xB6"}},
        WrapCase{"CharacterWiderThanTheWidthStillTakesALine", Ansi("ああ"), 8, {Ansi("あ"), Ansi("あ")}},
        WrapCase{"ZeroWidthEndsWithOneCharacterALine", "abc", 0, {"a", "b", "c"}},
        WrapCase{"NegativeWidthEndsToo", Ansi("aあ"), -5, {"a", Ansi("あ")}}),
    [](const ::testing::TestParamInfo<WrapCase>& info) { return std::string(info.param.name); });

TEST(WrapPrintLine, ProportionalMeasureIsHonoured) {
    // 'W' is wide, everything else narrow: the break follows the measure,
    // not the byte count.
    auto measure = [](const AnsiString& t) {
        int w = 0;
        for (char ch : t) w += ch == 'W' ? 20 : 5;
        return w;
    };
    EXPECT_EQ(WrapPrintLine("WWWiiii", 60, measure), (std::vector<AnsiString>{"WWW", "iiii"}));
    EXPECT_EQ(WrapPrintLine("iiiiiiiiiiiiW", 60, measure), (std::vector<AnsiString>{"iiiiiiiiiiii", "W"}));
}

TEST(WrapPrintLine, LongLineNeedsFewMeasurements) {
    // A whole row of long cells is measured by halving, not byte by byte.
    const AnsiString line(10000, 'x');
    int calls = 0;
    auto measure = [&calls](const AnsiString& t) {
        ++calls;
        return static_cast<int>(t.size()) * 8;
    };
    const std::vector<AnsiString> pieces = WrapPrintLine(line, 767, measure);
    ASSERT_EQ(pieces.size(), 106u);  // 95 bytes fit in 767 pixels
    EXPECT_EQ(pieces.front().size(), 95u);
    EXPECT_EQ(pieces.back().size(), 10000u - 105 * 95);
    EXPECT_LT(calls, 106 * 20);
}

}  // namespace
