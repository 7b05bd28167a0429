#include <gtest/gtest.h>

#include <algorithm>
#include <random>
#include <string>
#include <string_view>
#include <vector>

#include "base/Texts.h"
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
    // Only spaces at a break may be left out.
    AnsiString joined, withoutSpaces;
    for (const AnsiString& p : pieces) joined += p;
    for (char ch : c.line)
        if (ch != ' ') withoutSpaces += ch;
    std::erase(joined, ' ');
    EXPECT_EQ(joined, withoutSpaces) << "no other byte may be lost or added";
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
        WrapCase{"SpacesPastTheEdgeAtTheBreakAreLeftOut", "abcdefghij   klm", 80, {"abcdefghij", "klm"}},
        WrapCase{"SpacesThatFitStayBeforeTheBreak", "abcdefg     klm", 80, {"abcdefg   ", "klm"}},
        WrapCase{"TrailingSpacesAloneMakeNoNewLine", "abcdefghij      ", 80, {"abcdefghij"}},
        WrapCase{"SpacesOnlyLineStaysOne", std::string(30, ' '), 80, {std::string(10, ' ')}},
        WrapCase{"LongRunOfSpacesBetweenWordsIsOneBreak",
                 "ab" + std::string(100, ' ') + "cd",
                 80,
                 {"ab" + std::string(8, ' '), "cd"}},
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

TEST(WrapPrintLine, LongLineNeedsFewMeasurementsOfLittleText) {
    // A whole row of long cells is measured near each break, not from each
    // break to the end of the row, nor byte by byte.
    const AnsiString line(10000, 'x');
    int calls = 0;
    std::size_t measuredBytes = 0, longest = 0;
    auto measure = [&](const AnsiString& t) {
        ++calls;
        measuredBytes += t.size();
        longest = std::max(longest, t.size());
        return static_cast<int>(t.size()) * 8;
    };
    const std::vector<AnsiString> pieces = WrapPrintLine(line, 767, measure);
    ASSERT_EQ(pieces.size(), 106u);  // 95 bytes fit in 767 pixels
    EXPECT_EQ(pieces.front().size(), 95u);
    EXPECT_EQ(pieces.back().size(), 10000u - 105 * 95);
    EXPECT_LT(calls, 106 * 4);
    EXPECT_LT(measuredBytes, 3 * line.size());
    EXPECT_LE(longest, 2 * 95 + 2);
}

TEST(WrapPrintLine, EveryPieceOfALineOfMegabytesFitsAndTheWrapStopsPartWay) {
    // Two long words and the padding of an empty column in a column as
    // wide as a long cell makes it, as a listing line lays them out.
    const AnsiString word(3 << 20, 'x');
    const AnsiString line = word + std::string(3 << 20, ' ') + word;
    std::vector<AnsiString> pieces;
    int questions = 0;
    ASSERT_TRUE(WrapPrintLine(line, 800, EightPerByte, pieces, [&] { return ++questions > 0; }));
    ASSERT_FALSE(pieces.empty());
    for (const AnsiString& piece : pieces) ASSERT_LE(EightPerByte(piece), 800);
    EXPECT_EQ(pieces.size(), 2 * (((3u << 20) + 99) / 100));  // 100 bytes a piece
    EXPECT_GE(questions, 5);                                  // about one a megabyte of the 9 MB line

    std::vector<AnsiString> stopped;
    int asked = 0;
    EXPECT_FALSE(WrapPrintLine(line, 800, EightPerByte, stopped, [&] { return ++asked < 2; }));
    EXPECT_EQ(asked, 2);
    EXPECT_LT(stopped.size(), pieces.size() / 2);
}

// ---- the wrap against a plain one ----

// The same wrap done the plain way: characters are added one at a time
// while the line still fits.
std::vector<AnsiString> PlainWrap(const AnsiString& line, int width,
                                  const std::function<int(const AnsiString&)>& textWidth) {
    const auto lead = [](unsigned char b) { return (b >= 0x81 && b <= 0x9F) || (b >= 0xE0 && b <= 0xFC); };
    std::vector<AnsiString> pieces;
    std::size_t pos = 0;
    do {
        // `end` walks on one character at a time; `fitEnd` is where the
        // widest piece that fits ends (`pos` while none does).
        std::size_t end = pos, fitEnd = pos;
        bool whole = true;
        while (end < line.size()) {
            end += lead(static_cast<unsigned char>(line[end])) && end + 1 < line.size() ? 2 : 1;
            if (textWidth(line.substr(pos, end - pos)) > width) {
                whole = false;
                break;
            }
            fitEnd = end;
        }
        if (whole) {
            pieces.push_back(line.substr(pos));
            break;
        }
        std::size_t cut = fitEnd == pos ? end : fitEnd;  // one character even when none fits
        std::size_t next = cut;
        if (cut < line.size() && line[cut] == ' ') {
            while (next < line.size() && line[next] == ' ') ++next;
        } else if (cut < line.size()) {
            const std::size_t space = std::string_view(line).substr(pos, cut - pos).rfind(' ');
            if (space != std::string_view::npos) cut = next = pos + space + 1;
        }
        pieces.push_back(line.substr(pos, cut - pos));
        pos = next;
    } while (pos < line.size());
    return pieces;
}

TEST(WrapPrintLine, BreaksWherePlainWrapBreaks) {
    // Lines of every kind from a fixed seed, the same on every run.
    std::mt19937 random(767);
    const auto pick = [&](int n) { return static_cast<int>(random() % static_cast<unsigned>(n)); };
    const auto word = [&](int length) {
        AnsiString w;
        for (int k = 0; k < length; ++k) w += static_cast<char>(pick(3) == 0 ? 'W' : 'a' + pick(26));
        return w;
    };
    const auto doubleByte = [&]() -> AnsiString {
        const int lead = pick(2) ? 0x81 + pick(0x1F) : 0xE0 + pick(0x1D);
        const int trail = pick(4) == 0 ? 0x5C : 0x40 + pick(0xBD);  // a trail byte like '\\' too
        return {static_cast<char>(lead), static_cast<char>(trail)};
    };
    std::vector<AnsiString> lines = {"", " ", "\n", std::string(300, ' '), std::string(300, 'x')};
    for (int n = 0; n < 400; ++n) {
        AnsiString line;
        const int parts = pick(30);
        for (int k = 0; k < parts; ++k) {
            switch (pick(7)) {
                case 0:
                    line += word(1 + pick(12));
                    break;
                case 1:
                    line += word(30 + pick(100));
                    break;
                case 2:
                    for (int c = pick(8); c >= 0; --c) line += doubleByte();
                    break;
                case 3:
                    line += std::string(1 + (pick(4) ? pick(3) : pick(40)), ' ');
                    break;
                case 4:
                    line += static_cast<char>(0xA1 + pick(0x3F));
                    break;  // half-width katakana
                case 5:
                    line += {static_cast<char>(0x81 + pick(0x1F)), ' '};
                    break;  // a broken pair
                default:
                    line += ' ' + word(1 + pick(6));
                    break;
            }
        }
        if (pick(5) == 0) line += static_cast<char>(0x81 + pick(0x1F));  // a lone lead byte at the end
        lines.push_back(line);
    }

    // Widths that only grow with the text: the fake printer's, a
    // proportional one, one in steps that stays flat for a while, and one in
    // which some bytes take no room.
    const std::vector<std::pair<const char*, std::function<int(const AnsiString&)>>> measures = {
        {"eight a byte", EightPerByte},
        {"proportional",
         [](const AnsiString& t) {
             int w = 0;
             for (unsigned char ch : t) w += ch == 'W' ? 20 : ch == ' ' ? 3 : ch >= 0x80 ? 9 : 7;
             return w;
         }},
        {"steps", [](const AnsiString& t) { return static_cast<int>((t.size() + 2) / 3) * 20; }},
        {"some bytes take no room",
         [](const AnsiString& t) {
             return static_cast<int>(
                        std::count_if(t.begin(), t.end(), [](char ch) { return ch != ' ' && ch != 'a'; })) *
                    8;
         }},
    };
    for (const auto& [name, measure] : measures) {
        for (int width : {-5, 0, 1, 7, 8, 9, 16, 17, 40, 80, 100, 300, 747}) {
            // One wrapper for every line, as a listing has.
            std::vector<AnsiString> inParts;
            PrintLineWrapper wrapper(width, measure, inParts);
            for (const AnsiString& line : lines) {
                const std::vector<AnsiString> whole = WrapPrintLine(line, width, measure);
                ASSERT_EQ(whole, PlainWrap(line, width, measure))
                    << name << ", width " << width << ", line of " << line.size() << " bytes: " << line;
                // Given in parts that end anywhere, inside a character too,
                // the line wraps as it does whole.
                inParts.clear();
                AnsiString part;
                for (std::size_t at = 0; at < line.size();) {
                    const std::size_t n = std::min<std::size_t>(1 + pick(40), line.size() - at);
                    part.append(line, at, n);
                    at += n;
                    wrapper.Add(part, false, nullptr);
                }
                wrapper.Add(part, true, nullptr);
                ASSERT_EQ(inParts, whole) << name << ", width " << width << ", in parts: " << line;
            }
        }
    }
}

}  // namespace
