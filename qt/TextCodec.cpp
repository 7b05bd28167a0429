#include "qt/TextCodec.h"

#include "csv/Encoding.h"

QString FromAnsi(const AnsiString& text) { return QString::fromStdString(AnsiToUtf8(text)); }

AnsiString ToAnsi(const QString& text) { return Utf8ToAnsi(text.toStdString()); }
