#include "qt/PastedText.h"

#include "qt/TextCodec.h"

AnsiString PastedText(const QString& text) {
    // Converted first and mended on the bytes, so that a large text is not
    // copied once more in UTF-16; CR and LF bytes never occur inside a
    // double-byte character of the code page.
    AnsiString ansi = ToAnsi(text);
    size_t lone = 0;
    for (size_t i = 0; i < ansi.size(); ++i) {
        if (ansi[i] == '\r' && i + 1 < ansi.size() && ansi[i + 1] == '\n')
            ++i;
        else if (ansi[i] == '\r' || ansi[i] == '\n')
            ++lone;
    }
    if (lone == 0) return ansi;
    AnsiString mended;
    mended.reserve(ansi.size() + lone);
    for (size_t i = 0; i < ansi.size(); ++i) {
        const char c = ansi[i];
        if (c == '\r' && i + 1 < ansi.size() && ansi[i + 1] == '\n') {
            mended += "\r\n";
            ++i;
        } else if (c == '\r' || c == '\n') {
            mended += "\r\n";
        } else {
            mended += c;
        }
    }
    return mended;
}

bool IsBlockText(const QString& text) {
    for (QChar c : text)
        if (c == QLatin1Char('\t') || c == QLatin1Char('\r') || c == QLatin1Char('\n')) return true;
    return false;
}
