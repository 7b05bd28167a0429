#include "qt/PastedText.h"

#include <QByteArray>
#include <QMimeData>
#include <algorithm>
#include <string_view>

#include "edit/ClipboardText.h"
#include "edit/PastedUtf8.h"
#include "qt/TextCodec.h"

AnsiString PastedText(const QString& text) {
    // Converted first and mended on the bytes, so that a large text is not
    // copied once more in UTF-16.
    return WithCrLfLineEnds(ToAnsi(text));
}

std::optional<AnsiString> PastedText(const QString& text, Progress& progress) {
    constexpr auto kPiece = static_cast<qsizetype>(StepBytes);
    // A UTF-16 unit converts to at most two bytes, a line end made CR LF
    // included.
    CrLfText ansi(static_cast<size_t>(2 * text.size()));
    for (qsizetype from = 0; from < text.size();) {
        if (!progress.Step(from, text.size())) return std::nullopt;
        // Characters convert one by one, each on its own: a cut anywhere
        // but between the two halves of a surrogate pair gives the same.
        qsizetype to = std::min(text.size(), from + kPiece);
        if (to < text.size() && text.at(to).isLowSurrogate() && text.at(to - 1).isHighSurrogate()) ++to;
        ansi.Append(ToAnsi(QStringView(text).mid(from, to - from)));
        from = to;
    }
    return ansi.Take();
}

std::optional<AnsiString> PastedText(const QMimeData& mime, Progress& progress) {
    // Offered as UTF-8, the text is converted straight from the bytes that
    // came: no UTF-16 copy of it, which would take twice an ASCII text.
    static const QString utf8Format = QStringLiteral("text/plain;charset=utf-8");
    if (mime.hasFormat(utf8Format)) {
        const QByteArray bytes = mime.data(utf8Format);
        return PastedUtf8Text(std::string_view(bytes.constData(), static_cast<size_t>(bytes.size())), progress);
    }
    if (!mime.hasText()) return std::nullopt;
    return PastedText(mime.text(), progress);
}

bool IsBlockText(const QString& text) {
    for (QChar c : text)
        if (c == QLatin1Char('\t') || c == QLatin1Char('\r') || c == QLatin1Char('\n')) return true;
    return false;
}
