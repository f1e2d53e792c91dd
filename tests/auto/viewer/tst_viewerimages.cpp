// The viewer's images without a window: the bytes a barcode carries, the symbols drawn
// from them (read back with zxing-cpp's reader), and the two image providers the QML
// asks for artwork and symbols.

#include "barcodesymbol.h"
#include "imageproviders.h"

#include "warningcatcher.h"
#include "zipbuilder.h"

#include <tolvane/pass.h>

#include <QtCore/QThread>
#include <QtCore/QUrl>
#include <QtTest/QtTest>

#include <ZXing/ReadBarcode.h>

#include <memory>

using Tolvane::Barcode;
using Tolvane::Pass;

// QTest::addColumn() and QFETCH carry values in a QVariant, which needs the enum registered as a
// metatype. It must stand at global scope, before the tables that use it.
Q_DECLARE_METATYPE(Tolvane::Barcode::Format)

namespace {

// What the reader got from a picture. The defaults are those of a failed read, so valid is to be
// checked before format and bytes.
struct Decoded
{
    bool valid = false;
    Barcode::Format format = Barcode::Invalid;
    QByteArray bytes;
};

// A symbology outside the four a pass can name becomes Invalid, so a misread symbol fails the
// comparison of formats and is not taken for a near match.
Barcode::Format formatOf(ZXing::BarcodeFormat format)
{
    switch (format) {
    case ZXing::BarcodeFormat::QRCode:
        return Barcode::QR;
    case ZXing::BarcodeFormat::PDF417:
        return Barcode::PDF417;
    case ZXing::BarcodeFormat::Aztec:
        return Barcode::Aztec;
    case ZXing::BarcodeFormat::Code128:
        return Barcode::Code128;
    default:
        return Barcode::Invalid;
    }
}

// Reads a symbol the way a scanner would: on a white page a little larger than the symbol.
Decoded decode(const QImage &symbol)
{
    // Leaves 20 pixels of margin on each side: a symbol 87 pixels wide lies on a page of 127.
    QImage page(symbol.width() + 40, symbol.height() + 40, QImage::Format_Grayscale8);
    // QImage does not initialise its pixels, so the margin is white only because of this fill.
    page.fill(255);
    // One byte per pixel lets a row be copied as width bytes; the symbol's own format may be
    // another.
    const QImage gray = symbol.convertToFormat(QImage::Format_Grayscale8);
    // Copied row by row because scan lines are padded to four bytes and the two images differ in
    // width: a row of 87 pixels takes 88 bytes, a row of 127 takes 128.
    for (int y = 0; y < gray.height(); ++y)
        memcpy(page.scanLine(y + 20) + 20, gray.constScanLine(y), size_t(gray.width()));
    ZXing::DecodeHints hints;
    hints.setTryHarder(true);
    // ImageView only points at the page's pixels, so the page has to outlive this call. The stride
    // is passed because padded rows are longer than the width.
    const ZXing::Result result = ZXing::ReadBarcode(ZXing::ImageView(page.constBits(), page.width(), page.height(),
                                                                     ZXing::ImageFormat::Lum, int(page.bytesPerLine())),
                                                    hints);
    Decoded decoded;
    decoded.valid = result.isValid();
    decoded.format = formatOf(result.format());
    // The raw bytes are taken, not the reader's text, which would already have been through a
    // guess at the encoding. The explicit length below keeps zero bytes.
    const ZXing::ByteArray &bytes = result.bytes();
    decoded.bytes = QByteArray(reinterpret_cast<const char *>(bytes.data()), int(bytes.size()));
    return decoded;
}

// Both parts matter: the size alone would accept a single coloured pixel, and the alpha alone a
// large empty image.
bool isTransparentPixel(const QImage &image)
{
    return image.size() == QSize(1, 1) && qAlpha(image.pixel(0, 0)) == 0;
}

// A picture of one known colour, so that a test can tell the expected pixel after scaling and
// blurring.
QByteArray coloredPng(int width, int height, const QColor &color)
{
    QImage image(width, height, QImage::Format_ARGB32);
    image.fill(color);
    QByteArray bytes;
    // The buffer writes straight into bytes and has to be open before save(), or nothing is
    // written.
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "PNG");
    return bytes;
}

// What encodeURIComponent leaves alone, QUrl's encoder also leaves alone, and more.
QString percentEncoded(const QString &text)
{
    return QString::fromLatin1(QUrl::toPercentEncoding(text));
}

} // namespace

// The provider tests share one pass, built before the first of them. Qt Test calls cleanup() after
// each row, so a stray message is reported against the row that caused it.
class TestViewerImages : public QObject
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
    void passProviderOnlyInThePassThread();
    void blurSpreadsAndKeepsUniform();

private:
    // Owned here and lent to the providers as a plain pointer. It is made in the main thread,
    // which the test of the wrong thread relies on.
    std::unique_ptr<Pass> m_pass;
    std::unique_ptr<WarningCatcher> m_catcher;
};

void TestViewerImages::initTestCase()
{
    // Installed before the pass is loaded, so that messages from loading are caught too and
    // checked at the end of this method.
    m_catcher = std::make_unique<WarningCatcher>();
    // No fields are needed; the provider tests only ask for the pictures packed beside this JSON.
    const QByteArray json = R"({"formatVersion": 1, "serialNumber": "S", "generic": {}})";
    // The gaps in this set are what the rows of passProvider_data() lean on: the logo has no @3x
    // file, the strip only @2x, the thumbnail only the plain size, the icon is not a PNG, and
    // there is no footer.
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
    // A failure here stops the whole run, so the tests can use m_pass without checking it again.
    QVERIFY(m_pass);
    QCOMPARE(m_catcher->messages(), QStringList());
}

void TestViewerImages::cleanup()
{
    // Nothing here writes a message unless a row says so.
    const QStringList messages = m_catcher->messages();
    // Cleared before the comparison, because QCOMPARE returns on failure and leftover messages
    // would then fail the rows that follow.
    m_catcher->clear();
    QCOMPARE(messages, QStringList());
}

void TestViewerImages::bytesInDeclaredEncoding_data()
{
    QTest::addColumn<QString>("message");
    QTest::addColumn<QString>("encoding");
    QTest::addColumn<QByteArray>("bytes");

    // Two letters lie outside ASCII: one byte each in ISO-8859-1 (fc and df), two bytes each in
    // UTF-8, so the result shows which encoding was used.
    const QString grusse = QStringLiteral("Gr\u00fc\u00dfe");
    // The euro sign tells three cases apart: ISO-8859-1 has no place for it, windows-1252 has it
    // as the byte 80, and UTF-8 takes three bytes.
    const QString euro = QStringLiteral("5 \u20ac");
    // The literal is split after \xdf because a hex escape swallows the hex digits that follow it,
    // and the next letter, e, is one.
    QTest::newRow("ISO-8859-1, as most passes declare") << grusse << "iso-8859-1"
                                                        << QByteArray("Gr\xfc\xdf"
                                                                      "e");
    QTest::newRow("encoding name in capitals") << grusse << "ISO-8859-1"
                                               << QByteArray("Gr\xfc\xdf"
                                                             "e");
    QTest::newRow("UTF-8") << grusse << "utf-8" << grusse.toUtf8();
    QTest::newRow("Windows code page with the euro sign") << euro << "windows-1252" << QByteArray("5 \x80");
    // The length is given because the first byte is zero, where the constructor would otherwise
    // stop and make an empty array.
    QTest::newRow("UTF-16 without a byte order mark")
        << QStringLiteral("A\u00e9") << "UTF-16BE" << QByteArray("\x00\x41\x00\xe9", 4);
    QTest::newRow("name with spaces around it") << grusse << " utf-8 " << grusse.toUtf8();
    QTest::newRow("no encoding named") << grusse << ""
                                       << QByteArray("Gr\xfc\xdf"
                                                     "e");
    QTest::newRow("unknown encoding name") << grusse << "klingon"
                                           << QByteArray("Gr\xfc\xdf"
                                                         "e");
    // With no encoding named ISO-8859-1 is tried first; the euro sign does not fit, so the whole
    // message goes out as UTF-8, with no question mark put in its place.
    QTest::newRow("text ISO-8859-1 cannot hold, nothing named") << euro << "" << euro.toUtf8();
    QTest::newRow("text the named encoding cannot hold") << euro << "iso-8859-1" << euro.toUtf8();
    QTest::newRow("empty message") << ""
                                   << "iso-8859-1" << QByteArray();
}

void TestViewerImages::bytesInDeclaredEncoding()
{
    QFETCH(QString, message);
    QFETCH(QString, encoding);
    QFETCH(QByteArray, bytes);
    // Compared as hex so that a failure shows the differing bytes, many of which do not print.
    QCOMPARE(Viewer::barcodeBytes(message, encoding).toHex(' '), bytes.toHex(' '));
}

void TestViewerImages::symbolReadsBack_data()
{
    QTest::addColumn<Barcode::Format>("format");
    QTest::addColumn<QByteArray>("bytes");
    // Width of the white border in modules, on each side of a square or stacked symbol but only
    // left and right of a linear one.
    QTest::addColumn<int>("quietZone");
    // Bytes that PDF417's byte compaction packs six at a time, as zxing-cpp does with text
    // that has bytes outside printable ASCII. zxing-cpp 1.4 gets that wrong where long has
    // 32 bits, as on 32-bit ARM: there the viewer draws no symbol rather than a wrong one.
    QTest::addColumn<bool>("longByteRun");

    QTest::newRow("QR code, ISO-8859-1 text") << Barcode::QR
                                              << QByteArray("Gr\xfc\xdf"
                                                            "e, Zo\xeb")
                                              << 4 << false;
    QTest::newRow("QR code, UTF-8 text") << Barcode::QR << QStringLiteral("5 \u20ac \U0001F600").toUtf8() << 4 << false;
    QTest::newRow("QR code, boarding pass data")
        << Barcode::QR << QByteArray("M1SAMPLE/ADA         ETLV204 OSLBERTV 0204 134Y014A0042 100") << 4 << false;
    QTest::newRow("PDF417, letters and digits")
        << Barcode::PDF417 << QByteArray("TLV 204 OSL-BER 14A 123456789") << 2 << false;
    QTest::newRow("PDF417, ISO-8859-1 text") << Barcode::PDF417
                                             << QByteArray("Gr\xfc\xdf"
                                                           "e, Zo\xeb")
                                             << 2 << true;
    // Runs from 0 to 255, so it proves that neither a zero byte nor one above 127 is dropped or
    // changed. The lambda is called on the spot to build the array.
    QTest::newRow("PDF417, every byte value") << Barcode::PDF417 << [] {
        QByteArray all;
        for (int i = 0; i < 256; ++i)
            all.append(char(i));
        return all;
    }() << 2 << true;
    QTest::newRow("Aztec, ISO-8859-1 text") << Barcode::Aztec << QByteArray("Caf\xe9 \xfc") << 2 << false;
    // Eleven digits, an odd count: Code 128 can pack digits in pairs, and here one is left over.
    QTest::newRow("Code 128, digits") << Barcode::Code128 << QByteArray("23403552810") << 10 << false;
    QTest::newRow("Code 128, letters and signs") << Barcode::Code128 << QByteArray("TLV-204/14a") << 10 << false;
}

void TestViewerImages::symbolReadsBack()
{
    QFETCH(Barcode::Format, format);
    QFETCH(QByteArray, bytes);
    QFETCH(int, quietZone);
    QFETCH(bool, longByteRun);

    // One pixel per module at this point; only fitSymbol() enlarges it.
    const QImage symbol = Viewer::barcodeSymbol(format, bytes);
    // Skipped only when all three hold. A null symbol from another row, or where long has 64 bits,
    // goes on to fail the next check.
    if (symbol.isNull() && longByteRun && sizeof(long) < 8)
        QSKIP("zxing-cpp writes this wrongly here, and the viewer refuses to show the wrong symbol");
    QVERIFY(!symbol.isNull());
    const bool linear = format == Barcode::Code128;
    // Compares two booleans, so it catches a linear symbol with several rows as well as a square
    // one squeezed into a single row.
    QCOMPARE(symbol.height() == 1, linear);
    // The quiet zone is white on every side that has one.
    for (int y = 0; y < symbol.height(); ++y) {
        for (int x = 0; x < symbol.width(); ++x) {
            // The rows are left out for a linear symbol: its only row, y = 0, would count as
            // border and each bar in it as an error. With a quiet zone of 10 in a width of 121,
            // columns 0 to 9 and 111 to 120 are checked.
            const bool border = x < quietZone || x >= symbol.width() - quietZone
                || (!linear && (y < quietZone || y >= symbol.height() - quietZone));
            if (border)
                QVERIFY2(qGray(symbol.pixel(x, y)) == 255, qPrintable(QStringLiteral("dark at %1,%2").arg(x).arg(y)));
        }
    }

    // The box is exactly three times the symbol, so each module becomes three pixels wide. The
    // single row of a linear symbol is stretched to 60 pixels to give the reader something to scan
    // across.
    const QImage fitted = Viewer::fitSymbol(symbol, QSize(symbol.width() * 3, linear ? 60 : symbol.height() * 3));
    const Decoded decoded = decode(fitted);
    QVERIFY(decoded.valid);
    QCOMPARE(decoded.format, format);
    QCOMPARE(decoded.bytes.toHex(' '), bytes.toHex(' '));
}

void TestViewerImages::symbolRefused_data()
{
    QTest::addColumn<Barcode::Format>("format");
    QTest::addColumn<QByteArray>("bytes");

    QTest::newRow("invalid format") << Barcode::Invalid << QByteArray("123");
    // The format is a good one here, so it is the empty content alone that is refused.
    QTest::newRow("no bytes") << Barcode::QR << QByteArray();
    QTest::newRow("Code 128 with a letter outside ASCII") << Barcode::Code128 << QByteArray("Zo\xeb");
    QTest::newRow("Code 128 longer than the writer takes") << Barcode::Code128 << QByteArray(81, '7');
    // The largest QR code, at its weakest error correction, holds 2953 bytes.
    QTest::newRow("more than a QR code holds") << Barcode::QR << QByteArray(3000, 'x');
    QTest::newRow("more than any symbol holds") << Barcode::PDF417 << QByteArray(5000, 'x');
}

void TestViewerImages::symbolRefused()
{
    QFETCH(Barcode::Format, format);
    QFETCH(QByteArray, bytes);
    // A null image is the one sign of refusal; barcodeProvider() shows what becomes of it on the
    // way to the QML.
    QVERIFY(Viewer::barcodeSymbol(format, bytes).isNull());
}

void TestViewerImages::fitKeepsModulesWhole_data()
{
    QTest::addColumn<Barcode::Format>("format");
    QTest::addColumn<QSize>("box");
    // Whole pixels per module: the box divided by the symbol, rounded down in the tighter
    // direction, but at least 1.
    QTest::addColumn<int>("scale");
    QTest::addColumn<int>("height"); // of a linear symbol

    // 100 / 29 is 3.4, so the scale is 3 and the result 87 pixels square, not the full 100.
    QTest::newRow("square symbol, three pixels a module") << Barcode::QR << QSize(100, 100) << 3 << 0;
    // The height decides: 400 / 29 would allow 13, but 60 / 29 allows only 2.
    QTest::newRow("square symbol in a wide box") << Barcode::QR << QSize(400, 60) << 2 << 0;
    // The division gives 0 and is raised to 1, so the result, 29 pixels square, is larger than the
    // box. Shrinking it would merge modules.
    QTest::newRow("square symbol larger than its box") << Barcode::QR << QSize(20, 20) << 1 << 0;
    // 300 / 121 gives 2, hence 242 pixels wide. The height is taken from the box as it is, since
    // the bars carry nothing in that direction.
    QTest::newRow("linear symbol stretched to the box") << Barcode::Code128 << QSize(300, 64) << 2 << 64;
    QTest::newRow("linear symbol wider than its box") << Barcode::Code128 << QSize(50, 40) << 1 << 40;
}

void TestViewerImages::fitKeepsModulesWhole()
{
    QFETCH(Barcode::Format, format);
    QFETCH(QSize, box);
    QFETCH(int, scale);
    QFETCH(int, height);

    // 29 modules square with its quiet zone; 121 modules wide with its.
    const QImage symbol
        = Viewer::barcodeSymbol(format, format == Barcode::QR ? QByteArray("HELLO") : QByteArray("123456789"));
    // Pins the sizes the table counts on. The smallest QR code has 21 modules, and 4 on each side
    // make 29. Nine digits in Code 128 take four pairs, one change of code set and a last digit, 6
    // x 11 modules; start, check and stop add 35, and the quiet zones 20, which makes 121.
    QCOMPARE(symbol.size(), format == Barcode::QR ? QSize(29, 29) : QSize(121, 1));
    const QImage fitted = Viewer::fitSymbol(symbol, box);
    const bool linear = symbol.height() == 1;
    QCOMPARE(fitted.size(), QSize(symbol.width() * scale, linear ? height : symbol.height() * scale));
    for (int y = 0; y < fitted.height(); ++y) {
        for (int x = 0; x < fitted.width(); ++x) {
            // Integer division finds the module a pixel belongs to: at scale 3, pixels 0 to 2 are
            // module 0 and pixel 86 is module 28.
            const int moduleY = linear ? 0 : y / scale;
            if (qGray(fitted.pixel(x, y)) != qGray(symbol.pixel(x / scale, moduleY)))
                QFAIL(qPrintable(QStringLiteral("pixel %1,%2 is not its module's colour").arg(x).arg(y)));
        }
    }
    // A refused symbol can be passed on without a check, as null in gives null out.
    QVERIFY(Viewer::fitSymbol(QImage(), box).isNull());
}

void TestViewerImages::barcodeProvider_data()
{
    // The parts are format number, box, encoding and message, split at slashes. The numbers are
    // written out as they appear in an id, so these rows also fix 1 to 4 as QR, PDF417, Aztec and
    // Code 128.
    QTest::addColumn<QString>("id");
    QTest::addColumn<Barcode::Format>("format");
    QTest::addColumn<QByteArray>("bytes"); // empty: no symbol, one transparent pixel
    QTest::addColumn<QSize>("box");

    // The %41 is part of the message: decoding once too often would turn it into an A. The slash,
    // question mark and hash would cut the message short if they were taken as delimiters.
    const QString awkward = QStringLiteral("a/b%41c?d#e&f=g+h i\u00e9");
    QTest::newRow("message with URL delimiters, percent-encoded")
        << QStringLiteral("1/200x200/iso-8859-1/") + percentEncoded(awkward) << Barcode::QR << awkward.toLatin1()
        << QSize(200, 200);
    QTest::newRow("UTF-8 message") << QStringLiteral("3/120x120/utf-8/") + percentEncoded(QStringLiteral("\u20ac 5"))
                                   << Barcode::Aztec << QStringLiteral("\u20ac 5").toUtf8() << QSize(120, 120);
    // Only the first three slashes separate parts. The empty part between two of them means that
    // no encoding is named.
    QTest::newRow("slashes in the message as they are")
        << QStringLiteral("2/300x90//a/b/c") << Barcode::PDF417 << QByteArray("a/b/c") << QSize(300, 90);
    QTest::newRow("linear symbol") << QStringLiteral("4/300x64/iso-8859-1/23403552810") << Barcode::Code128
                                   << QByteArray("23403552810") << QSize(300, 64);
    // The id is well formed and decodes to a letter outside ASCII, which Code 128 refuses, so the
    // failure comes from the drawing and not from the parsing.
    QTest::newRow("symbol that cannot be drawn")
        << QStringLiteral("4/300x64/iso-8859-1/Zo%C3%AB") << Barcode::Code128 << QByteArray() << QSize();
    QTest::newRow("invalid format") << QStringLiteral("0/100x100//x") << Barcode::Invalid << QByteArray() << QSize();
    QTest::newRow("format out of range") << QStringLiteral("5/100x100//x") << Barcode::Invalid << QByteArray()
                                         << QSize();
    QTest::newRow("negative format") << QStringLiteral("-1/100x100//x") << Barcode::Invalid << QByteArray() << QSize();
    QTest::newRow("size without a height") << QStringLiteral("1/100//x") << Barcode::Invalid << QByteArray() << QSize();
    QTest::newRow("size of zero") << QStringLiteral("1/0x0//x") << Barcode::Invalid << QByteArray() << QSize();
    QTest::newRow("size beyond any screen")
        << QStringLiteral("1/9000x9000//x") << Barcode::Invalid << QByteArray() << QSize();
    QTest::newRow("no message part") << QStringLiteral("1/100x100") << Barcode::Invalid << QByteArray() << QSize();
    QTest::newRow("empty id") << QString() << Barcode::Invalid << QByteArray() << QSize();
}

void TestViewerImages::barcodeProvider()
{
    QFETCH(QString, id);
    QFETCH(Barcode::Format, format);
    QFETCH(QByteArray, bytes);
    QFETCH(QSize, box);

    Viewer::BarcodeImageProvider provider;
    QSize size;
    // The requested size is left unset, as the box in the id decides the size.
    const QImage image = provider.requestImage(id, &size, QSize());
    // The reported size has to agree with the image in the failing rows too, so it is checked
    // before the early return.
    QCOMPARE(size, image.size());
    if (bytes.isEmpty()) {
        QVERIFY(isTransparentPixel(image));
        return;
    }
    QVERIFY(image.width() <= box.width());
    // Rounding down to whole modules never loses half the size once a module fits at all. A symbol
    // of 29 modules in a box of 200 would get 6 pixels each, 174 in all.
    QVERIFY(image.height() <= box.height());
    // Large enough to scan: at least half the box in one direction.
    QVERIFY(image.width() * 2 > box.width() || image.height() * 2 > box.height());
    const Decoded decoded = decode(image);
    QVERIFY(decoded.valid);
    QCOMPARE(decoded.format, format);
    QCOMPARE(decoded.bytes.toHex(' '), bytes.toHex(' '));
}

void TestViewerImages::passProvider_data()
{
    QTest::addColumn<QString>("id");
    QTest::addColumn<QSize>("size"); // (1, 1): the transparent pixel of nothing

    QTest::newRow("logo at ratio 1") << "logo/1" << QSize(20, 10);
    QTest::newRow("logo at ratio 2") << "logo/2" << QSize(40, 20);
    // Made from the 40 x 20 file, enlarged one and a half times.
    QTest::newRow("logo at ratio 3, densest file @2x, enlarged") << "logo/3" << QSize(60, 30);
    // The 60 x 20 file stands for 30 x 10 points, which is its size in pixels at ratio 1.
    QTest::newRow("strip at ratio 1, only @2x in the package, reduced") << "strip/1" << QSize(30, 10);
    QTest::newRow("thumbnail at ratio 2, only 1x in the package, enlarged") << "thumbnail/2" << QSize(60, 60);
    QTest::newRow("footer the package lacks") << "footer/2" << QSize(1, 1);
    QTest::newRow("icon that does not decode") << "icon/1" << QSize(1, 1);
    QTest::newRow("name that is no pass image") << "pass/1" << QSize(1, 1);
    QTest::newRow("ratio 0") << "logo/0" << QSize(1, 1);
    QTest::newRow("ratio above 4") << "logo/5" << QSize(1, 1);
    QTest::newRow("ratio that is no number") << "logo/two" << QSize(1, 1);
    QTest::newRow("no ratio") << "logo" << QSize(1, 1);
    QTest::newRow("more parts than a plain image has") << "logo/1/x" << QSize(1, 1);
    QTest::newRow("card background with a bad size") << "background/1/card/50/4" << QSize(1, 1);
    QTest::newRow("card background with a bad radius") << "background/1/card/50x80/round" << QSize(1, 1);
    // Each number is acceptable by itself, but 4000 points at ratio 4 would be 16000 pixels a
    // side.
    QTest::newRow("card background larger than any screen") << "background/4/card/4000x4000/4" << QSize(1, 1);
}

void TestViewerImages::passProvider()
{
    QFETCH(QString, id);
    QFETCH(QSize, size);

    Viewer::PassImageProvider provider(m_pass.get());
    QSize reported;
    const QImage image = provider.requestImage(id, &reported, QSize());
    QCOMPARE(image.size(), size);
    QCOMPARE(reported, size);
    if (size == QSize(1, 1)) {
        QVERIFY(isTransparentPixel(image));
    } else {
        // The QML divides by the ratio it asked for; the image must not do it again.
        QCOMPARE(image.devicePixelRatio(), 1.0);
        // The centre is looked at because it lies away from the edges, where scaling may blend
        // colours.
        QCOMPARE(image.pixelColor(size.width() / 2, size.height() / 2), QColor(Qt::darkCyan));
    }
}

void TestViewerImages::passProviderCardBackground()
{
    Viewer::PassImageProvider provider(m_pass.get());
    QSize reported;
    // 40 x 60 points at ratio 2, into a card of 50 x 80 points with corners of 10.
    const QImage card = provider.requestImage(QStringLiteral("background/2/card/50x80/10"), &reported, QSize());
    // Points times ratio: 50 x 80 at ratio 2 makes 100 x 160 pixels, and the corner radius of 10
    // becomes 20.
    QCOMPARE(card.size(), QSize(100, 160));
    QCOMPARE(reported, card.size());
    QCOMPARE(qAlpha(card.pixel(0, 0)), 0);    // outside the rounded corner
    QCOMPARE(qAlpha(card.pixel(99, 159)), 0); // the opposite corner
    const QColor middle = card.pixelColor(50, 80);
    QCOMPARE(middle.alpha(), 255);
    // The image fills the card; blurring a single colour leaves it as it was.
    QCOMPARE(middle.rgb(), QColor(200, 40, 40).rgb());
    // Three pixels from the left edge, at half height and so clear of the corners. Left at its own
    // 40 points in a card of 50, a centred image would start only at pixel 10.
    QCOMPARE(card.pixelColor(3, 80).rgb(), QColor(200, 40, 40).rgb());
}

void TestViewerImages::passProviderOnlyInThePassThread()
{
    Viewer::PassImageProvider provider(m_pass.get());
    QImage image;
    // The lambda refers to locals of this method. They are declared before the thread, so they
    // outlive it.
    std::unique_ptr<QThread> thread(
        QThread::create([&] { image = provider.requestImage(QStringLiteral("logo/1"), nullptr, QSize()); }));
    thread->start();
    // Waiting also makes it sound to read image afterwards without a lock, as the other thread has
    // ended by then.
    QVERIFY(thread->wait(10000));
    QVERIFY(isTransparentPixel(image));
    QCOMPARE(m_catcher->messages(),
             QStringList(QStringLiteral("default: tolvane-viewer: pass images are read in the pass's thread only; load "
                                        "them synchronously")));
    // The message was expected and is dropped here, or cleanup() would fail the test for it.
    m_catcher->clear();
}

void TestViewerImages::blurSpreadsAndKeepsUniform()
{
    QImage uniform(30, 20, QImage::Format_ARGB32_Premultiplied);
    uniform.fill(QColor(10, 120, 200));
    QImage blurred = uniform;
    Viewer::blurImage(blurred, 3);
    // Compared whole, edges included: a blur that counted the space outside the picture as black
    // or transparent would change the border pixels.
    QCOMPARE(blurred.convertToFormat(QImage::Format_ARGB32_Premultiplied), uniform);

    // An odd size gives the picture a true centre at 15, with as many white pixels on each side of
    // the dot.
    QImage dot(31, 31, QImage::Format_ARGB32_Premultiplied);
    dot.fill(Qt::white);
    dot.setPixel(15, 15, qRgb(0, 0, 0));
    Viewer::blurImage(dot, 2);
    const int centre = qGray(dot.pixel(15, 15));
    QVERIFY2(centre > 0 && centre < 255, "the dot stays as dark as it was");
    // Three pixels from the dot, one more than the radius: a single average over two pixels each
    // way would leave this one white.
    QVERIFY2(qGray(dot.pixel(18, 15)) < 255, "the neighbours stay white");
    QCOMPARE(qGray(dot.pixel(0, 0)), 255);
}

// Needs no GUI application, since images are drawn into memory and no window is opened.
QTEST_GUILESS_MAIN(TestViewerImages)

#include "tst_viewerimages.moc"
