#include "qt/Fonts.h"

#include <QAbstractButton>
#include <QCheckBox>
#include <QFontMetrics>
#include <QStyle>
#include <QStyleOptionButton>
#include <algorithm>

namespace {
const char* const kGothic = "ＭＳ ゴシック";
const char* const kPGothic = "ＭＳ Ｐゴシック";

QFont Stored(const char* family, int pixels) {
    QFont font(QString::fromUtf8(family));
    font.setPixelSize(pixels);
    font.setStyleHint(QFont::AnyStyle, QFont::PreferMatch);
    return font;
}
}  // namespace

void InstallFontSubstitutes() {
    for (const char* name : {kGothic, "MS Gothic", "ＭＳゴシック"})
        QFont::insertSubstitution(QString::fromUtf8(name), QStringLiteral("IPAGothic"));
    for (const char* name : {kPGothic, "MS PGothic", "ＭＳＰゴシック"})
        QFont::insertSubstitution(QString::fromUtf8(name), QStringLiteral("IPAPGothic"));
}

QFont WindowFont() { return Stored(kPGothic, 12); }
QFont GridFont() { return Stored(kGothic, 12); }
QFont PrintBufferFont() { return Stored(kGothic, 16); }

void FitCaption(QAbstractButton* button) {
    QStyleOptionButton option;
    option.initFrom(button);
    const bool checkBox = qobject_cast<QCheckBox*>(button) != nullptr;
    const QRect room = button->style()->subElementRect(
        checkBox ? QStyle::SE_CheckBoxContents : QStyle::SE_PushButtonContents, &option, button);
    QFont font = button->font();
    font.setStretch(QFont::Unstretched);
    const int wanted = QFontMetrics(font).horizontalAdvance(button->text());
    // The room less a pixel either side, which the style keeps for the focus frame.
    const int available = room.width() - 2;
    if (wanted > available && wanted > 0) {
        // Stretch is a percentage; rounding down keeps the text inside.
        int stretch = 100 * available / wanted;
        font.setStretch(std::max(stretch, 1));
        while (stretch > 1 && QFontMetrics(font).horizontalAdvance(button->text()) > available)
            font.setStretch(--stretch);
    }
    if (font != button->font()) button->setFont(font);
}
