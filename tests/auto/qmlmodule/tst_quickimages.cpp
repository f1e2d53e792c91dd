// The QML module's images without a window or an engine: the bytes a barcode carries, the
// symbols drawn from them (read back with zxing-cpp's reader), and the image provider the
// QML asks for a pass's artwork and symbols, in the pass's thread and in others.

#include "barcodesymbol.h"
#include "imageprovider.h"
#include "passregistry.h"

#include "symbolreader.h"
#include "warningcatcher.h"
#include "zipbuilder.h"

#include <tolvane/barcode.h>
#include <tolvane/pass.h>

#include <QtCore/QThread>
#include <QtCore/QUrl>
#include <QtTest/QtTest>

#include <memory>

using Tolvane::Barcode;
using Tolvane::Pass;

// The data tables carry a format in a column, and addColumn() and QFETCH need the type known to
// QMetaType for that.
Q_DECLARE_METATYPE(Tolvane::Barcode::Format)

namespace {

// This is how the provider answers when it has nothing to show. The size is compared first, so
// pixel() is not asked about a null image.
bool isTransparentPixel(const QImage &image)
{
    return image.size() == QSize(1, 1) && qAlpha(image.pixel(0, 0)) == 0;
}

// Encodes the picture in memory. PNG is lossless and the picture has one colour, so the card test
// can compare exact colours after the provider has scaled and blurred it.
QByteArray coloredPng(int width, int height, const QColor &color)
{
    QImage image(width, height, QImage::Format_ARGB32);
    image.fill(color);
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "PNG");
    return bytes;
}

// The pass whose barcodes the provider draws, by index.
const char barcodesJson[] = R"json({"formatVersion": 1, "serialNumber": "B", "generic": {}, "barcodes": [
    {"format": "PKBarcodeFormatQR", "message": "a/b%41c?d#e&f=g+h i\u00e9", "messageEncoding": "iso-8859-1"},
    {"format": "PKBarcodeFormatAztec", "message": "\u20ac 5", "messageEncoding": "utf-8"},
    {"format": "PKBarcodeFormatPDF417", "message": "a/b/c", "messageEncoding": "iso-8859-1"},
    {"format": "PKBarcodeFormatCode128", "message": "23403552810", "messageEncoding": "iso-8859-1"},
    {"format": "PKBarcodeFormatCode128", "message": "Zo\u00eb", "messageEncoding": "utf-8"},
    {"format": "PKBarcodeFormatEAN13", "message": "x", "messageEncoding": "iso-8859-1"}
]})json";

} // namespace

// QtTest runs initTestCase() first, cleanup() after every row and cleanupTestCase() last. The two
// passes are loaded and registered once and then shared, so a test must leave them registered;
// providerForgetsRemovedPasses() therefore makes a pass of its own to remove.
class TestQuickImages : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase();
    void cleanup();

    void bytesInDeclaredEncoding_data();
    void bytesInDeclaredEncoding();
    void symbolReadsBack_data();
    void symbolReadsBack();
    void symbolRefused_data();
    void symbolRefused();
    void fitKeepsModulesWhole_data();
    void fitKeepsModulesWhole();

    void barcodeProvider_data();
    void barcodeProvider();

    void passProvider_data();
    void passProvider();
    void passProviderCardBackground();
    void providerInAnotherThread();
    void providerForgetsRemovedPasses();
    void blurSpreadsAndKeepsUniform();

    void cleanupTestCase();

private:
    // Holds the artwork that the passProvider tests ask for, while m_barcodes holds the symbols
    // for barcodeProvider(). Both stay alive as long as their ids are registered.
    std::unique_ptr<Pass> m_pass;
    std::unique_ptr<Pass> m_barcodes;
    // The registry chooses the ids at run time, so the data tables write "ID" and the tests put
    // the real id in its place.
    QString m_passId;
    QString m_barcodesId;
    // Created before the passes are loaded and kept for the whole run. cleanup() uses it without a
    // null check, so it has to exist before the first test.
    std::unique_ptr<WarningCatcher> m_catcher;
};

void TestQuickImages::initTestCase()
{
    m_catcher = std::make_unique<WarningCatcher>();
    const QByteArray json = R"({"formatVersion": 1, "serialNumber": "S", "generic": {}})";
    // The gaps in this set matter: logo has no @3x, strip has only @2x, thumbnail has only 1x, and
    // icon has bytes that are no picture. passProvider_data() relies on each of them, so a file
    // added here can change the sizes expected there.
    m_pass.reset(
        Pass::fromData(passPackage(json,
                                   {
                                       {QStringLiteral("logo.png"), pngBytes(20, 10)},
                                       {QStringLiteral("logo@2x.png"), pngBytes(40, 20)},
                                       {QStringLiteral("strip@2x.png"), pngBytes(60, 20)},
                                       {QStringLiteral("thumbnail.png"), pngBytes(30, 30)},
                                       {QStringLiteral("icon.png"), QByteArray("not a picture")},
                                       {QStringLiteral("background.png"), coloredPng(40, 60, QColor(200, 40, 40))},
                                   })));
    QVERIFY(m_pass);
    m_barcodes.reset(Pass::fromData(passPackage(barcodesJson)));
    QVERIFY(m_barcodes);
    // Loading must be silent too, the undecodable icon and the unsupported EAN13 barcode included.
    // Checking here keeps a loading message from being blamed on the first test.
    QCOMPARE(m_catcher->messages(), QStringList());
    m_passId = TolvaneQml::PassRegistry::add(m_pass.get(), Tolvane::PassLoader::NoOptions);
    m_barcodesId = TolvaneQml::PassRegistry::add(m_barcodes.get(), Tolvane::PassLoader::NoOptions);
    QVERIFY(m_passId != m_barcodesId);
}

// Takes the ids out of the registry while the passes still exist; the members are destroyed only
// after this has run.
void TestQuickImages::cleanupTestCase()
{
    TolvaneQml::PassRegistry::remove(m_passId);
    TolvaneQml::PassRegistry::remove(m_barcodesId);
}

void TestQuickImages::cleanup()
{
    // Nothing here writes a message unless a row says so.
    const QStringList messages = m_catcher->messages();
    // Cleared before the comparison, since a failing QCOMPARE returns at once and the same message
    // would then fail the following rows as well.
    m_catcher->clear();
    QCOMPARE(messages, QStringList());
}

// The rows fix the order of choices: the named encoding if it is known and can hold the text,
// otherwise ISO-8859-1 if that can hold it, otherwise UTF-8.
void TestQuickImages::bytesInDeclaredEncoding_data()
{
    QTest::addColumn<QString>("message");
    QTest::addColumn<QString>("encoding");
    QTest::addColumn<QByteArray>("bytes");

    const QString grusse = QStringLiteral("Gr\u00fc\u00dfe");
    const QString euro = QStringLiteral("5 \u20ac");
    // The literal is split before the "e" because a hex escape takes every hex digit that follows:
    // "\xdfe" would be one escape too large for a char.
    QTest::newRow("ISO-8859-1, as most passes declare") << grusse << "iso-8859-1"
                                                        << QByteArray("Gr\xfc\xdf"
                                                                      "e");
    QTest::newRow("encoding name in capitals") << grusse << "ISO-8859-1"
                                               << QByteArray("Gr\xfc\xdf"
                                                             "e");
    QTest::newRow("UTF-8") << grusse << "utf-8" << grusse.toUtf8();
    // Windows-1252 has the euro sign at 0x80, a place where ISO-8859-1 has a control character, so
    // this row fails if the two are treated as the same.
    QTest::newRow("Windows code page with the euro sign") << euro << "windows-1252" << QByteArray("5 \x80");
    // The length is given because the first byte is zero, and a QByteArray made from the bare
    // literal would be empty. The two characters become 00 41 and 00 e9, high byte first.
    QTest::newRow("UTF-16 without a byte order mark")
        << QStringLiteral("A\u00e9") << "UTF-16BE" << QByteArray("\x00\x41\x00\xe9", 4);
    QTest::newRow("name with spaces around it") << grusse << " utf-8 " << grusse.toUtf8();
    QTest::newRow("no encoding named") << grusse << ""
                                       << QByteArray("Gr\xfc\xdf"
                                                     "e");
    QTest::newRow("unknown encoding name") << grusse << "klingon"
                                           << QByteArray("Gr\xfc\xdf"
                                                         "e");
    // U+20AC lies above U+00FF, so ISO-8859-1 has no byte for it. The result is the UTF-8 form, 35
    // 20 e2 82 ac, and not a question mark in place of the sign.
    QTest::newRow("text ISO-8859-1 cannot hold, nothing named") << euro << "" << euro.toUtf8();
    QTest::newRow("text the named encoding cannot hold") << euro << "iso-8859-1" << euro.toUtf8();
    QTest::newRow("empty message") << ""
                                   << "iso-8859-1" << QByteArray();
}

void TestQuickImages::bytesInDeclaredEncoding()
{
    QFETCH(QString, message);
    QFETCH(QString, encoding);
    QFETCH(QByteArray, bytes);
    // Compared as hex so that a failure prints readable bytes, whatever the encoding produced.
    QCOMPARE(TolvaneQml::barcodeBytes(message, encoding).toHex(' '), bytes.toHex(' '));
}

void TestQuickImages::symbolReadsBack_data()
{
    QTest::addColumn<Barcode::Format>("format");
    QTest::addColumn<QByteArray>("bytes");
    // The white margin in modules that barcodeSymbol() has to include: 4 for QR, 2 for PDF417 and
    // Aztec, 10 on the left and right for Code 128.
    QTest::addColumn<int>("quietZone");
    // Bytes that PDF417's byte compaction packs six at a time, as zxing-cpp does with text
    // that has bytes outside printable ASCII. zxing-cpp 1.4 gets that wrong where long has
    // 32 bits, as on 32-bit ARM: there the viewer draws no symbol rather than a wrong one.
    QTest::addColumn<bool>("longByteRun");

    QTest::newRow("QR code, ISO-8859-1 text") << Barcode::QR
                                              << QByteArray("Gr\xfc\xdf"
                                                            "e, Zo\xeb")
                                              << 4 << false;
    // The emoji lies outside the Basic Multilingual Plane: a surrogate pair in the QString, but
    // four bytes in UTF-8.
    QTest::newRow("QR code, UTF-8 text") << Barcode::QR << QStringLiteral("5 \u20ac \U0001F600").toUtf8() << 4 << false;
    QTest::newRow("QR code, boarding pass data")
        << Barcode::QR << QByteArray("M1SAMPLE/ADA         ETLV204 OSLBERTV 0204 134Y014A0042 100") << 4 << false;
    QTest::newRow("PDF417, letters and digits")
        << Barcode::PDF417 << QByteArray("TLV 204 OSL-BER 14A 123456789") << 2 << false;
    QTest::newRow("PDF417, ISO-8859-1 text") << Barcode::PDF417
                                             << QByteArray("Gr\xfc\xdf"
                                                           "e, Zo\xeb")
                                             << 2 << true;
    // Builds the 256 bytes 00 to ff in order. A zero byte comes first, so code that treats the
    // data as a C string loses all of it.
    QTest::newRow("PDF417, every byte value") << Barcode::PDF417 << [] {
        QByteArray all;
        for (int i = 0; i < 256; ++i)
            all.append(char(i));
        return all;
    }() << 2 << true;
    QTest::newRow("Aztec, ISO-8859-1 text") << Barcode::Aztec << QByteArray("Caf\xe9 \xfc") << 2 << false;
    QTest::newRow("Code 128, digits") << Barcode::Code128 << QByteArray("23403552810") << 10 << false;
    QTest::newRow("Code 128, letters and signs") << Barcode::Code128 << QByteArray("TLV-204/14a") << 10 << false;
}

// Draws the symbol at one pixel a module, checks its margin, enlarges it as the viewer would and
// reads it back. Format and bytes must both survive, since a symbol that scans as something else
// is worse than none.
void TestQuickImages::symbolReadsBack()
{
    QFETCH(Barcode::Format, format);
    QFETCH(QByteArray, bytes);
    QFETCH(int, quietZone);
    QFETCH(bool, longByteRun);

    const QImage symbol = TolvaneQml::barcodeSymbol(format, bytes);
    // A missing symbol is excused only for the marked rows and only where long is narrower than 64
    // bits. If a symbol is drawn on such a platform, the test goes on and must read it back
    // correctly.
    if (symbol.isNull() && longByteRun && sizeof(long) < 8)
        QSKIP("zxing-cpp writes this wrongly here, and the viewer refuses to show the wrong symbol");
    QVERIFY(!symbol.isNull());
    const bool linear = format == Barcode::Code128;
    // A linear symbol is a single row of pixels until fitSymbol() stretches it; the later tests
    // use a height of 1 to recognise one.
    QCOMPARE(symbol.height() == 1, linear);
    // The quiet zone is white on every side that has one.
    for (int y = 0; y < symbol.height(); ++y) {
        for (int x = 0; x < symbol.width(); ++x) {
            // With a quiet zone of 10 and a width of 121, the border is columns 0 to 9 and 111 to
            // 120. A linear symbol has no margin above or below, so its one row is not counted as
            // border from end to end.
            const bool border = x < quietZone || x >= symbol.width() - quietZone
                || (!linear && (y < quietZone || y >= symbol.height() - quietZone));
            if (border)
                QVERIFY2(qGray(symbol.pixel(x, y)) == 255, qPrintable(QStringLiteral("dark at %1,%2").arg(x).arg(y)));
        }
    }

    // The box is an exact multiple of the width, which gives every module three pixels. The single
    // row of a linear symbol gets a height of 60 so that the reader has bars to scan.
    const QImage fitted = TolvaneQml::fitSymbol(symbol, QSize(symbol.width() * 3, linear ? 60 : symbol.height() * 3));
    const Decoded decoded = decode(fitted);
    QVERIFY(decoded.valid);
    QCOMPARE(decoded.format, format);
    QCOMPARE(decoded.bytes.toHex(' '), bytes.toHex(' '));
}

// Each row must give a null image. The tests run under cleanup(), so a refusal must not write a
// message either.
void TestQuickImages::symbolRefused_data()
{
    QTest::addColumn<Barcode::Format>("format");
    QTest::addColumn<QByteArray>("bytes");

    QTest::newRow("invalid format") << Barcode::Invalid << QByteArray("123");
    QTest::newRow("no bytes") << Barcode::QR << QByteArray();
    // 0xEB is above 0x7F. The symbol is refused whole; the letter is not dropped or replaced.
    QTest::newRow("Code 128 with a letter outside ASCII") << Barcode::Code128 << QByteArray("Zo\xeb");
    QTest::newRow("Code 128 longer than the writer takes") << Barcode::Code128 << QByteArray(81, '7');
    // The largest QR code, version 40 at the lowest error correction, holds 2953 bytes in byte
    // mode, so 3000 cannot fit at any setting.
    QTest::newRow("more than a QR code holds") << Barcode::QR << QByteArray(3000, 'x');
    QTest::newRow("more than any symbol holds") << Barcode::PDF417 << QByteArray(5000, 'x');
}

void TestQuickImages::symbolRefused()
{
    QFETCH(Barcode::Format, format);
    QFETCH(QByteArray, bytes);
    QVERIFY(TolvaneQml::barcodeSymbol(format, bytes).isNull());
}

// The scale is the largest whole number of pixels a module for which the symbol fits the box, but
// at least 1. A linear symbol takes its scale from the width alone and its height from the box.
void TestQuickImages::fitKeepsModulesWhole_data()
{
    QTest::addColumn<Barcode::Format>("format");
    QTest::addColumn<QSize>("box");
    QTest::addColumn<int>("scale");
    QTest::addColumn<int>("height"); // of a linear symbol

    // 100 / 29 rounds down to 3, so the result is 87 x 87 and the rest of the box stays unused.
    QTest::newRow("square symbol, three pixels a module") << Barcode::QR << QSize(100, 100) << 3 << 0;
    // The shorter side decides: 60 / 29 gives 2, although the width would allow 13.
    QTest::newRow("square symbol in a wide box") << Barcode::QR << QSize(400, 60) << 2 << 0;
    // 20 / 29 rounds down to 0 and is raised to 1, so the result keeps its 29 x 29 pixels and is
    // larger than the box. The caller has to expect that.
    QTest::newRow("square symbol larger than its box") << Barcode::QR << QSize(20, 20) << 1 << 0;
    // 300 / 121 gives 2, so the result is 242 pixels wide and as high as the box, 64.
    QTest::newRow("linear symbol stretched to the box") << Barcode::Code128 << QSize(300, 64) << 2 << 64;
    QTest::newRow("linear symbol wider than its box") << Barcode::Code128 << QSize(50, 40) << 1 << 40;
}

void TestQuickImages::fitKeepsModulesWhole()
{
    QFETCH(Barcode::Format, format);
    QFETCH(QSize, box);
    QFETCH(int, scale);
    QFETCH(int, height);

    // 29 modules square with its quiet zone; 121 modules wide with its.
    const QImage symbol
        = TolvaneQml::barcodeSymbol(format, format == Barcode::QR ? QByteArray("HELLO") : QByteArray("123456789"));
    // The QR code has 21 modules and 4 on either side. In the Code 128 symbol, eight characters of
    // 11 modules and a stop of 13 make 101, and two quiet zones of 10 bring it to 121. The scales
    // in the table depend on these sizes.
    QCOMPARE(symbol.size(), format == Barcode::QR ? QSize(29, 29) : QSize(121, 1));
    const QImage fitted = TolvaneQml::fitSymbol(symbol, box);
    const bool linear = symbol.height() == 1;
    QCOMPARE(fitted.size(), QSize(symbol.width() * scale, linear ? height : symbol.height() * scale));
    // Each pixel is traced back to its module by whole division: at scale 3, pixels 0 to 2 belong
    // to module 0 and pixel 86 to module 28. Smoothing would give greys at the edges and fail
    // here. The size check above keeps the division inside the symbol.
    for (int y = 0; y < fitted.height(); ++y) {
        for (int x = 0; x < fitted.width(); ++x) {
            const int moduleY = linear ? 0 : y / scale;
            if (qGray(fitted.pixel(x, y)) != qGray(symbol.pixel(x / scale, moduleY)))
                QFAIL(qPrintable(QStringLiteral("pixel %1,%2 is not its module's colour").arg(x).arg(y)));
        }
    }
    // barcodeSymbol() returns a null image for a refusal, and fitSymbol() has to pass it on.
    QVERIFY(TolvaneQml::fitSymbol(QImage(), box).isNull());
}

// An id reads pass/barcode/index/WIDTHxHEIGHT, where the index counts the barcodes in barcodesJson
// from 0. Reordering that list breaks these rows.
void TestQuickImages::barcodeProvider_data()
{
    QTest::addColumn<QString>("id"); // ID stands for the registered pass
    QTest::addColumn<Barcode::Format>("format");
    QTest::addColumn<QByteArray>("bytes"); // empty: no symbol, one transparent pixel
    QTest::addColumn<QSize>("box");

    // The message holds characters that mean something in a URL, but the id names the barcode by
    // index only, so none of them can split or decode the path.
    const QString awkward = QStringLiteral("a/b%41c?d#e&f=g+h i\u00e9");
    QTest::newRow("message with URL delimiters, in ISO-8859-1")
        << "ID/barcode/0/200x200" << Barcode::QR << awkward.toLatin1() << QSize(200, 200);
    QTest::newRow("UTF-8 message") << "ID/barcode/1/120x120" << Barcode::Aztec << QStringLiteral("\u20ac 5").toUtf8()
                                   << QSize(120, 120);
    QTest::newRow("slashes in the message")
        << "ID/barcode/2/300x90" << Barcode::PDF417 << QByteArray("a/b/c") << QSize(300, 90);
    QTest::newRow("linear symbol") << "ID/barcode/3/300x64" << Barcode::Code128 << QByteArray("23403552810")
                                   << QSize(300, 64);
    QTest::newRow("symbol that cannot be drawn")
        << "ID/barcode/4/300x64" << Barcode::Code128 << QByteArray() << QSize();
    QTest::newRow("invalid format") << "ID/barcode/5/100x100" << Barcode::Invalid << QByteArray() << QSize();
    // The pass has six barcodes, 0 to 5, so 6 is the first index that must be turned down.
    QTest::newRow("index past the last barcode")
        << "ID/barcode/6/100x100" << Barcode::Invalid << QByteArray() << QSize();
    QTest::newRow("negative index") << "ID/barcode/-1/100x100" << Barcode::Invalid << QByteArray() << QSize();
    QTest::newRow("index that is no number")
        << "ID/barcode/first/100x100" << Barcode::Invalid << QByteArray() << QSize();
    QTest::newRow("size without a height") << "ID/barcode/0/100" << Barcode::Invalid << QByteArray() << QSize();
    QTest::newRow("size of zero") << "ID/barcode/0/0x0" << Barcode::Invalid << QByteArray() << QSize();
    QTest::newRow("size beyond any screen") << "ID/barcode/0/9000x9000" << Barcode::Invalid << QByteArray() << QSize();
    QTest::newRow("no size part") << "ID/barcode/0" << Barcode::Invalid << QByteArray() << QSize();
    QTest::newRow("unknown pass") << "p0/barcode/0/200x200" << Barcode::Invalid << QByteArray() << QSize();
    QTest::newRow("empty id") << QString() << Barcode::Invalid << QByteArray() << QSize();
}

void TestQuickImages::barcodeProvider()
{
    QFETCH(QString, id);
    QFETCH(Barcode::Format, format);
    QFETCH(QByteArray, bytes);
    QFETCH(QSize, box);

    TolvaneQml::ImageProvider provider;
    QSize size;
    // The pattern includes the slash, so "p0/..." and the empty id go through unchanged. QFETCH
    // made a copy of the id, so replacing in place leaves the table as it was.
    const QImage image
        = provider.requestImage(id.replace(QLatin1String("ID/"), m_barcodesId + QLatin1Char('/')), &size, QSize());
    // The size reported through the pointer has to be that of the image returned, for the
    // transparent pixel as well.
    QCOMPARE(size, image.size());
    if (bytes.isEmpty()) {
        QVERIFY(isTransparentPixel(image));
        return;
    }
    // These boxes are larger than their symbols, so the result must stay inside. Rounding the
    // scale down still fills more than half of the side that limits it: a 51 pixel symbol in a box
    // of 100 stays at 51.
    QVERIFY(image.width() <= box.width());
    QVERIFY(image.height() <= box.height());
    // Large enough to scan: at least half the box in one direction.
    QVERIFY(image.width() * 2 > box.width() || image.height() * 2 > box.height());
    const Decoded decoded = decode(image);
    QVERIFY(decoded.valid);
    QCOMPARE(decoded.format, format);
    QCOMPARE(decoded.bytes.toHex(' '), bytes.toHex(' '));
}

// An id reads pass/name@ratio. The expected size is the size in points times the ratio asked for,
// whichever file it was made from: a @2x file of 60 x 20 stands for 30 x 10 points.
void TestQuickImages::passProvider_data()
{
    QTest::addColumn<QString>("id"); // ID stands for the registered pass
    QTest::addColumn<QSize>("size"); // (1, 1): the transparent pixel of nothing

    QTest::newRow("logo at ratio 1") << "ID/logo@1" << QSize(20, 10);
    QTest::newRow("logo at ratio 2") << "ID/logo@2" << QSize(40, 20);
    // There is no @3x file, so the 40 x 20 one is scaled by 3/2 to 60 x 30.
    QTest::newRow("logo at ratio 3, densest file @2x, enlarged") << "ID/logo@3" << QSize(60, 30);
    QTest::newRow("logo without a ratio, at 1") << "ID/logo" << QSize(20, 10);
    QTest::newRow("strip at ratio 1, only @2x in the package, reduced") << "ID/strip@1" << QSize(30, 10);
    QTest::newRow("thumbnail at ratio 2, only 1x in the package, enlarged") << "ID/thumbnail@2" << QSize(60, 60);
    QTest::newRow("footer the package lacks") << "ID/footer@2" << QSize(1, 1);
    QTest::newRow("icon that does not decode") << "ID/icon@1" << QSize(1, 1);
    QTest::newRow("name that is no pass image") << "ID/pass@1" << QSize(1, 1);
    QTest::newRow("ratio 0") << "ID/logo@0" << QSize(1, 1);
    QTest::newRow("ratio above 4") << "ID/logo@5" << QSize(1, 1);
    QTest::newRow("ratio that is no number") << "ID/logo@two" << QSize(1, 1);
    QTest::newRow("empty ratio") << "ID/logo@" << QSize(1, 1);
    // A card background has further parts, /card/WIDTHxHEIGHT/radius. The rows from here to the
    // large card show that surplus or malformed parts give the transparent pixel, not the plain
    // image.
    QTest::newRow("more parts than a plain image has") << "ID/logo@1/x" << QSize(1, 1);
    QTest::newRow("card background with a bad size") << "ID/background@1/card/50/4" << QSize(1, 1);
    QTest::newRow("card background with a bad radius") << "ID/background@1/card/50x80/round" << QSize(1, 1);
    // The card size is in points, so at ratio 4 this would be 16000 x 16000 pixels. The limit has
    // to take the ratio into account.
    QTest::newRow("card background larger than any screen") << "ID/background@4/card/4000x4000/4" << QSize(1, 1);
    QTest::newRow("unknown pass") << "p0/logo@1" << QSize(1, 1);
    QTest::newRow("pass id alone") << "ID" << QSize(1, 1);
}

void TestQuickImages::passProvider()
{
    QFETCH(QString, id);
    QFETCH(QSize, size);

    TolvaneQml::ImageProvider provider;
    QSize reported;
    // Here the pattern has no slash, so the row with the pass id alone is replaced too.
    const QImage image = provider.requestImage(id.replace(QLatin1String("ID"), m_passId), &reported, QSize());
    QCOMPARE(image.size(), size);
    QCOMPARE(reported, size);
    if (size == QSize(1, 1)) {
        QVERIFY(isTransparentPixel(image));
    } else {
        // The QML divides by the ratio it asked for; the image must not do it again.
        QCOMPARE(image.devicePixelRatio(), 1.0);
        // The centre is sampled because scaling may blend the pixels at the edges. The colour
        // shows that the picture itself was drawn, and not just an image of the right size.
        QCOMPARE(image.pixelColor(size.width() / 2, size.height() / 2), QColor(Qt::darkCyan));
    }
}

void TestQuickImages::passProviderCardBackground()
{
    TolvaneQml::ImageProvider provider;
    QSize reported;
    // 40 x 60 points at ratio 2, into a card of 50 x 80 points with corners of 10.
    const QImage card
        = provider.requestImage(m_passId + QStringLiteral("/background@2/card/50x80/10"), &reported, QSize());
    // 50 x 80 points at ratio 2 are 100 x 160 pixels, and the corner radius grows to 20 pixels in
    // the same way.
    QCOMPARE(card.size(), QSize(100, 160));
    QCOMPARE(reported, card.size());
    QCOMPARE(qAlpha(card.pixel(0, 0)), 0);    // outside the rounded corner
    QCOMPARE(qAlpha(card.pixel(99, 159)), 0); // the opposite corner
    const QColor middle = card.pixelColor(50, 80);
    QCOMPARE(middle.alpha(), 255);
    // The image fills the card; blurring a single colour leaves it as it was.
    QCOMPARE(middle.rgb(), QColor(200, 40, 40).rgb());
    // Row 80 is well clear of the corners, which reach 20 pixels from the top and bottom, so this
    // pixel near the left edge must be covered. It also shows that the blur brings in no other
    // colour from outside the picture.
    QCOMPARE(card.pixelColor(3, 80).rgb(), QColor(200, 40, 40).rgb());
}

// Asks one provider for the same two images from a second thread and from this one, and expects
// equal pixels.
void TestQuickImages::providerInAnotherThread()
{
    // Qt Quick's loader thread reads a copy of the package, never the pass itself.
    TolvaneQml::ImageProvider provider;
    const QString logo = m_passId + QStringLiteral("/logo@2");
    const QString barcode = m_barcodesId + QStringLiteral("/barcode/1/120x120");
    QImage logoThere;
    QImage barcodeThere;
    std::unique_ptr<QThread> thread(QThread::create([&] {
        // The null size pointer is part of the test: a caller need not want the size.
        logoThere = provider.requestImage(logo, nullptr, QSize());
        barcodeThere = provider.requestImage(barcode, nullptr, QSize());
    }));
    thread->start();
    // The lambda writes to local images by reference, so they may be read only once the thread has
    // finished.
    QVERIFY(thread->wait(10000));
    const QImage logoHere = provider.requestImage(logo, nullptr, QSize());
    // Two transparent pixels would also compare equal. This check, and the one on barcodeHere,
    // make sure that real images are compared.
    QCOMPARE(logoHere.size(), QSize(40, 20));
    QCOMPARE(logoThere, logoHere);
    const QImage barcodeHere = provider.requestImage(barcode, nullptr, QSize());
    QVERIFY(!isTransparentPixel(barcodeHere));
    QCOMPARE(barcodeThere, barcodeHere);
}

void TestQuickImages::providerForgetsRemovedPasses()
{
    std::unique_ptr<Pass> pass(Pass::fromData(
        passPackage(R"({"formatVersion": 1, "generic": {}})", {{QStringLiteral("logo.png"), pngBytes(8, 4)}})));
    QVERIFY(pass);
    const QString id = TolvaneQml::PassRegistry::add(pass.get(), Tolvane::PassLoader::NoOptions);
    TolvaneQml::ImageProvider provider;
    // The image has to be there before the removal, or the transparent pixel afterwards would
    // prove nothing.
    QCOMPARE(provider.requestImage(id + QStringLiteral("/logo@1"), nullptr, QSize()).size(), QSize(8, 4));
    TolvaneQml::PassRegistry::remove(id);
    // The pass object is still alive at this point, so it is the registration alone that decides
    // whether the provider answers.
    QVERIFY(isTransparentPixel(provider.requestImage(id + QStringLiteral("/logo@1"), nullptr, QSize())));
    // Ids are never handed out twice: a new pass does not show the old one's pictures.
    const QString next = TolvaneQml::PassRegistry::add(pass.get(), Tolvane::PassLoader::NoOptions);
    QVERIFY(next != id);
    TolvaneQml::PassRegistry::remove(next);
}

// Checks the two ends of the blur: a uniform image must come out bit for bit the same, edges
// included, while a single dark pixel must spread to its neighbours.
void TestQuickImages::blurSpreadsAndKeepsUniform()
{
    QImage uniform(30, 20, QImage::Format_ARGB32_Premultiplied);
    uniform.fill(QColor(10, 120, 200));
    QImage blurred = uniform;
    TolvaneQml::blurImage(blurred, 3);
    // QImage comparison takes the format into account, so the result is converted to that of the
    // original first.
    QCOMPARE(blurred.convertToFormat(QImage::Format_ARGB32_Premultiplied), uniform);

    QImage dot(31, 31, QImage::Format_ARGB32_Premultiplied);
    dot.fill(Qt::white);
    dot.setPixel(15, 15, qRgb(0, 0, 0));
    TolvaneQml::blurImage(dot, 2);
    const int centre = qGray(dot.pixel(15, 15));
    QVERIFY2(centre > 0 && centre < 255, "the dot stays as dark as it was");
    // This pixel is three to the right of the dot, while the corner checked below is 15 away in
    // both directions and has to stay pure white.
    QVERIFY2(qGray(dot.pixel(18, 15)) < 255, "the neighbours stay white");
    QCOMPARE(qGray(dot.pixel(0, 0)), 255);
}

// QImage and its PNG support need no window system, so a QCoreApplication is enough and the test
// runs without a display.
QTEST_GUILESS_MAIN(TestQuickImages)

#include "tst_quickimages.moc"
