#include "qt/PastedText.h"

#include <QByteArray>
#include <QMimeData>

#include "app/PastedTexts.h"
#include "qt/TextCodec.h"

CellText PastedText(const QString& text) { return PastedTextOf(UnitsOf(text)); }

std::optional<CellText> PastedText(const QString& text, Progress& progress) {
    return PastedTextOf(UnitsOf(text), progress);
}

std::optional<CellText> PastedText(const QMimeData& mime, Progress& progress) {
    // Offered as UTF-8, the text is converted straight from the bytes that
    // came: no UTF-16 copy of it, which would take twice an ASCII text.
    static const QString utf8Format = QStringLiteral("text/plain;charset=utf-8");
    if (mime.hasFormat(utf8Format)) {
        const QByteArray bytes = mime.data(utf8Format);
        return PastedTextOf(BytesOf(bytes), progress);
    }
    if (!mime.hasText()) return std::nullopt;
    return PastedText(mime.text(), progress);
}

bool IsBlockText(const QString& text) { return IsPastedBlock(UnitsOf(text)); }
bool IsBlockText(const QByteArray& utf8) { return IsPastedBlock(BytesOf(utf8)); }
