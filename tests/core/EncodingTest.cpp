#include <gtest/gtest.h>
#include <iconv.h>

#include <cerrno>
#include <cstdint>
#include <random>
#include <string>
#include <string_view>
#include <vector>

#include "FileFixtures.h"
#include "base/Encoding.h"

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
        // tables: code page 932's wave dash and minus.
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
        // An overlong form spells no character, not even one the code page
        // has; meeting it first leaves the real character as it is.
        {"overlong three-byte form of a character Shift-JIS has", "\xE0\x82\xA7\xC2\xA7", true, "???\x81\x98"},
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

// ---- the conversions against iconv over the whole text ----

// The plain way to convert, kept as the yardstick: iconv over the whole
// text, restarted after each sequence it refuses, which is passed over by
// `skip` bytes and replaced.
template <typename Skip>
std::string ThroughIconv(const std::string& in, const char* to, const char* from, const std::string& replacement,
                         Skip skip, bool& replaced) {
    iconv_t cd = iconv_open(to, from);
    std::string out(in.size() * 4 + 16, '\0');
    char* src = const_cast<char*>(in.data());
    size_t srcLeft = in.size();
    char* dst = out.data();
    size_t dstLeft = out.size();
    replaced = false;
    while (srcLeft > 0 && iconv(cd, &src, &srcLeft, &dst, &dstLeft) == static_cast<size_t>(-1)) {
        EXPECT_NE(errno, E2BIG);
        const size_t n = std::min(srcLeft, std::max<size_t>(1, skip(in, static_cast<size_t>(src - in.data()))));
        src += n;
        srcLeft -= n;
        dst = std::copy(replacement.begin(), replacement.end(), dst);
        dstLeft -= replacement.size();
        replaced = true;
    }
    iconv_close(cd);
    out.resize(out.size() - dstLeft);
    return out;
}

// Length of the well-formed UTF-8 character at s[i], or 0.
size_t Utf8Length(const std::string& s, size_t i) {
    const auto b = [&](size_t k) { return static_cast<unsigned char>(s[k]); };
    const size_t len = b(i) < 0x80 ? 1 : b(i) < 0xC2 ? 0 : b(i) < 0xE0 ? 2 : b(i) < 0xF0 ? 3 : b(i) < 0xF5 ? 4 : 0;
    if (len == 0 || i + len > s.size()) return 0;
    uint32_t cp = len == 1 ? b(i) : b(i) & (0x7F >> len);
    for (size_t k = 1; k < len; ++k) {
        if ((b(i + k) & 0xC0) != 0x80) return 0;
        cp = cp << 6 | (b(i + k) & 0x3F);
    }
    const size_t shortest = cp < 0x80 ? 1 : cp < 0x800 ? 2 : cp < 0x10000 ? 3 : 4;
    return len == shortest && !(cp >= 0xD800 && cp <= 0xDFFF) && cp <= 0x10FFFF ? len : 0;
}

// UTF-8 to the code page: tag characters, which iconv would drop, become
// "?"; everything between them goes through iconv whole.
AnsiString ReferenceToAnsi(const std::string& utf8, bool& replaced) {
    AnsiString out;
    replaced = false;
    size_t start = 0;
    for (size_t i = 0; i <= utf8.size(); ++i) {
        const bool tag = i < utf8.size() && Utf8Length(utf8, i) == 4 && utf8.compare(i, 2, "\xF3\xA0") == 0 &&
                         (static_cast<unsigned char>(utf8[i + 2]) & 0xFE) == 0x80;
        if (!tag && i < utf8.size()) continue;
        bool pieceReplaced = false;
        out += ThroughIconv(
            utf8.substr(start, i - start), "CP932", "UTF-8", "?",
            [](const std::string& s, size_t at) { return Utf8Length(s, at); }, pieceReplaced);
        replaced = replaced || pieceReplaced;
        if (tag) {
            out += '?';
            replaced = true;
            start = i + 4;
            i += 3;
        }
    }
    return out;
}

std::string ReferenceToUtf8(const AnsiString& ansi, bool& replaced) {
    return ThroughIconv(
        ansi, "UTF-8", "CP932", "\xEF\xBF\xBD", [](const std::string&, size_t) { return size_t{1}; }, replaced);
}

bool WellFormedUtf8(const std::string& s) {
    for (size_t i = 0; i < s.size();) {
        const size_t len = Utf8Length(s, i);
        if (len == 0) return false;
        i += len;
    }
    return true;
}

// A check made a few bytes at a time, as a load makes it a megabyte at a
// time.
bool CheckedInPieces(size_t (*check)(std::string_view, size_t, size_t), std::string_view text, size_t piece) {
    for (size_t at = 0; at < text.size();) {
        at = check(text, at, at + piece);
        if (at == std::string_view::npos) return false;
    }
    return true;
}

// The conversions as iconv has them, and the checks of a whole text: UTF-8
// when it is well-formed, ANSI when iconv takes it without a replacement.
// The ANSI check comes first, so that it also meets bytes not learnt yet.
void ExpectSameAsIconv(const std::string& utf8, const AnsiString& ansi) {
    bool expectedReplaced = false, replaced = !expectedReplaced;
    ASSERT_EQ(IsUtf8Text(utf8), WellFormedUtf8(utf8)) << Hex(utf8);
    ASSERT_EQ(IsUtf8Text(ansi), WellFormedUtf8(ansi)) << Hex(ansi);
    std::string expected = ReferenceToAnsi(utf8, expectedReplaced);
    ASSERT_EQ(Hex(Utf8ToAnsi(utf8, &replaced)), Hex(expected)) << "from UTF-8 " << Hex(utf8);
    ASSERT_EQ(replaced, expectedReplaced) << "from UTF-8 " << Hex(utf8);
    expected = ReferenceToUtf8(ansi, expectedReplaced);
    ASSERT_EQ(IsAnsiText(ansi), !expectedReplaced) << Hex(ansi);
    // Pieces that end inside a character decide the same.
    for (const size_t piece : {1, 2, 3}) {
        ASSERT_EQ(CheckedInPieces(Utf8TextCheckedTo, utf8, piece), WellFormedUtf8(utf8)) << Hex(utf8);
        ASSERT_EQ(CheckedInPieces(AnsiTextCheckedTo, ansi, piece), !expectedReplaced) << Hex(ansi);
    }
    replaced = !expectedReplaced;
    ASSERT_EQ(Hex(AnsiToUtf8(ansi, &replaced)), Hex(expected)) << "from code page " << Hex(ansi);
    ASSERT_EQ(replaced, expectedReplaced) << "from code page " << Hex(ansi);
}

std::string Utf8Of(uint32_t cp) {
    std::string s;
    if (cp < 0x80) {
        s += static_cast<char>(cp);
    } else if (cp < 0x800) {
        s += static_cast<char>(0xC0 | cp >> 6);
        s += static_cast<char>(0x80 | (cp & 0x3F));
    } else if (cp < 0x10000) {
        s += static_cast<char>(0xE0 | cp >> 12);
        s += static_cast<char>(0x80 | (cp >> 6 & 0x3F));
        s += static_cast<char>(0x80 | (cp & 0x3F));
    } else {
        s += static_cast<char>(0xF0 | cp >> 18);
        s += static_cast<char>(0x80 | (cp >> 12 & 0x3F));
        s += static_cast<char>(0x80 | (cp >> 6 & 0x3F));
        s += static_cast<char>(0x80 | (cp & 0x3F));
    }
    return s;
}

TEST(EncodingTest, AsciiIsTheSameInBothEncodings) {
    // ASCII is copied through without iconv, so iconv must agree, the yen
    // sign and overline positions 5C and 7E included.
    for (int b = 0; b < 0x80; ++b) {
        const std::string one(1, static_cast<char>(b));
        bool replaced = true;
        EXPECT_EQ(Hex(ReferenceToAnsi(one, replaced)), Hex(one));
        EXPECT_FALSE(replaced);
        EXPECT_EQ(Hex(ReferenceToUtf8(one, replaced)), Hex(one));
        EXPECT_FALSE(replaced);
    }
}

TEST(EncodingTest, EveryCharacterAndEveryByteConvertsAsIconvHasIt) {
    // Each twice, between ASCII, so that it is met both before and after it
    // is learnt, and at the very end.
    for (uint32_t cp = 0x80; cp < 0x10000; ++cp) {
        if (cp >= 0xD800 && cp <= 0xDFFF) continue;
        const std::string c = Utf8Of(cp);
        ExpectSameAsIconv("a" + c + "," + c, "");
    }
    for (int first = 0x80; first < 0x100; ++first) {
        for (int second = 0; second < 0x100; ++second) {
            const std::string pair{static_cast<char>(first), static_cast<char>(second)};
            ExpectSameAsIconv("", pair + "," + pair + pair.substr(0, 1));
        }
    }
}

// A text converted `piece` bytes at a time, each piece starting where the
// one before ended, as a long text is converted for a save or a paste.
template <typename Append>
std::string InPieces(const std::string& text, size_t piece, Append append) {
    std::string out;
    for (size_t from = 0; from < text.size();) {
        const size_t next = append(text, from, from + piece, out, nullptr);
        if (next <= from) return "no progress at " + std::to_string(from);
        from = next;
    }
    return out;
}

TEST(EncodingTest, MixedAndBrokenTextsConvertAsIconvHasThemWholeOrInPieces) {
    // Texts made of pieces of every kind, from a fixed seed: the same texts
    // on every run. Cut into pieces of a few bytes, the cuts fall inside
    // characters, broken ones and runs of malformed bytes; the pieces must
    // join to the whole conversion.
    std::mt19937 random(20240308);
    const auto pick = [&](int n) { return static_cast<int>(random() % static_cast<unsigned>(n)); };
    const std::vector<std::string> utf8Pieces = {"a",
                                                 ",",
                                                 "\"",
                                                 "\r\n",
                                                 "\\",
                                                 "~",
                                                 std::string(1, '\0'),
                                                 "\xE6\x97\xA5",
                                                 "\xEF\xBD\xB1",  // 日 ｱ
                                                 "\xE3\x80\x9C",
                                                 "\xEF\xBD\x9E",
                                                 "\xC2\xA5",
                                                 "\xE2\x91\xA0",
                                                 "\xEF\xBB\xBF",  // 〜 ～ ¥ ① BOM
                                                 "\xED\x95\x9C",
                                                 "\xE2\x82\xAC",
                                                 "\xEE\x80\x80",  // 한 € U+E000
                                                 "\xF0\x9F\x98\x80",
                                                 "\xF3\xA0\x80\x81",
                                                 "\xF3\xA0\x81\xBF",
                                                 "\xF3\xA0\x82\x80",  // emoji, tags
                                                 "\x80",
                                                 "\xBF",
                                                 "\xC0\xAF",
                                                 "\xC1\xBF",
                                                 "\xE0\x80\x80",
                                                 "\xED\xA0\x80",
                                                 "\xF4\x90\x80\x80",  // malformed
                                                 "\xF5",
                                                 "\xFF",
                                                 "\xE6\x97",
                                                 "\xF0\x9F\x98",
                                                 "\xF3\xA0\x80"};
    const auto ansiPiece = [&]() -> std::string {
        switch (pick(5)) {
            case 0:
                return std::string(1, static_cast<char>(pick(0x80)));
            case 1:
                return std::string(1, static_cast<char>(0x80 + pick(0x80)));
            case 2:
                return {static_cast<char>(0x81 + pick(0x1F)), static_cast<char>(0x40 + pick(0xBD))};
            case 3:
                return {static_cast<char>(0xE0 + pick(0x1D)), static_cast<char>(0x40 + pick(0xBD))};
            default:
                return {static_cast<char>(0x81 + pick(0x1F)), ','};
        }
    };
    for (int text = 0; text < 3000; ++text) {
        std::string utf8, ansi;
        const int pieces = pick(40);
        for (int k = 0; k < pieces; ++k) {
            const int kind = pick(4);
            if (kind == 0)
                utf8 += utf8Pieces[pick(static_cast<int>(utf8Pieces.size()))];
            else if (kind == 1)
                utf8 += Utf8Of(0x80 + random() % 0xD780);  // below the surrogates
            else if (kind == 2)
                utf8 += std::string(1 + pick(5), static_cast<char>(0x20 + pick(0x5F)));
            else
                utf8 += static_cast<char>(random());
            ansi += ansiPiece();
        }
        ExpectSameAsIconv(utf8, ansi);
        if (HasFatalFailure()) return;
        for (const size_t piece : {size_t{1}, size_t{2}, size_t{3}, size_t{1} + random() % 64}) {
            ASSERT_EQ(Hex(InPieces(utf8, piece, AppendUtf8ToAnsi)), Hex(Utf8ToAnsi(utf8)))
                << "pieces of " << piece << " from UTF-8 " << Hex(utf8);
            ASSERT_EQ(Hex(InPieces(ansi, piece, AppendAnsiToUtf8)), Hex(AnsiToUtf8(ansi)))
                << "pieces of " << piece << " from code page " << Hex(ansi);
        }
    }
}

}  // namespace
