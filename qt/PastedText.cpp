#include "qt/PastedText.h"

#include "edit/ClipboardText.h"
#include "qt/TextCodec.h"

AnsiString PastedText(const QString& text) {
    // Converted first and mended on the bytes, so that a large text is not
    // copied once more in UTF-16.
    return WithCrLfLineEnds(ToAnsi(text));
}

bool IsBlockText(const QString& text) {
    for (QChar c : text)
        if (c == QLatin1Char('\t') || c == QLatin1Char('\r') || c == QLatin1Char('\n')) return true;
    return false;
}
