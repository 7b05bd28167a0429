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

WorkResult<QByteArray> ToUtf8(const AnsiString& text, Progress& progress) {
    // Converted into pieces first and then put together in one array of
    // the right size: an array grown as it goes would be copied whole,
    // without a step, each time it moved. Converting is the first half of
    // the work, putting together the second.
    const auto size = static_cast<long long>(text.size());
    PieceSteps steps(&progress, 2 * size, 0);
    std::vector<std::string> pieces;
    size_t bytes = 0;
    const WorkResult<> converted = EachPiece(text.size(), steps, 0, [&](size_t from, size_t to) {
        std::string& piece = pieces.emplace_back();
        piece.reserve(to - from + (to - from) / 2);
        const size_t next = AppendAnsiToUtf8(text, from, to, piece);
        bytes += piece.size();
        return next;
    });
    if (!converted.IsDone()) return WorkResult<QByteArray>::Stopped();
    QByteArray utf8(static_cast<qsizetype>(bytes), Qt::Uninitialized);
    char* out = utf8.data();
    long long copied = 0;
    for (std::string& piece : pieces) {
        // The bar counts the text's own bytes, of which as many are done.
        if (!steps.At(size + copied * size / static_cast<long long>(bytes))) return WorkResult<QByteArray>::Stopped();
        out = std::copy(piece.begin(), piece.end(), out);
        copied += static_cast<long long>(piece.size());
        // Given back as soon as it is copied, so that the text is never
        // held twice.
        std::string().swap(piece);
    }
    return WorkResult<QByteArray>::Done(std::move(utf8));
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
