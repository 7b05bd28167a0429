// The open dialog as the user meets it: where it starts, its file types,
// and that a typed name comes back as a full path.

#include <unistd.h>

#include <QApplication>
#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QFileDialog>
#include <QLineEdit>
#include <QListView>
#include <QScopeGuard>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <functional>

#include "WindowTestSupport.h"
#include "base/UserTexts.h"
#include "qt/Application.h"
#include "qt/MainWindow.h"
#include "qt/QtPlatform.h"

namespace {

QFileDialog* OpenFileDialog() {
    for (QWidget* w : QApplication::topLevelWidgets())
        if (auto* dialog = qobject_cast<QFileDialog*>(w); dialog && dialog->isVisible()) return dialog;
    return nullptr;
}

// The names the dialog lists in the folder it shows, folders included.
QStringList Listing(QFileDialog* dialog) {
    auto* view = dialog->findChild<QListView*>(QStringLiteral("listView"));
    if (!view) return {QStringLiteral("<no list>")};
    QStringList names;
    const QModelIndex root = view->rootIndex();
    for (int r = 0; r < view->model()->rowCount(root); ++r) names << view->model()->index(r, 0, root).data().toString();
    names.sort(Qt::CaseInsensitive);
    return names;
}

}  // namespace

// A home folder for the test, whose desktop names a documents folder in
// Japanese, until the object goes.
struct HomeOfTheTest {
    explicit HomeOfTheTest(const QString& home)
        : oldHome(qgetenv("HOME")),
          oldConfig(qgetenv("XDG_CONFIG_HOME")),
          documents(home + QString::fromUtf8("/ドキュメント")) {
        QDir().mkpath(documents);
        QDir().mkpath(home + QStringLiteral("/.config"));
        WriteFile(home + QStringLiteral("/.config/user-dirs.dirs"),
                  QByteArray("XDG_DOCUMENTS_DIR=\"$HOME/") + QByteArray("ドキュメント") + "\"\n");
        qputenv("HOME", QFile::encodeName(home));
        qunsetenv("XDG_CONFIG_HOME");
    }
    ~HomeOfTheTest() {
        qputenv("HOME", oldHome);
        if (oldConfig.isNull())
            qunsetenv("XDG_CONFIG_HOME");
        else
            qputenv("XDG_CONFIG_HOME", oldConfig);
    }
    HomeOfTheTest(const HomeOfTheTest&) = delete;
    HomeOfTheTest& operator=(const HomeOfTheTest&) = delete;

    const QByteArray oldHome, oldConfig;
    const QString documents;
};

class OpenDialogTest : public QObject, public WindowFixture<> {
    Q_OBJECT

    MessageBoxCatcher* boxes = nullptr;

    // Chooses 開く; `inside` gets the dialog while it is open and must close it.
    bool runOpenCommand(const std::function<void(QFileDialog*)>& inside) {
        bool reached = false;
        QTimer poll;
        connect(&poll, &QTimer::timeout, this, [&] {
            QFileDialog* dialog = OpenFileDialog();
            if (!dialog || reached) return;
            reached = true;
            poll.stop();
            inside(dialog);
        });
        poll.start(20);
        // Gives up on a dialog that never closes rather than hang the run.
        QTimer::singleShot(20000, this, [] {
            if (QFileDialog* dialog = OpenFileDialog()) dialog->reject();
        });
        window->action(QStringLiteral("OPENUTF81"))->trigger();
        return reached;
    }

private slots:
    void init() {
        QVERIFY(dir.isValid());
        // The same types in both cases, and names of no listed type.
        WriteFile(dir.filePath(QStringLiteral("a.CSV")), kBom + "upper,case\r\n");
        WriteFile(dir.filePath(QStringLiteral("b.csv")), kBom + "lower,case\r\n");
        WriteFile(dir.filePath(QStringLiteral("c.txt")), "c\r\n");
        WriteFile(dir.filePath(QStringLiteral("D.TXT")), "d\r\n");
        WriteFile(dir.filePath(QStringLiteral("e.dat")), "e\r\n");
        QVERIFY(QDir(dir.path()).mkpath(QStringLiteral("sub")));
        boxes = new MessageBoxCatcher;
        // The program lives in the temporary folder, which it can write: new
        // files go there, and the dialog starts there.
        openWindow(path("kelvoran"));
        QVERIFY(QTest::qWaitForWindowExposed(window));
        QTRY_COMPARE(window->form().ShownOnce, 1);
    }
    void cleanup() {
        closeWindow();
        delete boxes;
    }

    void startsInTheWritableProgramFolderWithItsFileTypesMatchedInEitherCase() {
        QString startDir;
        bool ownDialog = false;
        QStringList shownTypes;
        QString firstType;
        QMap<QString, QStringList> listed;
        const QMap<QString, QStringList> expected{
            {QStringLiteral("Csv files (*.csv)"), {"a.CSV", "b.csv", "sub"}},
            {QStringLiteral("Text files (*.txt)"), {"c.txt", "D.TXT", "sub"}},
            {QStringLiteral("All files (*.*)"), {"a.CSV", "b.csv", "c.txt", "D.TXT", "e.dat", "sub"}},
        };
        const bool reached = runOpenCommand([&](QFileDialog* dialog) {
            startDir = dialog->directory().absolutePath();
            // Offscreen there is no native dialog to fall into; on a desktop
            // the GTK one would match the types case-sensitively.
            ownDialog = dialog->testOption(QFileDialog::DontUseNativeDialog);
            auto* combo = dialog->findChild<QComboBox*>(QStringLiteral("fileTypeCombo"));
            for (int i = 0; combo && i < combo->count(); ++i) shownTypes << combo->itemText(i);
            firstType = dialog->selectedNameFilter();
            for (const QString& type : dialog->nameFilters()) {
                dialog->selectNameFilter(type);
                // The folder is read in the background; wait for it to settle.
                (void)QTest::qWaitFor([&] { return Listing(dialog) == expected.value(type); }, 5000);
                listed[type] = Listing(dialog);
            }
            dialog->reject();
        });
        QVERIFY(reached);

        QVERIFY(ownDialog);
        QCOMPARE(startDir, dir.path());
        QCOMPARE(startDir, QString::fromStdString(window->form().OpenDialogInitialDir));
        QCOMPARE(shownTypes, QStringList({"Csv files (*.csv)", "Text files (*.txt)", "All files (*.*)"}));
        QCOMPARE(firstType, QStringLiteral("Csv files (*.csv)"));
        for (auto it = expected.begin(); it != expected.end(); ++it) QCOMPARE(listed.value(it.key()), it.value());

        // Cancelling leaves everything as it was.
        QCOMPARE(window->windowTitle(), QStringLiteral("kelvoran"));
        QCOMPARE(window->form().FileName, std::string());
        QCOMPARE(boxes->texts, QStringList());
    }

    void aTypedNameIsOpenedByItsFullPath() {
        const bool reached = runOpenCommand([&](QFileDialog* dialog) {
            auto* name = dialog->findChild<QLineEdit*>(QStringLiteral("fileNameEdit"));
            if (!name) return dialog->reject();
            QTest::keyClicks(name, QStringLiteral("a.CSV"));
            QTest::keyClick(name, Qt::Key_Return);
        });
        QVERIFY(reached);
        QVERIFY(!OpenFileDialog());

        const QString full = dir.filePath(QStringLiteral("a.CSV"));
        QCOMPARE(window->windowTitle(), QString::fromUtf8(texts::OpenCaptionPrefix) + full);
        QCOMPARE(window->form().FileName, full.toStdString());
        QCOMPARE(window->form().StringGrid1.Cell(0, 0), "upper");
        QCOMPARE(boxes->texts, QStringList());
    }

    // A program installed for every user cannot write its own folder: the
    // dialog starts in the documents folder the desktop names, where new
    // files go, and once a file is current, beside it.
    void startsInTheDocumentsFolderThenBesideTheCurrentFile() {
        closeWindow();
        const HomeOfTheTest home(path("home"));
        const QString documents = home.documents;
        const QString data = path("data");
        QVERIFY(QDir().mkpath(data));
        WriteFile(data + QStringLiteral("/x.csv"), kBom + "in,data\r\n");
        // Run as root, the test can write any folder that exists: a folder
        // that is gone stands for one the user may not write.
        openWindow(path("gone/kelvoran"));
        QVERIFY(QTest::qWaitForWindowExposed(window));
        QTRY_COMPARE(window->form().ShownOnce, 1);

        QString firstDir, secondDir;
        const bool firstReached = runOpenCommand([&](QFileDialog* dialog) {
            firstDir = dialog->directory().absolutePath();
            auto* name = dialog->findChild<QLineEdit*>(QStringLiteral("fileNameEdit"));
            if (!name) return dialog->reject();
            name->setText(data + QStringLiteral("/x.csv"));
            QTest::keyClick(name, Qt::Key_Return);
        });
        const bool secondReached = runOpenCommand([&](QFileDialog* dialog) {
            secondDir = dialog->directory().absolutePath();
            dialog->reject();
        });

        QVERIFY(firstReached);
        QVERIFY(secondReached);
        QCOMPARE(firstDir, documents);
        QCOMPARE(window->form().FileName, (data + QStringLiteral("/x.csv")).toStdString());
        QCOMPARE(window->form().StringGrid1.Cell(1, 0), "data");
        QCOMPARE(secondDir, data);
        QCOMPARE(boxes->texts, QStringList());
    }

    // A folder the user may only read takes no new files: with the
    // program's folder and the documents folder both so, the dialog starts
    // in the home folder. Root may write any folder, so the test command
    // runs this again as an unprivileged user.
    void foldersTheUserMayOnlyReadTakeNoNewFiles() {
        if (geteuid() == 0) QSKIP("root may write any folder");
        closeWindow();
        const HomeOfTheTest home(path("home"));
        const QString program = path("program");
        QVERIFY(QDir().mkpath(program));
        const auto readOnly = QFileDevice::ReadOwner | QFileDevice::ExeOwner;
        const auto restorePermissions = qScopeGuard([&] {
            for (const QString& folder : {program, home.documents})
                QFile::setPermissions(folder, readOnly | QFileDevice::WriteOwner);
        });
        for (const QString& folder : {program, home.documents}) QVERIFY(QFile::setPermissions(folder, readOnly));
        openWindow(program + QStringLiteral("/kelvoran"));
        QVERIFY(QTest::qWaitForWindowExposed(window));
        QTRY_COMPARE(window->form().ShownOnce, 1);

        QString startDir;
        QVERIFY(runOpenCommand([&](QFileDialog* dialog) {
            startDir = dialog->directory().absolutePath();
            dialog->reject();
        }));
        QCOMPARE(startDir, path("home"));
        QCOMPARE(boxes->texts, QStringList());
    }

    // A typed name of no file is taken too: it becomes the current file,
    // which the next overwrite save creates.
    void aTypedNameOfNoFileBecomesTheCurrentFile() {
        const bool reached = runOpenCommand([&](QFileDialog* dialog) {
            auto* name = dialog->findChild<QLineEdit*>(QStringLiteral("fileNameEdit"));
            if (!name) return dialog->reject();
            QTest::keyClicks(name, QStringLiteral("new.csv"));
            QTest::keyClick(name, Qt::Key_Return);
        });
        QVERIFY(reached);
        QVERIFY(!OpenFileDialog());
        QCOMPARE(window->form().FileName, dir.filePath(QStringLiteral("new.csv")).toStdString());
        QCOMPARE(boxes->texts, QStringList());
        QVERIFY(!QFile::exists(dir.filePath(QStringLiteral("new.csv"))));
    }
};

KELVORAN_WINDOW_TEST_MAIN(OpenDialogTest)

#include "OpenDialogTest.moc"
