/*
 * Checks which image file of a package a pass picks for a name and a pixel ratio, what it decodes
 * from that file and which bytes it hands out. The packages are mostly built in memory, and where
 * several PNGs compete, each has a size derived from its position, so the size of the answer shows
 * which file was read. Data functions fill the rows, and the test of the same name runs once for
 * each row. A warning catcher is set up before a pass is loaded, so an unexpected message fails a
 * test as well. The last two tests make the same calls on pass files from a corpus folder.
 */
#include <tolvane/pass.h>

#include "imagekinds.h"
#include "passfixtures.h"
#include "warningcatcher.h"
#include "zipbuilder.h"

#include <QtCore/QBuffer>
#include <QtCore/QDir>
#include <QtGui/QImage>
#include <QtGui/QImageWriter>
#include <QtTest/QtTest>

#include <algorithm>
#include <limits>
#include <memory>

using namespace Tolvane;

namespace {

// That is 4294967295. A request this large accepts any density that fits 32 bits, so it asks for
// the densest file there is.
constexpr uint Largest = std::numeric_limits<uint>::max(); // what a caller's -1 arrives as

// Enough for a pass to load, with no fields in it, so what the tests see depends on the image
// entries alone.
const QByteArray PassJson = R"({"formatVersion":1,"storeCard":{}})";

// Qt's PNG reader itself reports this about some third-party files while decoding them.
const QString IccpNotice = pngProfileNotice();

// The size of the image stored under the index-th name of a package, distinct for every
// index, so that the answer's size tells which file was read.
QSize sizeAt(int index)
{
    // Index 0 gives 10x40, index 1 gives 11x43 and index 3 gives 13x49. The height always exceeds
    // the width, so swapped sides would show up too.
    return QSize(10 + index, 40 + 3 * index);
}

// A package with a PNG under each name, sized by its position. A name that ends in '/'
// is a directory entry.
QByteArray imagePackage(const QStringList &names)
{
    ZipBuilder zip;
    zip.addFile(QStringLiteral("pass.json"), PassJson);
    for (int i = 0; i < names.size(); ++i) {
        if (names.at(i).endsWith(QLatin1Char('/')))
            zip.addDirectory(names.at(i));
        else
            zip.addFile(names.at(i), pngBytes(sizeAt(i).width(), sizeAt(i).height()));
    }
    return zip.build();
}

// A plain one-coloured image written by Qt in the given format. The progressive flag matters only
// to formats that know it, here JPEG, where it changes the kind of frame header in the file.
QByteArray encoded(QSize size, const char *format, bool progressive = false)
{
    QImage image(size, QImage::Format_RGB32);
    image.fill(Qt::darkRed);
    QByteArray bytes;
    // The buffer writes straight into the byte array, so the array is complete once the writer
    // returns.
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    QImageWriter writer(&buffer, format);
    writer.setProgressiveScanWrite(progressive);
    writer.write(image);
    return bytes;
}

// The JPEG with its first frame header's height and width replaced.
QByteArray withFrameSize(QByteArray jpeg, quint16 height, quint16 width)
{
    // Offset 2 is the first segment after the start-of-image marker. A segment is FF, its marker
    // byte, two bytes of length and the payload. The check for nine bytes keeps the height and
    // width fields inside the array before anything is written to them.
    for (int at = 2; at + 9 <= jpeg.size();) {
        const auto marker = uchar(jpeg.at(at + 1));
        // C0 to C2 are the baseline, extended and progressive frame headers, so both kinds of JPEG
        // that encoded() writes are matched.
        if (marker >= 0xC0 && marker <= 0xC2) {
            // The sample precision takes the one byte after the length, which puts the height at
            // offset 5 and the width at offset 7 of the segment, both big-endian.
            qToBigEndian(height, jpeg.data() + at + 5);
            qToBigEndian(width, jpeg.data() + at + 7);
            return jpeg;
        }
        // The stored length counts its own two bytes but not the marker's two. A segment with
        // length 16 therefore takes 18 bytes, and one at offset 2 is followed by one at offset 20.
        at += 2 + qFromBigEndian<quint16>(jpeg.constData() + at + 2);
    }
    // No frame header was met before the end of the data.
    return QByteArray();
}

// The JPEG with comment segments after its start of image, so that its first frame
// header ends at offset end (its nine bytes up to the width, which give the size).
QByteArray withFrameHeaderEndingAt(const QByteArray &jpeg, int end)
{
    // Walks the segments as withFrameSize() does, but keeps the offset at which the frame header
    // starts.
    int frame = 2;
    while (frame + 4 <= jpeg.size() && !(uchar(jpeg.at(frame + 1)) >= 0xC0 && uchar(jpeg.at(frame + 1)) <= 0xC2))
        frame += 2 + qFromBigEndian<quint16>(jpeg.constData() + frame + 2);
    QByteArray comments;
    // The header's nine bytes begin at frame, so end - 9 - frame bytes must go in before it to
    // make them stop at end. That number must be zero or at least 4, the smallest size of a
    // comment segment.
    for (int left = end - 9 - frame; left > 0;) {
        // A segment is its marker, its length (which counts itself) and up to 65533 bytes.
        int segment = std::min(left, 0xFFFF + 2);
        // A rest of one to three bytes could not hold another segment. Giving up four bytes here
        // leaves five to seven for the next one: with 65539 left, the segments become 65533 and 6
        // bytes instead of 65537 and an impossible 2.
        if (left - segment > 0 && left - segment < 4)
            segment -= 4;
        // The length leaves out the two marker bytes. For the largest segment of 65537 bytes it is
        // 65535, which just fits the 16-bit field.
        char length[2];
        qToBigEndian(quint16(segment - 2), length);
        comments += QByteArray("\xFF\xFE", 2) + QByteArray(length, 2) + QByteArray(segment - 4, 'c');
        left -= segment;
    }
    // The comments go right behind the two bytes of the start-of-image marker, which must stay
    // first. Everything after them moves by the same distance and is otherwise unchanged.
    return jpeg.left(2) + comments + jpeg.mid(2);
}

// What the library lets an image file hold: 16 bytes for each pixel its header gives,
// and a MiB of metadata, in which a JPEG's frame header must end.
constexpr int MiB = 1024 * 1024;
int allowedFileSize(QSize size)
{
    // For 7 by 5 pixels this is 35 * 16 = 560 bytes plus 1048576, so 1049136 in all.
    return size.width() * size.height() * 16 + MiB;
}

// The signature, the header and the end of a PNG, without the chunk of its pixels.
QByteArray pngWithoutImageData(int width, int height)
{
    const QByteArray png = pngBytes(width, height);
    const int end = png.size() - 12;  // the IEND chunk: length, type and CRC
    constexpr int HeaderEnd = 8 + 25; // the signature and the IHDR chunk
    // Joins the first 33 bytes to the last 12. This relies on IHDR being the first chunk and IEND
    // the last, as the PNG format demands. Both chunks keep their CRCs, so only the pixel data is
    // absent.
    return png.left(HeaderEnd) + png.mid(end);
}

} // namespace

// Qt Test finds the slots by name and pairs each test with the slot of the same name ending in
// _data. Renaming one of a pair without the other leaves the test without its rows. Every test
// loads its own pass, so none depends on the order they run in.
class tst_Images : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void hasImage_data();
    void hasImage();
    void image_data();
    void image();
    void content_data();
    void content();
    void compressionMethods_data();
    void compressionMethods();
    void undecodableDensityHidesThePlainFile();
    void kinds_data();
    void kinds();
    void corpus_data();
    void corpus();
    void wholeCorpusDecodes();
};

void tst_Images::hasImage_data()
{
    QTest::addColumn<QStringList>("names");
    QTest::addColumn<bool>("expected");

    QTest::newRow("plain file") << QStringList{QStringLiteral("logo.png")} << true;
    QTest::newRow("@2x without the plain file") << QStringList{QStringLiteral("logo@2x.png")} << true;
    QTest::newRow("@10x alone") << QStringList{QStringLiteral("logo@10x.png")} << true;
    QTest::newRow("leading zero in the density") << QStringList{QStringLiteral("logo@02x.png")} << true;
    QTest::newRow("capital X") << QStringList{QStringLiteral("logo@2X.png")} << true;
    QTest::newRow("second extension") << QStringList{QStringLiteral("logo.old.png")} << true;
    QTest::newRow("nothing between @ and the extension") << QStringList{QStringLiteral("logo@.png")} << true;
    QTest::newRow("directory named like an image") << QStringList{QStringLiteral("logo@2x.png/")} << true;
    // From here on the names must not count: letter case, the character right after the base name,
    // the ".png" at the very end and the place in the root of the package all matter.
    QTest::newRow("capital initial") << QStringList{QStringLiteral("Logo.png")} << false;
    QTest::newRow("capital extension") << QStringList{QStringLiteral("logo.PNG")} << false;
    QTest::newRow("longer name") << QStringList{QStringLiteral("logos.png")} << false;
    QTest::newRow("underscore instead of @") << QStringList{QStringLiteral("logo_2x.png")} << false;
    QTest::newRow("no extension") << QStringList{QStringLiteral("logo")} << false;
    QTest::newRow("JPEG extension") << QStringList{QStringLiteral("logo.jpg")} << false;
    QTest::newRow("extension not at the end") << QStringList{QStringLiteral("logo.png.bak")} << false;
    QTest::newRow("only inside a language directory")
        << QStringList{QStringLiteral("de.lproj/logo.png"), QStringLiteral("de.lproj/logo@2x.png")} << false;
    QTest::newRow("only inside another directory") << QStringList{QStringLiteral("images/logo.png")} << false;
    QTest::newRow("another kind only") << QStringList{QStringLiteral("icon.png"), QStringLiteral("strip@2x.png")}
                                       << false;
    QTest::newRow("no images") << QStringList() << false;
}

void tst_Images::hasImage()
{
    QFETCH(QStringList, names);
    QFETCH(bool, expected);

    WarningCatcher catcher;
    std::unique_ptr<Pass> pass(Pass::fromData(imagePackage(names)));
    QVERIFY(pass);
    // The general call, the accessor for the logo and the Qt property must agree. A property of an
    // unknown name would read as an invalid variant, which equals neither true nor false.
    QCOMPARE(pass->hasImage(QStringLiteral("logo")), expected);
    QCOMPARE(pass->hasLogo(), expected);
    QCOMPARE(pass->property("hasLogo"), QVariant(expected));
    QCOMPARE(catcher.messages(), QStringList());
}

// The rule behind the rows: the answer is the densest file whose ratio does not exceed the
// request, with the plain file counting as 1 and a request of 0 treated like 1. A denser file is
// never scaled down to serve a smaller request, so the answer is null if nothing else is there.
void tst_Images::image_data()
{
    QTest::addColumn<QStringList>("names");
    QTest::addColumn<QString>("baseName");
    QTest::addColumn<uint>("request");
    QTest::addColumn<QString>("expectedFile"); // empty for a null image
    QTest::addColumn<qreal>("expectedRatio");

    const QString logo = QStringLiteral("logo");
    const QString plain = QStringLiteral("logo.png");
    const QString at2 = QStringLiteral("logo@2x.png");
    const QString at3 = QStringLiteral("logo@3x.png");
    const QString at10 = QStringLiteral("logo@10x.png");
    // Left empty, this makes image() expect a null image and no bytes. The ratio of 0.0 beside it
    // is then not used.
    const QString none;

    const QStringList example{plain, at2};
    QTest::newRow("example: 3 takes @2x, @3x being absent") << example << logo << 3u << at2 << 2.0;
    QTest::newRow("example: 2 takes @2x") << example << logo << 2u << at2 << 2.0;
    QTest::newRow("example: 1 takes the plain file") << example << logo << 1u << plain << 1.0;
    QTest::newRow("example: 0 takes the plain file") << example << logo << 0u << plain << 1.0;
    QTest::newRow("example: no icon at all") << example << QStringLiteral("icon") << 2u << none << 0.0;

    const QStringList only2{at2};
    QTest::newRow("@2x alone, requested with 5") << only2 << logo << 5u << at2 << 2.0;
    QTest::newRow("@2x alone, requested with 2") << only2 << logo << 2u << at2 << 2.0;
    // The only file is denser than what was asked for, so nothing is returned although hasImage()
    // would say true.
    QTest::newRow("@2x alone, requested with 1") << only2 << logo << 1u << none << 0.0;
    QTest::newRow("@2x alone, requested with 0") << only2 << logo << 0u << none << 0.0;

    const QStringList only3{at3};
    QTest::newRow("@3x alone, requested with 2") << only3 << logo << 2u << none << 0.0;
    QTest::newRow("@3x alone, requested with 3") << only3 << logo << 3u << at3 << 3.0;

    const QStringList only10{at10};
    QTest::newRow("@10x alone, requested with 9") << only10 << logo << 9u << none << 0.0;
    QTest::newRow("@10x alone, requested with 2") << only10 << logo << 2u << none << 0.0;
    QTest::newRow("@10x alone, requested with 1") << only10 << logo << 1u << none << 0.0;
    QTest::newRow("@10x alone, requested with 10") << only10 << logo << 10u << at10 << 10.0;
    QTest::newRow("@10x alone, requested with 11") << only10 << logo << 11u << at10 << 10.0;
    QTest::newRow("@10x alone, requested with 16") << only10 << logo << 16u << at10 << 10.0;
    QTest::newRow("@10x alone, requested with 17") << only10 << logo << 17u << at10 << 10.0;
    QTest::newRow("@10x alone, requested with 100") << only10 << logo << 100u << at10 << 10.0;
    // Counting down from 4294967295 to 10 one step at a time would take billions of lookups, so
    // this row also needs the search to finish quickly.
    QTest::newRow("@10x alone, requested with the largest") << only10 << logo << Largest << at10 << 10.0;

    // Densities around the point where the search stops trying every ratio in turn.
    const QString at16 = QStringLiteral("logo@16x.png");
    const QString at17 = QStringLiteral("logo@17x.png");
    const QString at100 = QStringLiteral("logo@100x.png");
    // The names are deliberately out of order. For a request of 18, the last fitting entry of the
    // list is @16x but the right answer is @17x, so a search that relied on the order of the
    // archive would fail.
    const QStringList many{plain, at100, at2, at17, at3, at16};
    QTest::newRow("many densities, requested with 15") << many << logo << 15u << at3 << 3.0;
    QTest::newRow("many densities, requested with 16") << many << logo << 16u << at16 << 16.0;
    QTest::newRow("many densities, requested with 17") << many << logo << 17u << at17 << 17.0;
    QTest::newRow("many densities, requested with 18") << many << logo << 18u << at17 << 17.0;
    // The densest file not above 99 is @17x. The @100x file is one step out of reach here and is
    // taken in the next row.
    QTest::newRow("many densities, requested with 99") << many << logo << 99u << at17 << 17.0;
    QTest::newRow("many densities, requested with 100") << many << logo << 100u << at100 << 100.0;
    QTest::newRow("many densities, requested with 101") << many << logo << 101u << at100 << 100.0;
    QTest::newRow("many densities, requested with the largest") << many << logo << Largest << at100 << 100.0;
    QTest::newRow("many densities, requested with 1") << many << logo << 1u << plain << 1.0;

    const QString atLargest = QStringLiteral("logo@4294967295x.png");
    // The largest ratio a request can name is itself a valid density. A request one lower must
    // pass it over and go all the way down to @2x.
    const QStringList extreme{plain, atLargest, at2};
    QTest::newRow("largest density, requested with the largest")
        << extreme << logo << Largest << atLargest << qreal(Largest);
    QTest::newRow("largest density, requested with one less") << extreme << logo << Largest - 1 << at2 << 2.0;
    // The first number is 2 to the power of 32 and would wrap to 0 in 32 bits. The second is 2 to
    // the power of 64 plus 2 and would wrap to 2 in 64 bits. The genuine @2x file is fourth in the
    // list and so 13x49, while the wrapped one would show itself as 12x46.
    const QStringList overflowing{plain, QStringLiteral("logo@4294967296x.png"),
                                  QStringLiteral("logo@18446744073709551618x.png"), at2};
    QTest::newRow("densities beyond 32 and 64 bits are never taken") << overflowing << logo << Largest << at2 << 2.0;

    // Names that look like densities but are not written as this library writes N.
    const QStringList zeros{plain, QStringLiteral("logo@02x.png"), QStringLiteral("logo@017x.png")};
    QTest::newRow("leading zeros, requested with 2") << zeros << logo << 2u << plain << 1.0;
    QTest::newRow("leading zeros, requested with 17") << zeros << logo << 17u << plain << 1.0;
    QTest::newRow("leading zeros, requested with the largest") << zeros << logo << Largest << plain << 1.0;
    const QStringList capitalX{plain, QStringLiteral("logo@2X.png"), QStringLiteral("logo@20X.png")};
    QTest::newRow("capital X, requested with 2") << capitalX << logo << 2u << plain << 1.0;
    QTest::newRow("capital X, requested with the largest") << capitalX << logo << Largest << plain << 1.0;
    // The plain name alone stands for ratio 1. There is no plain file in this list, so if any of
    // the three names were taken as a density, the result would not be null.
    const QStringList lowDensities{QStringLiteral("logo@1x.png"), QStringLiteral("logo@0x.png"),
                                   QStringLiteral("logo@x.png")};
    QTest::newRow("@1x, @0x and @x are no densities, requested with 1") << lowDensities << logo << 1u << none << 0.0;
    QTest::newRow("@1x, @0x and @x are no densities, requested with the largest")
        << lowDensities << logo << Largest << none << 0.0;
    // Parsers of numbers often accept a plus sign, surrounding spaces or a hexadecimal prefix, and
    // Unicode counts more characters as digits than 0 to 9. Each of these names would be read as a
    // density of 3 or so by one of them, and the plain file must win over all.
    const QStringList notDigits{plain,
                                QStringLiteral("logo@+3x.png"),
                                QStringLiteral("logo@ 3x.png"),
                                QStringLiteral("logo@3 x.png"),
                                QStringLiteral("logo@3.0x.png"),
                                QStringLiteral("logo@0x3x.png"),
                                QStringLiteral("logo@\u0663x.png"),  // ARABIC-INDIC DIGIT THREE
                                QStringLiteral("logo@\uff13x.png")}; // FULLWIDTH DIGIT THREE
    QTest::newRow("signs, spaces, fractions and other digits, requested with 3")
        << notDigits << logo << 3u << plain << 1.0;
    QTest::newRow("signs, spaces, fractions and other digits, requested with the largest")
        << notDigits << logo << Largest << plain << 1.0;

    const QStringList cases{QStringLiteral("Logo.png"), QStringLiteral("logo.PNG"), QStringLiteral("Logo@2x.png"),
                            QStringLiteral("logo@2x.PNG")};
    QTest::newRow("names in another letter case, requested with 1") << cases << logo << 1u << none << 0.0;
    QTest::newRow("names in another letter case, requested with 2") << cases << logo << 2u << none << 0.0;
    QTest::newRow("longer name") << QStringList{QStringLiteral("logos.png"), QStringLiteral("logos@2x.png")} << logo
                                 << 2u << none << 0.0;
    QTest::newRow("second extension, requested with 1")
        << QStringList{QStringLiteral("logo.old.png")} << logo << 1u << none << 0.0;
    QTest::newRow("second extension, requested with the largest")
        << QStringList{QStringLiteral("logo.old.png")} << logo << Largest << none << 0.0;

    // Images in a language directory do not stand in for missing ones in the root, and they do not
    // add densities to those that are there.
    const QStringList localized{QStringLiteral("de.lproj/logo.png"), QStringLiteral("de.lproj/logo@2x.png")};
    QTest::newRow("only inside a language directory, requested with 1") << localized << logo << 1u << none << 0.0;
    QTest::newRow("only inside a language directory, requested with 2") << localized << logo << 2u << none << 0.0;
    QTest::newRow("only inside a language directory, requested with the largest")
        << localized << logo << Largest << none << 0.0;
    QTest::newRow("language directory beside the root files")
        << QStringList{QStringLiteral("de.lproj/logo@2x.png"), plain} << logo << 2u << plain << 1.0;

    // A directory entry has no image to decode. The search must step past it to the next lower
    // density, unlike an undecodable file, which ends the search.
    const QStringList folder{plain, QStringLiteral("logo@2x.png/")};
    QTest::newRow("directory named @2x, requested with 2") << folder << logo << 2u << plain << 1.0;
    QTest::newRow("directory named @2x, requested with the largest") << folder << logo << Largest << plain << 1.0;
    QTest::newRow("directory named @3x, requested with 3")
        << QStringList{QStringLiteral("logo@3x.png/"), at2} << logo << 3u << at2 << 2.0;
    // No entry exists for the directory itself; only the path of the inner file implies it. It
    // must not be mistaken for a density of 20.
    const QStringList implicitFolder{QStringLiteral("logo@20x.png/inner.png"), at2};
    QTest::newRow("directory known only from a path, requested with the largest")
        << implicitFolder << logo << Largest << at2 << 2.0;
    QTest::newRow("directory named like the plain file")
        << QStringList{QStringLiteral("logo.png/")} << logo << 1u << none << 0.0;

    // The strip exists only at 2 and the request is 1. The answer is null, neither the denser
    // strip nor the logo that would fit the ratio.
    QTest::newRow("other kinds are not taken")
        << QStringList{QStringLiteral("strip@2x.png"), QStringLiteral("logo.png")} << QStringLiteral("strip") << 1u
        << none << 0.0;
}

void tst_Images::image()
{
    QFETCH(QStringList, names);
    QFETCH(QString, baseName);
    QFETCH(uint, request);
    QFETCH(QString, expectedFile);
    QFETCH(qreal, expectedRatio);

    WarningCatcher catcher;
    std::unique_ptr<Pass> pass(Pass::fromData(imagePackage(names)));
    QVERIFY(pass);

    QString expected = QStringLiteral("null");
    QByteArray expectedData;
    if (!expectedFile.isEmpty()) {
        // The position in the list fixes the size the file was built with, so this recovers the
        // expected pixels from the name alone. With a name listed twice, it would find the first.
        const int index = names.indexOf(expectedFile);
        QVERIFY2(index >= 0, "the expected file is not in the package");
        expected = describe(sizeAt(index), expectedRatio);
        expectedData = pngBytes(sizeAt(index).width(), sizeAt(index).height());
    }
    const QImage image = pass->image(baseName, request);
    QCOMPARE(describe(image), expected);
    // The accessor exists for one kind, so only rows about the logo can be compared with it.
    if (baseName == QLatin1String("logo"))
        QCOMPARE(describe(pass->logo(request)), expected);
    // The bytes come from the very file the image was decoded from.
    QCOMPARE(pass->imageData(baseName, request), expectedData);
    QCOMPARE(catcher.messages(), QStringList());
}

void tst_Images::content_data()
{
    // Each row puts its bytes under the plain name. The text is what describe() says of the
    // decoded image, and the flag is separate because imageData() may give bytes for a file that
    // logo() cannot decode.
    QTest::addColumn<QByteArray>("bytes"); // of logo.png, the only image
    QTest::addColumn<QString>("expected");
    QTest::addColumn<bool>("bytesGiven"); // by imageData(): when the header alone passes

    QTest::newRow("PNG") << pngBytes(7, 5) << QStringLiteral("7x5 at 1") << true;
    QTest::newRow("JPEG under a PNG name") << encoded(QSize(13, 9), "JPEG") << QStringLiteral("13x9 at 1") << true;
    QTest::newRow("progressive JPEG under a PNG name")
        << encoded(QSize(13, 9), "JPEG", true) << QStringLiteral("13x9 at 1") << true;
    // Only the two formats real passes carry are decoded, and only once the library has
    // read their size itself: any other decoder of Qt's may allocate by what its header
    // claims before anyone can check it.
    QTest::newRow("BMP under a PNG name") << encoded(QSize(6, 11), "BMP") << QStringLiteral("null") << false;
    QTest::newRow("XBM under a PNG name") << encoded(QSize(6, 11), "XBM") << QStringLiteral("null") << false;
    QTest::newRow("XPM under a PNG name") << encoded(QSize(6, 11), "XPM") << QStringLiteral("null") << false;
    QTest::newRow("PBM under a PNG name") << encoded(QSize(6, 11), "PBM") << QStringLiteral("null") << false;
    QTest::newRow("GIF under a PNG name")
        << QByteArray::fromHex("474946383961010001000000002c00000000010001000002024c01003b") << QStringLiteral("null")
        << false;
    // 20 million pixels, one in four past the cap: decoded, the 13 by 9 data would be
    // stretched into a grey image of that size.
    QTest::newRow("JPEG whose frame header claims 5000 by 4000 pixels")
        << withFrameSize(encoded(QSize(13, 9), "JPEG"), 4000, 5000) << QStringLiteral("null") << false;
    // A height of zero is how JPEG says that the number of lines follows in a later marker. The
    // header then gives no size to check before decoding, so the file is refused.
    QTest::newRow("JPEG whose height comes after its data")
        << withFrameSize(encoded(QSize(13, 9), "JPEG"), 0, 13) << QStringLiteral("null") << false;
    // Only the markers for start and end of the image, with no segment between them that could
    // give a size.
    QTest::newRow("JPEG without a frame header")
        << QByteArray("\xFF\xD8\xFF\xD9", 4) << QStringLiteral("null") << false;
    QTest::newRow("text") << QByteArray("this is not an image\n") << QStringLiteral("null") << false;
    // libpng prints its error to stderr itself for these three, past any message handler.
    QTest::newRow("PNG signature alone") << QByteArray("\x89PNG\r\n\x1a\n", 8) << QStringLiteral("null") << false;
    // The signature, the chunk's length and its type take 16 bytes, so 20 bytes include the width
    // but stop short of the height.
    QTest::newRow("PNG cut inside its header") << pngBytes(7, 5).left(20) << QStringLiteral("null") << false;
    // Only the header is read for the bytes: a file that a viewer cannot show is still
    // what the package holds.
    QTest::newRow("PNG whose image data is missing") << pngWithoutImageData(7, 5) << QStringLiteral("null") << true;
    QTest::newRow("empty file") << QByteArray() << QStringLiteral("null") << false;

    // Nothing past what an image of the header's size can need is inflated: a file that
    // holds more is no image, and its bytes are not given either.
    const QByteArray png = pngBytes(7, 5);
    // Zero bytes after the IEND chunk do not disturb the decoder. They fill the file up to exactly
    // 1049136 bytes, the last size still accepted for 7 by 5 pixels.
    QTest::newRow("PNG followed by as much as its size allows")
        << png + QByteArray(allowedFileSize(QSize(7, 5)) - png.size(), '\0') << QStringLiteral("7x5 at 1") << true;
    QTest::newRow("PNG followed by a byte more than its size allows")
        << png + QByteArray(allowedFileSize(QSize(7, 5)) - png.size() + 1, '\0') << QStringLiteral("null") << false;
    const QByteArray jpeg = encoded(QSize(13, 9), "JPEG");
    // Besides the limit for the header, the whole file has to keep to its own allowance. For 13 by
    // 9 pixels that leaves 117 * 16 = 1872 bytes for all that follows the frame header.
    QTest::newRow("JPEG whose frame header ends a MiB in")
        << withFrameHeaderEndingAt(jpeg, MiB) << QStringLiteral("13x9 at 1") << true;
    QTest::newRow("JPEG whose frame header ends a byte later")
        << withFrameHeaderEndingAt(jpeg, MiB + 1) << QStringLiteral("null") << false;
}

void tst_Images::content()
{
    QFETCH(QByteArray, bytes);
    QFETCH(QString, expected);
    QFETCH(bool, bytesGiven);

    WarningCatcher catcher;
    std::unique_ptr<Pass> pass(Pass::fromData(passPackage(PassJson, {{QStringLiteral("logo.png"), bytes}})));
    QVERIFY(pass);
    // Having a logo depends on the entry's name, not its content, so this holds even for the rows
    // with text or an empty file.
    QVERIFY(pass->hasLogo());
    QCOMPARE(describe(pass->logo(1)), expected);
    // The plain file also answers a request for 3, and must still report the ratio 1.
    QCOMPARE(describe(pass->logo(3)), expected);
    // Reading again reads the archive again and answers the same.
    QCOMPARE(describe(pass->logo(1)), expected);
    QCOMPARE(pass->imageData(QStringLiteral("logo"), 3), bytesGiven ? bytes : QByteArray());
    QCOMPARE(catcher.messages(), QStringList());
}

void tst_Images::compressionMethods_data()
{
    QTest::addColumn<int>("method");
    QTest::addColumn<QString>("expected");

    QTest::newRow("stored") << int(ZipBuilder::Stored) << QStringLiteral("7x5 at 1");
    QTest::newRow("deflated") << int(ZipBuilder::Deflated) << QStringLiteral("7x5 at 1");
    // libzip would inflate it, slowly; a pass is never written so.
    QTest::newRow("bzip2") << int(ZipBuilder::Bzip2) << QStringLiteral("null");
}

void tst_Images::compressionMethods()
{
    QFETCH(int, method);
    QFETCH(QString, expected);

    ZipBuilder zip;
    zip.addFile(QStringLiteral("pass.json"), PassJson);
    // The JSON is added the usual way, so the pass loads in every row and only the image depends
    // on the method.
    zip.addFile(QStringLiteral("logo.png"), pngBytes(7, 5), ZipBuilder::Method(method));
    WarningCatcher catcher;
    std::unique_ptr<Pass> pass(Pass::fromData(zip.build()));
    QVERIFY(pass);
    QVERIFY(pass->hasLogo());
    QCOMPARE(describe(pass->logo(1)), expected);
    // The expected text also decides about the bytes: where the image is null, imageData() must
    // give nothing either.
    QCOMPARE(pass->imageData(QStringLiteral("logo"), 1),
             expected == QLatin1String("null") ? QByteArray() : pngBytes(7, 5));
    QCOMPARE(catcher.messages(), QStringList());
}

void tst_Images::undecodableDensityHidesThePlainFile()
{
    // The densest file found is the answer, readable or not; the search does not go on.
    WarningCatcher catcher;
    std::unique_ptr<Pass> pass(Pass::fromData(passPackage(
        PassJson, {{QStringLiteral("logo.png"), pngBytes(7, 5)}, {QStringLiteral("logo@2x.png"), "junk"}})));
    QVERIFY(pass);
    // A request of 2 reaches the junk file and stops there. Only a request of 1, which never looks
    // at @2x, still gets the good plain file.
    QCOMPARE(describe(pass->logo(2)), QStringLiteral("null"));
    QCOMPARE(describe(pass->logo(Largest)), QStringLiteral("null"));
    QCOMPARE(describe(pass->logo(1)), QStringLiteral("7x5 at 1"));
    QCOMPARE(catcher.messages(), QStringList());
}

void tst_Images::kinds_data()
{
    QTest::addColumn<QString>("present"); // the one kind the package holds, empty for none

    // One row for each kind in the table, so a kind added there is tested without a change here.
    for (const ImageKind &kind : allImageKinds)
        QTest::newRow(kind.baseName) << QString::fromLatin1(kind.baseName);
    QTest::newRow("none") << QString();
}

void tst_Images::kinds()
{
    QFETCH(QString, present);

    WarningCatcher catcher;
    const QStringList names = present.isEmpty()
        ? QStringList()
        : QStringList{present + QLatin1String(".png"), present + QLatin1String("@2x.png")};
    // The plain file has index 0 and is 10x40, the @2x file has index 1 and is 11x43. With no kind
    // present the package holds just its JSON.
    std::unique_ptr<Pass> pass(Pass::fromData(imagePackage(names)));
    QVERIFY(pass);

    for (const ImageKind &kind : allImageKinds) {
        const bool expected = present == QLatin1String(kind.baseName);
        const QByteArray what = kind.baseName;
        // The table holds pointers to the member functions, called here on the pass. Checking all
        // kinds in every row also catches an accessor that answers for another kind's files. The
        // kind's name is given as the message, since the row only tells which kind is present.
        QVERIFY2(((*pass).*kind.has)() == expected, what.constData());
        QVERIFY2(pass->property(kind.property) == QVariant(expected), what.constData());
        QCOMPARE(describe(((*pass).*kind.get)(1)), expected ? describe(sizeAt(0), 1) : QStringLiteral("null"));
        QCOMPARE(describe(((*pass).*kind.get)(2)), expected ? describe(sizeAt(1), 2) : QStringLiteral("null"));
        QCOMPARE(describe(((*pass).*kind.get)(Largest)), expected ? describe(sizeAt(1), 2) : QStringLiteral("null"));
    }
    // The list a viewer walks names the images of the six accessors, in their order.
    QStringList accessorNames;
    for (const ImageKind &kind : allImageKinds)
        accessorNames.append(QString::fromLatin1(kind.baseName));
    // The order is compared as well as the names, so the table of kinds and the library's list
    // have to change together.
    QCOMPARE(Pass::imageKinds(), accessorNames);
    for (const QString &listed : Pass::imageKinds())
        QCOMPARE(pass->hasImage(listed), listed == present);
    QCOMPARE(catcher.messages(), QStringList());
}

// The last column lists the messages expected from loading the file and reading one image. It
// holds Qt's notice for the few images whose decoding causes it and is empty otherwise.
void tst_Images::corpus_data()
{
    QTest::addColumn<QString>("file");
    QTest::addColumn<QString>("baseName");
    QTest::addColumn<bool>("has");
    QTest::addColumn<uint>("request");
    QTest::addColumn<QString>("expected");
    QTest::addColumn<QStringList>("messages");

    const QString pd95 = QStringLiteral("pd95-example-pass-multilang.pkpass");
    const QString logo = QStringLiteral("logo");
    QTest::newRow("three densities, 0") << pd95 << logo << true << 0u << QStringLiteral("160x50 at 1") << QStringList();
    QTest::newRow("three densities, 1") << pd95 << logo << true << 1u << QStringLiteral("160x50 at 1") << QStringList();
    QTest::newRow("three densities, 2") << pd95 << logo << true << 2u << QStringLiteral("320x100 at 2")
                                        << QStringList();
    QTest::newRow("three densities, 3") << pd95 << logo << true << 3u << QStringLiteral("480x150 at 3")
                                        << QStringList();
    QTest::newRow("three densities, largest")
        << pd95 << logo << true << Largest << QStringLiteral("480x150 at 3") << QStringList();
    QTest::newRow("three densities of a strip")
        << pd95 << QStringLiteral("strip") << true << 2u << QStringLiteral("750x246 at 2") << QStringList();
    // Density 3 is the highest in the file, so a request of 4 falls back to it.
    QTest::newRow("three densities of an icon")
        << pd95 << QStringLiteral("icon") << true << 4u << QStringLiteral("87x87 at 3") << QStringList();
    QTest::newRow("no thumbnail") << pd95 << QStringLiteral("thumbnail") << false << 2u << QStringLiteral("null")
                                  << QStringList();

    const QString storeCard = QStringLiteral("ueman-StoreCard.pkpass");
    // The plain file answers a request of 2 with its own size and ratio; it is not scaled up to
    // 180x160.
    QTest::newRow("logo only at 1x, requested with 2")
        << storeCard << logo << true << 2u << QStringLiteral("90x80 at 1") << QStringList{IccpNotice};
    QTest::newRow("strip at 2x, requested with 3") << storeCard << QStringLiteral("strip") << true << 3u
                                                   << QStringLiteral("624x245 at 2") << QStringList{IccpNotice};

    const QString poster = QStringLiteral("pkgen-posterEventTicketWithUpcomingEvents.pkpass");
    // The strip is there, so the column for having it is true, yet the image is null because 3
    // exceeds the request. The next row asks for 3 and gets it.
    QTest::newRow("strip only at 3x, requested with 2")
        << poster << QStringLiteral("strip") << true << 2u << QStringLiteral("null") << QStringList();
    QTest::newRow("strip only at 3x, requested with 3")
        << poster << QStringLiteral("strip") << true << 3u << QStringLiteral("369x369 at 3") << QStringList();
    QTest::newRow("artwork is no kind of background")
        << poster << QStringLiteral("background") << false << 3u << QStringLiteral("null") << QStringList();

    const QString event = QStringLiteral("ueman-Event.pkpass");
    QTest::newRow("background at 2x") << event << QStringLiteral("background") << true << 2u
                                      << QStringLiteral("224x283 at 2") << QStringList();
    QTest::newRow("thumbnail at 1x") << event << QStringLiteral("thumbnail") << true << 1u
                                     << QStringLiteral("112x142 at 1") << QStringList();
    QTest::newRow("footer at 2x") << QStringLiteral("pkgen-exampleBooking.pkpass") << QStringLiteral("footer") << true
                                  << 2u << QStringLiteral("230x30 at 2") << QStringList();

    // Same pixel size at every density: only the ratio tells the files apart.
    const QString cinema = QStringLiteral("ueman-cinema.pkpass");
    QTest::newRow("equal sizes, 2") << cinema << QStringLiteral("thumbnail") << true << 2u
                                    << QStringLiteral("300x424 at 2") << QStringList();
    QTest::newRow("equal sizes, 3") << cinema << QStringLiteral("thumbnail") << true << 3u
                                    << QStringLiteral("300x424 at 3") << QStringList();
    QTest::newRow("equal sizes, largest")
        << cinema << logo << true << Largest << QStringLiteral("700x565 at 3") << QStringList();

    QTest::newRow("explicit directory entries and stored images")
        << QStringLiteral("catima-Eurowings.pkpass") << logo << true << 2u << QStringLiteral("320x100 at 2")
        << QStringList();
    QTest::newRow("AppleDouble copies beside the icon")
        << QStringLiteral("keefmoon-Pass-Example-Generic.pkpass") << QStringLiteral("icon") << true << 2u
        << QStringLiteral("58x58 at 2") << QStringList();
    QTest::newRow("icon but no logo") << QStringLiteral("keefmoon-Pass-Example-Generic.pkpass") << logo << false << 2u
                                      << QStringLiteral("null") << QStringList();
    QTest::newRow("root icon beside localized ones")
        << QStringLiteral("pkgen-examplePass.pkpass") << QStringLiteral("icon") << true << 2u
        << QStringLiteral("58x58 at 2") << QStringList{IccpNotice};
    QTest::newRow("no images although the manifest lists some")
        << QStringLiteral("passandroid-special.pkpass") << QStringLiteral("icon") << false << 2u
        << QStringLiteral("null") << QStringList();
}

void tst_Images::corpus()
{
    QFETCH(QString, file);
    QFETCH(QString, baseName);
    QFETCH(bool, has);
    QFETCH(uint, request);
    QFETCH(QString, expected);
    QFETCH(QStringList, messages);

    TOLVANE_SKIP_WITHOUT_CORPUS(file);

    WarningCatcher catcher;
    std::unique_ptr<Pass> pass(Pass::fromFile(corpusFile(file)));
    QVERIFY(pass);
    QCOMPARE(pass->hasImage(baseName), has);
    QCOMPARE(describe(pass->image(baseName, request)), expected);
    // The catcher has been listening since before the load, so these rows also need the package
    // itself to load without a message. wholeCorpusDecodes() drops such messages instead.
    QCOMPARE(catcher.messages(), messages);
}

void tst_Images::wholeCorpusDecodes()
{
    TOLVANE_SKIP_WITHOUT_CORPUS();
    const QStringList files = QDir(corpusFolder()).entryList({QStringLiteral("*.pkpass")}, QDir::Files, QDir::Name);
    QVERIFY(!files.isEmpty());

    int decoded = 0;
    for (const QString &file : files) {
        // A new catcher for every file, so that messages left from one package cannot count
        // against the next.
        WarningCatcher catcher; // some packages warn while loading; that is not under test here
        std::unique_ptr<Pass> pass(Pass::fromFile(corpusFile(file)));
        // A file that does not load as a pass is passed over here; the count at the end keeps this
        // from emptying the test.
        if (!pass)
            continue;
        // Must come after loading and before the first image, so that the check below sees only
        // what decoding reports.
        catcher.clear();
        for (const ImageKind &kind : allImageKinds) {
            // Every image a corpus pass ships is genuine, so having one means reading one.
            const QImage image = ((*pass).*kind.get)(Largest);
            const QByteArray what = (file + QLatin1Char(' ') + QLatin1String(kind.baseName)).toUtf8();
            // Requesting the largest ratio rules out a null image caused by a density above the
            // request. A mismatch therefore means a file that was found but could not be decoded,
            // or the reverse.
            QVERIFY2(((*pass).*kind.has)() == !image.isNull(), what.constData());
            decoded += image.isNull() ? 0 : 1;
            // Nothing but the decoder's one known notice, and at most once per image read.
            const QStringList messages = catcher.messages();
            QVERIFY2(messages.isEmpty() || messages == QStringList{IccpNotice},
                     qPrintable(QString::fromUtf8(what) + QLatin1String(": ") + messages.join(QLatin1String("; "))));
            // Clearing after every kind lets the notice appear once for each image instead of once
            // for the whole package.
            catcher.clear();
        }
    }
    // Guards against a sweep that silently read nothing.
    QVERIFY2(decoded >= 70, QByteArray::number(decoded).constData());
}

// Runs with a core application and no display connection. That is enough because QImage, unlike
// QPixmap, works without a GUI application.
QTEST_GUILESS_MAIN(tst_Images)
#include "tst_images.moc"
