#include "qt/PastedText.h"

#include <algorithm>

#include "edit/ClipboardText.h"
#include "qt/TextCodec.h"

AnsiString PastedText(const QString& text) {
    // Converted first and mended on the bytes, so that a large text is not
    // copied once more in UTF-16.
    return WithCrLfLineEnds(ToAnsi(text));
}

std::optional<AnsiString> PastedText(const QString& text, Progress& progress) {
    constexpr qsizetype kPiece = qsizetype{1} << 20;
    AnsiString ansi;
    ansi.reserve(static_cast<size_t>(text.size()));
    for (qsizetype from = 0; from < text.size();) {
        if (!progress.Step(from, text.size())) return std::nullopt;
        // Characters convert one by one, each on its own: a cut anywhere
        // but between the two halves of a surrogate pair gives the same.
        qsizetype to = std::min(text.size(), from + kPiece);
        if (to < text.size() && text.at(to).isLowSurrogate() && text.at(to - 1).isHighSurrogate()) ++to;
        ansi += ToAnsi(text.mid(from, to - from));
        from = to;
    }
    return WithCrLfLineEnds(std::move(ansi));
}

bool IsBlockText(const QString& text) {
    for (QChar c : text)
        if (c == QLatin1Char('\t') || c == QLatin1Char('\r') || c == QLatin1Char('\n')) return true;
    return false;
}
