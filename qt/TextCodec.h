#pragma once

#include <QByteArray>
#include <QString>
#include <QStringView>
#include <optional>

#include "base/CellText.h"
#include "base/Texts.h"

class Progress;

// Cell texts and messages are ANSI code page bytes inside the editor; the
// toolkit speaks Unicode. Every crossing goes through these two.
QString FromAnsi(const AnsiString& text);
AnsiString ToAnsi(QStringView text);

// A text in UTF-8, as other programs take it from the clipboard, converted
// a megabyte at a time, each a step of `progress`; nothing once the user
// has stopped it.
std::optional<QByteArray> ToUtf8(const AnsiString& text, Progress& progress);
// The other way, appended to `out` a megabyte at a time the same way; false
// once the user has stopped it. `exact` is cleared when the code page
// bytes do not give the text back exactly.
bool AppendToAnsi(const QByteArray& utf8, Progress& progress, AnsiString& out, bool& exact);

// A text the user typed or pasted, as a cell keeps it: its code page
// bytes, and itself where they do not give it back.
CellText CellTextOf(QStringView text);

// Paths and the window caption are UTF-8.
inline QString FromUtf8(const std::string& text) { return QString::fromStdString(text); }

// A text of the print buffer as it is printed: a tab is a character of the
// listing like any other and takes one column, where Qt would widen it to
// the next tab stop and shift the rest.
QString PrintedText(const AnsiString& text);
