#pragma once

#include <QString>
#include <QStringView>

#include "base/Texts.h"

// Cell texts and messages are ANSI code page bytes inside the editor; the
// toolkit speaks Unicode. Every crossing goes through these two.
QString FromAnsi(const AnsiString& text);
AnsiString ToAnsi(QStringView text);

// Paths and the window caption are UTF-8.
inline QString FromUtf8(const std::string& text) { return QString::fromStdString(text); }

// A text of the print buffer as it is printed: a tab is a character of the
// listing like any other and takes one column, where Qt would widen it to
// the next tab stop and shift the rest.
QString PrintedText(const AnsiString& text);
