#include "qt/PastedText.h"

#include <QByteArray>
#include <QMimeData>

#include "app/PastedTexts.h"
#include "qt/TextCodec.h"

CellText PastedText(const QString& text) { return PastedTextOf(UnitsOf(text)); }

WorkResult<CellText> PastedText(const QString& text, Progress& progress) {
    return PastedTextOf(UnitsOf(text), progress);
}

ClipboardRead PastedText(const QMimeData& mime, Progress& progress) {
    // Offered as UTF-8, the text is converted straight from the bytes that
    // came: no UTF-16 copy of it, which would take twice an ASCII text.
    static const QString utf8Format = QStringLiteral("text/plain;charset=utf-8");
    WorkResult<CellText> text = WorkResult<CellText>::Stopped();
    if (mime.hasFormat(utf8Format)) {
        const QByteArray bytes = mime.data(utf8Format);
        text = PastedTextOf(BytesOf(bytes), progress);
    } else if (mime.hasText()) {
        text = PastedText(mime.text(), progress);
    } else {
        return ClipboardRead::Done();
    }
    if (!text.IsDone()) return ClipboardRead::Stopped();
    return ClipboardRead::Done(std::move(text).value());
}

bool IsBlockText(const QString& text) { return IsPastedBlock(UnitsOf(text)); }
bool IsBlockText(const QByteArray& utf8) { return IsPastedBlock(BytesOf(utf8)); }
