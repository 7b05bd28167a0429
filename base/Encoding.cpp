#include "base/Encoding.h"

#include <iconv.h>

#include <algorithm>
#include <cerrno>
#include <cstdint>
#include <stdexcept>

namespace {

// Length of the UTF-8 sequence that starts at s[i], or 0 when the bytes
// there are not one well-formed character.
size_t Utf8SequenceLength(const char* s, size_t size, size_t i) {
    const auto b = [&](size_t k) { return static_cast<unsigned char>(s[k]); };
    const unsigned char lead = b(i);
    size_t len;
    if (lead < 0x80) return 1;
    if (lead >= 0xC2 && lead <= 0xDF)
        len = 2;
    else if (lead >= 0xE0 && lead <= 0xEF)
        len = 3;
    else if (lead >= 0xF0 && lead <= 0xF4)
        len = 4;
    else
        return 0;
    if (i + len > size) return 0;
    for (size_t k = 1; k < len; ++k)
        if ((b(i + k) & 0xC0) != 0x80) return 0;
    if (lead == 0xE0 && b(i + 1) < 0xA0) return 0;  // overlong
    if (lead == 0xED && b(i + 1) > 0x9F) return 0;  // surrogate
    if (lead == 0xF0 && b(i + 1) < 0x90) return 0;  // overlong
    if (lead == 0xF4 && b(i + 1) > 0x8F) return 0;  // beyond U+10FFFF
    return len;
}

// True for one of the tag characters U+E0000 to U+E007F (F3 A0 80 80 to
// F3 A0 81 BF) at s[i].
bool IsTagCharacter(const char* s, size_t size, size_t i) {
    return i + 3 < size && s[i] == '\xF3' && s[i + 1] == '\xA0' &&
           (static_cast<unsigned char>(s[i + 2]) & 0xFE) == 0x80 &&
           (static_cast<unsigned char>(s[i + 3]) & 0xC0) == 0x80;
}

// Makes room for n more bytes and a few spare after `at` in `buffer`, whose
// output began at `base`; returns where `at` is afterwards. The output's
// part doubles, not the text it was appended to.
char* Room(std::string& buffer, size_t base, char* at, size_t n) {
    const auto used = static_cast<size_t>(at - buffer.data());
    if (buffer.size() - used < n + 8) buffer.resize(used + std::max(used - base, n) + 8);
    return buffer.data() + used;
}

class Converter {
public:
    Converter(const char* to, const char* from) : cd_(iconv_open(to, from)) {
        if (cd_ == reinterpret_cast<iconv_t>(-1))  // NOLINT(performance-no-int-to-ptr): iconv_open's failure value
            throw std::runtime_error(std::string("iconv cannot convert ") + from + " to " + to);
    }
    ~Converter() { iconv_close(cd_); }
    Converter(const Converter&) = delete;
    Converter& operator=(const Converter&) = delete;

    // Converts in[0, size); at a byte sequence iconv refuses, `skip` says
    // how many input bytes to pass over, and `replacement` is written in
    // their place.
    template <typename Skip>
    std::string Run(const char* in, size_t size, const std::string& replacement, Skip skip, bool* replaced) {
        iconv(cd_, nullptr, nullptr, nullptr, nullptr);
        std::string out;
        out.resize(size * 3 / 2 + 16);
        char* src = const_cast<char*>(in);
        size_t srcLeft = size;
        size_t used = 0;
        bool anyReplaced = false;
        while (srcLeft > 0) {
            char* dst = out.data() + used;
            size_t dstLeft = out.size() - used;
            size_t rc = iconv(cd_, &src, &srcLeft, &dst, &dstLeft);
            used = out.size() - dstLeft;
            if (rc != static_cast<size_t>(-1)) break;
            if (errno == E2BIG) {
                out.resize(out.size() * 2 + 16);
                continue;
            }
            // EILSEQ or EINVAL: a sequence that cannot be converted.
            size_t n = skip(in, size, static_cast<size_t>(src - in));
            if (n == 0 || n > srcLeft) n = 1;
            src += n;
            srcLeft -= n;
            if (out.size() - used < replacement.size()) out.resize(out.size() * 2 + 16);
            out.replace(used, replacement.size(), replacement);
            used += replacement.size();
            anyReplaced = true;
        }
        out.resize(used);
        if (replaced) *replaced = anyReplaced;
        return out;
    }

    // How iconv takes the bytes in[0, size) on their own: whether it
    // converts them all, and into what.
    enum class Verdict { Converted, RefusedAtFirstByte, Incomplete, Other };
    Verdict Try(const char* in, size_t size, std::string& out) {
        iconv(cd_, nullptr, nullptr, nullptr, nullptr);
        char buffer[16];
        char* src = const_cast<char*>(in);
        size_t srcLeft = size;
        char* dst = buffer;
        size_t dstLeft = sizeof buffer;
        const size_t rc = iconv(cd_, &src, &srcLeft, &dst, &dstLeft);
        out.assign(buffer, sizeof buffer - dstLeft);
        if (rc != static_cast<size_t>(-1)) return srcLeft == 0 ? Verdict::Converted : Verdict::Other;
        if (srcLeft != size) return Verdict::Other;
        if (errno == EILSEQ) return Verdict::RefusedAtFirstByte;
        return errno == EINVAL ? Verdict::Incomplete : Verdict::Other;
    }

private:
    iconv_t cd_;
};

// A well-formed character the code page lacks is passed over whole; a
// malformed byte one at a time.
size_t Utf8Skip(const char* s, size_t size, size_t i) {
    const size_t len = Utf8SequenceLength(s, size, i);
    return len ? len : 1;
}

// One byte at a time, so that an ASCII byte after a broken lead byte (a
// comma, a quote) keeps its place.
size_t AnsiSkip(const char*, size_t, size_t) { return 1; }

const std::string AnsiReplacement = "?";
const std::string Utf8Replacement = "\xEF\xBF\xBD";

// iconv converts one character at a time and keeps no state between them,
// so what it makes of a character alone is what it makes of it anywhere in
// a text. Its answers are learnt the first time a character is met and kept
// for the run: a large file costs one table look-up per character instead
// of a walk through iconv's layers, and the mapping stays iconv's own. The
// tables are small so that a first load touches few fresh pages. They and
// the two converters are plain statics: the program converts on one thread.
// Plain version: one iconv call over the whole text; EncodingTest's *AsIconvHasIt tests compare the two.

// UTF-8 to the code page, by code point from U+0080 to U+FFFF:
//   0              not learnt yet
//   01 to FF       that one byte
//   8000 to FFFF   two bytes, a lead byte first
//   Refused        iconv refuses the character: "?"
//   Unusual        anything else: iconv converts it every time
uint16_t AnsiOf[0x10000];
constexpr uint16_t Refused = 0x100;
constexpr uint16_t Unusual = 0x101;

// The code page to UTF-8, by byte from 80 to FF, and by a lead byte and the
// byte after it: 0 when not learnt yet, else the code point iconv writes,
// or one of these values, which no character of the code page has:
constexpr uint16_t NeedsSecond = 0xD800;  // a lead byte: look the pair up
constexpr uint16_t RefusedByte = 0xD801;  // U+FFFD for the first byte alone
constexpr uint16_t UnusualByte = 0xD802;  // iconv converts the rest every time
uint16_t CharOfByte[0x80];
uint16_t CharOfPair[0x8000];

bool IsMarker(uint16_t v) { return v >= NeedsSecond && v <= 0xDFFF; }

Converter& ToAnsiConverter() {
    static Converter converter(AnsiCodePage, "UTF-8");
    return converter;
}

Converter& ToUtf8Converter() {
    static Converter converter("UTF-8", AnsiCodePage);
    return converter;
}

// The character of `len` bytes at `in`, code point `codePoint`, as iconv
// converts it on its own.
[[gnu::noinline]] uint16_t LearnAnsiOf(uint32_t codePoint, const char* in, size_t len) {
    std::string out;
    uint16_t v = Unusual;
    switch (ToAnsiConverter().Try(in, len, out)) {
        case Converter::Verdict::Converted: {
            const auto byte = [&](size_t k) { return static_cast<unsigned char>(out[k]); };
            if (out.size() == 1 && byte(0) != 0) v = byte(0);
            if (out.size() == 2 && byte(0) >= 0x80) v = static_cast<uint16_t>(byte(0) << 8 | byte(1));
            break;
        }
        case Converter::Verdict::RefusedAtFirstByte:
            v = Refused;  // Run passes over the whole character
            break;
        case Converter::Verdict::Incomplete:
        case Converter::Verdict::Other:
            break;
    }
    AnsiOf[codePoint] = v;
    return v;
}

// One byte of the code page, or a lead byte and the next, as iconv takes
// them on their own.
[[gnu::noinline]] uint16_t LearnCharOf(uint16_t& slot, const char* in, size_t n) {
    std::string out;
    uint16_t v = UnusualByte;
    switch (ToUtf8Converter().Try(in, n, out)) {
        case Converter::Verdict::Converted: {
            // Exactly one character of the Basic Multilingual Plane.
            const size_t len = out.empty() ? 0 : Utf8SequenceLength(out.data(), out.size(), 0);
            const auto byte = [&](size_t k) { return static_cast<uint32_t>(static_cast<unsigned char>(out[k])); };
            uint32_t codePoint = 0;
            if (len == out.size() && len == 2) codePoint = (byte(0) & 0x1F) << 6 | (byte(1) & 0x3F);
            if (len == out.size() && len == 3)
                codePoint = (byte(0) & 0x0F) << 12 | (byte(1) & 0x3F) << 6 | (byte(2) & 0x3F);
            if (len == out.size() && len == 1) codePoint = byte(0);
            if (codePoint != 0) v = static_cast<uint16_t>(codePoint);
            break;
        }
        case Converter::Verdict::RefusedAtFirstByte:
            v = RefusedByte;
            break;
        case Converter::Verdict::Incomplete:
            if (n == 1) v = NeedsSecond;
            break;
        case Converter::Verdict::Other:
            break;
    }
    slot = v;
    return v;
}

// The code point of the two- or three-byte character at `in`, checked as
// Utf8SequenceLength does, and its length; 0 when there is none.
inline uint32_t ShortCodePoint(const unsigned char* in, size_t left, size_t& len) {
    const unsigned lead = in[0];
    if (lead >= 0xE0 && lead <= 0xEF && left > 2 && (in[1] & 0xC0) == 0x80 && (in[2] & 0xC0) == 0x80) {
        const uint32_t codePoint = (lead & 0x0F) << 12 | (in[1] & 0x3Fu) << 6 | (in[2] & 0x3Fu);
        len = 3;
        // Not overlong and no surrogate.
        return codePoint >= 0x800 && (codePoint < 0xD800 || codePoint > 0xDFFF) ? codePoint : 0;
    }
    if (lead >= 0xC2 && lead <= 0xDF && left > 1 && (in[1] & 0xC0) == 0x80) {
        len = 2;
        return (lead & 0x1F) << 6 | (in[1] & 0x3Fu);
    }
    return 0;
}

char* PutUtf8(char* at, uint32_t codePoint) {
    if (codePoint < 0x80) {
        *at++ = static_cast<char>(codePoint);
    } else if (codePoint < 0x800) {
        *at++ = static_cast<char>(0xC0 | codePoint >> 6);
        *at++ = static_cast<char>(0x80 | (codePoint & 0x3F));
    } else if (codePoint < 0x10000) {
        *at++ = static_cast<char>(0xE0 | codePoint >> 12);
        *at++ = static_cast<char>(0x80 | (codePoint >> 6 & 0x3F));
        *at++ = static_cast<char>(0x80 | (codePoint & 0x3F));
    } else {
        *at++ = static_cast<char>(0xF0 | codePoint >> 18);
        *at++ = static_cast<char>(0x80 | (codePoint >> 12 & 0x3F));
        *at++ = static_cast<char>(0x80 | (codePoint >> 6 & 0x3F));
        *at++ = static_cast<char>(0x80 | (codePoint & 0x3F));
    }
    return at;
}

// Where a conversion has come to: the next input byte and where its output
// goes.
struct ConversionPoint {
    size_t next;
    char* at;
};

// Converts ASCII and learnt characters that start before `stop`, from p.next
// on, up to the first one that needs more. The output has room for the rest
// of the piece and a few bytes more, and none of these characters writes
// more than it reads. Kept apart, with its state in locals, so that the loop
// runs in registers.
ConversionPoint ConvertLearntUtf8(const unsigned char* in, size_t size, size_t stop, ConversionPoint p) {
    size_t i = p.next;
    char* at = p.at;
    while (i < stop) {
        if (in[i] < 0x80) {
            // ASCII is the same in both encodings.
            *at++ = static_cast<char>(in[i++]);
            continue;
        }
        size_t len = 0;
        const uint32_t codePoint = ShortCodePoint(in + i, size - i, len);
        if (codePoint == 0) break;
        const uint16_t v = AnsiOf[codePoint];
        if (v >= 0x8000) {
            at[0] = static_cast<char>(v >> 8);
            at[1] = static_cast<char>(v);
            at += 2;
        } else if (v != 0 && v < 0x100) {
            *at++ = static_cast<char>(v);
        } else {
            break;
        }
        i += len;
    }
    return {i, at};
}

// The same for the code page, while the output has room for three bytes.
ConversionPoint ConvertLearntAnsi(const unsigned char* in, size_t size, size_t stop, ConversionPoint p,
                                  const char* limit) {
    size_t i = p.next;
    char* at = p.at;
    while (i < stop && limit - at >= 3) {
        const unsigned b = in[i];
        if (b < 0x80) {
            *at++ = static_cast<char>(b);
            ++i;
            continue;
        }
        uint16_t v = CharOfByte[b - 0x80];
        size_t used = 1;
        if (v == NeedsSecond && i + 1 < size) {
            v = CharOfPair[(b - 0x80) << 8 | in[i + 1]];
            used = 2;
        }
        if (v == 0 || IsMarker(v)) break;
        at = PutUtf8(at, v);
        i += used;
    }
    return {i, at};
}

// Appends iconv's conversion of in[0, n) at `at`, keeping room for
// `restOfInput` more bytes; returns where the output goes on.
template <typename Skip>
char* AppendThroughIconv(Converter& converter, std::string& buffer, size_t base, char* at, const char* in, size_t n,
                         const std::string& replacement, Skip skip, size_t restOfInput, bool& replaced) {
    bool pieceReplaced = false;
    const std::string piece = converter.Run(in, n, replacement, skip, &pieceReplaced);
    at = Room(buffer, base, at, piece.size() + restOfInput);
    replaced = replaced || pieceReplaced;
    return std::copy(piece.begin(), piece.end(), at);
}

// Bytes of a piece still to convert after `next`.
size_t RestOfPiece(size_t next, size_t stop) { return next < stop ? stop - next : 0; }

// The characters of utf8 that start in [from, stop), appended to `buffer`;
// returns where the next piece starts.
size_t AppendUtf8AsAnsi(std::string_view utf8, size_t from, size_t stop, AnsiString& buffer, bool& anyReplaced) {
    const auto* in = reinterpret_cast<const unsigned char*>(utf8.data());
    const size_t size = utf8.size();
    stop = std::min(stop, size);
    const size_t base = buffer.size();
    buffer.resize(base + (stop - from) + 8);
    ConversionPoint p{from, buffer.data() + base};
    while (true) {
        p = ConvertLearntUtf8(in, size, stop, p);
        const size_t i = p.next;
        if (i >= stop) break;
        size_t len = 0;
        if (const uint32_t codePoint = ShortCodePoint(in + i, size - i, len)) {
            uint16_t v = AnsiOf[codePoint];
            if (v == 0) v = LearnAnsiOf(codePoint, utf8.data() + i, len);
            if (v == Refused) {
                *p.at++ = '?';
                anyReplaced = true;
                p.next += len;
            } else if (v == Unusual) {
                p.at = AppendThroughIconv(ToAnsiConverter(), buffer, base, p.at, utf8.data() + i, len, AnsiReplacement,
                                          Utf8Skip, RestOfPiece(i + len, stop), anyReplaced);
                p.next += len;
            }
            continue;  // a character just learnt is written by the loop above
        }
        len = Utf8SequenceLength(utf8.data(), size, i);
        if (len == 4 && IsTagCharacter(utf8.data(), size, i)) {
            // iconv drops tag characters without a word; they are replaced
            // here like any other character the code page lacks, so that no
            // text is lost unreported.
            *p.at++ = '?';
            anyReplaced = true;
            p.next += 4;
            continue;
        }
        // A character beyond U+FFFF, which the code page lacks, or malformed
        // bytes up to the next byte that starts a character (or the piece's
        // end: each malformed byte is replaced on its own, wherever a run of
        // them is cut): rare enough to leave to iconv.
        size_t end = i + (len ? len : 1);
        if (len == 0)
            while (end < stop && in[end] >= 0x80 && Utf8SequenceLength(utf8.data(), size, end) == 0) ++end;
        p.at = AppendThroughIconv(ToAnsiConverter(), buffer, base, p.at, utf8.data() + i, end - i, AnsiReplacement,
                                  Utf8Skip, RestOfPiece(end, stop), anyReplaced);
        p.next = end;
    }
    buffer.resize(static_cast<size_t>(p.at - buffer.data()));
    return p.next;
}

// The characters of ansi that start in [from, stop), appended to `buffer`;
// returns where the next piece starts.
size_t AppendAnsiAsUtf8(std::string_view ansi, size_t from, size_t stop, std::string& buffer, bool& anyReplaced) {
    const auto* in = reinterpret_cast<const unsigned char*>(ansi.data());
    const size_t size = ansi.size();
    stop = std::min(stop, size);
    const size_t base = buffer.size();
    buffer.resize(base + (stop - from) * 3 / 2 + 8);
    ConversionPoint p{from, buffer.data() + base};
    while (true) {
        p = ConvertLearntAnsi(in, size, stop, p, buffer.data() + buffer.size());
        const size_t i = p.next;
        if (i >= stop) break;
        p.at = Room(buffer, base, p.at, 3);
        const unsigned b = in[i];
        if (b < 0x80) continue;
        uint16_t v = CharOfByte[b - 0x80];
        if (v == 0) v = LearnCharOf(CharOfByte[b - 0x80], ansi.data() + i, 1);
        if (v == NeedsSecond && i + 1 < size) {
            uint16_t& pair = CharOfPair[(b - 0x80) << 8 | in[i + 1]];
            v = pair;
            if (v == 0) v = LearnCharOf(pair, ansi.data() + i, 2);
        } else if (v == NeedsSecond) {
            v = RefusedByte;  // a lead byte at the very end
        }
        if (v == RefusedByte) {
            // The byte alone is replaced; a second byte is read afresh, so
            // that an ASCII byte after a broken lead byte keeps its place.
            p.at = std::copy(Utf8Replacement.begin(), Utf8Replacement.end(), p.at);
            anyReplaced = true;
            p.next += 1;
        } else if (v == UnusualByte) {
            // Never the case with glibc's tables: iconv takes the rest.
            p.at = AppendThroughIconv(ToUtf8Converter(), buffer, base, p.at, ansi.data() + i, size - i, Utf8Replacement,
                                      AnsiSkip, 0, anyReplaced);
            p.next = size;
            break;
        }
        // Anything else was just learnt and is written by the loop above.
    }
    buffer.resize(static_cast<size_t>(p.at - buffer.data()));
    return p.next;
}

}  // namespace

void AppendUtf8(char32_t codePoint, std::string& out) {
    char bytes[4];
    out.append(bytes, PutUtf8(bytes, codePoint));
}

AnsiString Utf8ToAnsi(const std::string& utf8, bool* replaced) {
    AnsiString ansi;
    bool anyReplaced = false;
    AppendUtf8AsAnsi(utf8, 0, utf8.size(), ansi, anyReplaced);
    if (replaced) *replaced = anyReplaced;
    return ansi;
}

std::string AnsiToUtf8(const AnsiString& ansi, bool* replaced) {
    std::string utf8;
    bool anyReplaced = false;
    AppendAnsiAsUtf8(ansi, 0, ansi.size(), utf8, anyReplaced);
    if (replaced) *replaced = anyReplaced;
    return utf8;
}

size_t AppendUtf8ToAnsi(std::string_view utf8, size_t from, size_t stop, AnsiString& out, bool* replaced) {
    bool anyReplaced = false;
    const size_t next = AppendUtf8AsAnsi(utf8, from, stop, out, anyReplaced);
    if (replaced && anyReplaced) *replaced = true;
    return next;
}

size_t AppendAnsiToUtf8(std::string_view ansi, size_t from, size_t stop, std::string& out, bool* replaced) {
    bool anyReplaced = false;
    const size_t next = AppendAnsiAsUtf8(ansi, from, stop, out, anyReplaced);
    if (replaced && anyReplaced) *replaced = true;
    return next;
}

size_t Utf8TextCheckedTo(std::string_view text, size_t from, size_t stop) {
    const auto* in = reinterpret_cast<const unsigned char*>(text.data());
    const size_t end = std::min(stop, text.size());
    size_t i = from;
    while (i < end) {
        if (in[i] < 0x80) {
            ++i;
            continue;
        }
        const size_t len = Utf8SequenceLength(text.data(), text.size(), i);
        if (len == 0) return std::string_view::npos;
        i += len;
    }
    return i;
}

bool IsUtf8Text(std::string_view text) { return Utf8TextCheckedTo(text, 0, text.size()) != std::string_view::npos; }

// Walks the text as AnsiToUtf8 does, through the same learnt tables, without
// writing anything.
size_t AnsiTextCheckedTo(std::string_view text, size_t from, size_t stop) {
    constexpr size_t refused = std::string_view::npos;
    const auto* in = reinterpret_cast<const unsigned char*>(text.data());
    const size_t size = text.size();
    const size_t end = std::min(stop, size);
    size_t i = from;
    while (i < end) {
        const unsigned b = in[i];
        if (b < 0x80) {
            ++i;
            continue;
        }
        uint16_t v = CharOfByte[b - 0x80];
        if (v == 0) v = LearnCharOf(CharOfByte[b - 0x80], text.data() + i, 1);
        size_t used = 1;
        if (v == NeedsSecond) {
            if (i + 1 >= size) return refused;  // a lead byte at the very end
            uint16_t& pair = CharOfPair[(b - 0x80) << 8 | in[i + 1]];
            v = pair;
            if (v == 0) v = LearnCharOf(pair, text.data() + i, 2);
            used = 2;
        }
        if (v == RefusedByte) return refused;
        if (v == UnusualByte) {
            // Converted as AnsiToUtf8 converts it, as far as the stop.
            bool replaced = false;
            std::string converted;
            const size_t next = AppendAnsiToUtf8(text, i, std::max(end, i + 1), converted, &replaced);
            if (replaced) return refused;
            i = next;
            continue;
        }
        i += used;
    }
    return i;
}

bool IsAnsiText(std::string_view text) { return AnsiTextCheckedTo(text, 0, text.size()) != std::string_view::npos; }
