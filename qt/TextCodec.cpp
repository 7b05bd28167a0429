#include "qt/TextCodec.h"

#include <QByteArray>
#include <algorithm>
#include <string_view>

#include "base/Encoding.h"

QString FromAnsi(const AnsiString& text) { return QString::fromStdString(AnsiToUtf8(text)); }

AnsiString ToAnsi(QStringView text) {
    // ASCII is the same bytes in the code page: a text of nothing else (a
    // large paste of figures, most often) is narrowed in one pass instead
    // of going through UTF-8 and the converter.
    const bool ascii = std::all_of(text.cbegin(), text.cend(), [](QChar c) { return c.unicode() < 0x80; });
    if (ascii) {
        AnsiString narrowed(static_cast<size_t>(text.size()), '\0');
        std::transform(text.cbegin(), text.cend(), narrowed.begin(),
                       [](QChar c) { return static_cast<char>(c.unicode()); });
        return narrowed;
    }
    const QByteArray utf8 = text.toUtf8();
    AnsiString ansi;
    AppendUtf8ToAnsi(std::string_view(utf8.constData(), static_cast<size_t>(utf8.size())), 0,
                     static_cast<size_t>(utf8.size()), ansi);
    return ansi;
}

QString PrintedText(const AnsiString& text) {
    QString shown = FromAnsi(text);
    shown.replace(QLatin1Char('\t'), QLatin1Char(' '));
    return shown;
}
