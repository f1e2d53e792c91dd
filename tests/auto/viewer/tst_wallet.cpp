// The wallet example in this process, drawn by Qt Quick's software renderer: what it takes
// for a list of passes (a folder, a bundle, files), the stack it shows (each card's top
// above the next), and a tap that opens a card, a second that turns it over, and Escape.

#include "walletview.h"

#include "passfixtures.h"
#include "warningcatcher.h"
#include "zipbuilder.h"

#include <tolvane/pass.h>

#include <QtCore/QDir>
#include <QtCore/QFile>
#include <QtCore/QTemporaryDir>
#include <QtQml/QQmlEngine>
#include <QtQuick/QQuickItem>
#include <QtQuick/QQuickView>
#include <QtTest/QtTest>

#include <memory>

namespace {

QByteArray pass(const char *serial, const char *style)
{
    return passPackage(QByteArray(R"({"formatVersion": 1, "organizationName": "Club", "serialNumber": ")") + serial
                       + R"(", ")" + style + R"(": {"primaryFields": [{"key": "n", "label": "No", "value": ")" + serial
                       + R"("}]}})");
}

bool writeFile(const QString &fileName, const QByteArray &bytes)
{
    QFile file(fileName);
    return file.open(QIODevice::WriteOnly) && file.write(bytes) == bytes.size();
}

// By its name, through the tree of items: a view's delegates are no QObject children.
QQuickItem *findItem(QQuickItem *item, const QString &name)
{
    if (item->objectName() == name)
        return item;
    const QList<QQuickItem *> children = item->childItems();
    for (QQuickItem *child : children) {
        if (QQuickItem *found = findItem(child, name))
            return found;
    }
    return nullptr;
}

QQuickItem *cardAt(QQuickView &view, int index)
{
    return findItem(view.rootObject(), QStringLiteral("card.%1").arg(index));
}

} // namespace

class TestWallet : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase();
    void cleanup();

    void passes_data();
    void passes();
    void stack();

private:
    std::unique_ptr<WarningCatcher> m_catcher;
    QTemporaryDir m_dir;
};

void TestWallet::initTestCase()
{
    QVERIFY(m_dir.isValid());
    QQuickWindow::setSceneGraphBackend(QStringLiteral("software"));
    QVERIFY(QDir(m_dir.path()).mkdir(QStringLiteral("folder")));
    QVERIFY(QDir(m_dir.path()).mkdir(QStringLiteral("empty")));
    const QString folder = m_dir.filePath(QStringLiteral("folder"));
    QVERIFY(writeFile(folder + QStringLiteral("/b.pkpass"), pass("B", "coupon")));
    QVERIFY(writeFile(folder + QStringLiteral("/a.pkpass"), pass("A", "storeCard")));
    QVERIFY(writeFile(folder + QStringLiteral("/c.pkpass"), pass("C", "generic")));
    QVERIFY(writeFile(folder + QStringLiteral("/notes.txt"), "not a pass"));
    // A bundle of two passes, and a member that is none.
    ZipBuilder bundle;
    bundle.addFile(QStringLiteral("first.pkpass"), pass("1", "eventTicket"));
    bundle.addFile(QStringLiteral("broken.pkpass"), "PK but not really");
    bundle.addFile(QStringLiteral("second.pkpass"), pass("2", "boardingPass"));
    QVERIFY(writeFile(m_dir.filePath(QStringLiteral("family.pkpasses")), bundle.build()));
    QVERIFY(writeFile(m_dir.filePath(QStringLiteral("single.pkpass")), pass("S", "generic")));
    QVERIFY(writeFile(m_dir.filePath(QStringLiteral("text.pkpass")), "not a pass\n"));
    // A folder with a file that only says it is a pass: its card says why it shows none.
    QVERIFY(QDir(m_dir.path()).mkdir(QStringLiteral("broken")));
    QVERIFY(writeFile(m_dir.filePath(QStringLiteral("broken/x.pkpass")), "not a pass\n"));
    m_catcher = std::make_unique<WarningCatcher>();
}

void TestWallet::cleanup()
{
    const QStringList messages = m_catcher->messages();
    m_catcher->clear();
    QCOMPARE(messages, QStringList());
}

void TestWallet::passes_data()
{
    QTest::addColumn<QString>("path");
    QTest::addColumn<QStringList>("names"); // empty: refused
    QTest::addColumn<int>("read");          // of them, read at once (a bundle's)

    QTest::newRow("folder, by name, its other files left out")
        << "folder" << QStringList{"a.pkpass", "b.pkpass", "c.pkpass"} << 0;
    QTest::newRow("bundle, its passes read, the refused one left out")
        << "family.pkpasses" << QStringList{"first.pkpass", "second.pkpass"} << 2;
    QTest::newRow("single pass, left to its card") << "single.pkpass" << QStringList{"single.pkpass"} << 0;
    QTest::newRow("file that is no pass") << "text.pkpass" << QStringList() << 0;
    QTest::newRow("folder without a pass") << "empty" << QStringList() << 0;
    QTest::newRow("no such file") << "missing.pkpass" << QStringList() << 0;
}

void TestWallet::passes()
{
    QFETCH(QString, path);
    QFETCH(QStringList, names);
    QFETCH(int, read);

    Wallet::Passes passes;
    QString error;
    const bool added = passes.add(m_dir.filePath(path), &error);
    // The library's own warnings for what it refused.
    m_catcher->clear();
    QCOMPARE(added, !names.isEmpty());
    QCOMPARE(error.isEmpty(), added);
    QStringList shown;
    int passesRead = 0;
    for (const QVariant &entry : passes.entries()) {
        const QVariantMap map = entry.toMap();
        shown.append(map.value(QStringLiteral("name")).toString());
        if (auto *loaded = qobject_cast<Tolvane::Pass *>(map.value(QStringLiteral("pass")).value<QObject *>())) {
            QCOMPARE(loaded->parent(), &passes);
            ++passesRead;
        } else {
            QVERIFY(map.value(QStringLiteral("source")).toUrl().isLocalFile());
        }
    }
    QCOMPARE(shown, names);
    QCOMPARE(passesRead, read);
}

void TestWallet::stack()
{
    Wallet::Passes passes;
    QString error;
    QVERIFY(passes.add(m_dir.filePath(QStringLiteral("folder")), &error));
    QVERIFY(passes.add(m_dir.filePath(QStringLiteral("broken")), &error));
    QQuickView view;
    QVERIFY(Wallet::showWallet(&view, &passes, 384, 1400));
    view.show();
    view.requestActivate();
    QVERIFY(QTest::qWaitForWindowExposed(&view));
    QVERIFY(QTest::qWaitForWindowActive(&view));
    QObject *root = view.rootObject();

    // Each card shows its top above the next; the last shows whole.
    QQuickItem *first = cardAt(view, 0);
    QQuickItem *second = cardAt(view, 1);
    QQuickItem *third = cardAt(view, 2);
    QVERIFY(first && second && third);
    QCOMPARE(first->width(), 352.0);
    const qreal peek = 64 * 352.0 / 320;
    const auto top = [&view](QQuickItem *card) { return card->mapToScene(QPointF(0, 0)).y(); };
    QCOMPARE(top(second) - top(first), peek);
    QVERIFY(first->height() > 2 * peek);
    QCOMPARE(root->property("openIndex").toInt(), -1);
    // The file that is no pass says why, in its place.
    const QQuickItem *problem = findItem(view.rootObject(), QStringLiteral("problem.3"));
    QVERIFY(problem);
    QVERIFY(problem->property("text").toString().startsWith(QLatin1String("x.pkpass: This is not a pass package")));
    m_catcher->clear();

    // A tap on the first card's top opens it: the next card moves below it.
    QTest::mouseClick(&view, Qt::LeftButton, Qt::NoModifier, QPoint(40, int(top(first) + 20)));
    QCOMPARE(root->property("openIndex").toInt(), 0);
    QTRY_COMPARE(top(second) - top(first), first->height() + 12);
    QCOMPARE(first->property("flipped").toBool(), false);
    // A second tap on it turns it over.
    QTest::mouseClick(&view, Qt::LeftButton, Qt::NoModifier, QPoint(40, int(top(first) + 20)));
    QCOMPARE(first->property("flipped").toBool(), true);
    QTRY_COMPARE(first->property("turning").toBool(), false);

    // A tap on another opens that one, and closes the first, face up.
    QTest::mouseClick(&view, Qt::LeftButton, Qt::NoModifier, QPoint(40, int(top(third) + 20)));
    QCOMPARE(root->property("openIndex").toInt(), 2);
    QCOMPARE(first->property("flipped").toBool(), false);

    // Escape closes it; a second Escape, the window.
    QSignalSpy quit(view.engine(), &QQmlEngine::quit);
    QTest::keyClick(&view, Qt::Key_Escape);
    QCOMPARE(root->property("openIndex").toInt(), -1);
    QCOMPARE(quit.count(), 0);
    QTest::keyClick(&view, Qt::Key_Escape);
    QCOMPARE(quit.count(), 1);
}

QTEST_MAIN(TestWallet)

#include "tst_wallet.moc"
