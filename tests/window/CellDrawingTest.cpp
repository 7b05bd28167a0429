// The grid draws a cell of one line in its own steps rather than the style's,
// which would lay the text out four times. What the user sees must not
// change for it: every cell is drawn both ways and compared pixel for pixel.

#include <QImage>
#include <QPainter>
#include <QProxyStyle>
#include <QStandardItemModel>
#include <QTest>

#include "WindowTestSupport.h"
#include "qt/Fonts.h"
#include "qt/GridView.h"

namespace {

// The grid, handing out the options it gives its delegate.
class OptionView : public GridView {
public:
    using GridView::initViewItemOption;
};

// The style's own drawing of a cell: the delegate's text preparation, then
// the style's item step, as Qt's delegate does it.
class StyleDrawnDelegate : public CellDelegate {
public:
    using CellDelegate::CellDelegate;
    void paintByStyle(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const {
        QStyledItemDelegate::paint(painter, option, index);
    }
};

QImage Blank(const QSize& size) {
    QImage image(size, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::white);
    return image;
}

}  // namespace

class CellDrawingTest : public QObject {
    Q_OBJECT

private slots:
    void initTestCase() {
        // The grid's own steps follow Fusion's and are taken only under it.
        auto* proxy = qobject_cast<QProxyStyle*>(QApplication::style());
        QVERIFY(proxy && proxy->baseStyle());
        QCOMPARE(proxy->baseStyle()->name().toLower(), QStringLiteral("fusion"));
    }

    void cellDrawnAsTheStyleDrawsIt_data() {
        QTest::addColumn<QString>("text");
        QTest::addColumn<int>("width");
        QTest::addColumn<int>("height");
        QTest::addColumn<bool>("selected");
        QTest::addColumn<bool>("active");
        const auto row = [](const char* name, const char* text, int width, int height = 24, bool selected = false,
                            bool active = true) {
            QTest::newRow(name) << QString::fromUtf8(text) << width << height << selected << active;
        };
        row("latin", "P000100", 64);
        row("japanese", "ボールペン", 64);
        row("empty", "", 64);
        row("wider than the column", "漢字かな交じり文の長いセルです。これは列幅より長い", 64);
        row("spaces either side", "  東京  ", 64);
        row("glyph from a fallback font", "𠮷野家 é€ ①", 80);
        row("narrow column", "12345", 6);
        row("zero width", "12345", 0);
        row("short row", "りんご", 64, 5);
        row("selected", "大阪", 64, 24, true);
        row("selected, window inactive", "大阪", 64, 24, true, false);
        // Longer than the room shows: laid out in part, where characters
        // that take no room (combining marks, zero-width spaces) make the
        // part too short to fill it.
        const QString line = QString::fromUtf8("漢字かなabc交じり文").repeated(100);
        QTest::newRow("long line in a wide column") << line << 400 << 24 << false << true;
        QTest::newRow("marks that take no room")
            << QStringLiteral("a") + QString(300, QChar(0x0301)) + line << 400 << 24 << false << true;
        QTest::newRow("zero-width spaces") << QString(300, QChar(0x200B)) + line << 400 << 24 << false << true;
    }

    void cellDrawnAsTheStyleDrawsIt() {
        QFETCH(QString, text);
        QFETCH(int, width);
        QFETCH(int, height);
        QFETCH(bool, selected);
        QFETCH(bool, active);
        QStandardItemModel model(1, 1);
        model.setItem(0, 0, new QStandardItem(text));
        OptionView view;
        view.setFont(GridFont());
        view.setModel(&model);
        StyleDrawnDelegate delegate(&view);
        const QModelIndex index = model.index(0, 0);
        QStyleOptionViewItem option;
        view.initViewItemOption(&option);
        option.rect = QRect(2, 3, width, height);
        option.state.setFlag(QStyle::State_Selected, selected);
        option.state.setFlag(QStyle::State_Active, active);
        option.state.setFlag(QStyle::State_HasFocus, false);

        const QSize canvas(width + 6, height + 8);
        QImage ours = Blank(canvas);
        QImage style = Blank(canvas);
        {
            QPainter painter(&ours);
            delegate.paint(&painter, option, index);
        }
        {
            QPainter painter(&style);
            delegate.paintByStyle(&painter, option, index);
        }
        QCOMPARE(ours, style);
    }
};

KELVORAN_WINDOW_TEST_MAIN(CellDrawingTest)

#include "CellDrawingTest.moc"
