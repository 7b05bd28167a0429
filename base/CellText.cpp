#include "base/CellText.h"

#include "base/Encoding.h"

namespace {

// The characters that code page 932 maps one way only: each converts into
// the code page without a replacement, but comes back as another
// character (¥ as \, 〜 as ～, − as －, — as ―, ‖ as ∥, ¢ £ ¬ as ￠ ￡ ￢,
// ‾ as ~). Their UTF-8 forms all start with C2, E2 or E3.
bool IsOneWayCharacterAt(std::string_view s, size_t i) {
    const auto at = [&](size_t k) { return i + k < s.size() ? static_cast<unsigned char>(s[i + k]) : 0; };
    switch (at(0)) {
        case 0xC2:  // ¢ £ ¥ ¬
            return at(1) == 0xA2 || at(1) == 0xA3 || at(1) == 0xA5 || at(1) == 0xAC;
        case 0xE2:  // — ‖ ‾ (E2 80 ..), − (E2 88 92)
            return (at(1) == 0x80 && (at(2) == 0x94 || at(2) == 0x96 || at(2) == 0xBE)) ||
                   (at(1) == 0x88 && at(2) == 0x92);
        case 0xE3:  // 〜 (E3 80 9C)
            return at(1) == 0x80 && at(2) == 0x9C;
        default:
            return false;
    }
}

}  // namespace

bool ComesBackExactly(std::string_view utf8, bool replaced) {
    if (replaced) return false;
    // A plain loop over the bytes: a text of megabytes is passed over at a
    // byte a cycle or so, most bytes ruled out by the first comparison.
    const auto* bytes = reinterpret_cast<const unsigned char*>(utf8.data());
    for (size_t i = 0; i < utf8.size(); ++i) {
        const unsigned char b = bytes[i];
        if (b < 0xC2) continue;
        if ((b == 0xC2 || b == 0xE2 || b == 0xE3) && IsOneWayCharacterAt(utf8, i)) return false;
    }
    return true;
}

CellText CellFromUtf8(std::string_view utf8) {
    AnsiString ansi;
    bool replaced = false;
    AppendUtf8ToAnsi(utf8, 0, utf8.size(), ansi, &replaced);
    if (ComesBackExactly(utf8, replaced)) return CellText(std::move(ansi));
    return {std::move(ansi), std::string(utf8)};
}

std::string CellUtf8(const CellText& cell) {
    if (cell.HasOwnText()) return cell.own;
    return AnsiToUtf8(cell.ansi);
}
