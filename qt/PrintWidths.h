#pragma once

#include <QFont>
#include <QRawFont>
#include <cstdint>
#include <vector>

#include "base/Texts.h"

// The widths of texts of the print buffer in its font, in pixels, as
// QFontMetrics::horizontalAdvance gives them. The plain way shapes the whole
// text for every measurement, which for a long line costs far more than the
// rest of a print. The buffer's font is fixed-pitch and its characters are
// never joined or kerned, so a text's width is the sum of its characters'
// advances: each distinct character is measured once, in the same 1/64
// pixel units the shaper adds up, and the sum is rounded as it rounds.
// A tab is measured as a space, as it is printed as one. A text holding a
// character the font does not have is measured whole, by the shaper.
class PrintWidths {
public:
    explicit PrintWidths(const QFont& font);

    const QFont& font() const { return font_; }
    int width(const AnsiString& text);

private:
    static constexpr int32_t kUnknown = -1;
    static constexpr int32_t kShapedInContext = -2;

    // The advance of one code-page character in 1/64 pixel, or
    // kShapedInContext.
    int32_t advanceOf(uint16_t code, const char* bytes, int size);
    int shapedWidth(const AnsiString& text) const;

    QFont font_;
    QRawFont primary_;  // the font itself, without its fallbacks
    // By the character's code: its byte, or lead byte * 256 + trail byte;
    // kUnknown until it is first measured.
    std::vector<int32_t> advances_;
};
