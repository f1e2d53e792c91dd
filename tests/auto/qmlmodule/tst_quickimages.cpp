// The QML module's images without a window or an engine: the bytes a barcode carries, the
// symbols drawn from them (read back with zxing-cpp's reader), and the image provider the
// QML asks for a pass's artwork and symbols, in the pass's thread and in others, with the
// bounds of what it makes.

#include "barcodesymbol.h"
#include "declarativepassloader.h"
#include "imageprovider.h"
#include "passregistry.h"

#include "symbolreader.h"
#include "warningcatcher.h"
#include "zipbuilder.h"

#include <tolvane/barcode.h>
#include <tolvane/pass.h>

#include <QtCore/QFile>
#include <QtCore/QSemaphore>
#include <QtCore/QTemporaryDir>
#include <QtCore/QThread>
#include <QtCore/QUrl>
#include <QtCore/QtEndian>
#include <QtTest/QtTest>

#include <functional>
#include <memory>

#ifdef Q_OS_UNIX
#include <sys/stat.h>
#endif

using Tolvane::Barcode;
using Tolvane::Pass;
using TolvaneQml::DeclarativePassLoader;

// Lets QVariant carry the enum, which the data tables need for their format columns. It stands at
// global scope because the macro specialises a template of Qt's own, so it cannot move into the
// namespace below.
Q_DECLARE_METATYPE(Tolvane::Barcode::Format)

namespace {

// The provider answers with one transparent pixel where it has nothing to show. The size is
// compared first, so a null image, whose size is 0 x 0, gives false before any pixel is read.
bool isTransparentPixel(const QImage &image)
{
    return image.size() == QSize(1, 1) && qAlpha(image.pixel(0, 0)) == 0;
}

QByteArray pngOf(const QImage &image)
{
    // The picture is encoded in memory. The format is named in save() because a buffer has no file
    // suffix to tell it.
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "PNG");
    return bytes;
}

// One colour all over lets the tests compare colours exactly: cutting, scaling or blurring such a
// picture must not change it.
QByteArray coloredPng(int width, int height, const QColor &color)
{
    QImage image(width, height, QImage::Format_ARGB32);
    image.fill(color);
    return pngOf(image);
}

// A PNG of 8 bits a pixel, as image optimisers write them: one colour of a palette.
QByteArray palettePng(int width, int height, const QColor &color)
{
    QImage image(width, height, QImage::Format_Indexed8);
    // The table comes before the fill, and fill(0) then writes the index 0, not a colour, so each
    // pixel takes the first entry. No pixel uses the black one.
    image.setColorTable({color.rgba(), qRgb(0, 0, 0)});
    image.fill(0);
    return pngOf(image);
}

// A short write counts as a failure too. The file is closed on return, so a caller can hand the
// name to a loader at once.
bool writeFile(const QString &fileName, const QByteArray &bytes)
{
    QFile file(fileName);
    return file.open(QIODevice::WriteOnly) && file.write(bytes) == bytes.size();
}

// The package read as the QML's PassLoader reads it, without the wallet's options.
std::unique_ptr<DeclarativePassLoader> strictLoader(const QString &fileName)
{
    // Strictness is set before the source, so that it already holds when the package is read.
    // Callers look at pass() as soon as this returns, without running an event loop, so they
    // depend on setSource() having read the package by then.
    auto loader = std::make_unique<DeclarativePassLoader>();
    loader->setStrict(true);
    loader->setSource(QUrl::fromLocalFile(fileName));
    return loader;
}

// What a thread of its own, as Qt Quick's loader thread is one, gets.
QImage inOtherThread(const std::function<QImage()> &request)
{
    // The thread writes this local through a reference. It may be read only after wait() has
    // returned true, which both ends the thread and makes its write visible here.
    QImage image;
    std::unique_ptr<QThread> thread(QThread::create([&] { image = request(); }));
    thread->start();
    // After a minute the process is aborted rather than the test failed: returning would destroy
    // the image and the request while the thread still uses them.
    if (!thread->wait(60000))
        qFatal("the other thread does not end");
    return image;
}

// Fills the picture with first, then paints the rectangle second in other. QRect's bottom() and
// right() are the last row and column inside it, hence the <= in the loops: QRect(0, 1024, 1,
// 1024) paints rows 1024 to 2047.
QImage twoColours(const QSize &size, const QRect &second, const QColor &first, const QColor &other)
{
    QImage image(size, QImage::Format_ARGB32);
    image.fill(first);
    for (int y = second.top(); y <= second.bottom(); ++y) {
        for (int x = second.left(); x <= second.right(); ++x)
            image.setPixelColor(x, y, other);
    }
    return image;
}

// A pixel's colour depends on its position alone, not on the picture's size: (10, 20) is always
// 70, 220, 200. So pattern(38, 23) without its last column equals pattern(37, 23), which the tests
// of coverImage() rely on. All pixels are opaque, so premultiplying loses nothing.
QImage pattern(int width, int height)
{
    QImage image(width, height, QImage::Format_ARGB32);
    for (int y = 0; y < height; ++y) {
        for (int x = 0; x < width; ++x)
            image.setPixel(x, y, qRgba(x * 7 % 256, y * 11 % 256, (x * y) % 256, 255));
    }
    return image;
}

#ifdef Q_OS_UNIX
// Tells how much of the disk a file takes, which for a file with a hole is far less than its size.
// Blocks are counted as 512 bytes here, whatever the file system's own block size; -1 means that
// stat failed.
qint64 allocatedBytes(const QString &fileName)
{
    struct stat info;
    return ::stat(QFile::encodeName(fileName).constData(), &info) == 0 ? qint64(info.st_blocks) * 512 : -1;
}
#endif

/**
 * Writes package with hole bytes of nothing between its entries and its central
 * directory, as a hole in the file: no reader that uses the directory notices them. False
 * where the file system would have to write the hole out.
 */
bool writeWithHole(const QString &fileName, const QByteArray &package, qint64 hole)
{
#ifdef Q_OS_UNIX
    // A small hole first: a file system without holes would write gigabytes of zeros.
    const QString probe = fileName + QStringLiteral(".probe");
    {
        // resize() lengthens the file to 64 MiB without writing a byte. The braces close the file
        // before it is measured and removed.
        QFile file(probe);
        if (!file.open(QIODevice::WriteOnly) || !file.resize(64 * 1024 * 1024))
            return false;
    }
    const qint64 probed = allocatedBytes(probe);
    QFile::remove(probe);
    // Either stat failed, or more than 1 MiB of the 64 was really allocated, which means that the
    // file system fills holes with zeros.
    if (probed < 0 || probed > 1024 * 1024)
        return false;

    // A ZIP archive ends with a record of 22 bytes when it has no comment. At byte 16 of that
    // record stands the offset of the central directory, 32 bits in little-endian order.
    const qsizetype end = package.size() - 22; // the end record, without a comment
    const quint32 directory = qFromLittleEndian<quint32>(package.constData() + end + 16);
    // The tail is the central directory with the end record after it; these are what moves behind
    // the hole.
    QByteArray tail = package.mid(directory);
    // Within the tail the end record starts at end - directory. Only the directory's own offset
    // grows by the hole: the entries stay at the front of the file, so the offsets the directory
    // holds for them remain right. The sum must fit in 32 bits, as 3584 MiB plus a few hundred
    // bytes does.
    qToLittleEndian(quint32(directory + hole), tail.data() + (end - directory) + 16);
    QFile file(fileName);
    // The entries are written, the file is lengthened over the hole, and the tail goes after it.
    // Seeking past the hole instead of writing through it is what keeps it unallocated. The last
    // condition checks that the real file came out as sparse as the probe.
    return file.open(QIODevice::WriteOnly) && file.write(package.left(directory)) == directory
        && file.resize(directory + hole) && file.seek(directory + hole) && file.write(tail) == tail.size()
        && allocatedBytes(fileName) < 1024 * 1024;
#else
    // Without st_blocks there is no telling whether a hole was written out, so the answer is false
    // and the calling test is skipped.
    Q_UNUSED(fileName)
    Q_UNUSED(package)
    Q_UNUSED(hole)
    return false;
#endif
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

// Qt Test runs the private slots in the order of their declaration, with initTestCase() before
// them, cleanup() after each row, and cleanupTestCase() last. The loaders made at the start keep
// their passes registered for the whole run. Each test that needs an ImageProvider makes its own,
// and still finds the passes by id, because the registry does not belong to a provider.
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
    void passProviderCardBackground_data();
    void passProviderCardBackground();
    void providerInAnotherThread();
    void otherThreadReadsTheFileOnce();
    void otherThreadRefusesAChangedFile_data();
    void otherThreadRefusesAChangedFile();
    void otherThreadReadsAResource();
    void otherThreadReadsAPackageLargerThanMemoryHolds();
    void copyOutlivesItsRemoval();
    void providerForgetsRemovedPasses();
    void coverKeepsTheMiddle_data();
    void coverKeepsTheMiddle();
    void coverCopiesOrRefuses_data();
    void coverCopiesOrRefuses();
    void blurSpreadsAndKeepsUniform();

    void cleanupTestCase();

private:
    // Takes its argument by value, as it edits that copy and returns it.
    QString withIds(QString id) const;

    // Declared before the loaders, so it is destroyed after them: the folder is deleted only once
    // they have let go of their files.
    QTemporaryDir m_dir;
    // The pass with artwork in various densities, which the tests of plain images and of card
    // backgrounds use.
    std::unique_ptr<DeclarativePassLoader> m_pass;
    // The pass of barcodesJson, whose barcodes are asked for by index.
    std::unique_ptr<DeclarativePassLoader> m_barcodes;
    std::unique_ptr<DeclarativePassLoader> m_large;
    // The pass whose images have a palette and exist only @3x.
    std::unique_ptr<DeclarativePassLoader> m_palette;
    QString m_passId;
    QString m_barcodesId;
    // Collects the messages written during the run. A test that expects some must compare and
    // clear them itself before it ends, since cleanup() accepts none.
    std::unique_ptr<WarningCatcher> m_catcher;
};

void TestQuickImages::initTestCase()
{
    // The catcher comes first, so that messages from loading the packages below are caught too.
    m_catcher = std::make_unique<WarningCatcher>();
    QVERIFY(m_dir.isValid());
    const QByteArray json = R"({"formatVersion": 1, "serialNumber": "S", "generic": {}})";
    const QString passFile = m_dir.filePath(QStringLiteral("pass.pkpass"));
    // The gaps are deliberate: the logo exists in two densities, the strip only @2x, the thumbnail
    // only at 1x, the icon does not decode, and there is no footer. Rows of passProvider_data()
    // depend on these sizes and on what is absent.
    QVERIFY(writeFile(passFile,
                      passPackage(json,
                                  {
                                      {QStringLiteral("logo.png"), pngBytes(20, 10)},
                                      {QStringLiteral("logo@2x.png"), pngBytes(40, 20)},
                                      {QStringLiteral("strip@2x.png"), pngBytes(60, 20)},
                                      {QStringLiteral("thumbnail.png"), pngBytes(30, 30)},
                                      {QStringLiteral("icon.png"), QByteArray("not a picture")},
                                      {QStringLiteral("background.png"), coloredPng(40, 60, QColor(200, 40, 40))},
                                  })));
    const QString barcodesFile = m_dir.filePath(QStringLiteral("barcodes.pkpass"));
    QVERIFY(writeFile(barcodesFile, passPackage(barcodesJson)));
    // Images at the provider's bounds: a logo of 2048 x 1024 pixels is 8 Mi pixels at
    // ratio 2, and a background one pixel wide covers the largest card only enlarged 2048
    // times.
    const QString largeFile = m_dir.filePath(QStringLiteral("large.pkpass"));
    QVERIFY(writeFile(largeFile,
                      passPackage(json,
                                  {
                                      {QStringLiteral("logo.png"), pngBytes(2048, 1024)},
                                      {QStringLiteral("background.png"), coloredPng(1, 2048, QColor(200, 40, 40))},
                                  })));
    // Images with a palette, only @3x: any other ratio scales them.
    const QString paletteFile = m_dir.filePath(QStringLiteral("palette.pkpass"));
    // At 3 pixels a point the logo measures 20 x 10 points and the background 40 x 60, the same as
    // in the first package, so the expected sizes follow the same sums.
    QVERIFY(writeFile(paletteFile,
                      passPackage(json,
                                  {
                                      {QStringLiteral("logo@3x.png"), palettePng(60, 30, Qt::darkCyan)},
                                      {QStringLiteral("background@3x.png"), palettePng(120, 180, QColor(200, 40, 40))},
                                  })));
    m_pass = strictLoader(passFile);
    m_barcodes = strictLoader(barcodesFile);
    m_large = strictLoader(largeFile);
    m_palette = strictLoader(paletteFile);
    // The tests use these loaders without looking at pass() again, so a package that does not load
    // has to stop the run here.
    QVERIFY(m_pass->pass());
    QVERIFY(m_barcodes->pass());
    QVERIFY(m_large->pass());
    QVERIFY(m_palette->pass());
    // cleanup() does not run after initTestCase(), so the messages are compared here; otherwise
    // the first test would be blamed for them. Even the icon that is no picture must not cause a
    // message while loading.
    QCOMPARE(m_catcher->messages(), QStringList());
    m_passId = m_pass->passId();
    m_barcodesId = m_barcodes->passId();
    // With equal ids a barcode row could be answered from the artwork pass and the other way
    // round.
    QVERIFY(m_passId != m_barcodesId);
}

void TestQuickImages::cleanupTestCase()
{
    m_pass.reset();
    m_barcodes.reset();
    m_large.reset();
}

// ID stands for the pass, LARGE for the one with images at the bounds.
QString TestQuickImages::withIds(QString id) const
{
    // Only a placeholder at the very start is replaced, and the numbers are the lengths of the
    // words: 7, 5 and 2 letters.
    if (id.startsWith(QLatin1String("PALETTE")))
        return id.replace(0, 7, m_palette->passId());
    if (id.startsWith(QLatin1String("LARGE")))
        return id.replace(0, 5, m_large->passId());
    if (id.startsWith(QLatin1String("ID")))
        return id.replace(0, 2, m_passId);
    // An id without a placeholder passes unchanged, such as p0/logo@1 for the unknown pass, or the
    // empty id.
    return id;
}

void TestQuickImages::cleanup()
{
    // Nothing here writes a message unless a row says so.
    const QStringList messages = m_catcher->messages();
    // Cleared before the comparison, because QCOMPARE returns from the function when it fails.
    // Otherwise the messages of one failed row would make the rows after it fail as well.
    m_catcher->clear();
    QCOMPARE(messages, QStringList());
}

void TestQuickImages::bytesInDeclaredEncoding_data()
{
    QTest::addColumn<QString>("message");
    QTest::addColumn<QString>("encoding");
    QTest::addColumn<QByteArray>("bytes");

    const QString grusse = QStringLiteral("Gr\u00fc\u00dfe");
    const QString euro = QStringLiteral("5 \u20ac");
    // The literal is split before the last letter because a hex escape takes as many hex digits as
    // follow it: written in one piece, \xdf and the e would be read as a single number.
    QTest::newRow("ISO-8859-1, as most passes declare") << grusse << "iso-8859-1"
                                                        << QByteArray("Gr\xfc\xdf"
                                                                      "e");
    QTest::newRow("encoding name in capitals") << grusse << "ISO-8859-1"
                                               << QByteArray("Gr\xfc\xdf"
                                                             "e");
    QTest::newRow("UTF-8") << grusse << "utf-8" << grusse.toUtf8();
    QTest::newRow("Windows code page with the euro sign") << euro << "windows-1252" << QByteArray("5 \x80");
    // The length is given because the first byte is zero: without it the constructor would stop
    // there and make an empty array. Each character takes two bytes, the high one first.
    QTest::newRow("UTF-16 without a byte order mark")
        << QStringLiteral("A\u00e9") << "UTF-16BE" << QByteArray("\x00\x41\x00\xe9", 4);
    QTest::newRow("name with spaces around it") << grusse << " utf-8 " << grusse.toUtf8();
    // Without a name, or with one that is not known, as in the next row, the bytes are those of
    // ISO-8859-1 as long as the text fits in it.
    QTest::newRow("no encoding named") << grusse << ""
                                       << QByteArray("Gr\xfc\xdf"
                                                     "e");
    QTest::newRow("unknown encoding name") << grusse << "klingon"
                                           << QByteArray("Gr\xfc\xdf"
                                                         "e");
    // ISO-8859-1 has no euro sign, so the whole text is written as UTF-8 instead, 35 20 e2 82 ac.
    // The same happens when the pass names ISO-8859-1 itself, as in the next row; the sign is not
    // replaced by a question mark.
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
    // Hex digits on both sides make a failure readable, since many of these bytes cannot be
    // printed.
    QCOMPARE(TolvaneQml::barcodeBytes(message, encoding).toHex(' '), bytes.toHex(' '));
}

void TestQuickImages::symbolReadsBack_data()
{
    QTest::addColumn<Barcode::Format>("format");
    QTest::addColumn<QByteArray>("bytes");
    // In modules, which are single pixels in what barcodeSymbol() returns: 4 for QR, 2 for PDF417
    // and Aztec, 10 for Code 128.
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
    // All 256 values in order, zero included, so a writer that took the data for a C string would
    // lose everything.
    QTest::newRow("PDF417, every byte value") << Barcode::PDF417 << [] {
        QByteArray all;
        for (int i = 0; i < 256; ++i)
            all.append(char(i));
        return all;
    }() << 2 << true;
    QTest::newRow("Aztec, ISO-8859-1 text") << Barcode::Aztec << QByteArray("Caf\xe9 \xfc") << 2 << false;
    // Code 128 can pack digits in pairs; these are 11, so one is left over and has to be encoded
    // on its own.
    QTest::newRow("Code 128, digits") << Barcode::Code128 << QByteArray("23403552810") << 10 << false;
    QTest::newRow("Code 128, letters and signs") << Barcode::Code128 << QByteArray("TLV-204/14a") << 10 << false;
}

void TestQuickImages::symbolReadsBack()
{
    QFETCH(Barcode::Format, format);
    QFETCH(QByteArray, bytes);
    QFETCH(int, quietZone);
    QFETCH(bool, longByteRun);

    const QImage symbol = TolvaneQml::barcodeSymbol(format, bytes);
    // Only a missing symbol is excused, and only where long is shorter than 8 bytes. A symbol that
    // is drawn there still has to read back correctly below.
    if (symbol.isNull() && longByteRun && sizeof(long) < 8)
        QSKIP("zxing-cpp writes this wrongly here, and the viewer refuses to show the wrong symbol");
    QVERIFY(!symbol.isNull());
    const bool linear = format == Barcode::Code128;
    // A linear symbol comes as a single row of modules, to be stretched later by fitSymbol(); the
    // others must have more than one row.
    QCOMPARE(symbol.height() == 1, linear);
    // The quiet zone is white on every side that has one.
    for (int y = 0; y < symbol.height(); ++y) {
        for (int x = 0; x < symbol.width(); ++x) {
            // A linear symbol has a quiet zone only at its left and right ends. For a QR code 29
            // pixels wide the border is columns 0 to 3 and 25 to 28, and the same rows.
            const bool border = x < quietZone || x >= symbol.width() - quietZone
                || (!linear && (y < quietZone || y >= symbol.height() - quietZone));
            if (border)
                QVERIFY2(qGray(symbol.pixel(x, y)) == 255, qPrintable(QStringLiteral("dark at %1,%2").arg(x).arg(y)));
        }
    }

    // The reader gets three pixels a module, and for a linear symbol, which is one pixel tall
    // until now, bars 60 pixels high.
    const QImage fitted = TolvaneQml::fitSymbol(symbol, QSize(symbol.width() * 3, linear ? 60 : symbol.height() * 3));
    const Decoded decoded = decode(fitted);
    QVERIFY(decoded.valid);
    // The reader tries all its formats, so the one it found has to be compared as well as the
    // bytes.
    QCOMPARE(decoded.format, format);
    QCOMPARE(decoded.bytes.toHex(' '), bytes.toHex(' '));
}

void TestQuickImages::symbolRefused_data()
{
    QTest::addColumn<Barcode::Format>("format");
    QTest::addColumn<QByteArray>("bytes");

    QTest::newRow("invalid format") << Barcode::Invalid << QByteArray("123");
    QTest::newRow("no bytes") << Barcode::QR << QByteArray();
    QTest::newRow("Code 128 with a letter outside ASCII") << Barcode::Code128 << QByteArray("Zo\xeb");
    // 81 digits are one more than the 80 characters that the writer accepts.
    QTest::newRow("Code 128 longer than the writer takes") << Barcode::Code128 << QByteArray(81, '7');
    // The largest QR code holds 2953 bytes at its weakest error correction, so 3000 cannot fit at
    // any setting.
    QTest::newRow("more than a QR code holds") << Barcode::QR << QByteArray(3000, 'x');
    QTest::newRow("more than any symbol holds") << Barcode::PDF417 << QByteArray(5000, 'x');
}

void TestQuickImages::symbolRefused()
{
    QFETCH(Barcode::Format, format);
    QFETCH(QByteArray, bytes);
    // A refusal is a null image and nothing more: since cleanup() accepts no messages,
    // barcodeSymbol() must not write a warning either. The provider turns this null image into its
    // transparent pixel.
    QVERIFY(TolvaneQml::barcodeSymbol(format, bytes).isNull());
}

void TestQuickImages::fitKeepsModulesWhole_data()
{
    QTest::addColumn<Barcode::Format>("format");
    QTest::addColumn<QSize>("box");
    QTest::addColumn<int>("scale");
    QTest::addColumn<int>("height"); // of a linear symbol

    // The scale is the largest whole number that fits in both directions: 29 modules at 3 pixels
    // are 87, at 4 they would be 116, more than 100. The height column is not used for square
    // symbols.
    QTest::newRow("square symbol, three pixels a module") << Barcode::QR << QSize(100, 100) << 3 << 0;
    // The shorter side decides: 60 / 29 gives 2, although the width would allow 13.
    QTest::newRow("square symbol in a wide box") << Barcode::QR << QSize(400, 60) << 2 << 0;
    // The scale never drops below 1, as modules would be lost. The result is then larger than its
    // box, here 29 x 29 in 20 x 20.
    QTest::newRow("square symbol larger than its box") << Barcode::QR << QSize(20, 20) << 1 << 0;
    // Only the width sets the scale of a linear symbol, 300 / 121 giving 2; its height is simply
    // that of the box.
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
    // The expected scales are worked out from these sizes, so they are pinned first. The QR code
    // has 21 modules and a quiet zone of 4 on each side, 29 in all; the Code 128 has 101 and 10 on
    // each side, 121 in all.
    QCOMPARE(symbol.size(), format == Barcode::QR ? QSize(29, 29) : QSize(121, 1));
    const QImage fitted = TolvaneQml::fitSymbol(symbol, box);
    const bool linear = symbol.height() == 1;
    QCOMPARE(fitted.size(), QSize(symbol.width() * scale, linear ? height : symbol.height() * scale));
    for (int y = 0; y < fitted.height(); ++y) {
        for (int x = 0; x < fitted.width(); ++x) {
            // Integer division leads from a pixel back to its module: at scale 3 the pixels 0 to 2
            // belong to module 0 and 3 to 5 to module 1. All rows of a linear symbol come from its
            // single one.
            const int moduleY = linear ? 0 : y / scale;
            if (qGray(fitted.pixel(x, y)) != qGray(symbol.pixel(x / scale, moduleY)))
                QFAIL(qPrintable(QStringLiteral("pixel %1,%2 is not its module's colour").arg(x).arg(y)));
        }
    }
    // A refused symbol can be passed straight on: it stays null and does not become an empty
    // picture of the box's size.
    QVERIFY(TolvaneQml::fitSymbol(QImage(), box).isNull());
}

void TestQuickImages::barcodeProvider_data()
{
    QTest::addColumn<QString>("id"); // ID stands for the registered pass
    QTest::addColumn<Barcode::Format>("format");
    QTest::addColumn<QByteArray>("bytes"); // empty: no symbol, one transparent pixel
    QTest::addColumn<QSize>("box");

    // The same text as the message of barcode 0. An id names a barcode by its index only, so the
    // slashes, percent signs and question marks of a message never have to survive a URL.
    const QString awkward = QStringLiteral("a/b%41c?d#e&f=g+h i\u00e9");
    QTest::newRow("message with URL delimiters, in ISO-8859-1")
        << "ID/barcode/0/200x200" << Barcode::QR << awkward.toLatin1() << QSize(200, 200);
    QTest::newRow("UTF-8 message") << "ID/barcode/1/120x120" << Barcode::Aztec << QStringLiteral("\u20ac 5").toUtf8()
                                   << QSize(120, 120);
    QTest::newRow("slashes in the message")
        << "ID/barcode/2/300x90" << Barcode::PDF417 << QByteArray("a/b/c") << QSize(300, 90);
    QTest::newRow("linear symbol") << "ID/barcode/3/300x64" << Barcode::Code128 << QByteArray("23403552810")
                                   << QSize(300, 64);
    // In UTF-8 the last letter of this message is two bytes outside ASCII, which the Code 128
    // symbol refuses. As for the other rows without bytes, the format and the box are then not
    // compared.
    QTest::newRow("symbol that cannot be drawn")
        << "ID/barcode/4/300x64" << Barcode::Code128 << QByteArray() << QSize();
    // Index 5 is the last one there is. Its message, a single letter, is no EAN-13 number.
    QTest::newRow("invalid format") << "ID/barcode/5/100x100" << Barcode::Invalid << QByteArray() << QSize();
    QTest::newRow("index past the last barcode")
        << "ID/barcode/6/100x100" << Barcode::Invalid << QByteArray() << QSize();
    QTest::newRow("negative index") << "ID/barcode/-1/100x100" << Barcode::Invalid << QByteArray() << QSize();
    QTest::newRow("index that is no number")
        << "ID/barcode/first/100x100" << Barcode::Invalid << QByteArray() << QSize();
    QTest::newRow("size without a height") << "ID/barcode/0/100" << Barcode::Invalid << QByteArray() << QSize();
    QTest::newRow("size of zero") << "ID/barcode/0/0x0" << Barcode::Invalid << QByteArray() << QSize();
    QTest::newRow("size beyond any screen") << "ID/barcode/0/9000x9000" << Barcode::Invalid << QByteArray() << QSize();
    // 2048 x 4096 are exactly 8388608 pixels, so the limit itself is still allowed.
    QTest::newRow("box of 8 Mi pixels, the most there is")
        << "ID/barcode/0/2048x4096" << Barcode::QR << awkward.toLatin1() << QSize(2048, 4096);
    QTest::newRow("box of more pixels than that")
        << "ID/barcode/0/4096x4096" << Barcode::Invalid << QByteArray() << QSize();
    // Only 819300 pixels, far below the limit on their number: here the limit of 8192 on one side
    // has to refuse the box by itself.
    QTest::newRow("box one pixel wider than the widest")
        << "ID/barcode/0/8193x100" << Barcode::Invalid << QByteArray() << QSize();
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
    // In the rows that name the registered pass the placeholder is replaced together with its
    // slash; the others go to the provider as they stand.
    const QImage image
        = provider.requestImage(id.replace(QLatin1String("ID/"), m_barcodesId + QLatin1Char('/')), &size, QSize());
    // The reported size must agree with the image for the transparent pixel too.
    QCOMPARE(size, image.size());
    if (bytes.isEmpty()) {
        QVERIFY(isTransparentPixel(image));
        return;
    }
    // Scaling by whole modules may leave part of the box empty, but not half of it when the symbol
    // fits. If n modules fit s times and not s + 1 times, then s * n is more than half the side,
    // which the check further down relies on.
    QVERIFY(image.width() <= box.width());
    QVERIFY(image.height() <= box.height());
    // Large enough to scan: at least half the box in one direction.
    QVERIFY(image.width() * 2 > box.width() || image.height() * 2 > box.height());
    const Decoded decoded = decode(image);
    QVERIFY(decoded.valid);
    QCOMPARE(decoded.format, format);
    QCOMPARE(decoded.bytes.toHex(' '), bytes.toHex(' '));
}

void TestQuickImages::passProvider_data()
{
    QTest::addColumn<QString>("id"); // ID stands for the registered pass
    QTest::addColumn<QSize>("size"); // (1, 1): the transparent pixel of nothing

    // The expected size is that of the image in points times the ratio asked for. A file @2x of 40
    // x 20 pixels is 20 x 10 points, which gives 60 x 30 at ratio 3.
    QTest::newRow("logo at ratio 1") << "ID/logo@1" << QSize(20, 10);
    QTest::newRow("logo at ratio 2") << "ID/logo@2" << QSize(40, 20);
    QTest::newRow("logo at ratio 3, densest file @2x, enlarged") << "ID/logo@3" << QSize(60, 30);
    QTest::newRow("logo without a ratio, at 1") << "ID/logo" << QSize(20, 10);
    // 60 x 20 pixels @2x are 30 x 10 points, so ratio 1 halves the file.
    QTest::newRow("strip at ratio 1, only @2x in the package, reduced") << "ID/strip@1" << QSize(30, 10);
    QTest::newRow("thumbnail at ratio 2, only 1x in the package, enlarged") << "ID/thumbnail@2" << QSize(60, 60);
    QTest::newRow("footer the package lacks") << "ID/footer@2" << QSize(1, 1);
    QTest::newRow("icon that does not decode") << "ID/icon@1" << QSize(1, 1);
    QTest::newRow("name that is no pass image") << "ID/pass@1" << QSize(1, 1);
    QTest::newRow("ratio 0") << "ID/logo@0" << QSize(1, 1);
    QTest::newRow("ratio above 4") << "ID/logo@5" << QSize(1, 1);
    QTest::newRow("ratio that is no number") << "ID/logo@two" << QSize(1, 1);
    QTest::newRow("empty ratio") << "ID/logo@" << QSize(1, 1);
    QTest::newRow("more parts than a plain image has") << "ID/logo@1/x" << QSize(1, 1);
    // 2048 x 1024 doubled is 4096 x 2048, exactly 8388608 pixels. At ratio 3 it would be 6144 x
    // 3072, more than twice that, and the next row gets nothing, not a smaller picture.
    QTest::newRow("logo enlarged to 8 Mi pixels, the most there is") << "LARGE/logo@2" << QSize(4096, 2048);
    QTest::newRow("logo enlarged past that") << "LARGE/logo@3" << QSize(1, 1);
    // 60 x 30 pixels at 3 a point become 40 x 20 at 2, and 80 x 40 at 4 in the next row. Neither
    // is the file's own size, so both make the provider scale a picture with a palette.
    QTest::newRow("logo with a palette, only @3x, reduced") << "PALETTE/logo@2" << QSize(40, 20);
    QTest::newRow("logo with a palette, only @3x, enlarged") << "PALETTE/logo@4" << QSize(80, 40);
    QTest::newRow("unknown pass") << "p0/logo@1" << QSize(1, 1);
    QTest::newRow("pass id alone") << "ID" << QSize(1, 1);
}

void TestQuickImages::passProvider()
{
    QFETCH(QString, id);
    QFETCH(QSize, size);

    TolvaneQml::ImageProvider provider;
    QSize reported;
    const QImage image = provider.requestImage(withIds(id), &reported, QSize());
    QCOMPARE(image.size(), size);
    QCOMPARE(reported, size);
    if (size == QSize(1, 1)) {
        QVERIFY(isTransparentPixel(image));
    } else {
        // The QML divides by the ratio it asked for; the image must not do it again.
        QCOMPARE(image.devicePixelRatio(), 1.0);
        // The colour is read in the middle, far from the edges that scaling might blend. For the
        // logo with a palette it also shows that the colours are still right after scaling.
        QCOMPARE(image.pixelColor(size.width() / 2, size.height() / 2), QColor(Qt::darkCyan));
    }
}

void TestQuickImages::passProviderCardBackground_data()
{
    QTest::addColumn<QString>("id");
    QTest::addColumn<QSize>("size"); // (1, 1): the transparent pixel of nothing
    QTest::addColumn<bool>("rounded");

    // 40 x 60 points at ratio 2, into a card of 50 x 80 points.
    QTest::newRow("corners of 10 points") << "ID/background@2/card/50x80/10" << QSize(100, 160) << true;
    // The card's size in the id is in points and is multiplied by the ratio: 50 x 80 at 2 gives
    // 100 x 160 pixels. The last part is the corner radius, where 0 leaves the corners opaque.
    QTest::newRow("square corners") << "ID/background@2/card/50x80/0" << QSize(100, 160) << false;
    // 1e308 is still a finite number, so unlike inf further down it is accepted. The radius then
    // has to be held to what the card allows.
    QTest::newRow("corners larger than the card") << "ID/background@1/card/50x80/1e308" << QSize(50, 80) << true;
    QTest::newRow("one pixel wide, covering a card of 8 Mi pixels")
        << "LARGE/background@1/card/2048x4096/8" << QSize(2048, 4096) << true;
    QTest::newRow("background with a palette, only @3x, reduced to cover the card")
        << "PALETTE/background@2/card/50x80/10" << QSize(100, 160) << true;
    // The card is 2048 x 4098 pixels at ratio 2, that is 8392704, just 4096 more than the limit.
    QTest::newRow("a card of more pixels than that") << "LARGE/background@2/card/1024x2049/8" << QSize(1, 1) << false;
    QTest::newRow("card larger than any screen") << "ID/background@4/card/4000x4000/4" << QSize(1, 1) << false;
    QTest::newRow("bad size") << "ID/background@1/card/50/4" << QSize(1, 1) << false;
    QTest::newRow("radius that is no number") << "ID/background@1/card/50x80/round" << QSize(1, 1) << false;
    // QString's conversion to a number accepts nan and inf, so refusing text that does not convert
    // is not enough to keep these two rows out.
    QTest::newRow("radius that is not a number") << "ID/background@1/card/50x80/nan" << QSize(1, 1) << false;
    QTest::newRow("infinite radius") << "ID/background@1/card/50x80/inf" << QSize(1, 1) << false;
    QTest::newRow("negative radius") << "ID/background@1/card/50x80/-1" << QSize(1, 1) << false;
}

void TestQuickImages::passProviderCardBackground()
{
    QFETCH(QString, id);
    QFETCH(QSize, size);
    QFETCH(bool, rounded);

    TolvaneQml::ImageProvider provider;
    QSize reported;
    const QImage card = provider.requestImage(withIds(id), &reported, QSize());
    QCOMPARE(card.size(), size);
    QCOMPARE(reported, size);
    if (size == QSize(1, 1)) {
        QVERIFY(isTransparentPixel(card));
        return;
    }
    const int right = size.width() - 1;
    const int bottom = size.height() - 1;
    // Two opposite corners are enough to tell the cases apart: rounding makes both fully
    // transparent, and without it both are opaque.
    QCOMPARE(qAlpha(card.pixel(0, 0)), rounded ? 0 : 255);
    QCOMPARE(qAlpha(card.pixel(right, bottom)), rounded ? 0 : 255);
    // The image fills the card; blurring a single colour leaves it as it was.
    for (const QPoint &at :
         {QPoint(right / 2, bottom / 2), QPoint(right / 4, bottom / 2), QPoint(right / 2, bottom / 4)}) {
        // Exact equality at three places well inside the card. A gap left by covering, or an edge
        // that the blur let transparency into, would change the alpha or the colour.
        const QColor seen = card.pixelColor(at);
        QCOMPARE(seen.alpha(), 255);
        QCOMPARE(seen.rgb(), QColor(200, 40, 40).rgb());
    }
}

void TestQuickImages::providerInAnotherThread()
{
    // Qt Quick's loader thread reads a copy of the package, never the pass itself.
    TolvaneQml::ImageProvider provider;
    const QString logo = m_passId + QStringLiteral("/logo@2");
    const QString barcode = m_barcodesId + QStringLiteral("/barcode/1/120x120");
    // Both are written in the thread and read here only after wait() has returned.
    QImage logoThere;
    QImage barcodeThere;
    std::unique_ptr<QThread> thread(QThread::create([&] {
        // The size is not wanted here, and requestImage() accepts a null pointer for it.
        logoThere = provider.requestImage(logo, nullptr, QSize());
        barcodeThere = provider.requestImage(barcode, nullptr, QSize());
    }));
    thread->start();
    QVERIFY(thread->wait(60000));
    const QImage logoHere = provider.requestImage(logo, nullptr, QSize());
    QCOMPARE(logoHere.size(), QSize(40, 20));
    QCOMPARE(logoThere, logoHere);
    const QImage barcodeHere = provider.requestImage(barcode, nullptr, QSize());
    // Without this, two transparent pixels would compare equal below and the test would pass with
    // nothing drawn.
    QVERIFY(!isTransparentPixel(barcodeHere));
    QCOMPARE(barcodeThere, barcodeHere);
}

void TestQuickImages::otherThreadReadsTheFileOnce()
{
    // A pass.json that needs the repair: the warning of its reading is written when the
    // pass loads, and once more when another thread first reads the file, never again.
    const QString fileName = m_dir.filePath(QStringLiteral("repaired.pkpass"));
    // The comma before the last brace is what has to be repaired.
    QVERIFY(writeFile(
        fileName,
        passPackage(R"({"formatVersion": 1, "generic": {},})", {{QStringLiteral("logo.png"), pngBytes(20, 10)}})));
    // The 36 depends on the pass.json above, which is 36 characters long, and the quoted words are
    // Qt's. Changing the JSON changes what has to be expected here.
    const QString warning = QStringLiteral("tolvane: Error parsing pass.json: \"object is missing after a comma\" 36");
    // Not made with strictLoader(), as the faulty JSON has to be repaired here and not refused.
    DeclarativePassLoader loader;
    loader.setSource(QUrl::fromLocalFile(fileName));
    QVERIFY(loader.pass());
    QCOMPARE(m_catcher->messages(), QStringList{warning});
    // The load's own warning is dropped, so that the comparison after the loop counts only what
    // the other threads caused.
    m_catcher->clear();

    TolvaneQml::ImageProvider provider;
    const QString logo = loader.passId() + QStringLiteral("/logo@1");
    // Each request runs in a new thread. A copy of the package kept for one thread only would be
    // read three times and write the warning three times.
    for (int request = 0; request < 3; ++request) {
        const QImage image = inOtherThread([&] { return provider.requestImage(logo, nullptr, QSize()); });
        QCOMPARE(image.size(), QSize(20, 10));
    }
    QCOMPARE(m_catcher->messages(), QStringList{warning});
    // The expected warning is cleared, because cleanup() accepts none.
    m_catcher->clear();
}

void TestQuickImages::otherThreadRefusesAChangedFile_data()
{
    QTest::addColumn<QString>("change");
    // What the pass's own thread reads from the file it keeps open: the same one, unless
    // it was written over.
    QTest::addColumn<bool>("ownStillShows");

    // The file stays open in the pass's own thread, so its contents remain readable there after
    // the name is gone.
    QTest::newRow("removed") << "remove" << true;
    QTest::newRow("another package renamed into its place") << "rename" << true;
    QTest::newRow("written over with another package of the same size, later") << "rewrite" << false;
}

void TestQuickImages::otherThreadRefusesAChangedFile()
{
    QFETCH(QString, change);
    QFETCH(bool, ownStillShows);

    // A later file must not lend its images to the pass that was read: another thread then
    // gets nothing, while the pass's own thread still shows the pass's.
    const QString fileName = m_dir.filePath(QStringLiteral("changing.pkpass"));
    // The padding is stored without compression, so each byte of it makes the package exactly one
    // byte longer. That is how two packages with different logos can be brought to the same size.
    const auto padded = [](const QByteArray &logo, int padding) {
        ZipBuilder zip;
        zip.addFile(QStringLiteral("pass.json"), R"({"formatVersion": 1, "generic": {}})");
        zip.addFile(QStringLiteral("logo.png"), logo);
        zip.addFile(QStringLiteral("pad"), QByteArray(padding, 'x'), ZipBuilder::Stored);
        return zip.build();
    };
    const QByteArray first = padded(pngBytes(20, 10), 200);
    QVERIFY(writeFile(fileName, first));
    const std::unique_ptr<DeclarativePassLoader> loader = strictLoader(fileName);
    QVERIFY(loader->pass());
    const QDateTime modified = QFileInfo(fileName).lastModified();

    if (change == QLatin1String("remove")) {
        QVERIFY(QFile::remove(fileName));
    } else if (change == QLatin1String("rename")) {
        const QString other = m_dir.filePath(QStringLiteral("other.pkpass"));
        // This logo is 10 x 20 and the first one 20 x 10, so a picture lent by the wrong file
        // could not be taken for the right one.
        QVERIFY(writeFile(other, padded(pngBytes(10, 20), 100)));
        // QFile::rename() does not replace a file that exists, so the old one has to go first.
        QVERIFY(QFile::remove(fileName));
        QVERIFY(QFile::rename(other, fileName));
    } else {
        // The same size: only the time tells the files apart.
        const QByteArray second = padded(pngBytes(10, 20), 200 + first.size() - padded(pngBytes(10, 20), 200).size());
        // The padding of the second package is corrected by the difference between the two: if it
        // came out 3 bytes shorter with 200 bytes of padding, it gets 203.
        QCOMPARE(second.size(), first.size());
        QFile file(fileName);
        // ReadWrite does not empty the file or make a new one: the bytes are replaced in the very
        // file that the loader has open. That is why the pass's own thread is not expected to show
        // the old logo in this row.
        QVERIFY(file.open(QIODevice::ReadWrite));
        QCOMPARE(file.write(second), qint64(second.size()));
        // The bytes must reach the file before its time is set; written afterwards, they would set
        // the time anew.
        QVERIFY(file.flush());
        // The time is set by hand because the test may run so fast that the file system notes the
        // same time for both writes. Two seconds show even where times are kept coarsely.
        QVERIFY(file.setFileTime(modified.addSecs(2), QFileDevice::FileModificationTime));
    }

    TolvaneQml::ImageProvider provider;
    const QString logo = loader->passId() + QStringLiteral("/logo@1");
    // This is the first request for this pass from another thread, so no copy read before the
    // change can answer it.
    QVERIFY(isTransparentPixel(inOtherThread([&] { return provider.requestImage(logo, nullptr, QSize()); })));
    if (ownStillShows)
        QCOMPARE(provider.requestImage(logo, nullptr, QSize()).size(), QSize(20, 10));
}

void TestQuickImages::otherThreadReadsAResource()
{
    // A package among an application's resources, read again from there.
    DeclarativePassLoader loader;
    loader.setSource(QUrl(QStringLiteral("qrc:/fixtures/sample.pkpass")));
    QVERIFY(loader.pass());
    if (!loader.pass()->hasLogo())
        QSKIP("the sample pass was made without its images (cross-built without an emulator)");
    TolvaneQml::ImageProvider provider;
    const QString logo = loader.passId() + QStringLiteral("/logo@2");
    const QImage here = provider.requestImage(logo, nullptr, QSize());
    // Makes sure that there is a picture to compare, as two transparent pixels would be equal too.
    QVERIFY(!isTransparentPixel(here));
    QCOMPARE(inOtherThread([&] { return provider.requestImage(logo, nullptr, QSize()); }), here);
}

void TestQuickImages::otherThreadReadsAPackageLargerThanMemoryHolds()
{
    // 3.5 GiB, all but a few hundred bytes of it a hole in the file: more than a byte array
    // of Qt 5 holds, and more than any copy of the package for another thread should take.
    const QString fileName = m_dir.filePath(QStringLiteral("huge.pkpass"));
    const QByteArray package
        = passPackage(R"({"formatVersion": 1, "generic": {}})", {{QStringLiteral("logo.png"), pngBytes(20, 10)}});
    // 3584 MiB are 3758096384 bytes: more than the 2147483647 a signed 32-bit size can count, yet
    // still within the unsigned 32-bit offsets of a ZIP archive.
    if (!writeWithHole(fileName, package, qint64(3584) * 1024 * 1024))
        QSKIP(qPrintable(
            QStringLiteral("the file system of %1 cannot hold a file of 3.5 GiB with a hole in it").arg(m_dir.path())));
    const std::unique_ptr<DeclarativePassLoader> loader = strictLoader(fileName);
    QVERIFY(loader->pass());
    // Confirms that the loader was given the full length, hole included. The sum is done in 64
    // bits because it does not fit in a 32-bit int.
    QCOMPARE(QFileInfo(fileName).size(), package.size() + qint64(3584) * 1024 * 1024);

    TolvaneQml::ImageProvider provider;
    const QString logo = loader->passId() + QStringLiteral("/logo@1");
    const QImage there = inOtherThread([&] { return provider.requestImage(logo, nullptr, QSize()); });
    QCOMPARE(there.size(), QSize(20, 10));
    QCOMPARE(there, provider.requestImage(logo, nullptr, QSize()));
    QVERIFY(QFile::remove(fileName));
}

void TestQuickImages::copyOutlivesItsRemoval()
{
    // A handle in another thread keeps the copy it reads while the pass goes in its own.
    const QString fileName = m_dir.filePath(QStringLiteral("removed.pkpass"));
    QVERIFY(writeFile(
        fileName,
        passPackage(R"({"formatVersion": 1, "generic": {}})", {{QStringLiteral("logo.png"), pngBytes(8, 4)}})));
    // Not const, since the loader is destroyed in the middle of the test.
    auto loader = strictLoader(fileName);
    const QString id = loader->passId();
    // Two semaphores fix the order: the thread takes its handle and releases holding, this thread
    // destroys the loader and releases removed, and only then does the other thread read the logo.
    QSemaphore holding;
    QSemaphore removed;
    QImage logo;
    std::unique_ptr<QThread> thread(QThread::create([&] {
        const TolvaneQml::PassRegistry::Handle handle(id);
        holding.release();
        removed.acquire();
        // A handle without a pass gives a null image, so a failure shows up in the comparison of
        // sizes and not as a crash in the thread.
        logo = handle.pass() ? handle.pass()->logo() : QImage();
    }));
    thread->start();
    holding.acquire();
    // Destroying the loader takes its pass out of the registry, while the thread is known to hold
    // its handle.
    loader.reset();
    removed.release();
    QVERIFY(thread->wait(60000));
    QCOMPARE(logo.size(), QSize(8, 4));

    TolvaneQml::ImageProvider provider;
    // The copy lives on for the old handle only. A new request with the same id finds nothing,
    // even though the file is still there.
    QVERIFY(isTransparentPixel(
        inOtherThread([&] { return provider.requestImage(id + QStringLiteral("/logo@1"), nullptr, QSize()); })));
}

void TestQuickImages::providerForgetsRemovedPasses()
{
    const QString fileName = m_dir.filePath(QStringLiteral("forgotten.pkpass"));
    QVERIFY(writeFile(
        fileName,
        passPackage(R"({"formatVersion": 1, "generic": {}})", {{QStringLiteral("logo.png"), pngBytes(8, 4)}})));
    // The registry gets the file and the options together with the pass, the same ones the pass is
    // read with below, so that a copy read for another thread would match it.
    const TolvaneQml::PassRegistry::Source source
        = TolvaneQml::PassRegistry::Source::of(fileName, Tolvane::PassLoader::NoOptions);
    std::unique_ptr<Pass> pass(Pass::fromFile(fileName));
    QVERIFY(pass);
    // Registered directly, without a loader, to test add() and remove() alone. The test keeps
    // ownership: remove() does not delete the pass, which is added once more below.
    const QString id = TolvaneQml::PassRegistry::add(pass.get(), source);
    TolvaneQml::ImageProvider provider;
    QCOMPARE(provider.requestImage(id + QStringLiteral("/logo@1"), nullptr, QSize()).size(), QSize(8, 4));
    TolvaneQml::PassRegistry::remove(id);
    QVERIFY(isTransparentPixel(provider.requestImage(id + QStringLiteral("/logo@1"), nullptr, QSize())));
    // Ids are never handed out twice: a new pass does not show the old one's pictures.
    const QString next = TolvaneQml::PassRegistry::add(pass.get(), source);
    QVERIFY(next != id);
    // Taken out before the pass is destroyed at the end of the function, since the registry was
    // given only a plain pointer.
    TolvaneQml::PassRegistry::remove(next);
}

void TestQuickImages::coverKeepsTheMiddle_data()
{
    QTest::addColumn<QImage>("image");
    QTest::addColumn<QSize>("target");
    QTest::addColumn<QColor>("topLeft");
    QTest::addColumn<QColor>("bottomRight");

    const QColor red(200, 40, 40);
    const QColor blue(30, 60, 220);
    const QColor green(20, 160, 60);
    // Enlarged 640 times: the target shows 1.3 of its 2048 rows, the middle two.
    QTest::newRow("one pixel wide, enlarged")
        << twoColours(QSize(1, 2048), QRect(0, 1024, 1, 1024), red, blue) << QSize(640, 840) << red << blue;
    // Enlarged 2048 times, the target shows 4096 / 2048 = 2 rows, 1023 and 1024, which lie on
    // either side of the change of colour.
    QTest::newRow("one pixel wide, covering the largest target")
        << twoColours(QSize(1, 2048), QRect(0, 1024, 1, 1024), red, blue) << QSize(2048, 4096) << red << blue;
    QTest::newRow("one pixel tall, enlarged")
        << twoColours(QSize(2048, 1), QRect(1024, 0, 1024, 1), red, blue) << QSize(840, 640) << red << blue;
    // Reduced by half: the target shows the middle 100 x 100 pixels.
    QTest::newRow("wide, reduced, its sides cut")
        << twoColours(QSize(400, 100), QRect(100, 0, 200, 100), green, blue) << QSize(50, 50) << blue << blue;
    // Halved, the picture is 50 x 200, and the target shows source rows 150 to 249. The blue ones
    // are 100 to 299, so the green ends stay well out of reach of any smoothing.
    QTest::newRow("tall, reduced, its ends cut")
        << twoColours(QSize(100, 400), QRect(0, 100, 100, 200), green, blue) << QSize(50, 50) << blue << blue;
    // Enlarged 10 times, the picture is 400 x 100, and the target shows source columns 15 to 24,
    // within the blue 10 to 29.
    QTest::newRow("wide, enlarged, its sides cut")
        << twoColours(QSize(40, 10), QRect(10, 0, 20, 10), green, blue) << QSize(100, 100) << blue << blue;
}

void TestQuickImages::coverKeepsTheMiddle()
{
    QFETCH(QImage, image);
    QFETCH(QSize, target);
    QFETCH(QColor, topLeft);
    QFETCH(QColor, bottomRight);

    const QImage covered = TolvaneQml::coverImage(image, target);
    QCOMPARE(covered.size(), target);
    QCOMPARE(covered.format(), QImage::Format_ARGB32_Premultiplied);
    // The corners must have the exact colours, so the change of colour may be blended near the
    // middle but must not reach this far.
    QCOMPARE(covered.pixelColor(0, 0), topLeft);
    QCOMPARE(covered.pixelColor(target.width() - 1, target.height() - 1), bottomRight);
    // For the other two corners and the centre only opacity is checked: in the enlarged rows red
    // and blue meet there or nearby, and scaling may mix them.
    for (const QPoint &at : {QPoint(0, target.height() - 1), QPoint(target.width() - 1, 0),
                             QPoint(target.width() / 2, target.height() / 2)})
        QCOMPARE(covered.pixelColor(at).alpha(), 255);
}

void TestQuickImages::coverCopiesOrRefuses_data()
{
    QTest::addColumn<QImage>("image");
    QTest::addColumn<QSize>("target");
    QTest::addColumn<QImage>("covered"); // null: refused

    const QImage patterned = pattern(37, 23);
    const QImage premultiplied = patterned.convertToFormat(QImage::Format_ARGB32_Premultiplied);
    QTest::newRow("at the target's size, as it is") << patterned << QSize(37, 23) << premultiplied;
    // A single surplus row is cut at the end, not at the start: half of 1 rounds down to 0 rows
    // cut before the picture. The next row checks the same for columns.
    QTest::newRow("one pixel taller than the target, its last row cut")
        << pattern(37, 24) << QSize(37, 23) << premultiplied;
    QTest::newRow("one pixel wider than the target, its last column cut")
        << pattern(38, 23) << QSize(37, 23) << premultiplied;
    QTest::newRow("null image") << QImage() << QSize(10, 10) << QImage();
    QTest::newRow("empty target") << patterned << QSize(0, 10) << QImage();
    // Only 8193 pixels in all, so it is the limit on one side that refuses this target.
    QTest::newRow("target wider than the widest") << patterned << QSize(8193, 1) << QImage();
    // Both sides are within 8192, but 4096 x 2049 is 8392704 pixels, 4096 more than allowed.
    QTest::newRow("target of more pixels than the most") << patterned << QSize(4096, 2049) << QImage();
}

void TestQuickImages::coverCopiesOrRefuses()
{
    QFETCH(QImage, image);
    QFETCH(QSize, target);
    QFETCH(QImage, covered);

    // QImage compares pixel by pixel, so the first three rows allow no resampling at all, not even
    // one that shifts a colour by a single step. Two null images are equal, which covers the
    // refusals.
    QCOMPARE(TolvaneQml::coverImage(image, target), covered);
}

void TestQuickImages::blurSpreadsAndKeepsUniform()
{
    QImage uniform(30, 20, QImage::Format_ARGB32_Premultiplied);
    uniform.fill(QColor(10, 120, 200));
    QImage blurred = uniform;
    TolvaneQml::blurImage(blurred, 3);
    // The edges count here as well: a blur that took what lies outside the picture as black or
    // transparent would change the outermost pixels.
    QCOMPARE(blurred.convertToFormat(QImage::Format_ARGB32_Premultiplied), uniform);

    // An odd size gives the dot a true middle, pixel 15 of 31.
    QImage dot(31, 31, QImage::Format_ARGB32_Premultiplied);
    dot.fill(Qt::white);
    dot.setPixel(15, 15, qRgb(0, 0, 0));
    TolvaneQml::blurImage(dot, 2);
    const int centre = qGray(dot.pixel(15, 15));
    // The dot has to give away some of its black but not all of it.
    QVERIFY2(centre > 0 && centre < 255, "the dot stays as dark as it was");
    // Pixel 18 lies three to the right of the dot, one further than the 2 passed to blurImage(),
    // and the grey must have reached it.
    QVERIFY2(qGray(dot.pixel(18, 15)) < 255, "the neighbours stay white");
    // The corner is 15 pixels away in both directions and must still be pure white, so the blur
    // stays local.
    QCOMPARE(qGray(dot.pixel(0, 0)), 255);
}

// Runs with a QCoreApplication only, so no display is needed. QImage works without a
// QGuiApplication; code under test that used QPixmap would not.
QTEST_GUILESS_MAIN(TestQuickImages)

#include "tst_quickimages.moc"
