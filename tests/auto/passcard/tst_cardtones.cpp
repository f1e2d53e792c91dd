// The colours the card's texts are read against, taken from the pass's images as the
// module's provider makes them, as the card asks for them: what a region shows, and the
// numbers from the QML that are refused, because they cannot be pixels or ask for too many.

#include "cardtones.h"

#include "warningcatcher.h"
#include "zipbuilder.h"

#include <tolvane/pass.h>
#include <tolvane/passloader.h>

#include <QtCore/QBuffer>
#include <QtTest/QtTest>

#include <limits>
#include <memory>

namespace {

// Strip and Background differ from each other and from the pass's backgroundColor, so a matching
// tone can only have come from the image that was asked for.
const QColor Strip(20, 160, 60);
const QColor Background(200, 40, 40);

} // namespace

// One pass, loaded once, serves all the rows of under(), while withoutPass() makes its own because
// it destroys it. cleanup() runs after each row, so a row passes only if the tone is right and no
// message was caught either.
class TestCardTones : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase();
    void cleanup();

    void under_data();
    void under();
    void withoutPass();

private:
    std::unique_ptr<WarningCatcher> m_catcher;
    // Owned here; the CardTones objects in under() are given only the raw pointer, so the pass has
    // to outlive each of them.
    std::unique_ptr<Tolvane::Pass> m_pass;
};

void TestCardTones::initTestCase()
{
    // The catcher comes before the pass, so that messages from loading count as well: they stay in
    // it until the cleanup() after the first row.
    m_catcher = std::make_unique<WarningCatcher>();
    // A strip one pixel wide: covering an area, it is enlarged as many times as the area
    // is wide.
    m_pass.reset(Tolvane::PassLoader().loadFromData(
        passPackage(R"json({"formatVersion": 1, "backgroundColor": "rgb(10, 20, 30)", "eventTicket": {}})json",
                    {{QStringLiteral("strip.png"), pngBytes(1, 2048, Strip)},
                     {QStringLiteral("background.png"), pngBytes(90, 110, Background)}})));
    // When initTestCase() fails, Qt Test runs none of the test functions, so under() needs no
    // check of its own for a null pass.
    QVERIFY(m_pass);
}

void TestCardTones::cleanup()
{
    const QStringList messages = m_catcher->messages();
    // Cleared before the comparison, because a failing QCOMPARE returns at once and the old
    // messages would then count against the next row too.
    m_catcher->clear();
    QCOMPARE(messages, QStringList());
}

void TestCardTones::under_data()
{
    QTest::addColumn<QString>("kind");
    QTest::addColumn<QRectF>("region");
    QTest::addColumn<QSizeF>("area");
    QTest::addColumn<int>("ratio");
    QTest::addColumn<qreal>("radius");
    QTest::addColumn<QColor>("tone"); // invalid: refused

    // A finite number, but far above int's largest value, 2147483647. Converting such a double to
    // int is undefined in C++, so it has to be refused before any conversion.
    const qreal huge = 1e308;
    const qreal nan = std::numeric_limits<qreal>::quiet_NaN();
    const qreal infinite = std::numeric_limits<qreal>::infinity();
    const QSizeF card(320, 120);
    QTest::newRow("strip under a text") << "strip" << QRectF(10, 10, 50, 10) << card << 2 << 0.0 << Strip;
    // Covering 2048 by 4096 enlarges the one-pixel width 2048 times, which would make the
    // 2048-pixel height 4194304 if it were not cropped. The area is 8388608 pixels and is still
    // accepted.
    QTest::newRow("thin strip covering the largest area")
        << "strip" << QRectF(0, 0, 10, 10) << QSizeF(2048, 4096) << 1 << 0.0 << Strip;
    QTest::newRow("background inside its corners")
        << "background" << QRectF(20, 20, 10, 10) << QSizeF(320, 420) << 2 << 10.0 << Background;
    // Of the 20 by 20 region only the part from 0, 0 to 15, 15 lies on the area.
    QTest::newRow("region partly outside the area, cut to it")
        << "strip" << QRectF(-5, -5, 20, 20) << card << 2 << 0.0 << Strip;
    // Finite and starting inside the area, so it is cut to the card's 320; the infinite width
    // below is refused instead.
    QTest::newRow("region far wider than the area") << "strip" << QRectF(0, 0, 1e300, 10) << card << 2 << 0.0 << Strip;
    QTest::newRow("region wholly outside the area")
        << "strip" << QRectF(400, 0, 10, 10) << card << 2 << 0.0 << QColor();
    QTest::newRow("region beyond int's range") << "strip" << QRectF(huge, 0, 10, 10) << card << 2 << 0.0 << QColor();
    QTest::newRow("region at no number") << "strip" << QRectF(nan, nan, 10, 10) << card << 2 << 0.0 << QColor();
    QTest::newRow("region infinitely wide") << "strip" << QRectF(0, 0, infinite, 10) << card << 2 << 0.0 << QColor();
    // One row of 2048 pixels more than the largest area accepted above: 8390656 instead of
    // 8388608.
    QTest::newRow("area of more pixels than the most")
        << "strip" << QRectF(0, 0, 10, 10) << QSizeF(2048, 4097) << 1 << 0.0 << QColor();
    // Only 40970 pixels in all, so it is the width and not the pixel count that is refused.
    QTest::newRow("area wider than the widest")
        << "strip" << QRectF(0, 0, 10, 10) << QSizeF(4097, 10) << 1 << 0.0 << QColor();
    // 4096 times 2 to the power of 20 is 2 to the power of 32, which 32-bit arithmetic could wrap
    // to 0 and so let through a check of the product.
    QTest::newRow("ratio that takes the area past int's range")
        << "strip" << QRectF(0, 0, 10, 10) << QSizeF(4096, 4096) << (1 << 20) << 0.0 << QColor();
    QTest::newRow("area beyond int's range")
        << "strip" << QRectF(0, 0, 10, 10) << QSizeF(huge, huge) << 1 << 0.0 << QColor();
    QTest::newRow("area of no number") << "strip" << QRectF(0, 0, 10, 10) << QSizeF(nan, 10) << 1 << 0.0 << QColor();
    // Above zero, yet less than half a pixel wide at ratio 1.
    QTest::newRow("empty area") << "strip" << QRectF(0, 0, 10, 10) << QSizeF(0.4, 10) << 1 << 0.0 << QColor();
    QTest::newRow("ratio 0") << "strip" << QRectF(0, 0, 10, 10) << card << 0 << 0.0 << QColor();
    QTest::newRow("radius of no number") << "background" << QRectF(20, 20, 10, 10) << QSizeF(320, 420) << 2 << nan
                                         << QColor();
    QTest::newRow("negative radius") << "background" << QRectF(20, 20, 10, 10) << QSizeF(320, 420) << 2 << -1.0
                                     << QColor();
    QTest::newRow("image the pass lacks") << "logo" << QRectF(0, 0, 10, 10) << card << 2 << 0.0 << QColor();
    // 1600 by 600 pixels, well under the largest area accepted above, so the ratio itself is what
    // is refused.
    QTest::newRow("ratio above the densest the provider makes")
        << "strip" << QRectF(0, 0, 10, 10) << card << 5 << 0.0 << QColor();
}

void TestCardTones::under()
{
    QFETCH(QString, kind);
    QFETCH(QRectF, region);
    QFETCH(QSizeF, area);
    QFETCH(int, ratio);
    QFETCH(qreal, radius);
    QFETCH(QColor, tone);

    // A new one for each row: one that has drawn an image answers from it.
    TolvaneQml::CardTones tones(m_pass.get());
    const QColor under = tones.under(kind, region.x(), region.y(), region.width(), region.height(), area.width(),
                                     area.height(), ratio, radius);
    // An invalid QColor equals no valid one, not even black, so a refusal cannot be mistaken for a
    // dark tone.
    QCOMPARE(under, tone);
}

void TestCardTones::withoutPass()
{
    // The pass is gone: the tones it drew are not given any more.
    std::unique_ptr<Tolvane::Pass> pass(Tolvane::PassLoader().loadFromData(passPackage(
        R"json({"formatVersion": 1, "storeCard": {}})json", {{QStringLiteral("strip.png"), pngBytes(20, 8, Strip)}})));
    QVERIFY(pass);
    TolvaneQml::CardTones tones(pass.get());
    // This call has to succeed first: it makes tones draw the strip, so that the same question
    // after the reset shows whether an earlier answer is still given.
    QCOMPARE(tones.under(QStringLiteral("strip"), 0, 0, 5, 5, 320, 120, 1), Strip);
    pass.reset();
    QCOMPARE(tones.under(QStringLiteral("strip"), 0, 0, 5, 5, 320, 120, 1), QColor());
    // A CardTones that never had a pass gives the same invalid colour.
    QCOMPARE(TolvaneQml::CardTones().under(QStringLiteral("strip"), 0, 0, 5, 5, 320, 120, 1), QColor());
}

QTEST_MAIN(TestCardTones)

#include "tst_cardtones.moc"
