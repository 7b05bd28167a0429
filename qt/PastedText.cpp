#include "qt/PastedText.h"

#include <QByteArray>
#include <QMimeData>
#include <algorithm>
#include <string_view>

#include "edit/ClipboardText.h"
#include "edit/PastedUtf8.h"
#include "qt/TextCodec.h"

namespace {

// The UTF-16 text [from, to) as whole characters in UTF-8.
QByteArray Utf8Of(const QString& text, qsizetype from, qsizetype to) {
    return QStringView(text).mid(from, to - from).toUtf8();
}

}  // namespace

CellText PastedText(const QString& text) {
    const QByteArray utf8 = text.toUtf8();
    PastedTextMaker made(static_cast<size_t>(2 * utf8.size()));
    made.Append(std::string_view(utf8.constData(), static_cast<size_t>(utf8.size())));
    return made.Take();
}

std::optional<CellText> PastedText(const QString& text, Progress& progress) {
    constexpr auto kPiece = static_cast<qsizetype>(StepBytes);
    // A UTF-16 unit converts to at most two bytes, a line end made CR LF
    // included.
    PastedTextMaker made(static_cast<size_t>(2 * text.size()));
    for (qsizetype from = 0; from < text.size();) {
        if (!progress.Step(from, text.size())) return std::nullopt;
        // Characters convert one by one, each on its own: a cut anywhere
        // but between the two halves of a surrogate pair gives the same.
        qsizetype to = std::min(text.size(), from + kPiece);
        if (to < text.size() && text.at(to).isLowSurrogate() && text.at(to - 1).isHighSurrogate()) ++to;
        const QByteArray piece = Utf8Of(text, from, to);
        made.Append(std::string_view(piece.constData(), static_cast<size_t>(piece.size())));
        from = to;
    }
    return made.Take();
}

std::optional<CellText> PastedText(const QMimeData& mime, Progress& progress) {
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
