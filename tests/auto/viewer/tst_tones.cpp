// The colours the card's texts are read against, taken from the images the module's
// provider hands out, as the card asks for them: what a region shows, and the numbers
// from the QML that are refused, because they cannot be pixels or ask for too many.

#include "tones.h"

#include "warningcatcher.h"
#include "zipbuilder.h"

#include <QtCore/QBuffer>
#include <QtCore/QFile>
#include <QtCore/QTemporaryDir>
#include <QtQml/QQmlComponent>
#include <QtQml/QQmlEngine>
#include <QtTest/QtTest>

#include <limits>
#include <memory>

namespace {

// Two clearly different solid colours: whatever part of an image is averaged the result is its one
// colour, and a mix-up of strip and background shows at once.
const QColor Strip(20, 160, 60);
const QColor Background(200, 40, 40);

// PNG is lossless, so the colour read back from the package equals the one filled in, and under()
// can compare without a tolerance.
QByteArray solidPng(int width, int height, const QColor &color)
{
    QImage image(width, height, QImage::Format_ARGB32);
    image.fill(color);
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "PNG");
    return bytes;
}

} // namespace

class TestTones : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase();
    void cleanup();

    void under_data();
    void under();

private:
    std::unique_ptr<WarningCatcher> m_catcher;
    QTemporaryDir m_dir;
    // Declared before m_loader, so it is destroyed after it: members go in reverse order, and the
    // loader object must not outlive its engine.
    std::unique_ptr<QQmlEngine> m_engine;
    std::unique_ptr<QObject> m_loader;
};

void TestTones::initTestCase()
{
    // Installed before the pass is loaded, so a warning from loading stays caught until the first
    // row's cleanup() reports it.
    m_catcher = std::make_unique<WarningCatcher>();
    QVERIFY(m_dir.isValid());
    // A strip one pixel wide: covering an area, it is enlarged as many times as the area
    // is wide.
    const QString fileName = m_dir.filePath(QStringLiteral("ticket.pkpass"));
    QFile file(fileName);
    QVERIFY(file.open(QIODevice::WriteOnly));
    file.write(passPackage(R"json({"formatVersion": 1, "backgroundColor": "rgb(10, 20, 30)", "eventTicket": {}})json",
                           {{QStringLiteral("strip.png"), solidPng(1, 2048, Strip)},
                            {QStringLiteral("background.png"), solidPng(90, 110, Background)}}));
    file.close();

    m_engine = std::make_unique<QQmlEngine>();
    m_engine->addImportPath(QStringLiteral(TOLVANE_QML_IMPORT_DIR));
    QQmlComponent component(m_engine.get());
    component.setData("import Tolvane 1.0\nPassLoader { strict: true }\n", QUrl());
    // create() gives null when the QML does not compile or the module is not found; the next line
    // then prints the component's own reason.
    m_loader.reset(component.create());
    QVERIFY2(m_loader, qPrintable(component.errorString()));
    m_loader->setProperty("source", QUrl::fromLocalFile(fileName));
    QVERIFY(m_loader->property("pass").value<QObject *>());
}

void TestTones::cleanup()
{
    // The messages are copied and cleared before the comparison, because a failing QCOMPARE
    // returns at once and would leave them to fail the next row too.
    const QStringList messages = m_catcher->messages();
    m_catcher->clear();
    QCOMPARE(messages, QStringList());
}

void TestTones::under_data()
{
    QTest::addColumn<QString>("kind");
    QTest::addColumn<QRectF>("region");
    QTest::addColumn<QSizeF>("area");
    QTest::addColumn<int>("ratio");
    QTest::addColumn<qreal>("radius");
    QTest::addColumn<QColor>("tone"); // invalid: refused

    const qreal huge = 1e308;
    const qreal nan = std::numeric_limits<qreal>::quiet_NaN();
    const qreal infinite = std::numeric_limits<qreal>::infinity();
    const QSizeF card(320, 120);
    QTest::newRow("strip under a text") << "strip" << QRectF(10, 10, 50, 10) << card << 2 << 0.0 << Strip;
    // Pairs with "area of more pixels than the most": 2048 x 4096 = 8388608 pixels is accepted,
    // and one row more, 8390656, is refused. To cover this area the 1 x 2048 strip grows 2048
    // times, which would make the whole image 4194304 high.
    QTest::newRow("thin strip covering the largest area")
        << "strip" << QRectF(0, 0, 10, 10) << QSizeF(2048, 4096) << 1 << 0.0 << Strip;
    QTest::newRow("background inside its corners")
        << "background" << QRectF(20, 20, 10, 10) << QSizeF(320, 420) << 2 << 10.0 << Background;
    // Reaching from -5 to 15 both ways, the region keeps its part from 0 to 15.
    QTest::newRow("region partly outside the area, cut to it")
        << "strip" << QRectF(-5, -5, 20, 20) << card << 2 << 0.0 << Strip;
    // The width is finite but far beyond int; cut to the area it is just 320, so a tone is still
    // due.
    QTest::newRow("region far wider than the area") << "strip" << QRectF(0, 0, 1e300, 10) << card << 2 << 0.0 << Strip;
    // The area ends at 320 and the region starts at 400, so nothing is left to read.
    QTest::newRow("region wholly outside the area")
        << "strip" << QRectF(400, 0, 10, 10) << card << 2 << 0.0 << QColor();
    QTest::newRow("region beyond int's range") << "strip" << QRectF(huge, 0, 10, 10) << card << 2 << 0.0 << QColor();
    QTest::newRow("region at no number") << "strip" << QRectF(nan, nan, 10, 10) << card << 2 << 0.0 << QColor();
    QTest::newRow("region infinitely wide") << "strip" << QRectF(0, 0, infinite, 10) << card << 2 << 0.0 << QColor();
    QTest::newRow("area of more pixels than the most")
        << "strip" << QRectF(0, 0, 10, 10) << QSizeF(2048, 4097) << 1 << 0.0 << QColor();
    // Only 40970 pixels, so it is the width, one above 4096, that is refused.
    QTest::newRow("area wider than the widest")
        << "strip" << QRectF(0, 0, 10, 10) << QSizeF(4097, 10) << 1 << 0.0 << QColor();
    // 4096 x 2^20 is 2^32, where int ends at 2^31 - 1; 32-bit arithmetic would wrap it to 0.
    QTest::newRow("ratio that takes the area past int's range")
        << "strip" << QRectF(0, 0, 10, 10) << QSizeF(4096, 4096) << (1 << 20) << 0.0 << QColor();
    QTest::newRow("area beyond int's range")
        << "strip" << QRectF(0, 0, 10, 10) << QSizeF(huge, huge) << 1 << 0.0 << QColor();
    QTest::newRow("area of no number") << "strip" << QRectF(0, 0, 10, 10) << QSizeF(nan, 10) << 1 << 0.0 << QColor();
    // A width of 0.4 is above zero, yet makes no whole pixel.
    QTest::newRow("empty area") << "strip" << QRectF(0, 0, 10, 10) << QSizeF(0.4, 10) << 1 << 0.0 << QColor();
    QTest::newRow("ratio 0") << "strip" << QRectF(0, 0, 10, 10) << card << 0 << 0.0 << QColor();
    QTest::newRow("radius of no number") << "background" << QRectF(20, 20, 10, 10) << QSizeF(320, 420) << 2 << nan
                                         << QColor();
    QTest::newRow("negative radius") << "background" << QRectF(20, 20, 10, 10) << QSizeF(320, 420) << 2 << -1.0
                                     << QColor();
    QTest::newRow("image the pass lacks") << "logo" << QRectF(0, 0, 10, 10) << card << 2 << 0.0 << QColor();
}

void TestTones::under()
{
    QFETCH(QString, kind);
    QFETCH(QRectF, region);
    QFETCH(QSizeF, area);
    QFETCH(int, ratio);
    QFETCH(qreal, radius);
    QFETCH(QColor, tone);

    // A new one for each row: one that has drawn an image answers from it.
    Viewer::Tones tones(m_engine.get(), m_loader.get());
    // The numbers go in one by one, as the QML hands them over, so NaN and infinity arrive
    // unfiltered. A refused row expects the invalid colour, which differs from any real one, black
    // included.
    const QColor under = tones.under(kind, region.x(), region.y(), region.width(), region.height(), area.width(),
                                     area.height(), ratio, radius);
    QCOMPARE(under, tone);
}

// Images and QML need the GUI application this macro creates.
QTEST_MAIN(TestTones)

#include "tst_tones.moc"
