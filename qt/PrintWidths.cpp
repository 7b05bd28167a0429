#include "qt/PrintWidths.h"

#include <QFontMetrics>
#include <QFontMetricsF>
#include <cmath>

#include "base/Encoding.h"
#include "qt/TextCodec.h"

PrintWidths::PrintWidths(const QFont& font)
    : font_(font), primary_(QRawFont::fromFont(font)), advances_(1 << 16, kUnknown) {}

int32_t PrintWidths::advanceOf(uint16_t code, const char* bytes, int size) {
    int32_t& advance = advances_[code];
    if (advance == kUnknown) {
        const QString character = PrintedText(AnsiString(bytes, static_cast<size_t>(size)));
        // A character the font lacks is drawn from a fallback font chosen by
        // the script of the text around it, and so is its width; bytes that
        // are no character decode to such a one.
        if (character.size() != 1 || !primary_.supportsCharacter(character.at(0)))
            advance = kShapedInContext;
        else
            advance = static_cast<int32_t>(std::lround(QFontMetricsF(font_).horizontalAdvance(character) * 64));
    }
    return advance;
}

// Plain version: shapedWidth, the whole text shaped; PrintTest::summedWidthsAreTheShapersOnEveryCharacter compares.
int PrintWidths::width(const AnsiString& text) {
    const auto* bytes = reinterpret_cast<const unsigned char*>(text.data());
    const size_t size = text.size();
    int64_t sum = 0;
    for (size_t i = 0; i < size;) {
        // A lead byte at the very end stands alone, as the decoder takes it.
        const int length = IsShiftJisLeadByte(bytes[i]) && i + 1 < size ? 2 : 1;
        const uint16_t code = length == 2 ? static_cast<uint16_t>(bytes[i] << 8 | bytes[i + 1]) : bytes[i];
        const int32_t advance = advanceOf(code, text.data() + i, length);
        if (advance == kShapedInContext) return shapedWidth(text);
        sum += advance;
        i += static_cast<size_t>(length);
    }
    // Rounded half up, as the shaper's 1/64 pixel total is.
    return static_cast<int>((sum + 32) >> 6);
}

int PrintWidths::shapedWidth(const AnsiString& text) const {
    return QFontMetrics(font_).horizontalAdvance(PrintedText(text));
}
