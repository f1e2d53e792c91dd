// The card in this process, drawn by Qt Quick's software renderer (no display needed):
// turning it over and back, by key and by click, shows each side whole again, and the
// window follows the size of the side shown.

#include "cardview.h"
#include "snapshot.h"

#include "passfixtures.h"
#include "warningcatcher.h"
#include "zipbuilder.h"

#include <QtCore/QFileInfo>
#include <QtCore/QTemporaryDir>
#include <QtGui/QScreen>
#include <QtQml/QQmlEngine>
#include <QtQuick/QQuickItem>
#include <QtQuick/QQuickView>
#include <QtTest/QtTest>

#include <memory>

class TestViewerCard : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase();
    void cleanup();

    void turnsOverAndBack_data();
    void turnsOverAndBack();
    void escapeCloses();

private:
    std::unique_ptr<WarningCatcher> m_catcher;
    QTemporaryDir m_dir;
};

namespace {

// Turns the card with the given input and waits until it has come to rest.
template<typename Input> bool turn(QQuickView &view, Input input)
{
    QObject *root = view.rootObject();
    input();
    if (!QTest::qWaitFor([root] { return root->property("turning").toBool(); }, 300))
        return false;
    return QTest::qWaitFor([root] { return !root->property("turning").toBool(); }, 5000);
}

QString sidePlaced(const QQuickView &view)
{
    const QStringList lines = Viewer::describeCard(view.rootObject());
    return lines.isEmpty() ? QString() : lines.constFirst();
}

Viewer::Options fromTheBack()
{
    Viewer::Options options;
    options.startsOnBack = true;
    return options;
}

// Waits for the card to show: the view is exposed and the side is laid out.
bool show(QQuickView &view)
{
    view.show();
    view.requestActivate();
    return QTest::qWaitForWindowExposed(&view) && QTest::qWaitForWindowActive(&view);
}

} // namespace

void TestViewerCard::initTestCase()
{
    QVERIFY(m_dir.isValid());
    // No OpenGL on the test machines without a display; the software renderer needs none.
    QQuickWindow::setSceneGraphBackend(QStringLiteral("software"));
    m_catcher = std::make_unique<WarningCatcher>();
}

void TestViewerCard::cleanup()
{
    // Neither the library nor the QML engine has anything to complain about.
    const QStringList messages = m_catcher->messages();
    m_catcher->clear();
    QCOMPARE(messages, QStringList());
}

void TestViewerCard::turnsOverAndBack_data()
{
    QTest::addColumn<QString>("file");

    QTest::newRow("sample boarding pass") << QStringLiteral(TOLVANE_SAMPLE_PASS);
    QTest::newRow("coupon with fields beside no thumbnail") << corpusFile(QStringLiteral("uemanui-coupon.pkpass"));
    QTest::newRow("store card with a strip") << corpusFile(QStringLiteral("pkpassvalidator-good.pkpass"));
    const QString generic = m_dir.filePath(QStringLiteral("generic.pkpass"));
    QFile out(generic);
    QVERIFY(out.open(QIODevice::WriteOnly));
    out.write(passPackage(R"json({"formatVersion": 1, "voided": true, "expirationDate": "2001-01-01T00:00:00Z",
        "relevantDate": "2030-01-01T10:00:00Z", "locations": [{"latitude": 1, "longitude": 2}],
        "generic": {"primaryFields": [{"key": "p", "label": "P", "value": "1"}],
                    "backFields": [{"key": "b", "label": "B", "value": "2", "changeMessage": "Now %@"}]}})json",
                          {{QStringLiteral("thumbnail.png"), pngBytes(90, 90)}}));
    out.close();
    QTest::newRow("voided generic pass with a thumbnail") << generic;
}

void TestViewerCard::turnsOverAndBack()
{
    QFETCH(QString, file);
    if (!QFile::exists(file))
        QSKIP(qPrintable(corpusMissing(QFileInfo(file).fileName())));
    // What each side shows when the viewer starts on it.
    QStringList front;
    QStringList back;
    {
        QQuickView startsOnFront;
        QCOMPARE(Viewer::showPass(&startsOnFront, file, {}), Viewer::Shown::Yes);
        QVERIFY(show(startsOnFront));
        front = Viewer::describeCard(startsOnFront.rootObject());
        QQuickView startsOnBack;
        QCOMPARE(Viewer::showPass(&startsOnBack, file, fromTheBack()), Viewer::Shown::Yes);
        QVERIFY(show(startsOnBack));
        back = Viewer::describeCard(startsOnBack.rootObject());
    }
    QVERIFY(front.constFirst().startsWith(QLatin1String("front\t")));
    QVERIFY(back.constFirst().startsWith(QLatin1String("back\t")));
    QVERIFY(front.size() > 3);
    QVERIFY(back.size() > 1);

    QQuickView view;
    QCOMPARE(Viewer::showPass(&view, file, {}), Viewer::Shown::Yes);
    QVERIFY(show(view));
    QCOMPARE(Viewer::describeCard(view.rootObject()), front);
    const int margin = view.width() - 320;
    QCOMPARE(margin, 32);

    // The space bar turns the card over; the window takes the back's height, up to nearly
    // the screen's (this platform's screen is small, so a side may scroll).
    QVERIFY(turn(view, [&view] { QTest::keyClick(&view, Qt::Key_Space); }));
    QCOMPARE(Viewer::describeCard(view.rootObject()), back);
    const int backHeight = sidePlaced(view).section(QLatin1Char('\t'), 1, 1).section(QLatin1Char(','), 3).toInt();
    const int tallest = qMax(view.screen()->availableGeometry().height() - 48, 200);
    QCOMPARE(view.height(), qMin(backHeight + margin, tallest));

    // Return turns it back, whole: nothing hidden while the back was shown stays hidden.
    QVERIFY(turn(view, [&view] { QTest::keyClick(&view, Qt::Key_Return); }));
    QCOMPARE(Viewer::describeCard(view.rootObject()), front);
    const int frontHeight = sidePlaced(view).section(QLatin1Char('\t'), 1, 1).section(QLatin1Char(','), 3).toInt();
    QCOMPARE(view.height(), qMin(frontHeight + margin, tallest));

    // A click on the card turns it too, each way.
    const QPoint onCard(margin / 2 + 40, margin / 2 + 40);
    auto click = [&view, onCard] { QTest::mouseClick(&view, Qt::LeftButton, Qt::NoModifier, onCard); };
    QVERIFY(turn(view, click));
    QCOMPARE(Viewer::describeCard(view.rootObject()), back);
    QVERIFY(turn(view, click));
    QCOMPARE(Viewer::describeCard(view.rootObject()), front);

    // A click on the backdrop does not turn it.
    QVERIFY(!turn(view, [&view] { QTest::mouseClick(&view, Qt::LeftButton, Qt::NoModifier, QPoint(2, 2)); }));
    QCOMPARE(Viewer::describeCard(view.rootObject()), front);
}

void TestViewerCard::escapeCloses()
{
    QQuickView view;
    QCOMPARE(Viewer::showPass(&view, QStringLiteral(TOLVANE_SAMPLE_PASS), {}), Viewer::Shown::Yes);
    QVERIFY(show(view));
    QSignalSpy quit(view.engine(), &QQmlEngine::quit);
    QTest::keyClick(&view, Qt::Key_Escape);
    QCOMPARE(quit.count(), 1);
}

QTEST_MAIN(TestViewerCard)

#include "tst_viewercard.moc"
