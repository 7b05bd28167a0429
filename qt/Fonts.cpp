#include "qt/Fonts.h"

#include <fontconfig/fontconfig.h>

#include <QAbstractButton>
#include <QCheckBox>
#include <QFontMetrics>
#include <QStyle>
#include <QStyleOptionButton>
#include <algorithm>

namespace {
const char* const kGothic = "ＭＳ ゴシック";
const char* const kPGothic = "ＭＳ Ｐゴシック";

// Whether an installed font has the family name, in any of its languages.
// Fontconfig is asked directly: Qt's own answer passes the name through
// fontconfig's substitution rules, which costs more than the look-up it
// would save.
bool Installed(const char* family) {
    FcPattern* pattern = FcPatternCreate();
    FcPatternAddString(pattern, FC_FAMILY, reinterpret_cast<const FcChar8*>(family));
    FcObjectSet* objects = FcObjectSetBuild(FC_FAMILY, nullptr);
    FcFontSet* fonts = FcFontList(nullptr, pattern, objects);
    const bool found = fonts && fonts->nfont > 0;
    if (fonts) FcFontSetDestroy(fonts);
    FcObjectSetDestroy(objects);
    FcPatternDestroy(pattern);
    return found;
}

// Qt looks for a family fontconfig does not have through fontconfig's whole
// fallback list, on every size and stretch, before it takes the substitute:
// where no font of the stored name is installed, the substitute is asked
// for by its own name. It is the font the stored name would draw with, down
// to its fallbacks for characters it lacks.
QString Family(const char* stored, const char* substitute) {
    return Installed(stored) ? QString::fromUtf8(stored) : QString::fromLatin1(substitute);
}

const QString& GothicFamily() {
    static const QString family = Family(kGothic, "IPAGothic");
    return family;
}

const QString& PGothicFamily() {
    static const QString family = Family(kPGothic, "IPAPGothic");
    return family;
}

QFont Stored(const QString& family, int pixels) {
    QFont font(family);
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

QFont WindowFont() { return Stored(PGothicFamily(), 12); }
QFont GridFont() { return Stored(GothicFamily(), 12); }
QFont PrintBufferFont() { return Stored(GothicFamily(), 16); }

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
