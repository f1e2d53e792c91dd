#include "hostilepackages.h"
#include "warningcatcher.h"
#include "zipbuilder.h"

#include <tolvane/barcode.h>
#include <tolvane/boardingpass.h>
#include <tolvane/field.h>
#include <tolvane/location.h>
#include <tolvane/pass.h>
#include <tolvane/passloader.h>

#include <QtCore/QMetaProperty>
#include <QtCore/QtEndian>
#include <QtTest/QtTest>

#include <memory>

using namespace Tolvane;

Q_DECLARE_METATYPE(std::function<QByteArray()>)

namespace {

// Reads everything a pass offers, the way a viewer and a declarative user interface do.
void readEverything(const Pass &pass)
{
    (void)pass.rawData();
    (void)pass.passUpdateUrl();
    (void)pass.maximumDistance();
    (void)pass.authenticationToken();
    const QVector<Field> fields = pass.fields();
    for (const Field &field : fields)
        (void)field.changeMessage();
    for (const Barcode &barcode : pass.barcodes())
        (void)barcode.alternativeText();
    for (const char *base : {"icon", "logo", "strip", "background", "footer", "thumbnail"}) {
        for (unsigned int ratio = 0; ratio <= 4; ++ratio)
            (void)pass.image(QLatin1String(base), ratio);
    }
    const QMetaObject *meta = pass.metaObject();
    for (int i = 0; i < meta->propertyCount(); ++i) {
        const QVariant value = meta->property(i).read(&pass);
        const QVariantList list = value.userType() == QMetaType::QVariantMap ? value.toMap().values()
            : value.userType() == QMetaType::QVariantList                    ? value.toList()
                                                                             : QVariantList();
        for (const QVariant &element : list) {
            const QMetaObject *gadget = QMetaType(element.userType()).metaObject();
            for (int j = 0; gadget && j < gadget->propertyCount(); ++j)
                (void)gadget->property(j).readOnGadget(element.constData());
        }
    }
}

// A package with a catalog, images and both compression methods: every cut of it must
// fail quietly.
QByteArray mixedPackage()
{
    ZipBuilder zip;
    zip.addFile(
        QStringLiteral("pass.json"),
        R"({"formatVersion":1,"description":"whole","generic":{"primaryFields":[{"key":"k","label":"Gate"}]}})");
    zip.addDirectory(QStringLiteral("en.lproj"));
    zip.addFile(QStringLiteral("en.lproj/pass.strings"), "\"Gate\" = \"Flugsteig\";\n", ZipBuilder::Stored);
    zip.addFile(QStringLiteral("logo.png"), pngBytes(3, 3), ZipBuilder::Stored);
    zip.addFile(QStringLiteral("icon@2x.png"), pngBytes(4, 4));
    return zip.build();
}

QByteArray withComment(const QByteArray &zip, const QByteArray &comment)
{
    QByteArray out = zip;
    qToLittleEndian(quint16(comment.size()), out.data() + out.size() - 2);
    return out + comment;
}

} // namespace

class tst_Hostile : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void table_data();
    void table();
    void cuts_data();
    void cuts();
    void deepNamesOnASmallStack_data();
    void deepNamesOnASmallStack();
};

void tst_Hostile::table_data()
{
    QTest::addColumn<std::function<QByteArray()>>("bytes");
    QTest::addColumn<bool>("loads");
    QTest::addColumn<QStringList>("warnings");
    QTest::addColumn<QString>("description");
    QTest::addColumn<QString>("label");
    QTest::addColumn<QSize>("logo");
    QTest::addColumn<QString>("counts");
    QTest::addColumn<QString>("change");
    QTest::addColumn<int>("options");

    const QVector<HostilePackage> packages = hostilePackages();
    for (const HostilePackage &p : packages)
        QTest::newRow(p.name) << p.bytes << p.loads << p.warnings << p.description << p.label << p.logo << p.counts
                              << p.change << int(p.options);
}

void tst_Hostile::table()
{
    QFETCH(std::function<QByteArray()>, bytes);
    QFETCH(bool, loads);
    QFETCH(QStringList, warnings);
    QFETCH(QString, description);
    QFETCH(QString, label);
    QFETCH(QSize, logo);
    QFETCH(QString, counts);
    QFETCH(QString, change);
    QFETCH(int, options);

    const QByteArray package = bytes();
    WarningCatcher catcher;
    const std::unique_ptr<Pass> pass(loadHostile(PassLoader::Options(options), package));
    QCOMPARE(catcher.messages(), warnings);
    QCOMPARE(bool(pass), loads);

    // A file of the same bytes reads through the device rather than from memory, and
    // must come to the same.
    QTemporaryFile file;
    QVERIFY(file.open());
    QCOMPARE(file.write(package), qint64(package.size()));
    QVERIFY(file.flush());
    catcher.clear();
    const std::unique_ptr<Pass> fromFile(loadHostile(PassLoader::Options(options), package, file.fileName()));
    QCOMPARE(catcher.messages(), warnings);
    QCOMPARE(bool(fromFile), loads);
    catcher.clear();
    if (!pass)
        return;
    QCOMPARE(fromFile->description(), description);
    QCOMPARE(fromFile->field(QStringLiteral("probe")).label(), label);

    QCOMPARE(pass->description(), description);
    QCOMPARE(pass->field(QStringLiteral("probe")).label(), label);
    if (!counts.isNull()) {
        QCOMPARE(QStringLiteral("%1 fields, %2 barcodes, %3 locations")
                     .arg(pass->fields().size())
                     .arg(pass->barcodes().size())
                     .arg(pass->locations().size()),
                 counts);
    }
    if (!change.isNull())
        QCOMPARE(pass->field(QStringLiteral("probe")).changeMessage(), change);
    const QImage image = pass->logo(2);
    QCOMPARE(image.isNull(), !logo.isValid());
    if (!image.isNull()) {
        QCOMPARE(image.size(), logo);
        QVERIFY(pass->hasLogo());
    }

    // Reading a hostile pass is as quiet as reading a good one.
    readEverything(*pass);
    QCOMPARE(catcher.messages(), QStringList());
    QCOMPARE(pass->rawData(), package);
}

void tst_Hostile::cuts_data()
{
    QTest::addColumn<QByteArray>("package");
    QTest::addColumn<bool>("front"); // cut bytes off the front instead of the end

    const QByteArray mixed = mixedPackage();
    QTest::newRow("end cut off a mixed package") << mixed << false;
    QTest::newRow("front cut off a mixed package") << mixed << true;
    // A cut inside the comment leaves the end record whole, but it no longer ends the file.
    QTest::newRow("end cut off a package with a comment") << withComment(mixed, QByteArray(64, 'c')) << false;
}

// Every length short of the whole package, cut at the end or the front, is refused
// without a word: nothing half-read comes back as a pass.
void tst_Hostile::cuts()
{
    QFETCH(QByteArray, package);
    QFETCH(bool, front);

    WarningCatcher catcher;
    for (int length = 0; length < package.size(); ++length) {
        const QByteArray cut = front ? package.right(length) : package.left(length);
        const std::unique_ptr<Pass> pass(Pass::fromData(cut));
        QVERIFY2(!pass, qPrintable(QStringLiteral("a pass from %1 of %2 bytes").arg(length).arg(package.size())));
        QVERIFY2(
            catcher.messages().isEmpty(),
            qPrintable(QStringLiteral("length %1: %2").arg(length).arg(catcher.messages().join(QLatin1Char('|')))));
    }
    const std::unique_ptr<Pass> pass(Pass::fromData(package));
    QVERIFY(pass);
    QCOMPARE(pass->field(QStringLiteral("k")).label(), QStringLiteral("Flugsteig"));
    QCOMPARE(catcher.messages(), QStringList());
}

void tst_Hostile::deepNamesOnASmallStack_data()
{
    QTest::addColumn<QString>("name");
    QTest::newRow("65535 slashes") << QString(65535, QLatin1Char('/'));
    QTest::newRow("32000 directories") << QStringLiteral("a/").repeated(32000) + QLatin1String("logo.png");
}

// Every slash of a name may open a directory of the archive's tree. Neither building nor
// taking apart such a tree may recurse that deep, or a worker thread's stack (1 MiB on
// Android) overflows.
void tst_Hostile::deepNamesOnASmallStack()
{
    QFETCH(QString, name);
    const QByteArray package = passPackage(R"({"formatVersion":1,"description":"deep","generic":{}})", {{name, "x"}});
    QString description;
    bool loaded = false;
    std::unique_ptr<QThread> thread(QThread::create([&] {
        const std::unique_ptr<Pass> pass(Pass::fromData(package));
        loaded = bool(pass);
        if (pass)
            description = pass->description();
    }));
    thread->setStackSize(256 * 1024);
    thread->start();
    QVERIFY(thread->wait(60000));
    QVERIFY(loaded);
    QCOMPARE(description, QStringLiteral("deep"));
}

QTEST_GUILESS_MAIN(tst_Hostile)
#include "tst_hostile.moc"
