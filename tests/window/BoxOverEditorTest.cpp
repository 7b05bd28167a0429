// A real message box over the grid while its editor is open: typing goes on
// where it was once the box is answered, nothing the box hides from the user
// (an edit through the model or a screen reader, a toggle) reaches the form
// while it is up, and Return gives the answer the question names.

#include <QAccessible>
#include <QAccessibleActionInterface>
#include <QApplication>
#include <QCheckBox>
#include <QDateTime>
#include <QFile>
#include <QLineEdit>
#include <QMessageBox>
#include <QTest>
#include <QTimer>
#include <functional>

#include "WindowTestSupport.h"
#include "base/UserTexts.h"
#include "qt/GridModel.h"
#include "qt/GridView.h"
#include "qt/TextCodec.h"

namespace {

QString U(const char* utf8) { return QString::fromUtf8(utf8); }

// Qt's message boxes, each answered from the keyboard as a user does:
// `whileOpen` runs once the box is up and has the keyboard, then Return.
class KeyAnsweringPlatform : public QtPlatform {
public:
    using QtPlatform::QtPlatform;
    QStringList texts;
    std::function<void()> whileOpen;

protected:
    int execMessageBox(QMessageBox& box) override {
        texts << box.text();
        QTimer::singleShot(0, &box, [this, &box] {
            // A desktop gives the box the keyboard as it opens; the
            // offscreen platform leaves that to the program.
            box.activateWindow();
            if (!QTest::qWaitForWindowActive(&box)) qWarning("the box never took the keyboard");
            if (whileOpen) whileOpen();
            QTest::keyClick(&box, Qt::Key_Return);
        });
        return QtPlatform::execMessageBox(box);
    }
};

}  // namespace

class BoxOverEditorTest : public QObject, public WindowFixture<KeyAnsweringPlatform> {
    Q_OBJECT

    GridView* grid() { return window->grid(); }
    QLineEdit* editor() { return openEditor(); }
    // Keys as the user types them: to whatever has the keyboard.
    void type(const QString& keys) {
        for (QChar key : keys) {
            QWidget* focus = QApplication::focusWidget();
            QVERIFY(focus);
            QTest::keyClick(focus, key.toLatin1());
        }
    }
    // The column insert with the header fixed: refused with a message box.
    void openABoxThroughTheMenu() {
        form().PopupMenu1.PopupComponent = GridComponent;
        window->action(QStringLiteral("retusonyu1"))->trigger();
        QCOMPARE(platform->texts.last(), U(texts::ReleaseHeaderFirst));
    }

private slots:
    void init() {
        QVERIFY(dir.isValid());
        QVERIFY(openActiveWindow());
    }
    void cleanup() { closeWindow(); }

    // The box takes the keyboard and gives it back: the edit is still open,
    // with its cursor, and the next key adds to the cell.
    void typingGoesOnAfterABox() {
        leftClick(1, 2);
        QVERIFY(editor());
        type(QStringLiteral("ab"));
        openABoxThroughTheMenu();
        QTRY_VERIFY(QApplication::activeModalWidget() == nullptr);
        // And back to the window when it closes.
        window->activateWindow();
        QTRY_VERIFY(window->isActiveWindow());
        type(QStringLiteral("c"));
        QCOMPARE(cell(1, 2), QStringLiteral("abc"));
        QCOMPARE(editor()->text(), QStringLiteral("abc"));
    }

    // While the box is up, a change made through the model (as the view's
    // commit or an accessibility client's cell edit does it) or through the
    // editor's text interface over the accessibility bus does not reach the
    // cell, neither then nor when the box has gone and the cell is left;
    // the editor shows the cell as it is.
    void editsWhileABoxIsOpenDoNotReachTheCell() {
        leftClick(1, 2);
        QVERIFY(editor());
        type(QStringLiteral("ab"));
        bool modelTookIt = true;
        QString shownWhileOpen;
        platform->whileOpen = [&] {
            modelTookIt = grid()->model()->setData(indexOf(1, 2), QStringLiteral("model"), Qt::EditRole);
            QLineEdit* line = editor();
            QAccessibleInterface* iface = line ? QAccessible::queryAccessibleInterface(line) : nullptr;
            if (iface && iface->editableTextInterface()) iface->editableTextInterface()->insertText(2, U("読"));
            shownWhileOpen = line ? line->text() : QString();
        };
        openABoxThroughTheMenu();
        QVERIFY(!modelTookIt);
        QCOMPARE(cell(1, 2), QStringLiteral("ab"));
        QCOMPARE(shownWhileOpen, QStringLiteral("ab"));
        leftClick(3, 4);
        QCOMPARE(cell(1, 2), QStringLiteral("ab"));
        QCOMPARE(form().DataCols, 2);
        QCOMPARE(form().DataRows, 3);
    }

    // Without a box, a screen reader's edit of the editor's text goes into
    // the cell at once, as a keystroke does: a save pressed over the bus
    // while the editor is still open writes it.
    void screenReaderEditsReachTheCellAtOnce() {
        leftClick(1, 2);
        QLineEdit* line = editor();
        QVERIFY(line);
        type(QStringLiteral("ab"));
        QAccessibleEditableTextInterface* text = QAccessible::queryAccessibleInterface(line)->editableTextInterface();
        QVERIFY(text);
        text->insertText(1, U("読"));
        QCOMPARE(cell(1, 2), U("a読b"));
        text->deleteText(0, 1);
        QCOMPARE(cell(1, 2), U("読b"));
        QVERIFY(grid()->isEditing());
        QAccessible::queryAccessibleInterface(window->findChild<QWidget*>(QStringLiteral("Button6")))
            ->actionInterface()
            ->doAction(QAccessibleActionInterface::pressAction());
        QTRY_COMPARE(platform->texts, QStringList{U(texts::Saved)});
        QFile saved(QString::fromStdString(form().FileName));
        QVERIFY(saved.open(QIODevice::ReadOnly));
        QCOMPARE(saved.readAll(), kBom + QStringLiteral(",\r\n,\r\n,読b\r\n").toUtf8());
    }

    // A screen reader's Toggle while the box is up is refused, and the box
    // shows it refused at once, not only when the box has gone.
    void toggleWhileABoxIsOpenIsShownRefused() {
        auto* bom = window->findChild<QCheckBox*>(QStringLiteral("CheckBox3"));
        const bool before = form().CheckBox3.Checked;
        bool shownWhileOpen = !before;
        platform->whileOpen = [&] {
            QAccessible::queryAccessibleInterface(bom)->actionInterface()->doAction(
                QAccessibleActionInterface::toggleAction());
            shownWhileOpen = bom->isChecked();
        };
        openABoxThroughTheMenu();
        QCOMPARE(shownWhileOpen, before);
        QCOMPARE(form().CheckBox3.Checked, before);
        QCOMPARE(bom->isChecked(), before);
    }

    // Saving over a file another program changed after the load asks
    // first, and Return answers No: the other program's bytes stay.
    void returnKeepsAFileChangedOnDisk() {
        const QString file = path("changed.csv");
        WriteFile(file, kBom + "a,b\r\n");
        form().FileName = file.toStdString();
        form().Caption = OpenCaption(form().FileName);
        form().LoadCsv(form().FileName, FileEncoding::Utf8);
        window->syncFromForm();
        WriteFile(file, kBom + "other,program\r\n");
        QFile touched(file);
        QVERIFY(touched.open(QIODevice::ReadWrite));
        QVERIFY(touched.setFileTime(QDateTime::currentDateTime().addSecs(5), QFileDevice::FileModificationTime));
        touched.close();
        window->run(&TForm1::Save1Click);
        QCOMPARE(platform->texts.size(), 1);
        QVERIFY2(platform->texts[0].contains(U("変更されています")), qPrintable(platform->texts[0]));
        QFile saved(file);
        QVERIFY(saved.open(QIODevice::ReadOnly));
        QCOMPARE(saved.readAll(), kBom + "other,program\r\n");
    }
};

KELVORAN_WINDOW_TEST_MAIN(BoxOverEditorTest)

#include "BoxOverEditorTest.moc"
