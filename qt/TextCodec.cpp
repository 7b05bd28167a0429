#include "qt/TextCodec.h"

#include <QByteArray>
#include <algorithm>
#include <string>
#include <string_view>
#include <vector>

#include "base/CellText.h"
#include "base/Encoding.h"
#include "base/Platform.h"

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

std::optional<QByteArray> ToUtf8(const AnsiString& text, Progress& progress) {
    // Converted into pieces first and then put together in one array of
    // the right size: an array grown as it goes would be copied whole,
    // without a step, each time it moved.
    const auto steps = 2 * static_cast<long long>(text.size());
    std::vector<std::string> pieces;
    size_t bytes = 0;
    for (size_t from = 0; from < text.size();) {
        if (!progress.Step(static_cast<long long>(from), steps)) return std::nullopt;
        std::string& piece = pieces.emplace_back();
        piece.reserve(StepBytes + StepBytes / 2);
        from = AppendAnsiToUtf8(text, from, from + StepBytes, piece);
        bytes += piece.size();
    }
    QByteArray utf8(static_cast<qsizetype>(bytes), Qt::Uninitialized);
    char* out = utf8.data();
    for (size_t k = 0; k < pieces.size(); ++k) {
        const size_t copied = std::min(text.size(), k * StepBytes);
        if (!progress.Step(static_cast<long long>(text.size()) + static_cast<long long>(copied), steps))
            return std::nullopt;
        out = std::copy(pieces[k].begin(), pieces[k].end(), out);
        // Given back as soon as it is copied, so that the text is never
        // held twice.
        std::string().swap(pieces[k]);
    }
    return utf8;
}

CellText CellTextOf(QStringView text) {
    const QByteArray utf8 = text.toUtf8();
    return CellFromUtf8(std::string_view(utf8.constData(), static_cast<size_t>(utf8.size())));
}

QString PrintedText(const AnsiString& text) {
    QString shown = FromAnsi(text);
    shown.replace(QLatin1Char('\t'), QLatin1Char(' '));
    return shown;
}
