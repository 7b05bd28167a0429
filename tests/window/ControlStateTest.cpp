// The form is the one state behind the window: every way a control can be
// worked (mouse, keyboard, a screen reader's actions over the accessibility
// bus) reaches it, message boxes open over the state a handler has reached,
// and nothing runs while one is open.

#include <QAccessible>
#include <QAccessibleActionInterface>
#include <QApplication>
#include <QCheckBox>
#include <QDir>
#include <QMenu>
#include <QMenuBar>
#include <QMessageBox>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <functional>

#include "WindowTestSupport.h"
#include "base/UserTexts.h"
#include "qt/DropStrip.h"
#include "qt/GridView.h"
#include "qt/TextCodec.h"

namespace {

QString U(const char* utf8) { return QString::fromUtf8(utf8); }

// The real platform and real message boxes; each box is seen as it opens
// (its text and the window's caption at that moment), `whileOpen` runs while
// it is open, and then its default button answers it.
class WatchingPlatform : public QtPlatform {
public:
    using QtPlatform::QtPlatform;
    struct Seen {
        QString text;
        QString caption;
    };
    QList<Seen> seen;
    QWidget* main = nullptr;
    std::function<void()> whileOpen;
    QStringList dialogs;

    std::optional<PathString> RunOpenDialog(const PathString&, const std::string&) override {
        dialogs << QStringLiteral("open");
        return std::nullopt;
    }
    bool RunPrinterSetupDialog(const PathString&) override {
        dialogs << QStringLiteral("printer setup");
        return false;
    }

protected:
    int execMessageBox(QMessageBox& box) override {
        seen << Seen{box.text(), main ? main->windowTitle() : QString()};
        QTimer::singleShot(0, &box, [this, &box] {
            QVERIFY(QApplication::activeModalWidget() == &box);
            if (const auto open = whileOpen) open();  // a copy: it may clear itself
            QAbstractButton* answer = box.defaultButton();
            if (!answer) answer = box.buttons().first();
            answer->click();
        });
        return QtPlatform::execMessageBox(box);
    }
};

QAccessibleActionInterface* Actions(QObject* object) {
    QAccessibleInterface* iface = QAccessible::queryAccessibleInterface(object);
    return iface ? iface->actionInterface() : nullptr;
}

// A menu item as the accessibility bus sees it: a child of its menu.
QAccessibleActionInterface* MenuItemActions(QMenu* menu, QAction* action) {
    QAccessibleInterface* iface = QAccessible::queryAccessibleInterface(menu);
    for (int i = 0; iface && i < iface->childCount(); ++i) {
        QAccessibleInterface* item = iface->child(i);
        if (item && item->object() == action) return item->actionInterface();
    }
    return nullptr;
}

}  // namespace

class ControlStateTest : public QObject, public WindowFixture<WatchingPlatform> {
    Q_OBJECT

    QStringList texts() {
        QStringList out;
        for (const auto& s : platform->seen) out << s.text;
        return out;
    }
    // A press over the accessibility bus; a button's press is an animated
    // click that lands a moment later.
    void press(QObject* object) {
        QAccessibleActionInterface* actions = Actions(object);
        QVERIFY(actions);
        actions->doAction(QAccessibleActionInterface::pressAction());
        QTest::qWait(250);
    }
    void pressMenuItem(const char* menuName, const char* item) {
        QAccessibleActionInterface* actions =
            MenuItemActions(child<QMenu>(menuName), window->action(QString::fromLatin1(item)));
        QVERIFY(actions);
        actions->doAction(QAccessibleActionInterface::pressAction());
        QTest::qWait(50);
    }
    void drop(const QString& file) { child<DropStrip>("ListBox1")->onFilesDropped({file.toStdString()}); }

private slots:
    void init() {
        QVERIFY(dir.isValid());
        openWindow(path("kelvoran"));
        platform->main = window;
        QVERIFY(QTest::qWaitForWindowExposed(window));
        QTRY_VERIFY(!form().OpenDialogFilter.empty());  // the first showing has run
    }
    void cleanup() {
        closeWindow();
        for (const QString& name : QDir(dir.path()).entryList(QDir::Files)) QFile::remove(dir.filePath(name));
    }

    // A screen reader's Toggle changes the option the form acts on, not
    // only the box on screen: "utf8" off makes the next save Shift_JIS.
    void toggleOfEachCheckBoxReachesTheForm_data() {
        QTest::addColumn<QString>("name");
        QTest::newRow("utf8") << QStringLiteral("CheckBox2");
        QTest::newRow(texts::NoMarkBox) << QStringLiteral("CheckBox3");
    }
    void toggleOfEachCheckBoxReachesTheForm() {
        QFETCH(QString, name);
        auto* box = window->findChild<QCheckBox*>(name);
        TCheckBox& state = name == QLatin1String("CheckBox2") ? form().CheckBox2 : form().CheckBox3;
        const bool before = state.Checked;
        QCOMPARE(box->isChecked(), before);
        for (bool expected : {!before, before}) {
            Actions(box)->doAction(QAccessibleActionInterface::toggleAction());
            QCOMPARE(box->isChecked(), expected);
            QCOMPARE(state.Checked, expected);
        }
        // A click and a set by the program reach it as well.
        QTest::mouseClick(box, Qt::LeftButton, {}, QPoint(5, box->height() / 2));
        QCOMPARE(state.Checked, !before);
        box->setChecked(before);
        QCOMPARE(state.Checked, before);
    }

    void utf8ToggledOffSavesShiftJis() {
        Actions(child("CheckBox2"))->doAction(QAccessibleActionInterface::toggleAction());
        form().StringGrid1.SetCell(0, 1, Ansi("日本"));
        form().DataCols = 1;
        form().DataRows = 2;
        press(child("Button6"));
        QTRY_VERIFY(!form().FileName.empty());
        QFile saved(QString::fromStdString(form().FileName));
        QVERIFY(saved.open(QIODevice::ReadOnly));
        QCOMPARE(saved.readAll(), QByteArray("\r\n\x93\xfa\x96\x7b\r\n"));
    }

    // Hidden controls are none of the user's: pressing or toggling them over
    // the accessibility bus changes nothing (Button1 would number every cell).
    void hiddenControlsCannotBeWorked() {
        form().StringGrid1.SetCell(1, 1, "keep");
        Actions(child("CheckBox1"))->doAction(QAccessibleActionInterface::toggleAction());
        QVERIFY(!form().CheckBox1.Checked);
        QVERIFY(!child<QCheckBox>("CheckBox1")->isChecked());
        for (const char* name : {"Button1", "Button2"}) press(child(name));
        pressMenuItem("File1", "Open1");
        pressMenuItem("INSATU", "PrintSetup1");
        QCOMPARE(form().StringGrid1.Cell(1, 1), AnsiString("keep"));
        QCOMPARE(form().DataCols, 0);
        QVERIFY(platform->dialogs.isEmpty());
        QVERIFY(platform->seen.isEmpty());
        // The shown item of the same menu does run.
        pressMenuItem("File1", "OPENUTF81");
        QCOMPARE(platform->dialogs, QStringList{QStringLiteral("open")});
    }

    // While the load's message is up, a press on a save button or item, a
    // second drop or a toggle does nothing: a save then would write the
    // grid the load has not filled yet.
    void nothingRunsWhileAMessageBoxIsOpen() {
        const QByteArray bytes("a,b\r\nc,d\r\n");
        WriteFile(path("nobom.csv"), bytes);
        WriteFile(path("other.csv"), kBom + "x\r\n");
        platform->whileOpen = [this] {
            platform->whileOpen = nullptr;
            press(child("Button5"));
            press(child("Button6"));
            pressMenuItem("File1", "Save1");
            pressMenuItem("File1", "newsave1");
            pressMenuItem("File1", "OPENUTF81");
            Actions(child("CheckBox2"))->doAction(QAccessibleActionInterface::toggleAction());
            drop(path("other.csv"));
            window->run(&TForm1::Button4Click);
        };
        drop(path("nobom.csv"));
        QCOMPARE(texts(), QStringList{U(texts::FileHasNoMark)});
        QVERIFY(platform->dialogs.isEmpty());
        QVERIFY(form().CheckBox2.Checked);
        QVERIFY(child<QCheckBox>("CheckBox2")->isChecked());
        QCOMPARE(QDir(dir.path()).entryList(QDir::Files).size(), 2);
        QFile file(path("nobom.csv"));
        QVERIFY(file.open(QIODevice::ReadOnly));
        QCOMPARE(file.readAll(), bytes);
        QCOMPARE(form().StringGrid1.Cell(1, 1), AnsiString("d"));
        QCOMPARE(window->windowTitle(), QString::fromUtf8(texts::OpenCaptionPrefix) + path("nobom.csv"));
        // Afterwards the window takes commands again.
        press(child("Button5"));
        QCOMPARE(texts().last(), U(texts::Saved));
    }

    // A box opened by a handler is seen under the caption the handler has
    // set: the load's message under the file being opened, "保存完了" under
    // the new file's name, and the option boxes as the form holds them.
    void messageBoxesOpenUnderTheFormsCaption() {
        WriteFile(path("nobom.csv"), "a,b\r\n");
        drop(path("nobom.csv"));
        QCOMPARE(platform->seen.size(), 1);
        QCOMPARE(platform->seen[0].text, U(texts::FileHasNoMark));
        QCOMPARE(platform->seen[0].caption, QString::fromUtf8(texts::OpenCaptionPrefix) + path("nobom.csv"));

        QCheckBox* bomBox = child<QCheckBox>("CheckBox3");
        bool tickedWhileOpen = false;
        platform->whileOpen = [&] { tickedWhileOpen = bomBox->isChecked(); };
        press(child("Button6"));
        QCOMPARE(platform->seen.size(), 2);
        QCOMPARE(platform->seen[1].text, U(texts::Saved));
        const QString newCaption =
            QString::fromUtf8(texts::OpenCaptionPrefix) + QString::fromStdString(form().FileName);
        QVERIFY2(newCaption.startsWith(QString::fromUtf8(texts::OpenCaptionPrefix) + path("newcsvfile")),
                 qPrintable(newCaption));
        QCOMPARE(platform->seen[1].caption, newCaption);
        QVERIFY(tickedWhileOpen);

        press(child("Button5"));
        QCOMPARE(platform->seen.size(), 4);
        QCOMPARE(platform->seen[2].caption, newCaption);
        QCOMPARE(platform->seen[3].text, U(texts::Saved));
    }
};

KELVORAN_WINDOW_TEST_MAIN(ControlStateTest)

#include "ControlStateTest.moc"
