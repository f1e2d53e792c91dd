// Runs tolvane-viewer under Xvfb on the sample pass, passes from the corpus and small
// packages built here, and checks the picture as a person would (a card is drawn, in the
// pass's background colour, and its barcode scans to the pass's message) and what the
// card shows as the viewer lists it with --texts (every field with its label, value and
// alignment, the images the pass type uses, the transport symbol, the void or expired
// mark, and on the back the change notices, dates and locations).
//
// The pictures are kept in screenshots/ of the working directory, to be looked at.

#include "passfixtures.h"
#include "warningcatcher.h"
#include "zipbuilder.h"

#include <tolvane/barcode.h>
#include <tolvane/boardingpass.h>
#include <tolvane/field.h>
#include <tolvane/location.h>
#include <tolvane/pass.h>
#include <tolvane/passloader.h>

#include <QtCore/QDir>
#include <QtCore/QFile>
#include <QtCore/QJsonArray>
#include <QtCore/QJsonDocument>
#include <QtCore/QJsonObject>
#include <QtCore/QJsonParseError>
#include <QtCore/QMetaEnum>
#include <QtCore/QProcess>
#include <QtCore/QTemporaryDir>
#include <QtCore/QTimeZone>
#include <QtGui/QImage>
#include <QtTest/QtTest>

#include <ZXing/ReadBarcode.h>

#include <algorithm>
#include <cmath>
#include <memory>

using namespace Tolvane;

namespace {

// The items of --texts are placed relative to the card, so a place in the picture is the place
// plus 16, times the pixel ratio: (10, 20) at ratio 2 is pixel (52, 72).
constexpr int Backdrop = 16; // points of backdrop around the card
// Two minutes for one run of the viewer. Past that, render() kills the process and reports it as
// an error line, while commandLine() and helpWithoutDisplay() fail.
constexpr int ProcessTimeoutMs = 120000;
// A comma before a closing brace, which the library's repair reads.
const QByteArray RepairedJson
    = R"json({"formatVersion": 1, "generic": {"primaryFields": [{"key": "a", "label": "Name", "value": "Dana"}],}})json";
// Compared with a tolerance of 24 per channel in front().
const QColor MarkRed(0xc6, 0x28, 0x28);

/** One line of --texts. */
struct Shown
{
    // Such as "primary.gate.value". Names need not be unique: two fields of a section with one key
    // give the same name, and Rendering::find() tells them apart by order.
    QString name;
    // In points of the card 320 wide, measured from its top left corner, whatever width and pixel
    // ratio the picture has.
    QRect rect;
    QString alignment;
    // With line breaks and tabs restored by unescaped().
    QString text;
    QString looks; // of a text item: "#rrggbb NNpx[ bold][ cut]"; else "-"

    // An item without looks, or with "-", is an image or a shape; colour() and pixelSize() have a
    // meaning just where this is true.
    bool isText() const { return looks != QLatin1String("-") && !looks.isEmpty(); }
    QColor colour() const { return QColor(looks.section(QLatin1Char(' '), 0, 0)); }
    // From "#102030 14px bold" the second word "14px" loses its two letters and gives 14. Ask
    // isText() first: "-" has no second word to shorten.
    int pixelSize() const { return looks.section(QLatin1Char(' '), 1, 1).chopped(2).toInt(); }
    // Whole words are compared, so the colour or the size can never be taken for a mark.
    bool bold() const { return looks.split(QLatin1Char(' ')).contains(QLatin1String("bold")); }
    bool cut() const { return looks.split(QLatin1Char(' ')).contains(QLatin1String("cut")); }
    // Of a text with links: the colour they are drawn in; invalid for any other.
    QColor linkColour() const
    {
        // In "#ffffff 14px link #99ccff" the word after "link" is the colour, #99ccff. The bound
        // on at + 1 turns a "link" at the very end into an invalid colour instead of a read past
        // the list.
        const QStringList words = looks.split(QLatin1Char(' '));
        const int at = words.indexOf(QStringLiteral("link"));
        return at >= 0 && at + 1 < words.size() ? QColor(words.at(at + 1)) : QColor();
    }
};

// What one run of the viewer left: filled by render(), then searched by name with find().
struct Rendering
{
    // Stays -1 when the viewer ran out of time, and is set to -1 when it crashed, so a comparison
    // with 0 or 1 fails in both cases.
    int exitCode = -1;
    // Null when the viewer wrote no picture, which cardTooLargeToPicture() relies on.
    QImage picture;
    QVector<Shown> items;
    QStringList errors;

    // The returned pointer leads into items and lasts as long as this Rendering, so a caller must
    // keep the result of render() in a variable. Null means that the viewer did not list the item,
    // which many tests expect on purpose.
    const Shown *find(const QString &name, int occurrence = 0) const
    {
        for (const Shown &item : items) {
            // The count goes down on matches alone, since && does not reach it for other names:
            // with occurrence 1 the first match lowers it to 0 and the second is returned.
            if (item.name == name && occurrence-- == 0)
                return &item;
        }
        return nullptr;
    }
};

// Undoes the escapes that keep an item on one line. It has to go through the text once, from left
// to right: a doubled backslash followed by n must become a backslash and the letter n, which two
// separate replacements would turn into a line break.
QString unescaped(const QString &text)
{
    QString out;
    for (int i = 0; i < text.size(); ++i) {
        // A backslash at the very end has nothing to escape and is kept as it is.
        if (text.at(i) == QLatin1Char('\\') && i + 1 < text.size()) {
            const QChar next = text.at(++i);
            out += next == QLatin1Char('n') ? QChar(QLatin1Char('\n'))
                : next == QLatin1Char('t')  ? QChar(QLatin1Char('\t'))
                                            : next;
        } else {
            out += text.at(i);
        }
    }
    return out;
}

// A line has five parts between tabs: name, "x,y,width,height", alignment, text and looks. A line
// of another shape is passed over without a message, so a change of the format shows up as items
// that are missing.
QVector<Shown> parseTexts(const QByteArray &output)
{
    QVector<Shown> items;
    const QStringList lines = QString::fromUtf8(output).split(QLatin1Char('\n'), Qt::SkipEmptyParts);
    for (const QString &line : lines) {
        const QStringList parts = line.split(QLatin1Char('\t'));
        if (parts.size() != 5)
            continue;
        const QStringList numbers = parts.at(1).split(QLatin1Char(','));
        if (numbers.size() != 4)
            continue;
        // The text is unescaped after the split; done earlier, a tab inside a text would have cut
        // the line into six parts.
        items.append({parts.at(0),
                      QRect(numbers.at(0).toInt(), numbers.at(1).toInt(), numbers.at(2).toInt(), numbers.at(3).toInt()),
                      parts.at(2), unescaped(parts.at(3)), parts.at(4)});
    }
    return items;
}

// Blank lines are dropped, so an empty stderr gives an empty list, which is what the tests compare
// with.
QStringList lines(const QByteArray &output)
{
    return QString::fromUtf8(output).split(QLatin1Char('\n'), Qt::SkipEmptyParts);
}

// The words --texts uses. Flags are tested singly, so a vertical flag beside them does no harm,
// and a value with neither right nor centre counts as left.
QString alignmentName(Qt::Alignment alignment)
{
    if (alignment & Qt::AlignRight)
        return QStringLiteral("right");
    if (alignment & Qt::AlignHCenter)
        return QStringLiteral("center");
    return QStringLiteral("left");
}

// The tolerance holds for each channel by itself and includes its bound: with 2, red 200 matches
// 198 to 202. Transparency is not looked at.
bool isNear(QRgb pixel, const QColor &colour, int tolerance)
{
    return qAbs(qRed(pixel) - colour.red()) <= tolerance && qAbs(qGreen(pixel) - colour.green()) <= tolerance
        && qAbs(qBlue(pixel) - colour.blue()) <= tolerance;
}

// Counts exact colours and returns the most frequent one. The area must lie within the picture, as
// the pixels are read without a check; an empty area gives black. Letters and images cover less
// than the plain surface, which is what makes the result the card's colour.
QColor dominantColour(const QImage &picture, const QRect &area)
{
    QHash<QRgb, int> counts;
    for (int y = area.top(); y <= area.bottom(); ++y) {
        // Setting the alpha bits makes pixels of one colour a single key, whatever transparency
        // the picture carries. The loops include right() and bottom(), which QRect defines as the
        // last column and row inside.
        for (int x = area.left(); x <= area.right(); ++x)
            ++counts[picture.pixel(x, y) | 0xff000000u];
    }
    QRgb best = 0;
    int bestCount = -1;
    for (auto it = counts.cbegin(); it != counts.cend(); ++it) {
        if (it.value() > bestCount) {
            best = it.key();
            bestCount = it.value();
        }
    }
    return QColor::fromRgb(best);
}

// The share of an area in a colour: callers subtract the result from width times height to learn
// how much is drawn over it. Like dominantColour() it needs an area inside the picture.
int countNear(const QImage &picture, const QRect &area, const QColor &colour, int tolerance)
{
    int count = 0;
    for (int y = area.top(); y <= area.bottom(); ++y) {
        for (int x = area.left(); x <= area.right(); ++x)
            count += isNear(picture.pixel(x, y), colour, tolerance) ? 1 : 0;
    }
    return count;
}

struct Scanned
{
    bool valid = false;
    Barcode::Format format = Barcode::Invalid;
    QByteArray bytes;
    QString text;
};

// Reads a barcode with ZXing instead of the library's own code, so a symbol the viewer draws
// wrongly is not excused by the same mistake in reading.
Scanned scan(const QImage &picture, Barcode::Format expected)
{
    const QImage gray = picture.convertToFormat(QImage::Format_Grayscale8);
    ZXing::DecodeHints hints;
    hints.setTryHarder(true);
    // The search is narrowed to the format the pass names, so a symbol of another kind does not
    // count as valid. For Invalid no format is set and the reader's default applies.
    switch (expected) {
    case Barcode::QR:
        hints.setFormats(ZXing::BarcodeFormat::QRCode);
        break;
    case Barcode::PDF417:
        hints.setFormats(ZXing::BarcodeFormat::PDF417);
        break;
    case Barcode::Aztec:
        hints.setFormats(ZXing::BarcodeFormat::Aztec);
        break;
    case Barcode::Code128:
        hints.setFormats(ZXing::BarcodeFormat::Code128);
        break;
    case Barcode::Invalid:
        break;
    }
    // The view borrows the pixels of gray, which therefore has to live until the reading is done.
    // QImage pads its rows to multiples of 4 bytes, so the row length is passed too: 321 grey
    // pixels take 324 bytes, and without it the rows would be read askew.
    const ZXing::Result result = ZXing::ReadBarcode(ZXing::ImageView(gray.constBits(), gray.width(), gray.height(),
                                                                     ZXing::ImageFormat::Lum, int(gray.bytesPerLine())),
                                                    hints);
    Scanned scanned;
    scanned.valid = result.isValid();
    scanned.format = result.isValid() ? expected : Barcode::Invalid;
    const ZXing::ByteArray &bytes = result.bytes();
    // Raw payload beside the decoded text: the bytes show whether the message was written in the
    // right encoding, which the text alone could hide.
    scanned.bytes = QByteArray(reinterpret_cast<const char *>(bytes.data()), int(bytes.size()));
    scanned.text = QString::fromStdString(result.text());
    return scanned;
}

QString transitName(BoardingPass::TransitType type)
{
    // The enum's key in lower case, the form in which --texts lists the symbol. A value without a
    // key gives an empty string.
    return QString::fromLatin1(QMetaEnum::fromType<BoardingPass::TransitType>().valueToKey(type)).toLower();
}

// WCAG's contrast ratio of two colours, from their relative luminances.
double relativeLuminance(const QColor &colour)
{
    // Undoes the gamma of sRGB for one channel from 0 to 1; the small values follow a straight
    // line, the rest a power curve. The weights below sum to 1, so white has luminance 1 and black
    // 0.
    const auto linear = [](double v) { return v <= 0.04045 ? v / 12.92 : std::pow((v + 0.055) / 1.055, 2.4); };
    return 0.2126 * linear(colour.redF()) + 0.7152 * linear(colour.greenF()) + 0.0722 * linear(colour.blueF());
}

// From 1 for equal colours to 21 for black on white, (1 + 0.05) / (0 + 0.05). The lighter one goes
// on top, so the order of the arguments does not matter.
double contrast(const QColor &a, const QColor &b)
{
    const double la = relativeLuminance(a);
    const double lb = relativeLuminance(b);
    return (std::max(la, lb) + 0.05) / (std::min(la, lb) + 0.05);
}

// What lies under a text in the picture: the commonest colour along the top and bottom
// edges of its box, which the letters leave free (their antialiased edges would count
// as colours of their own), near enough colours counted as one, so that a blurred image
// has one too.
QColor colourBeneath(const QImage &picture, const QRect &area)
{
    // One bucket of similar pixels: how many, and the sums from which their mean is taken.
    struct Sum
    {
        int count = 0;
        qint64 red = 0, green = 0, blue = 0;
    };
    QHash<QRgb, Sum> buckets;
    // A text partly outside the picture is read where it is inside; one wholly outside leaves an
    // empty rectangle, no buckets and an invalid colour.
    const QRect inside = area.intersected(picture.rect());
    for (int y = inside.top(); y <= inside.bottom(); ++y) {
        // Skips the rows between the outer two at either edge: of a box with rows 10 to 29, the
        // rows 10, 11, 28 and 29 are read.
        if (y > inside.top() + 1 && y < inside.bottom() - 1)
            continue;
        for (int x = inside.left(); x <= inside.right(); ++x) {
            const QRgb pixel = picture.pixel(x, y);
            // The mask keeps the top three bits of each channel, so steps of 32 fall together:
            // (200, 40, 40) and (210, 50, 45) both land in (192, 32, 32). It drops the alpha bits
            // as well.
            Sum &sum = buckets[pixel & 0xe0e0e0u];
            ++sum.count;
            sum.red += qRed(pixel);
            sum.green += qGreen(pixel);
            sum.blue += qBlue(pixel);
        }
    }
    Sum best;
    for (const Sum &sum : qAsConst(buckets)) {
        if (sum.count > best.count)
            best = sum;
    }
    // Nothing was read, and the mean below would divide by zero.
    if (best.count == 0)
        return QColor();
    // The mean of the fullest bucket, not the bucket's own rounded colour, which could be off by
    // up to 31 a channel and spoil the contrast.
    return QColor(int(best.red / best.count), int(best.green / best.count), int(best.blue / best.count));
}

} // namespace

class TestViewer : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase();
    void cleanup();

    void front_data();
    void front();
    void back_data();
    void back();
    void layoutDirection_data();
    void layoutDirection();
    void walletTolerances();
    void legibility_data();
    void legibility();
    void ownWords_data();
    void ownWords();
    void authenticityMark_data();
    void authenticityMark();
    void datesInTheDevicesZone_data();
    void datesInTheDevicesZone();
    void commandLine_data();
    void commandLine();
    void helpWithoutDisplay();
    void repairedPassJsonIsANote();
    void cardTooLargeToPicture();

private:
    // Turns a name from a row into a file; fixture() adds the names it knows, and render() runs
    // the viewer on the result.
    QString path(const QString &name) const;
    QString fixture(const QString &name, const QByteArray &json, const QVector<QPair<QString, QByteArray>> &files = {});
    Rendering render(const QString &file, const QStringList &options = {},
                     const QVector<QPair<QString, QString>> &environment = {});
    QProcessEnvironment viewerEnvironment() const;

    QTemporaryDir m_dir;
    QTemporaryDir m_runtimeDir;
    // Fixture name, as the rows spell it with spaces, to the path of the package written for it.
    QHash<QString, QString> m_fixtures;
    std::unique_ptr<WarningCatcher> m_catcher;
};

// Writes the packages once for the whole suite; the rows refer to them by name. The catcher comes
// last, after the packages are built.
void TestViewer::initTestCase()
{
    QVERIFY(m_dir.isValid());
    QVERIFY(m_runtimeDir.isValid());
    // Qt wants its runtime directory private to the user.
    QFile(m_runtimeDir.path()).setPermissions(QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
    // Relative to the working directory, where render() looks for the pictures too. mkpath() also
    // succeeds when the directory is already there.
    QVERIFY(QDir().mkpath(QStringLiteral("screenshots")));

    fixture(QStringLiteral("aztec latin-1"), R"json({
        "formatVersion": 1, "serialNumber": "G-1", "organizationName": "Gr\u00fcne Wiese",
        "backgroundColor": "rgb(30, 90, 60)", "foregroundColor": "rgb(250, 250, 240)",
        "barcodes": [{"format": "PKBarcodeFormatAztec", "message": "Gr\u00fc\u00dfe, Zo\u00eb",
                      "messageEncoding": "iso-8859-1", "altText": "Zo\u00eb"}],
        "generic": {
            "primaryFields": [{"key": "name", "label": "Member", "value": "Zo\u00eb Wiese"}],
            "secondaryFields": [{"key": "since", "label": "Since", "value": "2019"},
                                {"key": "level", "label": "Level", "value": "Gold",
                                 "textAlignment": "PKTextAlignmentRight"}]
        }})json",
            {{QStringLiteral("logo.png"), pngBytes(60, 20, QColor(250, 200, 0))},
             {QStringLiteral("thumbnail.png"), pngBytes(60, 60, QColor(0, 128, 128))}});
    // The euro sign and the emoji, written as a surrogate pair, do not exist in ISO-8859-1, so
    // this message can be carried in UTF-8 alone.
    fixture(QStringLiteral("qr utf-8"), R"json({
        "formatVersion": 1, "serialNumber": "E-1", "backgroundColor": "#5a1f7a",
        "barcodes": [{"format": "PKBarcodeFormatQR",
                      "message": "https://tickets.example/?seat=12&row=4#\u20ac/%41 \u00e9\ud83d\ude00",
                      "messageEncoding": "utf-8"}],
        "eventTicket": {"primaryFields": [{"key": "event", "label": "Event", "value": "Night concert"}]}})json");
    // A single "barcode" object without a messageEncoding, in place of the "barcodes" list;
    // front() expects the message in ISO-8859-1 all the same.
    fixture(QStringLiteral("pdf417 unnamed"), R"json({
        "formatVersion": 1, "serialNumber": "S-1", "backgroundColor": "rgb(240, 240, 230)",
        "foregroundColor": "rgb(20, 20, 20)", "labelColor": "rgb(120, 60, 0)",
        "barcode": {"format": "PKBarcodeFormatPDF417", "message": "Caf\u00e9 4711"},
        "storeCard": {"headerFields": [{"key": "points", "label": "Points", "value": 120}],
                      "auxiliaryFields": [{"key": "card", "label": "Card", "value": "4711"}]}})json");
    // Has no expiration date, so its mark can come from "voided" alone.
    fixture(QStringLiteral("voided"), R"json({
        "formatVersion": 1, "serialNumber": "V-1", "voided": true, "backgroundColor": "rgb(40, 60, 160)",
        "barcodes": [{"format": "PKBarcodeFormatQR", "message": "VOID-1", "messageEncoding": "iso-8859-1"}],
        "coupon": {"primaryFields": [{"key": "offer", "label": "Offer", "value": "Half price"}]}})json");
    // The date lies long past, so the pass is expired on any day the suite runs. Two primary
    // fields in a boarding pass give the layout with a destination, which front() checks
    // separately.
    fixture(QStringLiteral("expired train"), R"json({
        "formatVersion": 1, "serialNumber": "T-1", "expirationDate": "2001-02-03T04:05:06Z",
        "backgroundColor": "rgb(200, 220, 255)", "foregroundColor": "rgb(0, 0, 60)",
        "barcodes": [{"format": "PKBarcodeFormatPDF417", "message": "T-1 BER-HAM", "messageEncoding": "iso-8859-1"}],
        "boardingPass": {"transitType": "PKTransitTypeTrain",
            "primaryFields": [{"key": "from", "label": "Berlin", "value": "BER"},
                              {"key": "to", "label": "Hamburg", "value": "HAM",
                               "textAlignment": "PKTextAlignmentRight"}]}})json",
            {{QStringLiteral("footer.png"), pngBytes(200, 15, QColor(255, 0, 255))}});
    // No colours, fields or barcodes: the one pass in front() whose card must stay blank.
    fixture(QStringLiteral("bare"), R"json({"formatVersion": 1, "generic": {}})json");
    // The message has a letter outside ASCII, which this row expects Code 128 to refuse. The
    // alternative text must still be shown, beside a notice in place of the symbol.
    fixture(QStringLiteral("undrawable"), R"json({
        "formatVersion": 1, "backgroundColor": "rgb(90, 90, 90)",
        "barcodes": [{"format": "PKBarcodeFormatCode128", "message": "Zo\u00eb", "messageEncoding": "iso-8859-1",
                      "altText": "Zo\u00eb"}],
        "generic": {}})json");
    // "gate" is a key in both catalogs, the other labels are not and stay as written. The
    // alignments are spelled out for the secondary fields and left open elsewhere, so
    // layoutDirection() can tell what follows the language from what does not.
    fixture(
        QStringLiteral("languages"), R"json({
        "formatVersion": 1, "serialNumber": "L-1", "backgroundColor": "rgb(250, 250, 250)",
        "generic": {
            "headerFields": [{"key": "first", "label": "gate", "value": "A1"},
                             {"key": "second", "label": "Seat", "value": "7"}],
            "primaryFields": [{"key": "natural", "label": "Name", "value": "Dana"}],
            "secondaryFields": [{"key": "left", "label": "Left", "value": "L", "textAlignment": "PKTextAlignmentLeft"},
                                {"key": "centre", "label": "Centre", "value": "C",
                                 "textAlignment": "PKTextAlignmentCenter"},
                                {"key": "right", "label": "Right", "value": "R",
                                 "textAlignment": "PKTextAlignmentRight"}]
        }})json",
        {{QStringLiteral("logo.png"), pngBytes(40, 40, QColor(0, 0, 200))},
         {QStringLiteral("en.lproj/pass.strings"), QByteArray("\"gate\" = \"Gate\";\n")},
         {QStringLiteral("he.lproj/pass.strings"), QStringLiteral("\"gate\" = \"\u05e9\u05e2\u05e8\";\n").toUtf8()}});
    // The text ends after 32 bytes, and the offset 32 in commandLine_data() refers to that end.
    // Changing the text means changing the expected lines there.
    fixture(QStringLiteral("broken json"), R"json({"formatVersion": 1, "generic": )json");
    // The bracket after the surplus comma is byte 135, counting the line break and the
    // indentation; two tests expect that number, so even re-indenting this string would fail them.
    fixture(QStringLiteral("trailing comma"), R"json({"formatVersion": 1, "serialNumber": "C-1", "generic": {
        "primaryFields": [{"key": "name", "label": "Name", "value": "Comma"},]}})json");
    fixture(QStringLiteral("repaired json"), RepairedJson);
    // Taken literally, the colours would leave texts that nobody can see; legibility() demands
    // that the viewer draws them in others.
    fixture(QStringLiteral("white on white"), R"json({
        "formatVersion": 1, "serialNumber": "W-1", "logoText": "Snow Club",
        "backgroundColor": "rgb(255, 255, 255)", "foregroundColor": "rgb(255, 255, 255)",
        "labelColor": "rgb(250, 250, 250)",
        "generic": {"primaryFields": [{"key": "name", "label": "Member", "value": "Dana White"}],
                    "secondaryFields": [{"key": "level", "label": "Level", "value": "Gold"}]}})json");
    // Here the strip image lies under a text, and its dark tone, not the background colour,
    // decides which text colours can be read.
    fixture(QStringLiteral("dark on a dark strip"), R"json({
        "formatVersion": 1, "serialNumber": "D-1", "backgroundColor": "rgb(60, 60, 70)",
        "foregroundColor": "rgb(20, 20, 30)", "labelColor": "rgb(40, 40, 40)",
        "storeCard": {"primaryFields": [{"key": "balance", "label": "Balance", "value": "12.50"}],
                      "secondaryFields": [{"key": "card", "label": "Card", "value": "0042"}]}})json",
            {{QStringLiteral("strip.png"), pngBytes(320, 120, QColor(25, 25, 35))}});
    // Values too long for their places in each row of fields, in a card that legibility() expects
    // to shrink its texts instead of cutting them.
    fixture(QStringLiteral("long texts"), R"json({
        "formatVersion": 1, "serialNumber": "X-1", "logoText": "Tolvane Community Library",
        "backgroundColor": "rgb(20, 70, 110)", "foregroundColor": "rgb(255, 255, 255)",
        "boardingPass": {"transitType": "PKTransitTypeTrain",
            "headerFields": [{"key": "date", "label": "Departure date", "value": "Wednesday 14 May 2031"},
                             {"key": "car", "label": "Car", "value": "Number 12"}],
            "primaryFields": [{"key": "from", "label": "From", "value": "Wien Westbahnhof"},
                              {"key": "to", "label": "To", "value": "Amsterdam Centraal"}],
            "secondaryFields": [{"key": "name", "label": "Passenger", "value": "Maximiliane Johanna Apfelbaum-Wiesenthal"},
                                {"key": "seat", "label": "Seat", "value": "Window, forward facing, 57"}],
            "auxiliaryFields": [{"key": "a", "label": "Class", "value": "Second class"},
                                {"key": "b", "label": "Tariff", "value": "Flexible saver return"},
                                {"key": "c", "label": "Booking", "value": "XK4-2231-99QZ"}]}})json");
    // One pass.json for the next three packages, which differ in their catalogs alone, so a
    // difference in the viewer's own words comes from the languages. It has the issuer, dates,
    // serial number and past expiry that ownWords() reads.
    const QByteArray catalogued = R"json({
        "formatVersion": 1, "serialNumber": "C-1", "expirationDate": "2001-02-03T04:05:06Z",
        "relevantDate": "2031-05-14T07:10:00+02:00", "organizationName": "Tolvane",
        "locations": [{"latitude": 60.1939, "longitude": 11.1004}],
        "generic": {"primaryFields": [{"key": "name", "label": "name", "value": "Dana"}]}})json";
    fixture(QStringLiteral("german and french catalogs"), catalogued,
            {{QStringLiteral("de.lproj/pass.strings"), QByteArray("\"name\" = \"Name\";\n")},
             {QStringLiteral("fr.lproj/pass.strings"), QByteArray("\"name\" = \"Nom\";\n")}});
    fixture(QStringLiteral("english catalog only"), catalogued,
            {{QStringLiteral("en.lproj/pass.strings"), QByteArray("\"name\" = \"Name\";\n")}});
    fixture(QStringLiteral("no catalog"), catalogued);
    // An empty JSON asks fixture() for an archive without a pass.json.
    fixture(QStringLiteral("zip without pass.json"), QByteArray());
    // "\/" is JSON's escaped slash, so the parsed value holds plain addresses. One field has a
    // bare address in its text, the other an anchor next to a <b> that has to be shown as written.
    fixture(QStringLiteral("links"), R"json({
        "formatVersion": 1, "serialNumber": "K-1", "organizationName": "Hall", "backgroundColor": "rgb(30, 30, 60)",
        "locations": [{"latitude": 48.2082, "longitude": 16.3738, "relevantText": "Main entrance"}],
        "generic": {"primaryFields": [{"key": "name", "label": "Name", "value": "Dana"}],
            "backFields": [{"key": "web", "label": "Web", "value": "See https:\/\/tickets.example\/help or call +43 1 5880 0"},
                           {"key": "site", "label": "Site", "value": "x",
                            "attributedValue": "<a href='https:\/\/hall.example'>Our hall</a> & <b>more</b>"}]}})json");

    // The viewer's stderr is compared line by line; this suite's own library use is too.
    m_catcher = std::make_unique<WarningCatcher>();
}

// Runs after each row. The messages are taken and cleared before the comparison, since a failing
// QCOMPARE leaves the function and would pass them on to the next row.
void TestViewer::cleanup()
{
    const QStringList messages = m_catcher->messages();
    m_catcher->clear();
    QCOMPARE(messages, QStringList());
}

// Anything that is neither the sample nor a fixture is looked up in the corpus. A mistyped fixture
// name therefore tends to show as a skipped row, not as a failure.
QString TestViewer::path(const QString &name) const
{
    if (name == QLatin1String("sample"))
        return QStringLiteral(TOLVANE_SAMPLE_PASS);
    if (m_fixtures.contains(name))
        return m_fixtures.value(name);
    return corpusFile(name);
}

// Writes a package and records it for path(). Further files, such as images and catalogs, go into
// the package beside the pass.json.
QString TestViewer::fixture(const QString &name, const QByteArray &json,
                            const QVector<QPair<QString, QByteArray>> &files)
{
    QString fileName = name;
    // "trailing comma" becomes trailing-comma.pkpass, so names that differ just in a space and a
    // dash would share a file.
    fileName.replace(QLatin1Char(' '), QLatin1Char('-'));
    const QString file = m_dir.filePath(fileName + QStringLiteral(".pkpass"));
    QFile out(file);
    if (out.open(QIODevice::WriteOnly)) {
        // An archive with an icon but no pass.json, which is a valid ZIP and still not a pass.
        if (json.isEmpty()) {
            ZipBuilder zip;
            zip.addFile(QStringLiteral("icon.png"), pngBytes(29, 29, Qt::gray));
            out.write(zip.build());
        } else {
            out.write(passPackage(json, files));
        }
    }
    m_fixtures.insert(name, file);
    return file;
}

// The caller's settings, with those removed that would alter the result: a scale factor would
// change the picture's size, and a message pattern the stderr lines that are compared. Tests add
// their own values on top.
QProcessEnvironment TestViewer::viewerEnvironment() const
{
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("xcb"));
    environment.insert(QStringLiteral("XDG_RUNTIME_DIR"), m_runtimeDir.path());
    environment.remove(QStringLiteral("QT_SCALE_FACTOR"));
    environment.remove(QStringLiteral("QT_MESSAGE_PATTERN"));
    return environment;
}

// Runs the viewer under a virtual X server, waits for it, and gathers exit code, stderr, items and
// picture. It makes no check itself; the calling test compares, which lets a test expect a failure
// too.
Rendering TestViewer::render(const QString &file, const QStringList &options,
                             const QVector<QPair<QString, QString>> &environment)
{
    // Function and row name the picture: "front" with the row "coupon, QR code" gives
    // front-coupon-QR-code.png. Two calls in one row, as in ownWords(), write to the same file,
    // and the later picture stays.
    QString tag = QString::fromUtf8(QTest::currentTestFunction()) + QLatin1Char('-')
        + QString::fromUtf8(QTest::currentDataTag());
    tag.replace(QRegularExpression(QStringLiteral("[^A-Za-z0-9]+")), QStringLiteral("-"));
    const QString picture
        = QDir::current().absoluteFilePath(QStringLiteral("screenshots/") + tag + QStringLiteral(".png"));
    // A picture from an earlier run would otherwise be read as this run's when the viewer writes
    // none.
    QFile::remove(picture);

    QProcessEnvironment processEnvironment = viewerEnvironment();
    for (const auto &variable : environment) {
        // A null string removes the variable, while an empty one that is not null would set it to
        // nothing. The locale tests pass QString() to clear LANGUAGE and LANG.
        if (variable.second.isNull())
            processEnvironment.remove(variable.first);
        else
            processEnvironment.insert(variable.first, variable.second);
    }
    QProcess process;
    process.setProcessEnvironment(processEnvironment);
    // Without -noreset, Xvfb signals xvfb-run again as the viewer disconnects; a viewer
    // that ends at once can have that signal land while xvfb-run removes its directory,
    // which then fails with status 5 ("problem while cleaning up temporary directory").
    process.start(QStringLiteral(TOLVANE_XVFB_RUN),
                  QStringList{QStringLiteral("-a"), QStringLiteral("-s"),
                              QStringLiteral("-screen 0 1280x3000x24 -nolisten tcp -noreset"),
                              QStringLiteral(TOLVANE_VIEWER), file, QStringLiteral("--screenshot"), picture,
                              QStringLiteral("--texts")}
                      + options);
    Rendering rendering;
    // Also false when the process could not be started. After the kill it is waited for once more,
    // so that the QProcess is not destroyed while its child still runs.
    if (!process.waitForFinished(ProcessTimeoutMs)) {
        process.kill();
        process.waitForFinished();
        rendering.errors.append(QStringLiteral("the viewer did not finish"));
        return rendering;
    }
    // exitCode() has no meaning after a crash, hence the -1.
    rendering.exitCode = process.exitStatus() == QProcess::NormalExit ? process.exitCode() : -1;
    rendering.errors = lines(process.readAllStandardError());
    rendering.items = parseTexts(process.readAllStandardOutput());
    // Loading a file that is not there gives a null image, not an error.
    rendering.picture = QImage(picture);
    return rendering;
}

// A row names a pass and just those expectations that cannot be read from the pass itself; front()
// takes fields, barcode and state from the library.
void TestViewer::front_data()
{
    QTest::addColumn<QString>("file");
    QTest::addColumn<int>("ratio");
    QTest::addColumn<QColor>("colour");      // of the card; invalid: the pass's backgroundColor
    QTest::addColumn<bool>("colourShows");   // false where a background image covers it
    QTest::addColumn<QStringList>("images"); // the pass images the card shows
    QTest::addColumn<QByteArray>("bytes");   // the barcode's payload; null: the message in ISO-8859-1
    QTest::addColumn<bool>("drawable");
    QTest::addColumn<QStringList>("errors"); // on the viewer's stderr
    QTest::addColumn<bool>("blank");         // nothing on the card to show

    const QStringList none;
    const QStringList logo{QStringLiteral("logo")};
    // A null array, which front() tells apart by isNull() and replaces by the message in
    // ISO-8859-1.
    const QByteArray fromMessage;
    QTest::newRow("sample boarding pass")
        << "sample" << 1 << QColor() << true << logo << fromMessage << true << none << false;
    QTest::newRow("sample boarding pass at device pixel ratio 2")
        << "sample" << 2 << QColor() << true << logo << fromMessage << true << none << false;
    QTest::newRow("coupon, QR code") << "uemanui-coupon.pkpass" << 1 << QColor() << true << logo << fromMessage << true
                                     << none << false;
    QTest::newRow("store card with a strip and a Code 128 barcode")
        << "pkpassvalidator-good.pkpass" << 1 << QColor() << true
        << QStringList{QStringLiteral("logo"), QStringLiteral("strip")} << fromMessage << true << none << false;
    // The background image fills the card, so the background colour shows nowhere; the
    // package's PNG files carry a colour profile that libpng finds wrong, a remark the
    // viewer keeps to itself.
    QTest::newRow("event ticket with a background and a thumbnail")
        << "ueman-Event.pkpass" << 1 << QColor() << false
        << QStringList{QStringLiteral("background"), QStringLiteral("logo"), QStringLiteral("thumbnail")} << fromMessage
        << true << none << false;
    // The literal is split after \xdf because a hex escape takes in as many hex digits as follow,
    // and the e of the next letters is one.
    QTest::newRow("generic pass, Aztec with an ISO-8859-1 message")
        << "aztec latin-1" << 1 << QColor() << true << QStringList{QStringLiteral("logo"), QStringLiteral("thumbnail")}
        << QByteArray("Gr\xfc\xdf"
                      "e, Zo\xeb")
        << true << none << false;
    // Wants the UTF-8 bytes given explicitly, as the default of ISO-8859-1 cannot hold the euro
    // sign or the emoji. The %41 must arrive as three characters, not decoded to A.
    QTest::newRow("event ticket, QR with a UTF-8 message full of URL delimiters")
        << "qr utf-8" << 1 << QColor() << true << none
        << QStringLiteral("https://tickets.example/?seat=12&row=4#\u20ac/%41 \u00e9\U0001F600").toUtf8() << true << none
        << false;
    QTest::newRow("store card, PDF417 in the older single form, no encoding named")
        << "pdf417 unnamed" << 1 << QColor() << true << none << QByteArray("Caf\xe9 4711") << true << none << false;
    QTest::newRow("voided coupon") << "voided" << 1 << QColor() << true << none << fromMessage << true << none << false;
    QTest::newRow("expired train ticket with a footer")
        << "expired train" << 1 << QColor() << true << QStringList{QStringLiteral("footer")} << fromMessage << true
        << none << false;
    // The pass names no background colour, so the expected white is given here, and the last
    // column allows a card with nothing on it.
    QTest::newRow("pass with nothing but its type, on a wallet's white")
        << "bare" << 1 << QColor(Qt::white) << true << none << fromMessage << true << none << true;
    QTest::newRow("barcode that Code 128 cannot carry")
        << "undrawable" << 1 << QColor() << true << none << fromMessage << false << none << false;
}

// Loads the pass with the library, lets the viewer draw it, and compares the two item by item:
// card and colour first, then fields, images, transport symbol, state and barcode. The later steps
// use the card's place and colour found by the earlier ones.
void TestViewer::front()
{
    QFETCH(QString, file);
    QFETCH(int, ratio);
    QFETCH(QColor, colour);
    QFETCH(bool, colourShows);
    QFETCH(QStringList, images);
    QFETCH(QByteArray, bytes);
    QFETCH(bool, drawable);
    QFETCH(QStringList, errors);
    QFETCH(bool, blank);

    const QString fileName = path(file);
    if (!QFile::exists(fileName))
        QSKIP(qPrintable(corpusMissing(file)));
    // Read as the viewer reads it, with everything a wallet adds.
    std::unique_ptr<Pass> pass(PassLoader(PassLoader::WalletOptions).load(fileName));
    QVERIFY(pass);

    QVector<QPair<QString, QString>> environment;
    // At ratio 1 the variable is left unset, so the ordinary case runs without any scaling
    // setting.
    if (ratio != 1)
        environment.append({QStringLiteral("QT_SCALE_FACTOR"), QString::number(ratio)});
    const Rendering shown = render(fileName, {}, environment);
    // Compared before the exit code, so that a failure prints the viewer's own explanation.
    QCOMPARE(shown.errors, errors);
    QCOMPARE(shown.exitCode, 0);

    // A card is drawn, at the screen's density, on the backdrop.
    const Shown *card = shown.find(QStringLiteral("front"));
    QVERIFY(card);
    QCOMPARE(card->rect.width(), 320);
    // Backdrop on both sides: 320 + 2 x 16 = 352 points wide, and 704 pixels at ratio 2.
    QCOMPARE(shown.picture.size(), (card->rect.size() + QSize(2 * Backdrop, 2 * Backdrop)) * ratio);
    // Starts 8 points inside the card on each side, so neither the backdrop nor the card's edge is
    // counted: at ratio 1 the area begins at 24 and is 304 wide.
    const QRect inside = QRect(QPoint(Backdrop + 8, Backdrop + 8) * ratio, (card->rect.size() - QSize(16, 16)) * ratio);
    const QColor cardColour = dominantColour(shown.picture, inside);
    // Pixel (2, 2) lies in the backdrop, as the card starts 16 points in.
    QVERIFY2(!isNear(shown.picture.pixel(2, 2), cardColour, 8), "the card does not stand out from the backdrop");
    // Pixels further than 40 from the card's colour count as drawn. A normal card needs more than
    // a fiftieth, 2 percent, while the bare pass must have none.
    const int pixels = inside.width() * inside.height();
    const int drawn = pixels - countNear(shown.picture, inside, cardColour, 40);
    if (blank)
        QCOMPARE(drawn, 0);
    else
        QVERIFY2(drawn > pixels / 50, "the card is blank");

    // In the pass's colour, where no background image covers it.
    if (colourShows) {
        // The tolerance is 2 a channel, against 8 and 40 above, since this is a check of the
        // colour itself.
        const QColor expected = colour.isValid() ? colour : pass->backgroundColor();
        QVERIFY2(isNear(cardColour.rgb(), expected, 2),
                 qPrintable(QStringLiteral("card %1, pass %2").arg(cardColour.name(), expected.name())));
    }

    // Every field of the front, with its label, value and alignment; the destination of a
    // boarding pass ends at the card's far edge, whatever the field asks.
    const auto *boardingPass = qobject_cast<BoardingPass *>(pass.get());
    // The layout with origin and destination needs exactly two primary fields; a boarding pass
    // with one or three is laid out, and checked, like the others.
    const bool transitLayout = boardingPass && pass->primaryFields().size() == 2;
    const QVector<QPair<QString, QVector<Field>>> sections{{QStringLiteral("header"), pass->headerFields()},
                                                           {QStringLiteral("primary"), pass->primaryFields()},
                                                           {QStringLiteral("secondary"), pass->secondaryFields()},
                                                           {QStringLiteral("auxiliary"), pass->auxiliaryFields()}};
    for (const auto &section : sections) {
        // Counts how often a key has come up in this section, so the second field with the same
        // key is compared with the second item of that name.
        QHash<QString, int> seen;
        for (const Field &field : section.second) {
            const QString name = section.first + QLatin1Char('.') + field.key();
            const int occurrence = seen[name]++;
            const Shown *label = shown.find(name + QStringLiteral(".label"), occurrence);
            const Shown *value = shown.find(name + QStringLiteral(".value"), occurrence);
            QVERIFY2(label && value, qPrintable(name + QStringLiteral(" is not shown")));
            QCOMPARE(label->text, field.label());
            QCOMPARE(value->text, field.valueDisplayString());
            // The second primary field ends at the far edge even when the pass asks for another
            // alignment, so its expected alignment is overridden below.
            const bool destination = transitLayout && section.first == QLatin1String("primary")
                && field.key() == pass->primaryFields().at(1).key();
            QCOMPARE(value->alignment, destination ? QStringLiteral("right") : alignmentName(field.textAlignment()));
            QCOMPARE(label->alignment, value->alignment);
            // QRect::right() is left + width - 1, so the 1 is added to get the edge itself: 320 -
            // 12 = 308.
            if (destination)
                QCOMPARE(value->rect.right() + 1, card->rect.width() - 12);
            QVERIFY2(card->rect.contains(value->rect.topLeft()), qPrintable(name + QStringLiteral(" is off the card")));
        }
    }

    // The images the pass type uses, at the screen's density; an image that is shown is
    // really there in the picture.
    for (const QString &baseName : {QStringLiteral("logo"), QStringLiteral("strip"), QStringLiteral("background"),
                                    QStringLiteral("thumbnail"), QStringLiteral("footer")}) {
        const Shown *image = shown.find(baseName);
        // Works both ways: a listed image has to be shown, and an image that the row does not list
        // must be absent.
        QCOMPARE(image != nullptr, images.contains(baseName));
        if (!image)
            continue;
        // The size in pixels that the viewer should report. A background fills the card; another
        // image keeps its own size in points, so one of 120 pixels made for ratio 2 is 60 points
        // wide and takes 60 pixels at ratio 1 or 120 at ratio 2.
        QSize pixels;
        if (baseName == QLatin1String("background")) {
            pixels = card->rect.size() * ratio;
        } else {
            const QImage original = pass->image(baseName, unsigned(ratio));
            pixels = QSize(qRound(original.width() * ratio / original.devicePixelRatio()),
                           qRound(original.height() * ratio / original.devicePixelRatio()));
        }
        QCOMPARE(image->text, QStringLiteral("image %1x%2").arg(pixels.width()).arg(pixels.height()));
        // Decoding the package's PNG files here may draw libpng's remarks too.
        const QStringList decoding = m_catcher->messages();
        // Cleared here so that cleanup() does not fail on them, but each message has to be a
        // libpng remark; anything else fails in the loop below.
        m_catcher->clear();
        for (const QString &message : decoding)
            QVERIFY2(message.startsWith(pngRemarkPrefix() + QLatin1String("libpng warning: ")), qPrintable(message));
        const QRect area((image->rect.topLeft() + QPoint(Backdrop, Backdrop)) * ratio, image->rect.size() * ratio);
        // More than a tenth of the place must differ from the card's colour by more than 6, which
        // an image that is listed but not drawn does not reach.
        const int all = area.width() * area.height();
        QVERIFY2(all > 0 && all - countNear(shown.picture, area, cardColour, 6) > all / 10,
                 qPrintable(baseName + QStringLiteral(" does not show")));
    }

    // Between origin and destination of a boarding pass, the means of transport.
    const Shown *transit = shown.find(QStringLiteral("transitType"));
    // The symbol belongs to the two-field layout, so it must be absent from every other pass.
    QCOMPARE(transit != nullptr, transitLayout);
    if (transit)
        QCOMPARE(transit->text, transitName(boardingPass->transitType()));

    // A pass that can no longer be used says so, in red.
    const QDateTime expiry = pass->expirationDate();
    // Voided comes before expired: a pass that is both says VOID. A pass without an expiration
    // date has an invalid one and does not expire.
    const QString state = pass->isVoided()                             ? QStringLiteral("VOID")
        : expiry.isValid() && expiry < QDateTime::currentDateTimeUtc() ? QStringLiteral("EXPIRED")
                                                                       : QString();
    const Shown *mark = shown.find(QStringLiteral("stateMark"));
    // No mark counts as an empty text, so this one comparison also fails for a mark on a pass that
    // is still good.
    QCOMPARE(mark ? mark->text : QString(), state);
    if (mark) {
        const QRect area((mark->rect.topLeft() + QPoint(Backdrop, Backdrop)) * ratio, mark->rect.size() * ratio);
        // The least number of red pixels grows with the square of the ratio, 100 at ratio 1 and
        // 400 at ratio 2, as the letters do.
        QVERIFY2(countNear(shown.picture, area, MarkRed, 24) > 100 * ratio * ratio, "the mark is not red");
    }

    // The first barcode in a known format scans to the pass's message, in the bytes of
    // the encoding the pass names, with the alternative text under it.
    const QVector<Barcode> barcodes = pass->barcodes();
    // Keeps a row from passing unnoticed without its barcode check, should a package yield no
    // barcodes.
    QVERIFY(!barcodes.isEmpty() || file == QLatin1String("bare"));
    if (barcodes.isEmpty()) {
        QVERIFY(!shown.find(QStringLiteral("barcode")));
        return;
    }
    const Barcode &barcode = barcodes.constFirst();
    const Shown *altText = shown.find(QStringLiteral("barcodeText"));
    QCOMPARE(altText ? altText->text : QString(), barcode.alternativeText());
    // A message its format cannot carry: no symbol may be drawn, and a notice has to take its
    // place.
    if (!drawable) {
        QVERIFY(!shown.find(QStringLiteral("barcode")));
        QVERIFY(shown.find(QStringLiteral("barcodeProblem")));
        return;
    }
    const Shown *symbol = shown.find(QStringLiteral("barcode"));
    QVERIFY(symbol);
    QVERIFY(!shown.find(QStringLiteral("barcodeProblem")));
    // Aimed at the symbol, as a scanner is, with a margin of the card around it.
    const QRect aim = QRect((symbol->rect.topLeft() + QPoint(Backdrop, Backdrop)) * ratio, symbol->rect.size() * ratio)
                          .adjusted(-12 * ratio, -12 * ratio, 12 * ratio, 12 * ratio)
                          .intersected(shown.picture.rect());
    // Cropping to the symbol and 12 points around it keeps the card's texts out of the search. The
    // margin is cut to the picture, as the symbol may lie close to its edge.
    const Scanned scanned = scan(shown.picture.copy(aim), barcode.format());
    QVERIFY2(scanned.valid, "the barcode does not scan");
    QCOMPARE(scanned.format, barcode.format());
    // Written as hex, so a failure shows which byte differs even where it cannot be printed.
    QCOMPARE(scanned.bytes.toHex(' '), (bytes.isNull() ? barcode.message().toLatin1() : bytes).toHex(' '));
    QCOMPARE(scanned.text, barcode.message());
}

// The coordinates are written out here because their format, five decimals with N, S, E or W
// instead of a sign, is the viewer's own and cannot be had from the library.
void TestViewer::back_data()
{
    QTest::addColumn<QString>("file");
    QTest::addColumn<QString>("firstCoordinates");
    QTest::addColumn<QStringList>("linked"); // the back fields whose values show links

    QTest::newRow("sample boarding pass")
        << "sample" << QStringLiteral("60.19390\u00b0\u00a0N, 11.10040\u00b0\u00a0E, 208 m") << QStringList();
    QTest::newRow("coupon with change messages and a web address")
        << "uemanui-coupon.pkpass" << QString() << QStringList{"passSourceUpdate", "passSourceSignature"};
    QTest::newRow("store card with locations and an empty change message")
        << "pkpassvalidator-good.pkpass" << QStringLiteral("44.83582\u00b0\u00a0N, 0.57573\u00b0\u00a0W")
        << QStringList();
    // An empty coordinate text means that the row makes no claim about the format.
    QTest::newRow("voided coupon") << "voided" << QString() << QStringList();
    // A web address found in a plain value, and an issuer's anchor among markup that is no link.
    QTest::newRow("links in back fields") << "links" << QString() << QStringList{"web", "site"};
}

// The back lists what the front has no room for. As in front(), the expected texts come from the
// library, and an item counts as wrong both when it is missing and when it appears without cause.
void TestViewer::back()
{
    QFETCH(QString, file);
    QFETCH(QString, firstCoordinates);
    QFETCH(QStringList, linked);

    const QString fileName = path(file);
    if (!QFile::exists(fileName))
        QSKIP(qPrintable(corpusMissing(file)));
    // Read as the viewer reads it, with everything a wallet adds.
    std::unique_ptr<Pass> pass(PassLoader(PassLoader::WalletOptions).load(fileName));
    QVERIFY(pass);

    const Rendering shown = render(fileName, {QStringLiteral("--back")});
    QCOMPARE(shown.errors, QStringList());
    QCOMPARE(shown.exitCode, 0);
    const Shown *card = shown.find(QStringLiteral("back"));
    QVERIFY(card);
    // Just one side is drawn at a time.
    QVERIFY(!shown.find(QStringLiteral("front")));
    QVERIFY(!shown.picture.isNull());
    // The pass's colour frames the sheet that carries the texts.
    const QRect frame(QPoint(Backdrop + 2, Backdrop + 40), QSize(4, 40));
    // The frame is a patch of 4 x 40 points, 2 points inside the card's left edge and 40 below its
    // top. No tolerance here, unlike the front: the patch should hold the plain colour.
    QCOMPARE(dominantColour(shown.picture, frame).rgb(), pass->backgroundColor().rgb());

    // Each back field. A change message is the text of a notification of a change, never
    // shown on the card as if the change had happened.
    QHash<QString, int> seen;
    for (const Field &field : pass->backFields()) {
        const QString name = QStringLiteral("back.") + field.key();
        const int occurrence = seen[name]++;
        const Shown *label = shown.find(name + QStringLiteral(".label"), occurrence);
        const Shown *value = shown.find(name + QStringLiteral(".value"), occurrence);
        QVERIFY2(label && value, qPrintable(name + QStringLiteral(" is not shown")));
        QCOMPARE(label->text, field.label());
        // A link shows as its text, in a colour of its own; any other markup shows as written.
        static const QRegularExpression anchor(QStringLiteral("<a\\s[^>]*>|</a>"));
        // The anchor's tags go, their content stays, and other markup is untouched: the value of
        // "site" must read "Our hall & <b>more</b>".
        const bool hasLinks = linked.contains(field.key());
        QCOMPARE(value->text,
                 hasLinks ? QString(field.valueDisplayString()).remove(anchor) : field.valueDisplayString());
        // The colour of a link is how a link is recognised in --texts, so this fails for a missing
        // link and for a link nobody expected.
        QVERIFY2(value->linkColour().isValid() == hasLinks,
                 qPrintable(name + (hasLinks ? QStringLiteral(" shows no link: ") : QStringLiteral(" shows a link: "))
                            + value->text));
        QCOMPARE(value->alignment, alignmentName(field.textAlignment()));
    }
    // Change messages may sit in fields of either side, so the front's fields are gone through as
    // well.
    const QVector<Field> all = pass->headerFields() + pass->primaryFields() + pass->secondaryFields()
        + pass->auxiliaryFields() + pass->backFields();
    for (const Field &field : all) {
        if (field.changeMessage().isEmpty())
            continue;
        for (const Shown &item : shown.items) {
            // An item may still contain the message when it is exactly that field's value, for an
            // issuer may write the same words in both.
            QVERIFY2(!item.text.contains(field.changeMessage()) || item.text == field.valueDisplayString(),
                     qPrintable(item.name + QStringLiteral(" shows a change message: ") + item.text));
        }
    }
    QVERIFY(std::none_of(shown.items.cbegin(), shown.items.cend(), [](const Shown &item) {
        return item.name.startsWith(QLatin1String("notice.")) || item.name.endsWith(QLatin1String(".changeMessage"))
            || item.name == QLatin1String("title.notices");
    }));

    // Dates, in the user's locale, and the void state.
    const QVector<QPair<QString, QDateTime>> dates{{QStringLiteral("relevantDate"), pass->relevantDate()},
                                                   {QStringLiteral("expirationDate"), pass->expirationDate()}};
    for (const auto &date : dates) {
        const Shown *item = shown.find(date.first);
        // A date is listed if and only if the pass has it. The year alone is looked for, since the
        // rest of the text depends on the locale.
        QCOMPARE(item != nullptr, date.second.isValid());
        if (item)
            QVERIFY2(item->text.contains(QString::number(date.second.toUTC().date().year())), qPrintable(item->text));
    }
    QCOMPARE(shown.find(QStringLiteral("voided")) != nullptr, pass->isVoided());

    // Where the pass is relevant.
    const QVector<Location> locations = pass->locations();
    for (int i = 0; i < locations.size(); ++i) {
        const QString name = QStringLiteral("location.%1.").arg(i);
        const Shown *text = shown.find(name + QStringLiteral("text"));
        // A location without a text has no item, which counts as the empty text that the library
        // gives.
        QCOMPARE(text ? text->text : QString(), locations.at(i).relevantText());
        // The library marks a missing latitude or longitude by NaN, and coordinates are due when
        // both are numbers.
        QCOMPARE(shown.find(name + QStringLiteral("coordinates")) != nullptr,
                 !qIsNaN(locations.at(i).latitude()) && !qIsNaN(locations.at(i).longitude()));
    }
    if (!firstCoordinates.isEmpty()) {
        const Shown *coordinates = shown.find(QStringLiteral("location.0.coordinates"));
        QVERIFY(coordinates);
        QCOMPARE(coordinates->text, firstCoordinates);
    }
    // The index after the last one must not exist, so the viewer lists no more locations than the
    // pass has.
    QVERIFY(!shown.find(QStringLiteral("location.%1.text").arg(locations.size())));

    const Shown *organization = shown.find(QStringLiteral("organizationName"));
    QVERIFY(organization);
    QCOMPARE(organization->text, pass->organizationName());
    const Shown *serial = shown.find(QStringLiteral("serialNumber"));
    // An empty serial number leaves out the whole line, the words "Serial number: " included.
    QCOMPARE(serial ? serial->text : QString(),
             pass->serialNumber().isEmpty() ? QString() : QStringLiteral("Serial number: ") + pass->serialNumber());
}

void TestViewer::layoutDirection_data()
{
    QTest::addColumn<QString>("locale");
    QTest::addColumn<bool>("rightToLeft");
    QTest::addColumn<QString>("gate"); // the translated label

    QTest::newRow("English, left to right") << "en_GB.UTF-8" << false << "Gate";
    QTest::newRow("Hebrew, right to left") << "he_IL.UTF-8" << true << QStringLiteral("\u05e9\u05e2\u05e8");
}

// Draws one package under two locales and checks three things: the translated label, the
// alignments and the order of items from left to right.
void TestViewer::layoutDirection()
{
    QFETCH(QString, locale);
    QFETCH(bool, rightToLeft);
    QFETCH(QString, gate);

    // LC_ALL decides alone: LANGUAGE and LANG are removed, as the null strings ask, because a
    // LANGUAGE set by the developer could choose another language.
    const Rendering shown = render(path(QStringLiteral("languages")), {},
                                   {{QStringLiteral("LC_ALL"), locale},
                                    {QStringLiteral("LANGUAGE"), QString()},
                                    {QStringLiteral("LANG"), QString()}});
    QCOMPARE(shown.errors, QStringList());
    QCOMPARE(shown.exitCode, 0);
    // Gives a copy, and for an item that is absent a blank one, so that a missing item fails a
    // comparison instead of being read through a null pointer.
    auto item = [&shown](const char *name) {
        const Shown *found = shown.find(QString::fromLatin1(name));
        return found ? *found
                     : Shown{QString::fromLatin1(name) + QStringLiteral(" missing"), QRect(), QString(), QString()};
    };

    // The catalog of the user's language.
    QCOMPARE(item("header.first.label").text, gate);

    // Natural alignment follows the language; the pass's own alignments stay as they are.
    const QString natural = rightToLeft ? QStringLiteral("right") : QStringLiteral("left");
    // Fields without an alignment of their own move to the side where the language starts.
    QCOMPARE(item("header.first.value").alignment, natural);
    QCOMPARE(item("primary.natural.value").alignment, natural);
    QCOMPARE(item("secondary.left.value").alignment, QStringLiteral("left"));
    QCOMPARE(item("secondary.centre.value").alignment, QStringLiteral("center"));
    QCOMPARE(item("secondary.right.value").alignment, QStringLiteral("right"));

    // The layout reads in the language's direction: the logo at its start, the first field
    // of a row before the second.
    const int middle = item("front").rect.width() / 2;
    // Half of the card of 320 points is 160. Comparing the outcome with rightToLeft checks both
    // directions in one line.
    QCOMPARE(item("logo").rect.center().x() > middle, rightToLeft);
    QCOMPARE(item("header.first.value").rect.x() > item("header.second.value").rect.x(), rightToLeft);
    // The mirrored order concerns the places of the fields, while their alignments, checked above,
    // stay what the pass says.
    QCOMPARE(item("secondary.left.value").rect.x() > item("secondary.right.value").rect.x(), rightToLeft);
}

// A pass.json that only a wallet's tolerance reads is shown as a wallet shows it; with
// --strict it is refused (see commandLine).
void TestViewer::walletTolerances()
{
    // Two lines are expected on stderr, the viewer's note and the library's own message about its
    // repair; the offset belongs to the exact text of the fixture.
    const QString file = path(QStringLiteral("trailing comma"));
    const Rendering shown = render(file);
    // The first parse's complaint is a note, as the pass was read after all.
    QCOMPARE(shown.errors,
             (QStringList{QStringLiteral("tolvane-viewer: note: %1: pass.json has a syntax error (object is missing "
                                         "after a comma at offset 135), read after a repair")
                              .arg(file),
                          QStringLiteral("tolvane: pass.json read only after tolerant repairs: \"trailing commas\"")}));
    QCOMPARE(shown.exitCode, 0);
    // The field after which the surplus comma stands must have survived the repair.
    const Shown *value = shown.find(QStringLiteral("primary.name.value"));
    QVERIFY(value);
    QCOMPARE(value->text, QStringLiteral("Comma"));
}

// Both sides and two card widths. The rows give no expected values: legibility() applies the same
// rules to all of them.
void TestViewer::legibility_data()
{
    QTest::addColumn<QString>("file");
    QTest::addColumn<bool>("back");
    QTest::addColumn<int>("width"); // of the card, in points

    // Passes whose long values were cut, whose stamp covered the route, whose destination
    // sat by the symbol, or whose colours hid their texts.
    for (const char *name : {"passandroid-special.pkpass", "fosswallet-eurostar.pkpass", "ueman-Event.pkpass",
                             "ueman-Generic.pkpass", "pkgen-examplePass.pkpass", "qlpkpass-Skyline-BoardingPass.pkpass",
                             "pkpassvalidator-good.pkpass", "uemanui-boarding_pass.pkpass"})
        QTest::newRow(name) << QString::fromLatin1(name) << false << 320;
    QTest::newRow("long back of catima-Eurowings") << "catima-Eurowings.pkpass" << true << 320;
    QTest::newRow("long back of passkitsharp-bestbuy") << "passkitsharp-bestbuy.pkpass" << true << 320;
    // Cards that take their fields, or a part of their back, from semantic tags.
    QTest::newRow("pkgen-semanticBoardingPass") << "pkgen-semanticBoardingPass.pkpass" << false << 320;
    QTest::newRow("back of pkgen-semanticBoardingPass") << "pkgen-semanticBoardingPass.pkpass" << true << 320;
    QTest::newRow("back of pkgen-posterEventTicketWithUpcomingEvents")
        << "pkgen-posterEventTicketWithUpcomingEvents.pkpass" << true << 320;
    // These names are fixtures apart from the sample, so they run without the corpus.
    for (const char *name : {"sample", "long texts", "white on white", "dark on a dark strip", "expired train",
                             "voided", "aztec latin-1", "pdf417 unnamed", "links"})
        QTest::newRow(name) << QString::fromLatin1(name) << false << 320;
    QTest::newRow("sample, back") << "sample" << true << 320;
    QTest::newRow("back with links") << "links" << true << 320;
    // Wider, the same card scaled, its images and symbols denser.
    QTest::newRow("ueman-Event.pkpass at 480 points") << "ueman-Event.pkpass" << false << 480;
    QTest::newRow("pkpassvalidator-good.pkpass at 480 points") << "pkpassvalidator-good.pkpass" << false << 480;
    QTest::newRow("long texts at 480 points") << "long texts" << false << 480;
    QTest::newRow("long back of catima-Eurowings at 480 points") << "catima-Eurowings.pkpass" << true << 480;
}

// Checks every item the viewer lists for its place, and every text for size, completeness and
// contrast with the pixels beneath it. On the front, the logo text and the stamp follow. Places
// come from --texts, colours beneath from the picture, so the two must be mapped onto each other
// exactly.
void TestViewer::legibility()
{
    QFETCH(QString, file);
    QFETCH(bool, back);
    QFETCH(int, width);

    const QString fileName = path(file);
    if (!QFile::exists(fileName))
        QSKIP(qPrintable(corpusMissing(file)));
    // Needed for the logo text near the end; what the card shows is judged by the viewer's own
    // list.
    std::unique_ptr<Pass> pass(Pass::fromFile(fileName));
    QVERIFY(pass);
    constexpr int ratio = 2;
    QStringList options{QStringLiteral("--width"), QString::number(width)};
    if (back)
        options.append(QStringLiteral("--back"));
    const Rendering shown = render(fileName, options, {{QStringLiteral("QT_SCALE_FACTOR"), QString::number(ratio)}});
    QCOMPARE(shown.errors, QStringList());
    QCOMPARE(shown.exitCode, 0);
    const Shown *card = shown.find(back ? QStringLiteral("back") : QStringLiteral("front"));
    QVERIFY(card);
    // --texts gives places on the card of 320 points, which the viewer scales to its width.
    const double scale = width / 320.0;
    // Scales the place but not the backdrop, which stays 16 points at any width: x = 10 on a card
    // of 480 points is (16 + 15) x 2 = pixel 62, and a width of 100 becomes 300.
    const auto inPicture = [scale](const QRect &rect) {
        return QRect(qRound((Backdrop + rect.x() * scale) * ratio), qRound((Backdrop + rect.y() * scale) * ratio),
                     qRound(rect.width() * scale * ratio), qRound(rect.height() * scale * ratio));
    };

    // The picture holds the whole card, however tall, and every item on it.
    const QSizeF expected = (QSizeF(card->rect.size()) * scale + QSizeF(2 * Backdrop, 2 * Backdrop)) * ratio;
    // At 480 points, (480 + 32) x 2 = 1024 pixels are due. One pixel of difference is left for the
    // rounding of a scaled height.
    QVERIFY2(qAbs(shown.picture.width() - expected.width()) <= 1
                 && qAbs(shown.picture.height() - expected.height()) <= 1,
             qPrintable(QStringLiteral("%1x%2").arg(shown.picture.width()).arg(shown.picture.height())));
    for (const Shown &item : shown.items)
        QVERIFY2(card->rect.contains(item.rect.adjusted(1, 1, -1, -1)),
                 qPrintable(item.name + QStringLiteral(" is off the card")));

    for (const Shown &item : shown.items) {
        // Images, symbols and blank texts have no letters to judge.
        if (!item.isText() || item.text.trimmed().isEmpty())
            continue;
        // Shrunk to fit where it is long, never cut.
        QVERIFY2(!item.cut(), qPrintable(item.name + QStringLiteral(" is cut: ") + item.text));
        QVERIFY2(item.pixelSize() > 0 && item.rect.width() > 0, qPrintable(item.name + QStringLiteral(" vanished")));
        // Legible on what is drawn beneath it.
        const QColor beneath = colourBeneath(shown.picture, inPicture(item.rect));
        // Large letters may do with a contrast of 3, smaller ones need 4.5. Bold counts as large
        // from 19 pixels, so a bold text of 18 is held to 4.5 and one of 19 to 3.
        const bool large = item.pixelSize() >= 24 || (item.bold() && item.pixelSize() >= 19);
        const double ratioFound = contrast(item.colour(), beneath);
        // On a mid-tone (relative luminance near 0.18) neither black nor white reaches much
        // more than 4.5:1, and on an image the card can only estimate the tone that ends up
        // under a text; there, it must come near the best that black or white can do.
        const double best = std::max(contrast(Qt::black, beneath), contrast(Qt::white, beneath));
        // Its links too, in their own colour.
        if (item.linkColour().isValid()) {
            // Judged by the same bound as the text around them, as a link has the same size.
            const double linkRatio = contrast(item.linkColour(), beneath);
            QVERIFY2(linkRatio >= std::min(large ? 3.0 : 4.5, 0.9 * best) - 0.01,
                     qPrintable(QStringLiteral("links of %1 on %2: %3:1")
                                    .arg(item.name, beneath.name())
                                    .arg(linkRatio, 0, 'f', 2)));
        }
        // The lower of the two demands counts. On a tone of luminance 0.18, white reaches 1.05 /
        // 0.23 = 4.57 and black 0.23 / 0.05 = 4.6, so 0.9 x 4.6 = 4.14 is asked instead of 4.5;
        // the 0.01 is for rounding.
        QVERIFY2(ratioFound >= std::min(large ? 3.0 : 4.5, 0.9 * best) - 0.01,
                 qPrintable(QStringLiteral("%1 (%2, %3) on %4: %5:1")
                                .arg(item.name, item.text, item.looks, beneath.name())
                                .arg(ratioFound, 0, 'f', 2)));
    }
    // The logo text and the stamp are looked for on the front.
    if (back)
        return;

    // The logo text keeps a place of its own.
    if (!pass->logoText().isEmpty()) {
        const Shown *logoText = shown.find(QStringLiteral("logoText"));
        QVERIFY(logoText);
        QCOMPARE(logoText->text, pass->logoText());
        // A text shrunk to nearly nothing would still be listed with the right words, so a width
        // of at least 40 points is asked for.
        QVERIFY2(logoText->rect.width() >= 40, qPrintable(QString::number(logoText->rect.width())));
    }

    // The stamp of a pass that can no longer be used covers none of the primary fields,
    // nor the means of transport between them.
    if (const Shown *mark = shown.find(QStringLiteral("stateMark"))) {
        // Both rectangles are in the card's points, so they can be compared without mapping them
        // to the picture.
        for (const Shown &item : shown.items) {
            if (item.name.startsWith(QLatin1String("primary.")) || item.name == QLatin1String("transitType"))
                QVERIFY2(!mark->rect.intersects(item.rect),
                         qPrintable(item.name + QStringLiteral(" is under the stamp")));
        }
    }
}

void TestViewer::ownWords_data()
{
    QTest::addColumn<QString>("file");
    QTest::addColumn<QString>("locale");
    QTest::addColumn<QStringList>("expected"); // title.issuer, title.dates, serialNumber, stateMark

    // The order of these lists is the order in which ownWords() collects the items, with the mark
    // from the front last.
    const QStringList english{"Issued by", "Dates", "Serial number: C-1", "EXPIRED"};
    const QStringList german{"Ausgestellt von", "Daten", "Seriennummer: C-1", QStringLiteral("ABGELAUFEN")};
    const QStringList french{QStringLiteral("\u00c9mis par"), "Dates",
                             QStringLiteral("Num\u00e9ro de s\u00e9rie : C-1"), QStringLiteral("EXPIR\u00c9")};
    QTest::newRow("German user, German catalog") << "german and french catalogs"
                                                 << "de_DE.UTF-8" << german;
    QTest::newRow("French user, French catalog") << "german and french catalogs"
                                                 << "fr_FR.UTF-8" << french;
    // The package has no English catalog, yet an English user is to get the viewer's words in
    // English.
    QTest::newRow("English user") << "german and french catalogs"
                                  << "en_GB.UTF-8" << english;
    // The pass falls back to its English texts; the card speaks as the pass does.
    QTest::newRow("German user, English catalog only") << "english catalog only"
                                                       << "de_DE.UTF-8" << english;
    // With no catalog at all the pass has no language to follow, and the user's own is taken;
    // compare the row above, where an English catalog overrides it.
    QTest::newRow("German user, no catalog") << "no catalog"
                                             << "de_DE.UTF-8" << german;
    QTest::newRow("Dutch user, a language the viewer lacks") << "german and french catalogs"
                                                             << "nl_NL.UTF-8" << english;
}

// The titles and the serial number stand on the back and the stamp on the front, so the viewer
// runs twice under the same locale.
void TestViewer::ownWords()
{
    QFETCH(QString, file);
    QFETCH(QString, locale);
    QFETCH(QStringList, expected);

    const QVector<QPair<QString, QString>> environment{{QStringLiteral("LC_ALL"), locale},
                                                       {QStringLiteral("LANGUAGE"), QString()},
                                                       {QStringLiteral("LANG"), QString()}};
    const Rendering back = render(path(file), {QStringLiteral("--back")}, environment);
    QCOMPARE(back.errors, QStringList());
    QCOMPARE(back.exitCode, 0);
    const Rendering front = render(path(file), {}, environment);
    QCOMPARE(front.exitCode, 0);
    // A missing item yields its name and " missing", so the comparison of the lists tells which of
    // the four was absent.
    const auto text = [](const Rendering &shown, const char *name) {
        const Shown *item = shown.find(QString::fromLatin1(name));
        return item ? item->text : QString::fromLatin1(name) + QStringLiteral(" missing");
    };
    QCOMPARE((QStringList{text(back, "title.issuer"), text(back, "title.dates"), text(back, "serialNumber"),
                          text(front, "stateMark")}),
             expected);
}

// A line for a pass its issuer signed, a warning for one changed since or not provably
// theirs, nothing for a pass without a signature.
void TestViewer::authenticityMark_data()
{
    // A row gives the line for a good signature or the warning, and leaves the other empty; the
    // unsigned sample leaves both empty.
    QTest::addColumn<QString>("file");
    QTest::addColumn<QString>("locale");
    QTest::addColumn<QString>("mark");
    QTest::addColumn<QString>("warning");

    QTest::newRow("signed, its chain completed by the library")
        << "ueman-coffee_club.pkpass"
        << "en_GB.UTF-8" << QStringLiteral("\u2713 Signed by Kudit LLC (team 3QPV894C33)") << QString();
    QTest::newRow("signed, for a German user")
        << "ueman-coffee_club.pkpass"
        << "de_DE.UTF-8" << QStringLiteral("\u2713 Signiert von Kudit LLC (Team 3QPV894C33)") << QString();
    QTest::newRow("signed for another manifest")
        << "catima-Eurowings.pkpass"
        << "en_GB.UTF-8" << QString() << QStringLiteral("\u26a0 Changed after it was signed");
    // A signature that cannot be read gets the same warning as one that does not match the
    // contents.
    QTest::newRow("a signature that does not read, for a French user")
        << "qlpkpass-Skyline-BoardingPass.pkpass"
        << "fr_FR.UTF-8" << QString() << QStringLiteral("\u26a0 Modifi\u00e9 apr\u00e8s sa signature");
    QTest::newRow("not signed") << "sample"
                                << "en_GB.UTF-8" << QString() << QString();
}

// Both texts are compared in every row, so a warning beside a good mark would fail as much as a
// missing mark.
void TestViewer::authenticityMark()
{
    QFETCH(QString, file);
    QFETCH(QString, locale);
    QFETCH(QString, mark);
    QFETCH(QString, warning);
    const QString fileName = path(file);
    if (!QFile::exists(fileName))
        QSKIP("the corpus is not here");
    const Rendering shown = render(fileName, {},
                                   {{QStringLiteral("LC_ALL"), locale},
                                    {QStringLiteral("LANGUAGE"), QString()},
                                    {QStringLiteral("LANG"), QString()}});
    QCOMPARE(shown.exitCode, 0);
    const auto text = [&](const char *name) {
        const Shown *item = shown.find(QString::fromLatin1(name));
        // An item that is there but empty is treated like an absent one: in either case the user
        // sees nothing.
        return item && !item->text.isEmpty() ? item->text : QString();
    };
    QCOMPARE(text("authenticityMark"), mark);
    QCOMPARE(text("authenticityWarning"), warning);
}

void TestViewer::datesInTheDevicesZone_data()
{
    QTest::addColumn<QString>("zone");
    QTest::addColumn<QString>("relevant"); // the sample's relevant date, 07:10 at +02:00

    // 07:10 at +02:00 is 05:10 in UTC. In May New York is 4 hours behind that, 01:10, and Tokyo 9
    // ahead, 14:10.
    QTest::newRow("UTC") << "UTC"
                         << "05:10:00";
    QTest::newRow("New York") << "America/New_York"
                              << "01:10:00";
    QTest::newRow("Tokyo") << "Asia/Tokyo"
                           << "14:10:00";
}

void TestViewer::datesInTheDevicesZone()
{
    QFETCH(QString, zone);
    QFETCH(QString, relevant);

    // As the inspector shows them: in the device's zone, not at the offset the pass wrote.
    const Rendering shown
        = render(path(QStringLiteral("sample")), {QStringLiteral("--back")},
                 {{QStringLiteral("TZ"), zone}, {QStringLiteral("LC_ALL"), QStringLiteral("C.UTF-8")}});
    QCOMPARE(shown.errors, QStringList());
    QCOMPARE(shown.exitCode, 0);
    const Shown *date = shown.find(QStringLiteral("relevantDate"));
    QVERIFY(date);
    QVERIFY2(date->text.contains(relevant), qPrintable(date->text));
    // The abbreviation is asked for the pass's date, not for today: New York has another one in
    // summer than in winter, and the suite may run in either.
    const QTimeZone timeZone(zone.toLatin1());
    QVERIFY2(date->text.endsWith(timeZone.abbreviation(
                 QDateTime::fromString(QStringLiteral("2031-05-14T07:10:00+02:00"), Qt::ISODate))),
             qPrintable(date->text));
}

// Also writes the files that some rows need. Exit code 2 stands for a wrong command line, with a
// hint at --help, and 1 for a pass or a picture that cannot be had.
void TestViewer::commandLine_data()
{
    QTest::addColumn<QStringList>("arguments");
    QTest::addColumn<int>("exitCode");
    QTest::addColumn<QStringList>("errors");

    const QString broken = path(QStringLiteral("broken json"));
    // The reason the library gives, in its own words.
    const auto refused = [](const QString &file) {
        // Loads with the default options, without a wallet's tolerance, so the file with the
        // trailing comma fails here just as it does under --strict.
        Tolvane::PassLoader loader;
        // The failure is provoked, so its warnings are caught and cleared here instead of being
        // left for cleanup() to report.
        WarningCatcher quiet;
        std::unique_ptr<Pass> pass(loader.load(file));
        quiet.clear();
        return QStringLiteral("tolvane-viewer: %1 cannot be shown: %2").arg(file, loader.errorString());
    };
    QTest::newRow("no file") << QStringList() << 2
                             << QStringList{
                                    QStringLiteral("tolvane-viewer: give exactly one pass package"),
                                    QStringLiteral("tolvane-viewer: run 'tolvane-viewer --help' for the options")};
    const QString widthError
        = QStringLiteral("tolvane-viewer: --width takes a whole number of points from 160 to 2048");
    const QString helpHint = QStringLiteral("tolvane-viewer: run 'tolvane-viewer --help' for the options");
    // 100 lies below the lower bound of 160. The file given is broken as well, yet no line speaks
    // of it: the options are judged first.
    QTest::newRow("card too narrow") << QStringList{QStringLiteral("--width"), QStringLiteral("100"), broken} << 2
                                     << QStringList{widthError, helpHint};
    QTest::newRow("card width that is no number")
        << QStringList{QStringLiteral("--width"), QStringLiteral("wide"), broken} << 2
        << QStringList{widthError, helpHint};
    QTest::newRow("unknown option") << QStringList{QStringLiteral("--colour"), broken} << 2
                                    << QStringList{QStringLiteral("tolvane-viewer: Unknown option 'colour'."),
                                                   QStringLiteral(
                                                       "tolvane-viewer: run 'tolvane-viewer --help' for the options")};
    QTest::newRow("pass.json that does not parse")
        << QStringList{broken} << 1
        << QStringList{
               QStringLiteral("tolvane: Error parsing pass.json: \"unterminated object\" 32"),
               QStringLiteral("tolvane: JSON syntax workarounds didn't help either: \"unterminated object\" 32"),
               refused(broken)};
    const QString mended = path(QStringLiteral("trailing comma"));
    QTest::newRow("pass.json that only a wallet's tolerance reads, shown strictly")
        << QStringList{QStringLiteral("--strict"), mended} << 1
        << QStringList{
               QStringLiteral("tolvane: Error parsing pass.json: \"object is missing after a comma\" 135"),
               QStringLiteral(
                   "tolvane: JSON syntax workarounds didn't help either: \"object is missing after a comma\" 135"),
               refused(mended)};
    // Just a name in the temporary directory; nothing creates the file.
    const QString missing = m_dir.filePath(QStringLiteral("missing.pkpass"));
    QTest::newRow("no such file")
        << QStringList{missing} << 1
        << QStringList{QStringLiteral("tolvane: Failed to open \"%1\" : \"No such file or directory\"").arg(missing),
                       refused(missing)};
    // The library refuses these without a warning; the viewer says why all the same.
    const QString empty = m_dir.filePath(QStringLiteral("empty.pkpass"));
    // Opening for writing creates the file, and the temporary QFile closes it again at once, which
    // leaves it with no bytes.
    QFile(empty).open(QIODevice::WriteOnly);
    QTest::newRow("empty file") << QStringList{
        empty} << 1 << QStringList{QStringLiteral("tolvane-viewer: %1 cannot be shown: The file is empty.").arg(empty)};
    const QString notAPass = path(QStringLiteral("zip without pass.json"));
    QTest::newRow("ZIP archive that is no pass") << QStringList{notAPass} << 1 << QStringList{refused(notAPass)};
    const QString text = m_dir.filePath(QStringLiteral("text.pkpass"));
    QFile textFile(text);
    if (textFile.open(QIODevice::WriteOnly))
        textFile.write("not a pass\n");
    textFile.close();
    QTest::newRow("text file") << QStringList{text} << 1 << QStringList{refused(text)};
    // The offscreen platform that commandLine() sets cannot draw the card, so the viewer has to
    // say so and write no picture; the file name is the one checked at the end of commandLine().
    QTest::newRow("screenshot where no OpenGL can render")
        << QStringList{path(QStringLiteral("sample")), QStringLiteral("--screenshot"),
                       m_dir.filePath(QStringLiteral("never.png"))}
        << 1
        << QStringList{QStringLiteral("tolvane-viewer: the platform 'offscreen' cannot render the card; run under a "
                                      "display, for example xvfb-run")};
}

// Starts the viewer directly, without the virtual X server that render() uses, and compares its
// whole stderr.
void TestViewer::commandLine()
{
    QFETCH(QStringList, arguments);
    QFETCH(int, exitCode);
    QFETCH(QStringList, errors);

    // None of these gets as far as a window, so no display is needed; were one to open,
    // the offscreen platform would keep it invisible until the timeout fails the row.
    QProcessEnvironment environment = viewerEnvironment();
    environment.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
    QProcess process;
    process.setProcessEnvironment(environment);
    process.start(QStringLiteral(TOLVANE_VIEWER), arguments);
    // Fails as well when the viewer could not be started, before any output is compared.
    QVERIFY(process.waitForFinished(ProcessTimeoutMs));
    QCOMPARE(lines(process.readAllStandardError()), errors);
    QCOMPARE(process.exitStatus(), QProcess::NormalExit);
    QCOMPARE(process.exitCode(), exitCode);
    // Complaints belong on stderr, so nothing may appear here, not even the beginning of a list.
    QCOMPARE(process.readAllStandardOutput(), QByteArray());
    QVERIFY(!QFile::exists(m_dir.filePath(QStringLiteral("never.png"))));
}

// Help has to be answered before the viewer connects to a display: viewerEnvironment() asks for
// the xcb platform, which cannot start without DISPLAY.
void TestViewer::helpWithoutDisplay()
{
    // No display at all, and the platform that needs one.
    QProcessEnvironment environment = viewerEnvironment();
    environment.remove(QStringLiteral("DISPLAY"));
    environment.remove(QStringLiteral("WAYLAND_DISPLAY"));
    for (const QString &argument : {QStringLiteral("--help"), QStringLiteral("-h")}) {
        QProcess process;
        process.setProcessEnvironment(environment);
        process.start(QStringLiteral(TOLVANE_VIEWER), {argument});
        QVERIFY(process.waitForFinished(ProcessTimeoutMs));
        QCOMPARE(lines(process.readAllStandardError()), QStringList());
        QCOMPARE(process.exitStatus(), QProcess::NormalExit);
        QCOMPARE(process.exitCode(), 0);
        const QByteArray help = process.readAllStandardOutput();
        // On a failure the help itself is printed, so one can see what came instead.
        QVERIFY2(help.startsWith("Usage: "), help.constData());
        for (const char *option : {"--back", "--screenshot <OUT>", "--texts", "--width <POINTS>", "FILE"})
            QVERIFY2(help.contains(option), option);
    }
}

void TestViewer::repairedPassJsonIsANote()
{
    // Read twice, before the display opens and by the card's loader: the repair is told
    // once, as a note, and the card is shown.
    QJsonParseError parseError;
    // Qt's own parser supplies the words and the offset of the expected note, so neither is
    // written down here. The check after it makes sure that the text is still broken, or the test
    // would prove nothing.
    QJsonDocument::fromJson(RepairedJson, &parseError);
    QVERIFY(parseError.error != QJsonParseError::NoError);
    const QString file = path(QStringLiteral("repaired json"));
    const Rendering shown = render(file);
    // The first arg() fills file name and reason in one step, so a percent sign in the path is not
    // taken for a place to fill; the second then finds %3 as the one left.
    QCOMPARE(shown.errors,
             QStringList{QStringLiteral("tolvane-viewer: note: %1: pass.json has a syntax error (%2 at offset %3), "
                                        "read after a repair")
                             .arg(file, parseError.errorString())
                             .arg(parseError.offset)});
    QCOMPARE(shown.exitCode, 0);
    const Shown *value = shown.find(QStringLiteral("primary.a.value"));
    QVERIFY(value);
    QCOMPARE(value->text, QStringLiteral("Dana"));
}

// Expects a refusal: exit code 1, a single line with the size, and no picture.
void TestViewer::cardTooLargeToPicture()
{
    // Text alone makes the back taller than any picture may be: the viewer says so and
    // draws none, rather than try to.
    QJsonArray fields;
    // 256 notes of 600 words with 5 characters each, 3000 a note and 768000 in all, which wrapped
    // to the card's width go far beyond the height allowed.
    for (int i = 0; i < 256; ++i) {
        fields.append(QJsonObject{{QStringLiteral("key"), QStringLiteral("note%1").arg(i)},
                                  {QStringLiteral("label"), QStringLiteral("Note")},
                                  {QStringLiteral("value"), QStringLiteral("word ").repeated(600)}});
    }
    const QJsonObject pass{{QStringLiteral("formatVersion"), 1},
                           {QStringLiteral("generic"), QJsonObject{{QStringLiteral("backFields"), fields}}}};
    // Built here and not in initTestCase(), as no other test uses it.
    const QString file = fixture(QStringLiteral("tall back"), QJsonDocument(pass).toJson(QJsonDocument::Compact));
    const Rendering shown = render(file, {QStringLiteral("--back")});
    QCOMPARE(shown.exitCode, 1);
    QCOMPARE(shown.errors.size(), 1);
    // The width is matched as any number and the height captured, since both depend on the fonts;
    // the two limits are compared to the digit.
    const QRegularExpression refusal(QStringLiteral("^tolvane-viewer: the card is too large to picture: \\d+ x "
                                                    "(\\d+) pixels, where a picture has at most 16384 a side and "
                                                    "33554432 in all$"));
    const QRegularExpressionMatch match = refusal.match(shown.errors.constFirst());
    QVERIFY2(match.hasMatch(), qPrintable(shown.errors.constFirst()));
    // The height named must really break the limit, so a refusal for some other reason does not
    // pass.
    QVERIFY(match.captured(1).toInt() > 16384);
    // render() removed any older file first, so a null image means that this run wrote none.
    QVERIFY(shown.picture.isNull());
}

// The suite itself opens no window: the viewer does that in its own process, so this one needs no
// display and no GUI application.
QTEST_GUILESS_MAIN(TestViewer)

#include "tst_viewer.moc"
