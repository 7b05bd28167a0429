// Fuzz target: Utf8ToAnsi and AnsiToUtf8 on arbitrary bytes, each input
// taken once as UTF-8 and once as Shift-JIS.

#include <cstddef>
#include <cstdint>
#include <string>

#include "FuzzSupport.h"
#include "base/Encoding.h"

namespace {

const std::string ReplacementUtf8 = "\xEF\xBF\xBD";

// Length of the well-formed UTF-8 character at s[i] (shortest form, no
// surrogate, at most U+10FFFF), or 0.
size_t Utf8CharLength(const std::string& s, size_t i) {
    const auto byte = [&](size_t k) { return static_cast<unsigned char>(s[k]); };
    const unsigned lead = byte(i);
    size_t len;
    unsigned cp;
    if (lead < 0x80) return 1;
    if ((lead & 0xE0) == 0xC0) {
        len = 2;
        cp = lead & 0x1F;
    } else if ((lead & 0xF0) == 0xE0) {
        len = 3;
        cp = lead & 0x0F;
    } else if ((lead & 0xF8) == 0xF0) {
        len = 4;
        cp = lead & 0x07;
    } else {
        return 0;
    }
    if (i + len > s.size()) return 0;
    for (size_t k = 1; k < len; ++k) {
        if ((byte(i + k) & 0xC0) != 0x80) return 0;
        cp = (cp << 6) | (byte(i + k) & 0x3F);
    }
    const unsigned shortest = cp < 0x80 ? 1 : cp < 0x800 ? 2 : cp < 0x10000 ? 3 : 4;
    if (len != shortest || (cp >= 0xD800 && cp <= 0xDFFF) || cp > 0x10FFFF) return 0;
    return len;
}

bool IsUtf8(const std::string& s) {
    for (size_t i = 0; i < s.size();) {
        const size_t len = Utf8CharLength(s, i);
        if (len == 0) return false;
        i += len;
    }
    return true;
}

// Code page 932 by its shape: single bytes 00-7F and A1-DF; pairs of a lead
// byte 81-9F or E0-FC and a trail byte 40-7E or 80-FC.
bool IsCp932(const std::string& s) {
    for (size_t i = 0; i < s.size(); ++i) {
        const unsigned char b = s[i];
        if (b < 0x80 || (b >= 0xA1 && b <= 0xDF)) continue;
        if (!((b >= 0x81 && b <= 0x9F) || (b >= 0xE0 && b <= 0xFC)) || i + 1 == s.size()) return false;
        const unsigned char t = s[++i];
        if (t < 0x40 || t == 0x7F || t > 0xFC) return false;
    }
    return true;
}

// The characters that code page 932 takes in but gives back as a look-alike:
// ¢ £ ¥ ¬ — ‖ ‾ − 〜 come back as ￠ ￡ \ ￢ ― ∥ ~ － ～.
bool HasLookAlike(const std::string& utf8) {
    for (const char* c : {"\u00A2", "\u00A3", "\u00A5", "\u00AC", "\u2014", "\u2016", "\u203E", "\u2212", "\u301C"})
        if (utf8.find(c) != std::string::npos) return true;
    return false;
}

void CheckUtf8ToAnsi(const std::string& in) {
    Require(IsUtf8Text(in) == IsUtf8(in), "IsUtf8Text tells well-formed UTF-8");
    bool replaced = true;
    const AnsiString out = Utf8ToAnsi(in, &replaced);
    Require(Utf8ToAnsi(in) == out, "Utf8ToAnsi gives the same text whether or not it is asked about replacements");

    // The text converts character by character: a malformed byte becomes one
    // "?", a character the code page lacks one "?", any other character its
    // own code, and nothing of the rest shifts or goes missing.
    AnsiString joined;
    bool anyReplaced = false;
    for (size_t i = 0; i < in.size();) {
        const size_t len = Utf8CharLength(in, i);
        const std::string unit = in.substr(i, len ? len : 1);
        bool unitReplaced = false;
        const AnsiString converted = Utf8ToAnsi(unit, &unitReplaced);
        if (len == 0) Require(converted == "?" && unitReplaced, "a malformed UTF-8 byte becomes one ?");
        if (len == 1) Require(converted == unit && !unitReplaced, "ASCII passes through Utf8ToAnsi unchanged");
        if (len > 1)
            Require(unitReplaced ? converted == "?" : IsCp932(converted) && converted.size() <= 2,
                    "a UTF-8 character becomes one code page 932 character or one ?");
        joined += converted;
        anyReplaced = anyReplaced || unitReplaced;
        i += unit.size();
    }
    Require(out == joined, "Utf8ToAnsi converts a text as the sum of its characters");
    Require(replaced == anyReplaced, "Utf8ToAnsi reports a replacement exactly when it made one");
    Require(IsCp932(out), "Utf8ToAnsi writes valid code page 932");
    if (replaced) return;

    bool back = true;
    const std::string again = AnsiToUtf8(out, &back);
    Require(!back, "what Utf8ToAnsi wrote converts back without replacement");
    if (!HasLookAlike(in)) Require(again == in, "UTF-8 to code page 932 and back is the identity");
    Require(Utf8ToAnsi(again) == out, "a second trip through code page 932 changes nothing more");
}

void CheckAnsiToUtf8(const std::string& in) {
    // Asked first, so that it also meets bytes AnsiToUtf8 has not learnt.
    const bool allAnsi = IsAnsiText(in);
    bool replaced = true;
    const std::string out = AnsiToUtf8(in, &replaced);
    Require(allAnsi == !replaced, "IsAnsiText tells a text AnsiToUtf8 takes without a replacement");
    Require(AnsiToUtf8(in) == out, "AnsiToUtf8 gives the same text whether or not it is asked about replacements");

    // Character by character: a byte that is a character of its own, else a
    // pair that is one, else one U+FFFD for the byte alone, so that an ASCII
    // byte after a broken lead byte keeps its place.
    std::string joined;
    bool anyReplaced = false;
    for (size_t i = 0; i < in.size();) {
        bool unitReplaced = false;
        std::string converted = AnsiToUtf8(in.substr(i, 1), &unitReplaced);
        size_t used = 1;
        if (unitReplaced && i + 1 < in.size()) {
            bool pairReplaced = false;
            const std::string pair = AnsiToUtf8(in.substr(i, 2), &pairReplaced);
            if (!pairReplaced) {
                Require(Utf8CharLength(pair, 0) == pair.size(), "a double-byte character becomes one character");
                converted = pair;
                unitReplaced = false;
                used = 2;
            }
        }
        if (unitReplaced) Require(converted == ReplacementUtf8, "an unconvertible byte becomes one U+FFFD");
        if (static_cast<unsigned char>(in[i]) < 0x80)
            Require(converted == in.substr(i, 1), "ASCII passes through AnsiToUtf8 unchanged");
        joined += converted;
        anyReplaced = anyReplaced || unitReplaced;
        i += used;
    }
    Require(out == joined, "AnsiToUtf8 converts a text as the sum of its characters");
    Require(replaced == anyReplaced, "AnsiToUtf8 reports a replacement exactly when it made one");
    Require(IsUtf8(out), "AnsiToUtf8 writes valid UTF-8");
    if (replaced) return;

    Require(IsCp932(in), "only valid code page 932 converts without replacement");
    // Code page 932 holds some characters twice (NEC and IBM rows), so the
    // way back may pick the other code; the text it stands for stays.
    bool back = true;
    const AnsiString again = Utf8ToAnsi(out, &back);
    Require(!back, "what AnsiToUtf8 wrote converts back without replacement");
    Require(AnsiToUtf8(again) == out, "code page 932 to UTF-8 and back keeps the characters");
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string bytes(reinterpret_cast<const char*>(data), size);
    CheckUtf8ToAnsi(bytes);
    CheckAnsiToUtf8(bytes);
    return 0;
}
