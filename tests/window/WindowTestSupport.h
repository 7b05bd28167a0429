#pragma once

// What every window test needs: the application prepared as the program
// prepares it, the window shown over a platform, small files to load, and a
// catcher for message boxes.

#include <ftw.h>

#include <QApplication>
#include <QFile>
#include <QLineEdit>
#include <QMessageBox>
#include <QPointer>
#include <QPushButton>
#include <QStringList>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <cstdio>

#include "qt/Application.h"
#include "qt/GridModel.h"
#include "qt/GridView.h"
#include "qt/MainWindow.h"
#include "qt/QtPlatform.h"
#include "qt/TextCodec.h"

inline const QByteArray kBom("\xEF\xBB\xBF");

inline void WriteFile(const QString& path, const QByteArray& bytes) {
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly) || file.write(bytes) != bytes.size())
        qFatal("cannot write %s", qPrintable(path));
}

// The main window over the platform, shown as the program shows it.
inline MainWindow* ShowMainWindow(QtPlatform& platform) {
    auto* window = new MainWindow(platform);
    platform.setWindow(window);
    window->show();
    return window;
}

// What every window test holds: a temporary folder, the platform (Qt's or a
// test's subclass of it) and the main window over it. A test class derives
// from QObject first and from this second; its init() or initTestCase()
// calls openWindow() and waits for the window to be exposed, its cleanup()
// or cleanupTestCase() calls closeWindow().
template <typename PlatformType = QtPlatform>
class WindowFixture {
protected:
    QTemporaryDir dir;
    PlatformType* platform = nullptr;
    MainWindow* window = nullptr;

    // The folder cannot remove a name that is not UTF-8 (a Shift-JIS name
    // a test made), so it is cleared by the bytes of its names first.
    ~WindowFixture() {
        const QByteArray root = QFile::encodeName(dir.path());
        nftw(
            root.constData(), [](const char* p, const struct stat*, int, struct FTW*) { return std::remove(p); }, 16,
            FTW_DEPTH | FTW_PHYS);
    }

    // The platform with `program` as the program's path, and the window
    // shown over it.
    void openWindow(const QString& program) {
        platform = new PlatformType(std::vector<std::string>{program.toStdString()});
        window = ShowMainWindow(*platform);
    }
    void closeWindow() {
        delete window;
        delete platform;
        window = nullptr;
        platform = nullptr;
    }

    // The window opened over a program in the test's folder, active, its
    // start-up handler run and, when `editing`, the editor open on the
    // current cell; false when any of that does not come.
    bool openActiveWindow(bool editing = true) {
        openWindow(path("kelvoran"));
        if (!QTest::qWaitForWindowExposed(window)) return false;
        window->activateWindow();
        return QTest::qWaitForWindowActive(window) && QTest::qWaitFor([this, editing] {
                   return form().ShownOnce == 1 && (!editing || window->grid()->isEditing());
               });
    }

    // The view's index of a cell of the form's grid.
    QModelIndex indexOf(int col, int gridRow) {
        auto* model = qobject_cast<GridModel*>(window->grid()->model());
        return model->index(model->modelRow(gridRow), col);
    }

    // A left click in the middle of a cell in view.
    void leftClick(int col, int gridRow) {
        GridView* grid = window->grid();
        QTest::mouseClick(grid->viewport(), Qt::LeftButton, {}, grid->visualRect(indexOf(col, gridRow)).center());
    }
    // The editor open on the current cell, waited for a second; null when
    // none opens.
    QLineEdit* openEditor() {
        GridView* grid = window->grid();
        QLineEdit* line = nullptr;
        (void)QTest::qWaitFor(
            [&] { return (line = qobject_cast<QLineEdit*>(grid->indexWidget(grid->currentIndex()))); }, 1000);
        return line;
    }
    QString cell(int col, int row) { return FromAnsi(form().StringGrid1.Cell(col, row)); }

    TForm1& form() { return window->form(); }
    QString path(const char* name) const { return dir.filePath(QString::fromLatin1(name)); }
    template <typename T = QWidget>
    T* child(const char* name) const {
        T* w = window->findChild<T*>(QString::fromLatin1(name));
        if (!w) qFatal("no control %s", name);
        return w;
    }
};

#define KELVORAN_WINDOW_TEST_MAIN(TestClass)    \
    int main(int argc, char** argv) {           \
        QApplication app(argc, argv);           \
        PrepareApplication(app);                \
        TestClass test;                         \
        return QTest::qExec(&test, argc, argv); \
    }

// Answers every message box that opens while it lives with its default
// button and keeps the texts, so a test can say which boxes appeared and a
// surprise box cannot hang the run.
class MessageBoxCatcher : public QObject {
public:
    MessageBoxCatcher() {
        connect(&timer_, &QTimer::timeout, this, [this] {
            for (QWidget* w : QApplication::topLevelWidgets()) {
                auto* box = qobject_cast<QMessageBox*>(w);
                if (!box || !box->isVisible() || seen_.contains(box)) continue;
                seen_ << box;
                texts << box->text();
                QAbstractButton* button = box->defaultButton();
                if (!button && !box->buttons().isEmpty()) button = box->buttons().first();
                if (button) button->click();
            }
        });
        timer_.start(20);
    }

    QStringList texts;

private:
    QTimer timer_;
    // Guarded, so that a later box made at the address of a closed one is
    // not taken for it.
    QList<QPointer<QMessageBox>> seen_;
};
