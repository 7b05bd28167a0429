/*
 * Builds fonts of fixed pixel size under Japanese family names, with IPA fonts registered to stand
 * in where those families are missing.
 */
#include "app/qt/Fonts.h"

namespace {
const char* const kGothic = "ＭＳ ゴシック";
const char* const kPGothic = "ＭＳ Ｐゴシック";

QFont Stored(const char* family, int pixels) {
    QFont font(QString::fromUtf8(family));
    // Pixels, unlike points, keep the size independent of screen resolution.
    font.setPixelSize(pixels);
    font.setStyleHint(QFont::AnyStyle, QFont::PreferMatch);
    return font;
}
}  // namespace

void InstallFontSubstitutes() {
    // Substitution goes by family name, so each spelling needs its own entry.
    for (const char* name : {kGothic, "MS Gothic", "ＭＳゴシック"})
        QFont::insertSubstitution(QString::fromUtf8(name), QStringLiteral("IPAGothic"));
    for (const char* name : {kPGothic, "MS PGothic", "ＭＳＰゴシック"})
        QFont::insertSubstitution(QString::fromUtf8(name), QStringLiteral("IPAPGothic"));
}

QFont WindowFont() { return Stored(kPGothic, 12); }
QFont GridFont() { return Stored(kGothic, 12); }
QFont PrintBufferFont() { return Stored(kGothic, 16); }
