#include "qt/Application.h"

#include <QApplication>
#include <QLibraryInfo>
#include <QLocale>
#include <QProxyStyle>
#include <QSettings>
#include <QStyleOption>
#include <QTranslator>

#include "app/Form1.h"
#include "qt/Fonts.h"

namespace {

// The stored buttons are sized for captions with little room around them;
// the toolkit's wider button margins would cut "clear 20x30". The context
// menu keeps its top separator in sight.
class CompactStyle : public QProxyStyle {
public:
    int pixelMetric(PixelMetric metric, const QStyleOption* option, const QWidget* widget) const override {
        if (metric == PM_ButtonMargin) return 2;
        // The context menu opens with a separator line, which the toolkit
        // would draw over the menu's frame where nobody can see it.
        if (metric == PM_MenuVMargin && widget && widget->objectName() == QLatin1String("PopupMenu1"))
            return QProxyStyle::pixelMetric(metric, option, widget) + 2;
        return QProxyStyle::pixelMetric(metric, option, widget);
    }
    QRect subElementRect(SubElement element, const QStyleOption* option, const QWidget* widget) const override {
        if (element == SE_PushButtonContents) return option->rect.adjusted(2, 2, -2, -2);
        return QProxyStyle::subElementRect(element, option, widget);
    }
};

}  // namespace

void PrepareApplication(QApplication& app) {
    QApplication::setStyle(new CompactStyle);
    QApplication::setApplicationName(QString::fromUtf8(ApplicationTitle));
    // Lets the desktop match the window to the installed kelvoran.desktop
    // entry, and so to its name and icon.
    QGuiApplication::setDesktopFileName(QStringLiteral("kelvoran"));
    // The editor keeps no settings, yet Qt's file dialog saves its history
    // into the user's configuration folder each time it closes. A settings
    // folder under a device file can be neither read nor created, so Qt's
    // own components find nothing there and write nothing anywhere.
    for (const QSettings::Format format : {QSettings::NativeFormat, QSettings::IniFormat})
        QSettings::setPath(format, QSettings::UserScope, QStringLiteral("/dev/null"));
    InstallFontSubstitutes();
    QApplication::setFont(WindowFont());
    // Every text of the editor is Japanese, so Qt's own buttons and dialogs
    // speak Japanese too, whatever the locale: their words, and the sizes
    // and dates the file dialog shows.
    QLocale::setDefault(QLocale(QLocale::Japanese, QLocale::Japan));
    auto* translator = new QTranslator(&app);
    if (translator->load(QLocale(QLocale::Japanese, QLocale::Japan), QStringLiteral("qtbase"), QStringLiteral("_"),
                         QLibraryInfo::path(QLibraryInfo::TranslationsPath)))
        QApplication::installTranslator(translator);
}
