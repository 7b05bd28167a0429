#include "qt/TextCodec.h"

#include <algorithm>

#include "base/Encoding.h"

QString FromAnsi(const AnsiString& text) { return QString::fromStdString(AnsiToUtf8(text)); }

AnsiString ToAnsi(const QString& text) {
    // ASCII is the same bytes in the code page: a text of nothing else (a
    // large paste of figures, most often) is narrowed in one pass instead
    // of going through UTF-8 and the converter.
    const bool ascii = std::all_of(text.cbegin(), text.cend(), [](QChar c) { return c.unicode() < 0x80; });
    if (ascii) {
        const QByteArray bytes = text.toLatin1();
        return AnsiString(bytes.constData(), static_cast<size_t>(bytes.size()));
    }
    return Utf8ToAnsi(text.toStdString());
}

QString PrintedText(const AnsiString& text) {
    QString shown = FromAnsi(text);
    shown.replace(QLatin1Char('\t'), QLatin1Char(' '));
    return shown;
}
