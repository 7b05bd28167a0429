// Redrawing the grid with one very long line in a cell, on the offscreen
// platform: the cell merely shown, and the cell made current (a cell this
// long opens no in-place editor). Prints figures; nothing passes or fails on
// a time.
//
//   kelvoran_long_cell_bench [KILOBYTES...]      (default 2048 8192)

#include <QApplication>
#include <QElapsedTimer>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "app/Form1.h"
#include "qt/Application.h"
#include "qt/GridModel.h"
#include "qt/GridView.h"
#include "qt/MainWindow.h"
#include "qt/QtPlatform.h"

namespace {

double RedrawMs(QWidget* viewport, int times) {
    QElapsedTimer timer;
    timer.start();
    for (int i = 0; i < times; ++i) viewport->repaint();
    return timer.nsecsElapsed() / 1e6 / times;
}

}  // namespace

int main(int argc, char** argv) {
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    PrepareApplication(app);
    std::vector<int> sizes;
    for (int i = 1; i < argc; ++i) sizes.push_back(std::atoi(argv[i]));
    if (sizes.empty()) sizes = {2048, 8192};

    std::printf("Redrawing the grid with one long line in cell (1, 1), offscreen, mean of 5 redraws:\n");
    for (int kilobytes : sizes) {
        QtPlatform platform({"/tmp/kelvoran"});
        MainWindow window(platform);
        platform.setWindow(&window);
        window.show();
        for (int i = 0; i < 20; ++i) QApplication::processEvents();
        TForm1& form = window.form();
        // Half-width and double-width characters, as a pasted text has them.
        std::string line;
        const std::string piece = "abc\x93\xfa\x96\x7b";  // "abc日本" in the code page
        while (line.size() + piece.size() <= static_cast<size_t>(kilobytes) << 10) line += piece;
        form.StringGrid1.SetCell(1, 1, line);
        form.DataCols = 2;
        form.DataRows = 2;
        // The pasted line widens nothing: the column keeps its width.
        window.syncFromForm();
        QWidget* viewport = window.grid()->viewport();
        RedrawMs(viewport, 1);
        const double shown = RedrawMs(viewport, 5);

        auto* model = qobject_cast<GridModel*>(window.grid()->model());
        QElapsedTimer open;
        open.start();
        window.grid()->setCurrentIndex(model->index(model->modelRow(1), 1));
        QApplication::processEvents();
        const double opening = open.nsecsElapsed() / 1e6;
        const double editing = RedrawMs(viewport, 5);
        std::printf("  %d KB: shown %.1f ms a redraw; made current in %.1f ms, then %.1f ms a redraw\n", kilobytes,
                    shown, opening, editing);
    }
    return 0;
}
