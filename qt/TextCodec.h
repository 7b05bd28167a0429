#pragma once

#include <QByteArray>
#include <QString>
#include <QStringView>
#include <cstddef>
#include <string_view>

#include "base/CellText.h"
#include "base/Texts.h"
#include "base/WorkResult.h"

class Progress;

// Cell texts and messages are ANSI code page bytes inside the editor; the
// toolkit speaks Unicode. Every crossing goes through these two.
QString FromAnsi(const AnsiString& text);
AnsiString ToAnsi(QStringView text);

// A text in UTF-8, as other programs take it from the clipboard, converted
// a megabyte at a time, each a step of `progress`.
WorkResult<QByteArray> ToUtf8(const AnsiString& text, Progress& progress);
// A text the user typed or pasted, as a cell keeps it: its code page
// bytes, and itself where they do not give it back.
CellText CellTextOf(QStringView text);

// A toolkit's text and bytes as the core takes them, without a copy: views
// that last as long as the text or the bytes do.
inline std::u16string_view UnitsOf(QStringView text) { return {text.utf16(), static_cast<std::size_t>(text.size())}; }
inline std::string_view BytesOf(const QByteArray& bytes) {
    return {bytes.constData(), static_cast<std::size_t>(bytes.size())};
}

// Paths and the window caption are UTF-8.
inline QString FromUtf8(const std::string& text) { return QString::fromStdString(text); }

// A text of the print buffer as it is printed: a tab is a character of the
// listing like any other and takes one column, where Qt would widen it to
// the next tab stop and shift the rest.
QString PrintedText(const AnsiString& text);
