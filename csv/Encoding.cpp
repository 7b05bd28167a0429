#include "csv/Encoding.h"

#include <iconv.h>

#include <cerrno>
#include <stdexcept>

namespace {

// Length of the UTF-8 sequence that starts at s[i], or 0 when the bytes
// there are not one well-formed character.
size_t Utf8SequenceLength(const std::string& s, size_t i) {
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
    if (i + len > s.size()) return 0;
    for (size_t k = 1; k < len; ++k)
        if ((b(i + k) & 0xC0) != 0x80) return 0;
    if (lead == 0xE0 && b(i + 1) < 0xA0) return 0;  // overlong
    if (lead == 0xED && b(i + 1) > 0x9F) return 0;  // surrogate
    if (lead == 0xF0 && b(i + 1) < 0x90) return 0;  // overlong
    if (lead == 0xF4 && b(i + 1) > 0x8F) return 0;  // beyond U+10FFFF
    return len;
}

class Converter {
public:
    Converter(const char* to, const char* from) : cd_(iconv_open(to, from)) {
        if (cd_ == reinterpret_cast<iconv_t>(-1))
            throw std::runtime_error(std::string("iconv cannot convert ") + from + " to " + to);
    }
    ~Converter() { iconv_close(cd_); }
    Converter(const Converter&) = delete;
    Converter& operator=(const Converter&) = delete;

    // Converts `in`; at a byte sequence iconv refuses, `skip` says how many
    // input bytes to pass over, and `replacement` is written in their place.
    template <typename Skip>
    std::string Run(const std::string& in, const std::string& replacement, Skip skip, bool* replaced) {
        iconv(cd_, nullptr, nullptr, nullptr, nullptr);
        std::string out;
        out.resize(in.size() * 3 / 2 + 16);
        char* src = const_cast<char*>(in.data());
        size_t srcLeft = in.size();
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
            size_t n = skip(in, static_cast<size_t>(src - in.data()));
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

private:
    iconv_t cd_;
};

// True for one of the tag characters U+E0000 to U+E007F (F3 A0 80 80 to
// F3 A0 81 BF) at s[i].
bool IsTagCharacter(const std::string& s, size_t i) {
    return s.compare(i, 2, "\xF3\xA0") == 0 && i + 3 < s.size() &&
           (static_cast<unsigned char>(s[i + 2]) & 0xFE) == 0x80 &&
           (static_cast<unsigned char>(s[i + 3]) & 0xC0) == 0x80;
}

}  // namespace

AnsiString Utf8ToAnsi(const std::string& utf8, bool* replaced) {
    thread_local Converter converter(AnsiCodePage, "UTF-8");
    // A well-formed character the code page lacks is passed over whole;
    // a malformed byte one at a time.
    const auto skip = [](const std::string& s, size_t i) {
        size_t len = Utf8SequenceLength(s, i);
        return len ? len : 1;
    };
    // iconv drops tag characters without a word; they are replaced here like
    // any other character the code page lacks, so that no text is lost
    // unreported.
    AnsiString out;
    bool anyReplaced = false;
    size_t start = 0;
    for (size_t at = utf8.find('\xF3');; at = utf8.find('\xF3', at + 1)) {
        if (at != std::string::npos && !IsTagCharacter(utf8, at)) continue;
        const size_t end = at == std::string::npos ? utf8.size() : at;
        bool pieceReplaced = false;
        out += converter.Run(utf8.substr(start, end - start), "?", skip, &pieceReplaced);
        anyReplaced = anyReplaced || pieceReplaced;
        if (at == std::string::npos) break;
        out += '?';
        anyReplaced = true;
        start = at + 4;
        at += 3;
    }
    if (replaced) *replaced = anyReplaced;
    return out;
}

std::string AnsiToUtf8(const AnsiString& ansi, bool* replaced) {
    thread_local Converter converter("UTF-8", AnsiCodePage);
    // One byte at a time, so that an ASCII byte after a broken lead byte
    // (a comma, a quote) keeps its place.
    return converter.Run(
        ansi, "\xEF\xBF\xBD", [](const std::string&, size_t) { return size_t{1}; }, replaced);
}
