#include "qt/Application.h"

#include <QApplication>
#include <QLibraryInfo>
#include <QLocale>
#include <QMenuBar>
#include <QProxyStyle>
#include <QSettings>
#include <QStyleOption>
#include <QToolButton>
#include <QTranslator>

#include "app/Form1.h"
#include "base/UserTexts.h"
#include "qt/Fonts.h"
#include "qt/X11TextRequests.h"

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

    // The menu bar makes its overflow button as it is made, and that
    // button's icon loads every image format plugin, while the two menus fit
    // any but a very narrow window: the button gets its icon as it first
    // shows instead.
    QIcon standardIcon(StandardPixmap icon, const QStyleOption* option, const QWidget* widget) const override {
        if (icon == SP_ToolBarHorizontalExtensionButton && qobject_cast<const QMenuBar*>(widget)) {
            if (auto* button = widget->findChild<QToolButton*>(QStringLiteral("qt_menubar_ext_button"),
                                                               Qt::FindDirectChildrenOnly);
                button && !button->isVisible()) {
                button->installEventFilter(const_cast<CompactStyle*>(this));
                return QIcon();
            }
        }
        return QProxyStyle::standardIcon(icon, option, widget);
    }

    bool eventFilter(QObject* watched, QEvent* event) override {
        auto* button = qobject_cast<QToolButton*>(watched);
        if (button && event->type() == QEvent::Show) {
            button->removeEventFilter(this);
            button->setIcon(
                QProxyStyle::standardIcon(SP_ToolBarHorizontalExtensionButton, nullptr, button->parentWidget()));
        }
        return QProxyStyle::eventFilter(watched, event);
    }
};

// The texts of Qt's dialogs that its Japanese translation lacks: those of
// the print dialogs, and the types of the file list's rows that are not
// files, which the translation holds only under the file dialog's older
// name for them.
class MissingJapaneseTexts : public QTranslator {
public:
    using QTranslator::QTranslator;

    QString translate(const char* context, const char* sourceText, const char*, int) const override {
        struct Text {
            const char* context;
            const char* source;
            const char* japanese;
        };
        static const Text kTexts[] = {
            {"QPrintPropertiesWidget", "Advanced", texts::PrintDialogAdvanced},
            {"QPrintPropertiesWidget", "There are conflicts in some options. Please fix them.",
             texts::PrintDialogConflict},
            {"QAbstractFileIconProvider", "Folder", texts::FileTypeFolder},
            {"QAbstractFileIconProvider", "Shortcut", texts::FileTypeLink},
            {"QAbstractFileIconProvider", "Unknown", texts::FileTypeUnknown},
            {"QAbstractFileIconProvider", "Drive", texts::FileTypeDrive},
        };
        for (const Text& text : kTexts)
            if (qstrcmp(context, text.context) == 0 && qstrcmp(sourceText, text.source) == 0)
                return QString::fromUtf8(text.japanese);
        return QString();
    }
    bool isEmpty() const override { return false; }
};

}  // namespace

void PrepareApplication(QApplication& app) {
    QApplication::setStyle(new CompactStyle);
    QApplication::setApplicationName(QString::fromUtf8(texts::ApplicationTitle));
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
    // Installed last, so asked first.
    QApplication::installTranslator(new MissingJapaneseTexts(&app));
    // A desktop's own file dialog (the print dialog's choice of an output
    // file) would speak the session's language; Qt's own speaks the above.
    QCoreApplication::setAttribute(Qt::AA_DontUseNativeDialogs);
    AnswerX11TextRequests(app);
}

CommandLine::CommandLine(int argc, char** argv)
    : argv_(argv), toolkitArgc_(argc > 0 ? 1 : 0), arguments_(argv, argv + argc) {}

std::vector<std::string> CommandLine::formArguments() const {
    std::vector<std::string> arguments = arguments_;
    if (!arguments.empty()) arguments[0] = QCoreApplication::applicationFilePath().toStdString();
    return arguments;
}
