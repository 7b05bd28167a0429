#include "qt/TextCodec.h"

#include "app/Encoding.h"

QString FromAnsi(const AnsiString& text) { return QString::fromStdString(AnsiToUtf8(text)); }

AnsiString ToAnsi(const QString& text) { return Utf8ToAnsi(text.toStdString()); }
