// Qt's dialogs as the editor opens them under the C locale of the
// end-to-end runs: every word they show is Japanese, and so are the sizes
// and dates the file lists give, and no tab of the print dialog is an empty
// page.

#include <QAbstractButton>
#include <QApplication>
#include <QDateTime>
#include <QDialogButtonBox>
#include <QDir>
#include <QFile>
#include <QFileDialog>
#include <QGroupBox>
#include <QHeaderView>
#include <QLabel>
#include <QLocale>
#include <QMap>
#include <QPrintDialog>
#include <QPushButton>
#include <QRegularExpression>
#include <QTabWidget>
#include <QTest>
#include <QTimer>
#include <QTreeView>
#include <functional>

#include "WindowTestSupport.h"
#include "base/UserTexts.h"

namespace {

QString U(const char* utf8) { return QString::fromUtf8(utf8); }

// Two lower-case Latin letters in a row: a word Qt left untranslated
// ("bytes", "Dec", "Off"). Names in capitals ("PDF") are Japanese usage too.
const QRegularExpression kLatinWord(QStringLiteral("[a-z]{2,}"));

// What a user reads in `root` as it is shown now: captions, titles, tool
// tips, column and tab names. Combo boxes and item views are left out: they
// list file, printer and paper names, and the program's own file types.
QStringList ShownWords(QWidget* root) {
    QStringList texts{root->windowTitle()};
    for (QWidget* w : root->findChildren<QWidget*>()) {
        if (!w->isVisible()) continue;
        texts << w->toolTip();
        if (auto* label = qobject_cast<QLabel*>(w)) texts << label->text();
        if (auto* button = qobject_cast<QAbstractButton*>(w)) texts << button->text();
        if (auto* group = qobject_cast<QGroupBox*>(w)) texts << group->title();
        if (auto* tabs = qobject_cast<QTabWidget*>(w))
            for (int i = 0; i < tabs->count(); ++i)
                if (tabs->isTabVisible(i)) texts << tabs->tabText(i);
        if (auto* header = qobject_cast<QHeaderView*>(w); header && header->model())
            for (int i = 0; i < header->count(); ++i)
                if (!header->isSectionHidden(i))
                    texts << header->model()->headerData(i, header->orientation()).toString();
    }
    texts.removeAll(QString());
    return texts;
}

// The texts of `texts` that show a Latin word, joined for a failure message.
QString Untranslated(const QStringList& texts) {
    QStringList found;
    for (const QString& text : texts)
        if (text.contains(kLatinWord)) found << text;
    found.removeDuplicates();
    return found.join(QStringLiteral(" | "));
}

// The detail columns (size, type, date) the file dialog lists for `name`,
// once its folder has been read.
QStringList Details(QFileDialog* dialog, const QString& name) {
    auto* view = dialog->findChild<QTreeView*>(QStringLiteral("treeView"));
    if (!view || !view->model()) return {QStringLiteral("<no list>")};
    QStringList details;
    (void)QTest::qWaitFor(
        [&] {
            const QModelIndex root = view->rootIndex();
            for (int r = 0; r < view->model()->rowCount(root); ++r) {
                if (view->model()->index(r, 0, root).data().toString() != name) continue;
                details.clear();
                for (int c = 1; c < view->model()->columnCount(root); ++c)
                    details << view->model()->index(r, c, root).data().toString();
                // A folder has no size.
                return !details.value(1).isEmpty() && !details.value(2).isEmpty();
            }
            return false;
        },
        5000);
    return details;
}

// Answers the next modal window other than `over` once it is up.
void WhenModal(QWidget* over, std::function<void(QWidget*)> answer) {
    auto* timer = new QTimer;
    QObject::connect(timer, &QTimer::timeout, [timer, over, answer] {
        QWidget* modal = QApplication::activeModalWidget();
        if (!modal || modal == over || !modal->isVisible()) return;
        timer->stop();
        timer->deleteLater();
        answer(modal);
    });
    timer->start(20);
}

// The file dialog's words, what it lists for each file, and the columns
// narrower than their texts.
struct FileDialogSeen {
    QString className;
    QStringList words;
    QMap<QString, QStringList> details;
    QString cutColumns;
};

FileDialogSeen SeeFileDialog(QWidget* modal, const QStringList& names) {
    FileDialogSeen seen{QString::fromLatin1(modal->metaObject()->className()), {}, {}, {}};
    auto* dialog = qobject_cast<QFileDialog*>(modal);
    if (!dialog) return seen;
    for (const QString& name : names) seen.details[name] = Details(dialog, name);
    seen.words = ShownWords(dialog);
    auto* view = dialog->findChild<QTreeView*>(QStringLiteral("treeView"));
    if (!view) return seen;
    const auto cut = [view] {
        QStringList columns;
        for (int column = 0; column < view->model()->columnCount(view->rootIndex()); ++column)
            // The view's own measure of the column's texts.
            if (view->columnWidth(column) < static_cast<QAbstractItemView*>(view)->sizeHintForColumn(column))
                columns << view->model()->headerData(column, Qt::Horizontal).toString();
        return columns.join(QStringLiteral(" | "));
    };
    // The header fits its columns a moment after the rows come in.
    (void)QTest::qWaitFor([&] { return cut().isEmpty(); }, 3000);
    seen.cutColumns = cut();
    return seen;
}

}  // namespace

class DialogLanguageTest : public QObject, public WindowFixture<> {
    Q_OBJECT

    // Each file's size and last change, and how they read in Japanese: the
    // second has the widest texts.
    struct File {
        const char* name;
        int size;
        QDateTime changed;
        QString shownSize, shownDate;
    };
    const QList<File> files{
        {"a.csv", 55, {QDate(2021, 3, 4), QTime(5, 6, 7)}, U("55 バイト"), QStringLiteral("2021/03/04 5:06")},
        {"b.csv", 25000, {QDate(2021, 12, 14), QTime(15, 16, 17)}, U("24.41 KiB"), QStringLiteral("2021/12/14 15:16")},
    };

    // A folder beside them, whose row has a type and no size.
    const QString folder = U("資料");

    FileDialogSeen seeFileDialog(QWidget* modal) {
        QStringList names{folder};
        for (const File& file : files) names << QString::fromLatin1(file.name);
        return SeeFileDialog(modal, names);
    }

    void checkFileDialog(const FileDialogSeen& seen) {
        QCOMPARE(seen.className, QStringLiteral("QFileDialog"));
        for (const File& file : files) {
            const QStringList details = seen.details.value(QString::fromLatin1(file.name));
            QCOMPARE(details.value(0), file.shownSize);
            QCOMPARE(details.value(2), file.shownDate);
            QVERIFY2(!details.value(1).isEmpty(), qPrintable(details.join(" | ")));  // the type
            QCOMPARE(Untranslated(details), QString());
        }
        const QStringList folderDetails = seen.details.value(folder);
        QCOMPARE(folderDetails.value(0), QString());
        QCOMPARE(folderDetails.value(1), U(texts::FileTypeFolder));
        QCOMPARE(Untranslated(folderDetails), QString());
        QVERIFY(!seen.words.isEmpty());
        QCOMPARE(Untranslated(seen.words), QString());
        QCOMPARE(seen.cutColumns, QString());
    }

    // Opens the printer setup dialog as the print command does; `inside`
    // gets it while it is open, then it is cancelled.
    bool runPrintDialog(const std::function<void(QPrintDialog*)>& inside) {
        bool reached = false;
        WhenModal(nullptr, [&](QWidget* modal) {
            if (auto* dialog = qobject_cast<QPrintDialog*>(modal)) {
                reached = true;
                inside(dialog);
            }
            modal->close();
        });
        platform->RunPrinterSetupDialog(path("out.pdf").toStdString());
        return reached;
    }

    static void click(QWidget* dialog, const char* name) {
        if (auto* button = dialog->findChild<QAbstractButton*>(QString::fromLatin1(name))) button->click();
    }

private slots:
    void initTestCase() {
        // The condition itself: Qt reads the C locale from the environment.
        QCOMPARE(QLocale::system().language(), QLocale::C);
        QVERIFY(dir.isValid());
        QVERIFY(QDir(dir.path()).mkdir(folder));
        for (const File& f : files) {
            WriteFile(path(f.name), QByteArray(f.size, 'x'));
            QFile file(path(f.name));
            QVERIFY(file.open(QIODevice::ReadWrite));
            QVERIFY(file.setFileTime(f.changed, QFileDevice::FileModificationTime));
        }
        openWindow(path("kelvoran"));
        QVERIFY(QTest::qWaitForWindowExposed(window));
        QTRY_VERIFY(!form().OpenDialogFilter.empty());
    }
    void cleanupTestCase() { closeWindow(); }

    // The open dialog, and the print dialog's choice of an output file,
    // which Qt opens by itself.
    void fileListsShowSizesAndDatesInJapanese_data() {
        QTest::addColumn<bool>("fromPrintDialog");
        QTest::newRow("open") << false;
        QTest::newRow("print to file") << true;
    }
    void fileListsShowSizesAndDatesInJapanese() {
        QFETCH(bool, fromPrintDialog);
        FileDialogSeen seen;
        const auto see = [&](QWidget* dialog) {
            seen = seeFileDialog(dialog);
            dialog->close();
        };
        if (fromPrintDialog) {
            QVERIFY(runPrintDialog([&](QPrintDialog* dialog) {
                WhenModal(dialog, see);
                click(dialog, "fileBrowser");
            }));
        } else {
            WhenModal(nullptr, see);
            window->action(QStringLiteral("OPENUTF81"))->trigger();
        }
        checkFileDialog(seen);
    }

    // The print dialog with its options open, each tab in turn, and its
    // printer properties.
    void printDialogShowsOnlyJapaneseAndNoEmptyPage() {
        QStringList words, emptyTabs, propertiesWords;
        QVERIFY(runPrintDialog([&](QPrintDialog* dialog) {
            auto* buttons = dialog->findChild<QDialogButtonBox*>();
            for (QAbstractButton* b : buttons ? buttons->buttons() : QList<QAbstractButton*>())
                if (buttons->buttonRole(b) == QDialogButtonBox::ResetRole) b->click();  // オプション >>
            auto* tabs = dialog->findChild<QTabWidget*>(QStringLiteral("tabs"));
            for (int i = 0; tabs && i < tabs->count(); ++i) {
                if (!tabs->isTabVisible(i)) continue;
                tabs->setCurrentIndex(i);
                words << ShownWords(dialog);
                bool shows = false;
                for (QWidget* w : tabs->widget(i)->findChildren<QAbstractButton*>()) shows |= w->isVisible();
                if (!shows) emptyTabs << tabs->tabText(i);
            }
            words << ShownWords(dialog);

            WhenModal(dialog, [&](QWidget* properties) {
                if (auto* pages = properties->findChild<QTabWidget*>())
                    for (int i = 0; i < pages->count(); ++i) {
                        pages->setCurrentIndex(i);
                        propertiesWords << ShownWords(properties);
                    }
                properties->close();
            });
            click(dialog, "properties");
        }));

        QVERIFY(words.contains(U(texts::PrintMenu)));
        QCOMPARE(Untranslated(words), QString());
        QCOMPARE(emptyTabs, QStringList());
        QVERIFY(!propertiesWords.isEmpty());
        QCOMPARE(Untranslated(propertiesWords), QString());
    }
};

int main(int argc, char** argv) {
    // The end-to-end runs' locale, whatever the shell that starts the test has.
    qputenv("LC_ALL", "C.UTF-8");
    qputenv("LANG", "C.UTF-8");
    qunsetenv("LANGUAGE");
    QApplication app(argc, argv);
    PrepareApplication(app);
    DialogLanguageTest test;
    return QTest::qExec(&test, argc, argv);
}

#include "DialogLanguageTest.moc"
