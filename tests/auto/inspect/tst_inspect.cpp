/*
 * Runs the inspector as a child process on passes that are given or built here, and compares its
 * exit code, standard output and standard error with what is expected. The helpers at the top make
 * packages in memory, which the tests write into temporary directories and pass by path. For the
 * sample pass, initTestCase() parses one JSON report into m_sample, which later tests read instead
 * of starting the program again. Most tests are a pair: the function ending in _data fills a
 * table, and its partner runs once per row. The tests on the corpus and on the build script skip
 * themselves where their material is not there.
 */
#include <tolvane/barcode.h>
#include <tolvane/field.h>
#include <tolvane/location.h>
#include <tolvane/pass.h>
#include <tolvane/passloader.h>
#include <tolvane/passverifier.h>

#include "inspectrun.h"
#include "passfixtures.h"
#include "warningcatcher.h"
#include "zipbuilder.h"

#include <QtCore/QBuffer>
#include <QtCore/QDir>
#include <QtCore/QDirIterator>
#include <QtCore/QFile>
#include <QtCore/QJsonArray>
#include <QtCore/QJsonDocument>
#include <QtCore/QJsonObject>
#include <QtCore/QMetaEnum>
#include <QtCore/QProcess>
#include <QtCore/QProcessEnvironment>
#include <QtCore/QStandardPaths>
#include <QtCore/QTimeZone>
#include <QtCore/QTemporaryDir>
#include <QtCore/QtEndian>
#include <QtGui/QImage>
#include <QtTest/QtTest>

#include <algorithm>
#include <memory>

#include <sys/stat.h>

using Tolvane::Pass;
using Tolvane::PassLoader;

using namespace InspectRun;

namespace {

// The default program of inspect() is the same path. It has a name here because one test copies
// the file elsewhere, and another must spell the program out to reach the streams argument behind
// it.
const QString Program = QStringLiteral(TOLVANE_INSPECT);
// Expected lines contain this path as text, also where the inspector finds the sample by itself.
// Folding "." and ".." segments out first keeps two spellings of one path from failing a
// comparison.
const QString SamplePass = QDir::cleanPath(QStringLiteral(TOLVANE_SAMPLE_PASS));
// The second and last line on standard error after a command line that is turned down;
// badArguments() compares both lines whole.
const QString UsageHint
    = QStringLiteral(TOLVANE_INSPECT_NAME ": run '" TOLVANE_INSPECT_NAME " --help' for the options");

// The sample's departure and travel date, as the pass gives them.
const QDateTime Departure = QDateTime::fromString(QStringLiteral("2031-05-14T07:40:00+02:00"), Qt::ISODate);
// The suites run with TZ set to UTC, so expected card lines use toUTC() of this: 07:10 at +02:00
// is shown as 05:10. Departure above is used unconverted instead, since the classic display that
// strict_data() expects keeps the time as the pass wrote it.
const QDateTime RelevantDate = QDateTime::fromString(QStringLiteral("2031-05-14T07:10:00+02:00"), Qt::ISODate);
// A date without a time, so no zone can move it to a neighbouring day. strict_data() formats it
// with Qt's own long format to get the expected text.
const QDate TravelDate(2031, 5, 14);
// Kept as bytes because the JSON report gives the message a second time in hexadecimal, and
// toHex() of this is what sampleJson_data() expects there. The text is plain ASCII, so its bytes
// in iso-8859-1 are these same ones.
const QByteArray SampleBarcode = "M1SAMPLE/ADA         ETLV204 OSLBERTV 0204 134Y014A0042 100";

// Turns plain text into the JSON string that jsonText() would show for it, quotes and escapes
// included. Expected values that are computed, such as paths and localised dates, go through here
// so that both sides of a comparison are escaped by the same writer.
QString quoted(const QString &text)
{
    return jsonText(text);
}

// Gives the one JSON object that the run printed. Output that does not parse gives an empty object
// and a warning in the test log, not a failure of its own; the caller's next comparison then fails
// on the missing values.
QJsonObject parseObject(const Run &run)
{
    // Both checks are needed: several files or a bundle print an array, which parses without an
    // error and yet has no object to return. Tests that expect an array parse run.out themselves.
    QJsonParseError error;
    const QJsonDocument document = QJsonDocument::fromJson(run.out, &error);
    if (error.error != QJsonParseError::NoError || !document.isObject())
        qWarning("not a JSON object: %s", qPrintable(error.errorString()));
    return document.object();
}

// Packs a generic pass with a format version and an empty style, which the inspector reads without
// a word on standard error. The argument is raw JSON text for further top-level members, without a
// comma at either end.
QByteArray minimalPass(const QByteArray &members = QByteArray())
{
    // The object is left open here, and its closing brace is added on return. With the argument
    // "a":1 the text becomes {"formatVersion":1,"generic":{},"a":1}; with no argument the comma is
    // left out too, since a comma before the closing brace would be a syntax error.
    QByteArray json = R"({"formatVersion":1,"generic":{})";
    if (!members.isEmpty())
        json += ',' + members;
    return passPackage(json + '}');
}

// What the report of one pass may grow to, as the help says; the rest is cut.
constexpr qint64 ReportLimit = 16 * 1024 * 1024;
// What a report writes around the pass's texts, which the limit leaves uncounted: keys,
// indents and the card's own words, for as many fields and lists as the library keeps.
constexpr qint64 LayoutAllowance = 1024 * 1024;
// The last line of a card that was cut. reportsAreBounded() looks for it at the last place but one
// of the split output, because the final line break leaves an empty entry behind it.
const QString CutNote = QStringLiteral("(Cut here: the card would be longer than 16 MiB; the rest is left out.)");

// The line on standard error that goes with a cut report, where the argument is the path of the
// file. The exit code stays 0 in that case. A cut comparison has a wording of its own and does not
// use this.
QString cutWarning(const QString &where)
{
    return QStringLiteral(TOLVANE_INSPECT_NAME ": note: ") + where + QStringLiteral(": the report is cut at 16 MiB");
}

// A pass whose catalog turns the label and the value of each of its 1,280 fields, 256 a
// section, into length characters: a few KiB that read as gigabytes.
QByteArray translatedFieldsPass(int length)
{
    // One list of fields k0 to k255 is built once and reused for all five sections, which gives 5
    // x 256 = 1,280 fields. The keys therefore repeat from section to section, so a key alone does
    // not tell a field.
    QByteArray fields;
    for (int i = 0; i < 256; ++i)
        fields += (i ? "," : "") + QByteArray(R"({"key":"k)") + QByteArray::number(i) + R"(","label":"L","value":"V"})";
    // Joins the sections into the inside of the style object. The string is still empty only for
    // the first section, which is how the separating comma is left out there.
    QByteArray style;
    for (const char *section : {"headerFields", "primaryFields", "secondaryFields", "auxiliaryFields", "backFields"})
        style += (style.isEmpty() ? "\"" : ",\"") + QByteArray(section) + "\":[" + fields + ']';
    // "L" and "V" are both the texts in pass.json and the keys of this catalog, so two long
    // strings are stored and each field takes both. At 300 Ki characters the report would hold
    // 1,280 x 2 x 300 Ki = 750 Mi characters; at 4 Ki it holds 10 Mi, which fits under the limit
    // of 16 MiB.
    const QByteArray catalog
        = "\"L\" = \"" + QByteArray(length, 'l') + "\";\n\"V\" = \"" + QByteArray(length, 'v') + "\";\n";
    return passPackage(R"({"formatVersion":1,"generic":{)" + style + "}}",
                       {{QStringLiteral("en.lproj/pass.strings"), catalog}});
}

// 16 KiB of pass.json that the JSON writer makes 32 MB of: arrays 1,000 deep, each line
// indented deeper than the one before, after a short member.
QByteArray nestedArraysPass()
{
    // One value of 2,000 bytes: arrays inside each other, the innermost empty. Eight of them make
    // the 16 KB. Written with four blanks a level, each costs two lines at every depth, about 2 x
    // 4 x 500,000 = 4 MB, hence 32 MB in all.
    const QByteArray deep = QByteArray(1000, '[') + QByteArray(1000, ']');
    QByteArray list;
    for (int i = 0; i < 8; ++i)
        list += (i ? "," : "") + deep;
    // Qt keeps the members of an object sorted by key, so "a" comes before "deep", and
    // "formatVersion" after it. cutKeepsWhatComesFirst() relies on that order to see the first
    // kept and the other two left out.
    return minimalPass(R"("a":"kept","deep":[)" + list + ']');
}

// A PNG with a text chunk after its header: a writer that re-encodes it leaves the chunk out.
QByteArray pngWithText(int width, int height, const QByteArray &text)
{
    // Takes an ordinary PNG apart after its header chunk and puts one more chunk in between,
    // leaving the picture itself as it was. A copy of the file's bytes still has the chunk, which
    // is how extractedImagesAreThePackagesBytes() tells copying from encoding anew.
    const QByteArray png = pngBytes(width, height);
    // The chunk type "tEXt", then its data: the keyword "Comment", a zero byte that ends the
    // keyword, and the text. Type and data stay in one array because the checksum runs over both.
    const QByteArray body = "tEXtComment" + QByteArray(1, '\0') + text;
    QByteArray chunk(4, '\0');
    // A PNG chunk's length counts the data without the four bytes of the type, and is stored in
    // big-endian order. For the 13 characters "drawn by hand" the body has 4 + 7 + 1 + 13 = 25
    // bytes, and the length written is 21.
    qToBigEndian(quint32(body.size() - 4), chunk.data());
    QByteArray crc(4, '\0');
    // PNG and ZIP use the same CRC-32, so the archive builder's function serves here. The length
    // field is not part of what is summed. A wrong sum could make a decoder drop the chunk or
    // refuse the picture.
    qToBigEndian(ZipBuilder::crc32(body), crc.data());
    constexpr int HeaderEnd = 8 + 25; // the signature and the IHDR chunk
    return png.left(HeaderEnd) + chunk + body + crc + png.mid(HeaderEnd);
}

// Encodes a picture of one colour as JPEG, in a pixel format without an alpha channel, which JPEG
// could not keep. The test stores the result under a name ending in .png, so that name and content
// disagree on purpose.
QByteArray jpegBytes(int width, int height)
{
    QImage image(width, height, QImage::Format_RGB32);
    image.fill(Qt::darkCyan);
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "JPEG");
    return bytes;
}

// A file that cannot be opened gives the same empty array as an empty file. Callers therefore
// compare the result with content that is not empty, so that a missing file fails the comparison.
QByteArray fileBytes(const QString &path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// The files below dir, all the way down, hidden ones too; sorted.
QStringList filesBelow(const QString &dir)
{
    // Paths come back with dir in front, as it was given, so expected lists must be built from the
    // same spelling. The order in which a directory is read is not defined, hence the sort;
    // callers compare against lists sorted the same way.
    QStringList files;
    QDirIterator it(dir, QDir::Files | QDir::Hidden | QDir::System, QDirIterator::Subdirectories);
    while (it.hasNext())
        files.append(it.next());
    files.sort();
    return files;
}

// A pass that a wallet shows otherwise than the classic reading does: an English catalog
// for its issuer and title, a logo only in the catalog's directory, a barcode whose text
// is not ASCII, iOS 18 relevance intervals and members the model does not cover.
QByteArray walletPass()
{
    const QByteArray json
        = R"({"formatVersion":1,"organizationName":"org_key","description":"title_key",)"
          R"("authenticationToken":"top-secret-token","eventTicket":{},)"
          R"("barcodes":[{"format":"PKBarcodeFormatQR","message":"Zo\u00eb 5\u20ac",)"
          R"("messageEncoding":"windows-1252"}],)"
          R"("relevantDates":[{"startDate":"2031-06-01T18:00:00+02:00",)"
          R"("endDate":"2031-06-01T23:00:00+02:00"},{"date":"2031-06-02T18:00:00Z"}],)"
          R"("semantics":{"seats":[{"seatNumber":"12"}]},"nfc":{"message":"n"},"userInfo":{"tier":2}})";
    // Where each file lies is what tells the two readings apart. The issuer, the title and the
    // logo depend on en.lproj, which the classic reading leaves aside for all three, while the
    // icon at the top level is found by both.
    return passPackage(json,
                       {{QStringLiteral("en.lproj/pass.strings"),
                         QByteArray("\"org_key\" = \"Stadtwerke Nord\";\n\"title_key\" = \"Monatskarte\";\n")},
                        {QStringLiteral("en.lproj/logo.png"), pngBytes(12, 4)},
                        {QStringLiteral("icon.png"), pngBytes(6, 6)}});
}

// These three repeat the relevantDates of walletPass() and have to change along with them. The
// card shows them in the zone of the run, UTC: the interval is 16:00 to 21:00 there, and the
// single date stays at 18:00.
const QDateTime EveningStart = QDateTime::fromString(QStringLiteral("2031-06-01T18:00:00+02:00"), Qt::ISODate);
const QDateTime EveningEnd = QDateTime::fromString(QStringLiteral("2031-06-01T23:00:00+02:00"), Qt::ISODate);
const QDateTime NextEvening = QDateTime::fromString(QStringLiteral("2031-06-02T18:00:00Z"), Qt::ISODate);

// Gives an object's keys in the order of QString's comparison, by code unit, where capitals sort
// before small letters: "passTypeIdentifier" comes before "passUpdateURL". A list written out by
// hand for comparison must follow that order.
QStringList sortedKeys(const QJsonObject &object)
{
    QStringList keys = object.keys();
    keys.sort();
    return keys;
}

} // namespace

// The private slots are the tests. Qt Test calls initTestCase() first and runs nothing else if it
// fails, then takes the others in the order declared, calling the slot with the _data suffix
// before its partner to fill the rows. A new test needs its declaration in this list to be run at
// all.
class tst_Inspect : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();

    void sampleCard_data();
    void sampleCard();
    void sampleCardKeepsTheSecret();
    void sampleJson_data();
    void sampleJson();
    void jsonKeysAreStable();

    void language_data();
    void language();
    void languageInCard();
    void strict_data();
    void strict();
    void corpusStyledFields_data();
    void corpusStyledFields();

    void walletView_data();
    void walletView();
    void walletViewInCard_data();
    void walletViewInCard();

    void extractImages_data();
    void extractImages();
    void extractImagesIntoAFile();
    void extractedImagesAreThePackagesBytes();
    void bundleMemberDirectories_data();
    void bundleMemberDirectories();

    void refusals_data();
    void refusals();
    void badArguments_data();
    void badArguments();
    void fractionalRatio_data();
    void fractionalRatio();
    void datesInTheDevicesZone_data();
    void datesInTheDevicesZone();
    void repairedPassJsonIsANote();
    void pngRemarksAreFiltered();
    void scriptIsQuiet();
    void scriptShowsAFailedBuild();
    void helpAndVersion();
    void compareVersions();
    void compareRefused();
    void compareCutAtItsBudget();

    void noFileShowsTheSample();
    void severalFiles();
    void repairsShown_data();
    void repairsShown();
    void bundles();
    void bundleRefused();
    void tokenIsMasked();
    void authenticity();
    void controlCharactersDoNotReachTheTerminal();

    void reportsAreBounded_data();
    void reportsAreBounded();
    void cutKeepsWhatComesFirst();
    void reportsArePrintedAsTheyAreMade();
    void memoryRunningOutIsReported_data();
    void memoryRunningOutIsReported();

    void corpus_data();
    void corpus();

private:
    // The JSON report of the sample in the default mode, set by initTestCase() and only read
    // afterwards. sampleJson() looks up values in it, and other tests take its key set as the one
    // that a complete report must have.
    QJsonObject m_sample;
};

// The checks run from the outside in, so that the first failure names the cause: the sample
// exists, the inspector reads it silently and with status 0, and its output is an object with
// content. parseObject() gives an empty object for unreadable output, which the last check
// catches.
void tst_Inspect::initTestCase()
{
    QVERIFY2(QFileInfo(SamplePass).isFile(), qPrintable(SamplePass));
    const Run run = inspect({QStringLiteral("--json"), SamplePass});
    QCOMPARE(run.err, QStringList());
    QCOMPARE(run.exitCode, 0);
    m_sample = parseObject(run);
    QVERIFY(!m_sample.isEmpty());
}

// Each row is one whole line of the card, and sampleCard() looks for an equal line, so indents and
// padding count. Changing the width of a column in the card means changing the blanks in these
// rows.
void tst_Inspect::sampleCard_data()
{
    QTest::addColumn<QString>("line");
    // The inspector runs under LC_ALL=C.UTF-8, and the rows for the card's own dates take their
    // text from Qt's C locale instead of spelling it out. The dates inside the pass's fields
    // follow a wallet's English format and are written out below.
    const QLocale c = QLocale::c();
    QTest::newRow("file") << QStringLiteral("File            ") + SamplePass;
    QTest::newRow("type and transit") << QStringLiteral("Type            boarding pass, transit type Air");
    QTest::newRow("organisation") << QStringLiteral("Organisation    Tolvane Air");
    QTest::newRow("serial") << QStringLiteral("Serial number   TLV-2031-0514-014A");
    QTest::newRow("no grouping") << QStringLiteral("Grouping        (none)");
    // The device's zone is UTC in these runs, so the expected text is that of 05:10, not of the
    // 07:10 that the pass names.
    QTest::newRow("relevant date in the locale and the device's zone")
        << QStringLiteral("Relevant date   ") + c.toString(RelevantDate.toUTC(), QLocale::LongFormat);
    QTest::newRow("relevant dates, the classic one")
        << QStringLiteral("Relevant dates  from ") + c.toString(RelevantDate.toUTC(), QLocale::LongFormat);
    QTest::newRow("voided") << QStringLiteral("Voided          no");
    QTest::newRow("colours") << QStringLiteral("Colours         background #163c6e, foreground #ffffff, label #a0cdfa");
    QTest::newRow("logo text") << QStringLiteral("Logo text       Tolvane Air");
    QTest::newRow("header field") << QStringLiteral("  Gate            B12   [gate]");
    QTest::newRow("change message") << QStringLiteral("                  on change: Gate changed to B12");
    QTest::newRow("right-aligned field") << QStringLiteral("  Berlin          BER   [destination, right]");
    // As a wallet shows them: CLDR's medium date and short time, in the device's zone (UTC).
    QTest::newRow("date field, medium date and short time")
        << QStringLiteral("  Departure       May 14, 2031, 5:40\u202fAM   [departure]");
    QTest::newRow("date-only field, long date") << QStringLiteral("  Travel date     May 14, 2031   [travel-date]");
    QTest::newRow("multi-line value, first line") << QStringLiteral("  Baggage         1 cabin bag up to 8 kg");
    QTest::newRow("multi-line value, second line")
        << QStringLiteral("                  1 suitcase up to 23 kg   [baggage]");
    QTest::newRow("barcode") << QStringLiteral(
        "  QR           M1SAMPLE/ADA         ETLV204 OSLBERTV 0204 134Y014A0042 100");
    QTest::newRow("barcode details") << QStringLiteral(
        "               encoding iso-8859-1, alternative text TV 204 / 14A");
    // The dump shows 16 bytes a line. The message has 59 bytes, so there are three full lines and
    // a last one with the 11 bytes of "14A0042 100", which the next row expects at the same
    // indent.
    QTest::newRow("barcode bytes") << QStringLiteral(
        "               bytes 4d 31 53 41 4d 50 4c 45 2f 41 44 41 20 20 20 20");
    QTest::newRow("barcode bytes, last line")
        << QStringLiteral("                     31 34 41 30 30 34 32 20 31 30 30");
    QTest::newRow("location") << QStringLiteral("  60.1939, 11.1004, altitude 208");
    QTest::newRow("location text") << QStringLiteral("    Oslo Gardermoen: your gate opens at 06:40");
    QTest::newRow("web service") << QStringLiteral("  Address      https://passes.tolvane.example/wallet");
    // The update address is put together from the web service address, the fixed part /v1/passes/,
    // the pass type identifier and the serial number, joined with slashes.
    QTest::newRow("update address") << QStringLiteral("  Updates      https://passes.tolvane.example/wallet/v1/passes/"
                                                      "pass.org.tolvane.sample/TLV-2031-0514-014A");
    QTest::newRow("token masked") << QStringLiteral("  Token        ******** (present, not shown)");
    QTest::newRow("image ratio") << QStringLiteral("Images at ratio 1");
    QTest::newRow("icon") << QStringLiteral("  icon         29x29 px @1x   (package has @1x, @2x)");
    QTest::newRow("logo") << QStringLiteral("  logo         160x50 px @1x   (package has @1x, @2x)");
    QTest::newRow("no strip") << QStringLiteral("  strip        none");
    QTest::newRow("no thumbnail") << QStringLiteral("  thumbnail    none");
    QTest::newRow("other keys") << QStringLiteral("  formatVersion");
    QTest::newRow("team") << QStringLiteral("Team            TOLVANE0");
    QTest::newRow("sharing") << QStringLiteral("Sharing         allowed");
    QTest::newRow("no NFC payload") << QStringLiteral("NFC             (none)");
    QTest::newRow("no semantics") << QStringLiteral("Semantics: none");
}

// Starts the inspector anew for each row, finds the row's line, and then checks the order of the
// sections on the same output.
void tst_Inspect::sampleCard()
{
    QFETCH(QString, line);
    const Run run = inspect({SamplePass});
    QCOMPARE(run.err, QStringList());
    QCOMPARE(run.exitCode, 0);
    const QStringList lines = run.outLines();
    QVERIFY2(lines.contains(line), run.out.constData());

    // The sections appear in the order a pass shows them.
    int previous = -1;
    // The index of a heading that is missing is -1, and the running position starts at -1 as well.
    // The one comparison "greater than the previous" therefore fails both for a heading out of
    // order and for one that is not there, the first included.
    for (const char *heading : {"Header fields", "Primary fields", "Secondary fields", "Auxiliary fields",
                                "Back fields", "Barcodes", "Locations", "Web service"}) {
        const int at = lines.indexOf(QString::fromLatin1(heading));
        QVERIFY2(at > previous, heading);
        previous = at;
    }
}

// Checks card and JSON alike. The mask must be present as well as the token absent: without the
// first check, a sample that had lost its token would pass and prove nothing.
void tst_Inspect::sampleCardKeepsTheSecret()
{
    for (const QStringList &arguments : {QStringList{SamplePass}, QStringList{QStringLiteral("--json"), SamplePass}}) {
        const Run run = inspect(arguments);
        QCOMPARE(run.exitCode, 0);
        QVERIFY(run.out.contains("********"));
        QVERIFY2(!run.out.contains("sample-token"), run.out.constData());
    }
}

// The path is one for valueAt(), with numbers as array indexes, and the expected text is compact
// JSON as jsonText() writes it. Object members appear there in the order of their keys, whatever
// order the pass has, and a value that does not exist reads as <missing>.
void tst_Inspect::sampleJson_data()
{
    QTest::addColumn<QString>("path");
    QTest::addColumn<QString>("expected");
    const QLocale c = QLocale::c();

    QTest::newRow("file") << "file" << quoted(SamplePass);
    QTest::newRow("locale") << "locale"
                            << R"("en")";
    QTest::newRow("type") << "type"
                          << R"("BoardingPass")";
    QTest::newRow("transit type") << "transitType"
                                  << R"("Air")";
    QTest::newRow("organisation") << "organizationName"
                                  << R"("Tolvane Air")";
    QTest::newRow("description") << "description"
                                 << R"("Tolvane Air boarding pass, flight TV 204 from Oslo to Berlin")";
    QTest::newRow("serial") << "serialNumber"
                            << R"("TLV-2031-0514-014A")";
    QTest::newRow("pass type") << "passTypeIdentifier"
                               << R"("pass.org.tolvane.sample")";
    // An absent grouping identifier is an empty string in the report, not null. Which of the two a
    // member uses when it has no value is part of the format that scripts see.
    QTest::newRow("grouping, empty") << "groupingIdentifier"
                                     << R"("")";
    QTest::newRow("relevant date, ISO") << "relevantDate"
                                        << R"("2031-05-14T07:10:00+02:00")";
    QTest::newRow("expiration date, ISO") << "expirationDate"
                                          << R"("2031-05-15T00:00:00+02:00")";
    QTest::newRow("voided") << "voided"
                            << "false";
    QTest::newRow("maximum distance") << "maximumDistance"
                                      << "500";
    QTest::newRow("background") << "backgroundColor"
                                << R"("#163c6e")";
    QTest::newRow("foreground") << "foregroundColor"
                                << R"("#ffffff")";
    QTest::newRow("label colour") << "labelColor"
                                  << R"("#a0cdfa")";
    QTest::newRow("logo text") << "logoText"
                               << R"("Tolvane Air")";

    QTest::newRow("header fields")
        << "headerFields"
        << R"([{"alignment":"left","changeMessage":"Gate changed to B12","date":null,"key":"gate","label":"Gate","value":"B12"}])";
    QTest::newRow("primary fields")
        << "primaryFields"
        << R"([{"alignment":"left","changeMessage":"","date":null,"key":"origin","label":"Oslo","value":"OSL"},)"
           R"({"alignment":"right","changeMessage":"","date":null,"key":"destination","label":"Berlin","value":"BER"}])";
    QTest::newRow("secondary fields")
        << "secondaryFields"
        << R"([{"alignment":"left","changeMessage":"","date":null,"key":"passenger","label":"Passenger","value":"Ada Sample"},)"
           R"({"alignment":"right","changeMessage":"","date":null,"key":"flight","label":"Flight","value":"TV 204"}])";
    // This row and the next show the two forms of one date. The ISO form keeps the offset of the
    // pass, +02:00, while the display form is moved to the device's zone: 07:40 becomes 5:40 AM in
    // UTC.
    QTest::newRow("date field, ISO") << "auxiliaryFields/0/date"
                                     << R"("2031-05-14T07:40:00+02:00")";
    QTest::newRow("date field, display") << "auxiliaryFields/0/value"
                                         << quoted(QStringLiteral("May 14, 2031, 5:40\u202fAM"));
    QTest::newRow("date field, label") << "auxiliaryFields/0/label"
                                       << R"("Departure")";
    QTest::newRow("seat")
        << "auxiliaryFields/1"
        << R"({"alignment":"left","changeMessage":"","date":null,"key":"seat","label":"Seat","value":"14A"})";
    QTest::newRow("translated value") << "auxiliaryFields/2/value"
                                      << R"("Economy")";
    // Looks one past the last element. The value there is undefined, and together with the rows
    // for indexes 0 to 2 this says that there are exactly three fields without comparing the whole
    // list.
    QTest::newRow("auxiliary count") << "auxiliaryFields/3"
                                     << "<missing>";
    // A date without a time is reported as midnight without an offset, since the pass names no
    // zone for it.
    QTest::newRow("date-only field, ISO") << "backFields/0/date"
                                          << R"("2031-05-14T00:00:00")";
    QTest::newRow("date-only field, display") << "backFields/0/value"
                                              << R"("May 14, 2031")";
    QTest::newRow("multi-line value") << "backFields/1/value"
                                      << R"("1 cabin bag up to 8 kg\n1 suitcase up to 23 kg")";
    QTest::newRow("back field label") << "backFields/2/label"
                                      << R"("About this pass")";
    QTest::newRow("back count") << "backFields/3"
                                << "<missing>";

    // The hexadecimal text is spliced in from SampleBarcode, between two raw strings, so that the
    // bytes and the message are compared independently of each other.
    QTest::newRow("barcodes") << "barcodes"
                              << R"([{"alternativeText":"TV 204 / 14A","format":"QR",)"
                                 R"("message":"M1SAMPLE/ADA         ETLV204 OSLBERTV 0204 134Y014A0042 100",)"
                                 R"("messageData":")"
            + QString::fromLatin1(SampleBarcode.toHex()) + R"(","messageEncoding":"iso-8859-1"}])";
    QTest::newRow("locations")
        << "locations"
        << R"([{"altitude":208,"latitude":60.1939,"longitude":11.1004,"relevantText":"Oslo Gardermoen: your gate opens at 06:40"}])";
    QTest::newRow("web service") << "webServiceURL"
                                 << R"("https://passes.tolvane.example/wallet")";
    QTest::newRow("update address")
        << "passUpdateURL"
        << R"("https://passes.tolvane.example/wallet/v1/passes/pass.org.tolvane.sample/TLV-2031-0514-014A")";
    QTest::newRow("token masked") << "authenticationToken"
                                  << R"("********")";
    QTest::newRow("image ratio") << "imageRatio"
                                 << "1";
    // Images that the pass does not have are null, not left out. For the others, "densities" lists
    // what the package holds and "ratio" what was chosen, and "file" is null because this run did
    // not extract anything.
    QTest::newRow("images") << "images"
                            << R"({"background":null,"footer":null,)"
                               R"("icon":{"densities":[1,2],"file":null,"height":29,"ratio":1,"source":"icon.png",)"
                               R"("width":29},)"
                               R"("logo":{"densities":[1,2],"file":null,"height":50,"ratio":1,"source":"logo.png",)"
                               R"("width":160},)"
                               R"("strip":null,"thumbnail":null})";
    QTest::newRow("relevant dates, the classic one") << "relevantDates"
                                                     << R"([{"endDate":null,"startDate":"2031-05-14T07:10:00+02:00"}])";
    QTest::newRow("other keys, as written") << "otherKeys"
                                            << R"({"formatVersion":1})";
    QTest::newRow("team") << "teamIdentifier"
                          << R"("TOLVANE0")";
    QTest::newRow("no semantics") << "semantics"
                                  << "{}";
}

// Starts no process: the lookup is in m_sample. Rows are therefore cheap, and a value that needs
// other options belongs in a test that runs the inspector itself.
void tst_Inspect::sampleJson()
{
    QFETCH(QString, path);
    QFETCH(QString, expected);
    QCOMPARE(jsonText(valueAt(m_sample, path)), expected);
}

// Compares the complete key list, so a key that is added fails as surely as one that is dropped or
// renamed. Scripts that read the report depend on these names; a deliberate change has to be made
// in this list too.
void tst_Inspect::jsonKeysAreStable()
{
    const QStringList expected = {
        QStringLiteral("appLaunchURL"),
        QStringLiteral("associatedStoreIdentifiers"),
        QStringLiteral("authenticationToken"),
        QStringLiteral("authenticity"),
        QStringLiteral("auxiliaryFields"),
        QStringLiteral("backFields"),
        QStringLiteral("backgroundColor"),
        QStringLiteral("barcodes"),
        QStringLiteral("description"),
        QStringLiteral("eventLogoText"),
        QStringLiteral("expirationDate"),
        QStringLiteral("fieldSemantics"),
        QStringLiteral("file"),
        QStringLiteral("footerBackgroundColor"),
        QStringLiteral("foregroundColor"),
        QStringLiteral("groupingIdentifier"),
        QStringLiteral("headerFields"),
        QStringLiteral("imageRatio"),
        QStringLiteral("images"),
        QStringLiteral("labelColor"),
        QStringLiteral("locale"),
        QStringLiteral("locations"),
        QStringLiteral("logoText"),
        QStringLiteral("maximumDistance"),
        QStringLiteral("member"),
        QStringLiteral("nfc"),
        QStringLiteral("organizationName"),
        QStringLiteral("otherKeys"),
        QStringLiteral("passTypeIdentifier"),
        QStringLiteral("passUpdateURL"),
        QStringLiteral("preferredStyleSchemes"),
        QStringLiteral("primaryFields"),
        QStringLiteral("relevantDate"),
        QStringLiteral("relevantDates"),
        QStringLiteral("repairs"),
        QStringLiteral("secondaryFields"),
        QStringLiteral("semantics"),
        QStringLiteral("serialNumber"),
        QStringLiteral("sharingProhibited"),
        QStringLiteral("teamIdentifier"),
        QStringLiteral("transitType"),
        QStringLiteral("type"),
        QStringLiteral("upcomingPassInformation"),
        QStringLiteral("userInfo"),
        QStringLiteral("voided"),
        QStringLiteral("webServiceURL"),
    };
    QCOMPARE(sortedKeys(m_sample), expected);

    // A pass that holds nothing has the same keys, with null where there is no value.
    QTemporaryDir dir;
    // The second half uses a pass with hardly any content and demands the same keys, so that a
    // script can look up a member without asking first whether it is there. The groups below fix
    // what stands for "no value" in each.
    const QString bare = writeFile(dir, QStringLiteral("bare.pkpass"), minimalPass());
    const Run run = inspect({QStringLiteral("--json"), bare});
    QCOMPARE(run.err, QStringList());
    QCOMPARE(run.exitCode, 0);
    const QJsonObject object = parseObject(run);
    QCOMPARE(sortedKeys(object), expected);
    QCOMPARE(jsonText(object.value(QStringLiteral("type"))), QStringLiteral(R"("Generic")"));
    // isNull() is false for an undefined value, which is what a missing key gives. This loop
    // therefore demands that the key is present and holds null.
    for (const char *key : {"transitType", "relevantDate", "expirationDate", "backgroundColor", "foregroundColor",
                            "labelColor", "webServiceURL", "passUpdateURL", "authenticationToken", "teamIdentifier",
                            "footerBackgroundColor", "appLaunchURL"})
        QVERIFY2(object.value(QLatin1String(key)).isNull(), key);
    // Lists are empty arrays instead of null, so that a reader can loop over them unconditionally.
    // A missing key would give the text <missing> here and fail.
    for (const char *key :
         {"headerFields", "primaryFields", "secondaryFields", "auxiliaryFields", "backFields", "barcodes", "locations",
          "relevantDates", "preferredStyleSchemes", "upcomingPassInformation", "associatedStoreIdentifiers"})
        QCOMPARE(jsonText(object.value(QLatin1String(key))), QStringLiteral("[]"));
    for (const char *key : {"semantics", "fieldSemantics", "userInfo"})
        QCOMPARE(jsonText(object.value(QLatin1String(key))), QStringLiteral("{}"));
    for (const char *key : {"sharingProhibited", "nfc"})
        QCOMPARE(jsonText(object.value(QLatin1String(key))), QStringLiteral("false"));
    QCOMPARE(jsonText(object.value(QStringLiteral("otherKeys"))), QStringLiteral(R"({"formatVersion":1})"));
    QCOMPARE(
        jsonText(object.value(QStringLiteral("images"))),
        QStringLiteral(R"({"background":null,"footer":null,"icon":null,"logo":null,"strip":null,"thumbnail":null})"));
}

// Each row names a language tag, a path into the JSON report and the expected value. Together they
// separate two things that the tag decides: the catalog that texts come from, and the format of
// dates.
void tst_Inspect::language_data()
{
    QTest::addColumn<QString>("lang");
    QTest::addColumn<QString>("path");
    QTest::addColumn<QString>("expected");
    const QLocale de(QStringLiteral("de"));

    QTest::newRow("German label") << "de"
                                  << "headerFields/0/label"
                                  << R"("Flugsteig")";
    QTest::newRow("German change message") << "de"
                                           << "headerFields/0/changeMessage"
                                           << R"("Neuer Flugsteig: B12")";
    QTest::newRow("German label with umlaut") << "de"
                                              << "backFields/1/label"
                                              << R"("Gepäck")";
    QTest::newRow("German translated value") << "de"
                                             << "backFields/1/value"
                                             << R"("1 Handgepäckstück bis 8 kg\n1 Koffer bis 23 kg")";
    QTest::newRow("German long date") << "de"
                                      << "backFields/0/value"
                                      << R"("14. Mai 2031")";
    // The hour is 05:40 because the run is in UTC. The next row reads the ISO member of the same
    // field, which keeps 07:40+02:00 whatever the language is.
    QTest::newRow("German medium date and short time") << "de"
                                                       << "auxiliaryFields/0/value"
                                                       << R"("14.05.2031, 05:40")";
    QTest::newRow("ISO dates do not follow the language") << "de"
                                                          << "auxiliaryFields/0/date"
                                                          << R"("2031-05-14T07:40:00+02:00")";
    QTest::newRow("untranslated text stays") << "de"
                                             << "primaryFields/1/label"
                                             << R"("Berlin")";
    QTest::newRow("locale reported") << "de"
                                     << "locale"
                                     << R"("de")";
    // There is no need for a catalog of the region: de-AT finds the German texts by its language
    // part.
    QTest::newRow("region tag uses the language catalog") << "de-AT"
                                                          << "headerFields/0/label"
                                                          << R"("Flugsteig")";
    QTest::newRow("English") << "en"
                             << "headerFields/0/label"
                             << R"("Gate")";
    // Texts fall back to English when the package has no catalog for the language, while dates
    // still follow the requested one, as the next row shows with a French month name.
    QTest::newRow("language without catalog falls back to English") << "fr"
                                                                    << "backFields/1/label"
                                                                    << R"("Baggage")";
    QTest::newRow("French dates without a French catalog") << "fr"
                                                           << "backFields/0/value"
                                                           << R"("14 mai 2031")";
}

// Runs the inspector once for each row with --lang, since the language decides both the catalog
// and the formats when the pass is read. Standard error must stay empty, also for a language that
// the package has no catalog for.
void tst_Inspect::language()
{
    QFETCH(QString, lang);
    QFETCH(QString, path);
    QFETCH(QString, expected);
    const Run run = inspect({QStringLiteral("--json"), QStringLiteral("--lang"), lang, SamplePass});
    QCOMPARE(run.err, QStringList());
    QCOMPARE(run.exitCode, 0);
    QCOMPARE(jsonText(valueAt(parseObject(run), path)), expected);
}

// The same language choice, seen in the card. The card's own words, such as "Relevant date", stay
// English; the field labels and the date formats change.
void tst_Inspect::languageInCard()
{
    const Run run = inspect({QStringLiteral("--lang"), QStringLiteral("de"), SamplePass});
    QCOMPARE(run.err, QStringList());
    QCOMPARE(run.exitCode, 0);
    const QStringList lines = run.outLines();
    const QLocale de(QStringLiteral("de"));
    // Values line up one blank after a label of 16 characters, "Über diesen Pass", so they start
    // one column further right than in the English card, where "About this pass" has 15. The
    // padding in these lines follows from that, and the width must be counted in characters, since
    // Ü takes two bytes in UTF-8.
    for (const QString &line :
         {QStringLiteral("Relevant date   ") + de.toString(RelevantDate.toUTC(), QLocale::LongFormat),
          QStringLiteral("  Flugsteig        B12   [gate]"),
          QStringLiteral("                   on change: Neuer Flugsteig: B12"),
          QStringLiteral("  Über diesen Pass Ein Beispielpass, den das Tolvane-Projekt selbst "
                         "erstellt hat. Die Fluggesellschaft ist erfunden.   [about]")})
        QVERIFY2(lines.contains(line), qPrintable(line + QStringLiteral(" not in\n") + QString::fromUtf8(run.out)));
}

// An empty language means that --lang is not given, and an empty path that the row is a line of
// the card instead of a value of the JSON. The expected texts come from Qt's own locale formats,
// so they follow the Qt that the suite is built with.
void tst_Inspect::strict_data()
{
    QTest::addColumn<QString>("lang");
    QTest::addColumn<QString>("path"); // empty for a line of the card
    QTest::addColumn<QString>("expected");
    const QLocale c = QLocale::c();
    const QLocale de(QStringLiteral("de"));

    // The classic display: two formats of the default locale, the time as written.
    QTest::newRow("card: date field, short format") << QString() << QString()
                                                    << QStringLiteral("  Departure       ")
            + c.toString(Departure, QLocale::ShortFormat) + QStringLiteral("   [departure]");
    QTest::newRow("card: date-only field, long format") << QString() << QString()
                                                        << QStringLiteral("  Travel date     ")
            + c.toString(TravelDate, QLocale::LongFormat) + QStringLiteral("   [travel-date]");
    // Departure goes in with its own offset, without toUTC(): the classic display shows 07:40, the
    // time in the pass, even though the device's zone is UTC. The default mode shows 5:40 AM for
    // the same field.
    QTest::newRow("date field, display") << QString() << "auxiliaryFields/0/value"
                                         << quoted(c.toString(Departure, QLocale::ShortFormat));
    QTest::newRow("date-only field, display")
        << QString() << "backFields/0/value" << quoted(c.toString(TravelDate, QLocale::LongFormat));
    QTest::newRow("German long date") << "de"
                                      << "backFields/0/value" << quoted(de.toString(TravelDate, QLocale::LongFormat));
    QTest::newRow("German short date-time")
        << "de"
        << "auxiliaryFields/0/value" << quoted(de.toString(Departure, QLocale::ShortFormat));
    QTest::newRow("French dates without a French catalog")
        << "fr"
        << "backFields/0/value" << quoted(QLocale(QStringLiteral("fr")).toString(TravelDate, QLocale::LongFormat));
    // The strict mode changes how dates look, not which texts are translated: the change message
    // still comes from the German catalog.
    QTest::newRow("translations are the same") << "de"
                                               << "headerFields/0/changeMessage"
                                               << R"("Neuer Flugsteig: B12")";
}

// Builds the command line from the row's empty or filled columns, then compares either a whole
// line of the card or one JSON value. The options go in front and the file last.
void tst_Inspect::strict()
{
    QFETCH(QString, lang);
    QFETCH(QString, path);
    QFETCH(QString, expected);
    QStringList arguments{QStringLiteral("--strict")};
    if (!lang.isEmpty())
        arguments << QStringLiteral("--lang") << lang;
    if (!path.isEmpty())
        arguments << QStringLiteral("--json");
    const Run run = inspect(arguments << SamplePass);
    QCOMPARE(run.err, QStringList());
    QCOMPARE(run.exitCode, 0);
    if (path.isEmpty())
        QVERIFY2(run.outLines().contains(expected), run.out.constData());
    else
        QCOMPARE(jsonText(valueAt(parseObject(run), path)), expected);
}

// Makes two rows for each field, American English and German. Each row holds both expected
// displays, so that corpusStyledFields() can compare the two modes on the same package.
void tst_Inspect::corpusStyledFields_data()
{
    QTest::addColumn<QString>("file");
    QTest::addColumn<QString>("key");
    QTest::addColumn<QString>("lang");
    QTest::addColumn<QString>("strict");
    QTest::addColumn<QString>("wallet");

    TOLVANE_SKIP_WITHOUT_CORPUS(QStringLiteral("ueman-Generic.pkpass"));
    const QDir corpus(corpusFolder());

    // Every field of the corpus with a date, time or number style or a currency, shown on
    // a device in Berlin: without the wallet formats (--strict) and with them.
    struct Styled
    {
        // The file name is without its .pkpass suffix, and empty in the entries of the first
        // table, which are applied to several packages. The four texts are UTF-8: the strict and
        // the wallet display in American English, then the same two in German.
        const char *file;
        const char *key;
        const char *strictUs, *walletUs, *strictDe, *walletDe;
    };
    // In dateFull, timeFull and dateTime the pass says 10:00 at -05:00, which is 15:00 UTC and
    // 17:00 in Berlin's summer time. The strict column keeps 10:00, and the wallet column shows
    // 17:00 where the style has a time at all. The soft hyphen and the no-break blanks belong to
    // the expected text.
    const Styled generic[] = {
        {"", "numberStyle", "200", "two hundred", "200", "zwei\u00adhundert"},
        {"", "currency", "BRL200.00", "R$200.00", "200,00\u00a0BRL", "200,00\u00a0R$"},
        {"", "dateFull", "Wednesday, May 7, 1980 10:00:00 AM UTC-05:00", "Wednesday, May 7, 1980",
         "Mittwoch, 7. Mai 1980 10:00:00 UTC-05:00", "Mittwoch, 7. Mai 1980"},
        {"", "timeFull", "5/7/80 10:00 AM", "5:00:00\u202fPM Central European Summer Time", "07.05.80 10:00",
         "17:00:00 Mitteleuropäische Sommerzeit"},
        {"", "dateTime", "5/7/80 10:00 AM", "5/7/80, 5:00\u202fPM", "07.05.80 10:00", "07.05.80, 17:00"},
    };
    // Several entries turn on the zone or on the style alone. In the one of March 2026, 9:30
    // becomes 10:30, since Berlin is an hour ahead of UTC in winter; where the field's style names
    // no time, the strict column still shows one and the wallet column drops it.
    const Styled others[] = {
        {"darkraha-brand_card2", "balance", "$0.00", "$0.00", "0,00\u00a0USD", "0,00\u00a0$"},
        {"fosswallet-eurostar", "BoardingTimeHeader", "5/3/25 10:11 PM", "10:11\u202fPM", "03.05.25 22:11", "22:11"},
        // 2013-12-31T00:00-23:59 is 00:59 on New Year's Day in Berlin.
        {"keefmoon-Pass-Example-Generic", "expiryDate", "12/31/13", "1/1/14", "31.12.13", "01.01.14"},
        {"passkitsharp-aaa", "expiration", "Thursday, November 15, 2012", "November 15, 2012",
         "Donnerstag, 15. November 2012", "15. November 2012"},
        {"pd95-example-pass-multilang", "updated", "3/13/26 9:30 AM", "Mar 13, 2026, 10:30\u202fAM", "13.03.26 09:30",
         "13.03.2026, 10:30"},
        {"pkpassvalidator-good", "balance", "EUR0.00", "€0.00", "0,00\u00a0€", "0,00\u00a0€"},
        {"ueman-Coupon", "expires", "4/24/13 10:00 AM", "4/24/13", "24.04.13 10:00", "24.04.13"},
        {"ueman-Generic", "relStyle", "4/24/13 10:00 AM", "4/24/13", "24.04.13 10:00", "24.04.13"},
        {"ueman-StoreCard", "balance", "$21.75", "$21.75", "21,75\u00a0USD", "21,75\u00a0$"},
    };
    // The row name holds the file, the key and the language, since the same key occurs in several
    // packages and would otherwise give rows that cannot be told apart in the log.
    const auto add = [](const QString &file, const Styled &field) {
        const QString name = file + QLatin1Char(' ') + QLatin1String(field.key);
        QTest::newRow(qPrintable(name + QStringLiteral(", en-US")))
            << file << field.key << "en-US" << QString::fromUtf8(field.strictUs) << QString::fromUtf8(field.walletUs);
        QTest::newRow(qPrintable(name + QStringLiteral(", de-DE")))
            << file << field.key << "de-DE" << QString::fromUtf8(field.strictDe) << QString::fromUtf8(field.walletDe);
    };
    for (const Styled &field : others)
        add(corpus.filePath(QLatin1String(field.file) + QLatin1String(".pkpass")), field);
    // The three packages have the same styled fields. Two of them have, by their names, a manifest
    // that does not match or is incomplete, and they must be displayed like the first one.
    for (const char *file :
         {"ueman-Generic", "ueman-generic_with_invalid_checksum", "ueman-generic_with_missing_checksum"}) {
        for (const Styled &field : generic)
            add(corpus.filePath(QLatin1String(file) + QLatin1String(".pkpass")), field);
    }
}

// Runs the inspector twice for each row, with --strict and without, in the zone of Berlin. A zone
// away from UTC, and from the offsets in the passes, makes a time that was not converted show up
// in the comparison.
void tst_Inspect::corpusStyledFields()
{
    QFETCH(QString, file);
    QFETCH(QString, key);
    QFETCH(QString, lang);
    QFETCH(QString, strict);
    QFETCH(QString, wallet);

    QProcessEnvironment env = cleanEnvironment();
    env.insert(QStringLiteral("TZ"), QStringLiteral("Europe/Berlin"));
    // The field with the key in any section, as the inspector shows it.
    const auto shown = [&](bool strictly) {
        // The exit code and standard error are not looked at here. A run that fails gives no
        // sections, so the search ends at the text <no such field>, which matches no expected
        // value and shows in the failure.
        QStringList arguments{QStringLiteral("--json"), QStringLiteral("--lang"), lang, file};
        if (strictly)
            arguments.prepend(QStringLiteral("--strict"));
        const QJsonObject pass = parseObject(inspect(arguments, env));
        for (const char *section :
             {"headerFields", "primaryFields", "secondaryFields", "auxiliaryFields", "backFields"}) {
            const QJsonArray fields = pass.value(QLatin1String(section)).toArray();
            for (const QJsonValue &field : fields) {
                // Takes the first field with the key, going through the sections in the order
                // listed. The rows do not have to say which section a field lies in.
                if (field.toObject().value(QStringLiteral("key")).toString() == key)
                    return field.toObject().value(QStringLiteral("value")).toString();
            }
        }
        return QStringLiteral("<no such field>");
    };
    QCOMPARE(shown(true), strict);
    QCOMPARE(shown(false), wallet);
}

// Each case appears twice, once for each mode, with the mode in its name. A case whose expected
// value has no condition is one that the modes must agree on, such as the barcode bytes or the
// semantics.
void tst_Inspect::walletView_data()
{
    QTest::addColumn<bool>("strict");
    QTest::addColumn<QString>("path");
    QTest::addColumn<QString>("expected");

    for (const bool strict : {false, true}) {
        const char *mode = strict ? "strict: " : "wallet: ";
        // newRow() returns a reference to the row that the stream operators fill. The return type
        // is written out because a lambda would otherwise deduce a plain QTestData and try to copy
        // the row.
        const auto row = [mode](const char *what) -> QTestData & {
            return QTest::newRow(qPrintable(QLatin1String(mode) + QLatin1String(what)));
        };
        row("issuer") << strict << "organizationName" << (strict ? R"("org_key")" : R"("Stadtwerke Nord")");
        row("title") << strict << "description" << (strict ? R"("title_key")" : R"("Monatskarte")");
        // Only the catalog's directory holds a logo. The wallet reading finds it and names that
        // directory in "source", while the strict one reports no logo at all.
        row("logo from the catalog's directory")
            << strict << "images/logo"
            << (strict
                    ? "null"
                    : R"({"densities":[1],"file":null,"height":4,"ratio":1,"source":"en.lproj/logo.png","width":12})");
        row("icon from the root") << strict << "images/icon/source"
                                  << R"("icon.png")";
        row("barcode bytes in the named encoding") << strict << "barcodes/0/messageData"
                                                   << R"("5a6feb203580")";
        row("barcode message as written") << strict << "barcodes/0/message"
                                          << R"("Zoë 5€")";
        // An entry with a single "date" is reported as a start without an end. Each time keeps the
        // form of the pass, with its offset or the Z.
        row("relevant dates") << strict << "relevantDates"
                              << R"([{"endDate":"2031-06-01T23:00:00+02:00","startDate":"2031-06-01T18:00:00+02:00"},)"
                                 R"({"endDate":null,"startDate":"2031-06-02T18:00:00Z"}])";
        row("classic relevant date, none") << strict << "relevantDate"
                                           << "null";
        // Only formatVersion is left over, because the other members of this pass are reported
        // under keys of their own. The token must not turn up here, where members are repeated as
        // written and not masked.
        row("other keys, as written, the token not among them") << strict << "otherKeys"
                                                                << R"({"formatVersion":1})";
        row("semantics") << strict << "semantics"
                         << R"({"seats":[{"seatNumber":"12"}]})";
        row("NFC payload") << strict << "nfc"
                           << "true";
        row("user info") << strict << "userInfo"
                         << R"({"tier":2})";
        row("token masked") << strict << "authenticationToken"
                            << R"("********")";
    }
}

// Writes the same package for each row and reads it in the mode that the row names. The check for
// the token comes ahead of the comparison and covers the whole output, so it holds for each path
// that is asked for.
void tst_Inspect::walletView()
{
    QFETCH(bool, strict);
    QFETCH(QString, path);
    QFETCH(QString, expected);

    QTemporaryDir dir;
    const QString file = writeFile(dir, QStringLiteral("wallet.pkpass"), walletPass());
    QStringList arguments{QStringLiteral("--json"), file};
    if (strict)
        arguments.prepend(QStringLiteral("--strict"));
    const Run run = inspect(arguments);
    QCOMPARE(run.err, QStringList());
    QCOMPARE(run.exitCode, 0);
    QVERIFY(!run.out.contains("top-secret-token"));
    QCOMPARE(jsonText(valueAt(parseObject(run), path)), expected);
}

// The counterpart of walletView_data() for the card: the same pass, the same two modes, and whole
// lines with their padding as the expected text.
void tst_Inspect::walletViewInCard_data()
{
    QTest::addColumn<bool>("strict");
    QTest::addColumn<QString>("line");
    const QLocale c = QLocale::c();

    for (const bool strict : {false, true}) {
        const char *mode = strict ? "strict: " : "wallet: ";
        const auto row = [mode](const char *what) -> QTestData & {
            return QTest::newRow(qPrintable(QLatin1String(mode) + QLatin1String(what)));
        };
        row("issuer") << strict
                      << (strict ? QStringLiteral("Organisation    org_key")
                                 : QStringLiteral("Organisation    Stadtwerke Nord"));
        row("title") << strict
                     << (strict ? QStringLiteral("Description     title_key")
                                : QStringLiteral("Description     Monatskarte"));
        // Both ends of the interval are converted to UTC before they are formatted, since the card
        // shows instants in the device's zone. The row after this one has no heading, only 16
        // blanks, as the second entry of the same list.
        row("an interval") << strict
                           << QStringLiteral("Relevant dates  from %1 to %2")
                                  .arg(c.toString(EveningStart.toUTC(), QLocale::LongFormat),
                                       c.toString(EveningEnd.toUTC(), QLocale::LongFormat));
        row("a single date") << strict
                             << QStringLiteral("                from ")
                + c.toString(NextEvening.toUTC(), QLocale::LongFormat);
        row("barcode bytes") << strict << QStringLiteral("               bytes 5a 6f eb 20 35 80");
        // The card names the image's place only for the one in a catalog directory. The icon in
        // the next row lies at the top level, and its line ends after the densities.
        row("logo") << strict
                    << (strict
                            ? QStringLiteral("  logo         none")
                            : QStringLiteral("  logo         12x4 px @1x   (package has @1x), from en.lproj/logo.png"));
        row("icon, at the root") << strict << QStringLiteral("  icon         6x6 px @1x   (package has @1x)");
        row("other keys") << strict << QStringLiteral("  formatVersion");
        row("semantics") << strict << QStringLiteral("  seats        seatNumber 12");
        row("NFC payload") << strict << QStringLiteral("NFC             a payload (not shown)");
        row("user info") << strict << QStringLiteral("User info       {\"tier\":2}");
    }
}

void tst_Inspect::walletViewInCard()
{
    QFETCH(bool, strict);
    QFETCH(QString, line);

    QTemporaryDir dir;
    const QString file = writeFile(dir, QStringLiteral("wallet.pkpass"), walletPass());
    const Run run = inspect(strict ? QStringList{QStringLiteral("--strict"), file} : QStringList{file});
    QCOMPARE(run.err, QStringList());
    QCOMPARE(run.exitCode, 0);
    QVERIFY(!run.out.contains("top-secret-token"));
    QVERIFY2(run.outLines().contains(line), run.out.constData());
}

// The expected file names are those in the package, so they tell which density was picked. The
// sample has its artwork at 1x and 2x, so ratio 3 has to take the 2x files under their own names
// and sizes.
void tst_Inspect::extractImages_data()
{
    QTest::addColumn<int>("ratio");
    QTest::addColumn<QStringList>("files"); // name and pixel size of each written file

    QTest::newRow("ratio 1 takes the plain files") << 1 << QStringList{"icon.png 29x29", "logo.png 160x50"};
    QTest::newRow("ratio 2 takes the 2x files") << 2 << QStringList{"icon@2x.png 58x58", "logo@2x.png 320x100"};
    QTest::newRow("ratio 3 falls back to the 2x files") << 3 << QStringList{"icon@2x.png 58x58", "logo@2x.png 320x100"};
}

// Extracts into a directory two levels below one that exists, then checks the files on disk and
// what the JSON says about them.
void tst_Inspect::extractImages()
{
    QFETCH(int, ratio);
    QFETCH(QStringList, files);
    QTemporaryDir dir;
    // A directory that does not exist yet is made.
    const QString target = dir.filePath(QStringLiteral("out/images"));
    const Run run = inspect({QStringLiteral("--json"), QStringLiteral("--ratio"), QString::number(ratio),
                             QStringLiteral("--extract-images"), target, SamplePass});
    QCOMPARE(run.err, QStringList());
    QCOMPARE(run.exitCode, 0);

    QStringList written;
    // Sorting by name makes the list comparable with the row: the icon before the logo. Since the
    // whole list is compared, an extra file fails as well as a missing one.
    const QStringList names = QDir(target).entryList(QDir::Files, QDir::Name);
    for (const QString &name : names) {
        const QImage image(QDir(target).filePath(name), "PNG");
        written.append(QStringLiteral("%1 %2x%3").arg(name).arg(image.width()).arg(image.height()));
    }
    QCOMPARE(written, files);

    // The JSON tells where each image went and which density was chosen.
    const QJsonObject object = parseObject(run);
    const QString logoName = files.at(1).section(QLatin1Char(' '), 0, 0);
    QCOMPARE(valueAt(object, QStringLiteral("images/logo/file")).toString(), QDir(target).filePath(logoName));
    // The chosen density stops at 2, the highest in the sample, while imageRatio below repeats
    // what was asked for. At ratio 3 the report therefore has 2 for the logo and 3 for the whole.
    QCOMPARE(valueAt(object, QStringLiteral("images/logo/ratio")).toInt(), std::min(ratio, 2));
    QCOMPARE(valueAt(object, QStringLiteral("imageRatio")).toInt(), ratio);
    QVERIFY(valueAt(object, QStringLiteral("images/strip")).isNull());
}

// The target exists but is a plain file, so the directory cannot be made. This is a failure while
// working and gives status 1; a command line that makes no sense gives 2.
void tst_Inspect::extractImagesIntoAFile()
{
    QTemporaryDir dir;
    const QString blocker = writeFile(dir, QStringLiteral("not-a-directory"), "x");
    const Run run = inspect({QStringLiteral("--extract-images"), blocker, SamplePass});
    QCOMPARE(run.exitCode, 1);
    QCOMPARE(run.err, QStringList{QStringLiteral(TOLVANE_INSPECT_NAME ": cannot create the directory ") + blocker});
}

void tst_Inspect::extractedImagesAreThePackagesBytes()
{
    // Each file as the package holds it, under its name there: the PNG with its text
    // chunk, the JPEG under a PNG name. What the library does not take for an image is
    // not written.
    const QByteArray icon = pngWithText(6, 6, "drawn by hand");
    const QByteArray logo = jpegBytes(12, 4);
    QTemporaryDir dir;
    // At ratio 2 the icon exists only at 1x and the logo only at 2x, so one run covers both a
    // fallback and an exact match. The thumbnail has the name of an image but not the content.
    const QString path = writeFile(dir, QStringLiteral("kept.pkpass"),
                                   passPackage(R"({"formatVersion":1,"generic":{}})",
                                               {{QStringLiteral("icon.png"), icon},
                                                {QStringLiteral("logo@2x.png"), logo},
                                                {QStringLiteral("thumbnail.png"), "not an image"}}));
    const QString target = dir.filePath(QStringLiteral("images"));
    const Run run = inspect({QStringLiteral("--json"), QStringLiteral("--ratio"), QStringLiteral("2"),
                             QStringLiteral("--extract-images"), target, path});
    QCOMPARE(run.err, QStringList());
    QCOMPARE(run.exitCode, 0);
    const QString iconPath = QDir(target).filePath(QStringLiteral("icon.png"));
    const QString logoPath = QDir(target).filePath(QStringLiteral("logo@2x.png"));
    // The complete list of files must be these two, which also proves that nothing was written for
    // the thumbnail. The two checks after it compare the contents byte for byte.
    QCOMPARE(filesBelow(target), (QStringList{iconPath, logoPath}));
    QVERIFY(fileBytes(iconPath) == icon);
    QVERIFY(fileBytes(logoPath) == logo);

    const QJsonObject object = parseObject(run);
    QCOMPARE(valueAt(object, QStringLiteral("images/icon/file")).toString(), iconPath);
    QCOMPARE(valueAt(object, QStringLiteral("images/logo/file")).toString(), logoPath);
    QCOMPARE(valueAt(object, QStringLiteral("images/logo/width")).toInt(), 12);
    // This asks for more than "no file". A missing member would be undefined, for which isNull()
    // is false, so the report must still have an object for the thumbnail, with null as its file.
    QVERIFY(valueAt(object, QStringLiteral("images/thumbnail/file")).isNull());
}

// Shows how a member's name becomes one directory name that cannot lead out of the target. The
// .pkpass suffix goes, ASCII letters, digits, inner dots, hyphens and underscores stay, and other
// characters in these rows each become an underscore. Names that would meet get a number.
void tst_Inspect::bundleMemberDirectories_data()
{
    QTest::addColumn<QStringList>("members");     // in the bundle's order
    QTest::addColumn<QStringList>("directories"); // each one's, below the given directory

    QTest::newRow("plain names kept") << QStringList{"ada.pkpass", "bob-2.pkpass", "v1.2_x.pkpass"}
                                      << QStringList{"ada", "bob-2", "v1.2_x"};
    // With the suffix gone, the three names are "..", "." and nothing. The first two would mean
    // the parent and the directory itself, so their dots are replaced; the empty one needs a name
    // and becomes "pass".
    QTest::newRow("dots that would lead up or stay")
        << QStringList{"...pkpass", "..pkpass", ".pkpass"} << QStringList{"__", "_", "pass"};
    QTest::newRow("leading and trailing dots")
        << QStringList{".hidden.pkpass", "end..pkpass"} << QStringList{"_hidden", "end_"};
    QTest::newRow("separators and control characters")
        << QStringList{"a\\b.pkpass", "tab\t.pkpass", "esc\x1b[2J.pkpass", "c:d*.pkpass"}
        << QStringList{"a_b", "tab_", "esc__2J", "c_d_"};
    // Names are told apart without regard to case, since on some file systems they would be one
    // directory. The number goes up with each further name, and the spelling of each is kept. The
    // third member also shows that the suffix is cut whatever its case.
    QTest::newRow("names that differ in letter case only")
        << QStringList{"Ada.pkpass", "ada.pkpass", "ADA.PKPASS"} << QStringList{"Ada", "ada-2", "ADA-3"};
    // The three names differ in the bundle but all turn into a_b, so uniqueness has to be settled
    // after the replacing and not before.
    QTest::newRow("names that meet once replaced")
        << QStringList{"a b.pkpass", "a_b.pkpass", QStringLiteral("a\u00e9b.pkpass")}
        << QStringList{"a_b", "a_b-2", "a_b-3"};
    // "A" has already become A-2 when the member named a-2 arrives. That counts as taken, so this
    // one gets a number of its own and becomes a-2-2.
    QTest::newRow("a number that a name has taken")
        << QStringList{"a.pkpass", "A.pkpass", "a-2.pkpass"} << QStringList{"a", "A-2", "a-2-2"};
    QTest::newRow("letters beyond ASCII")
        << QStringList{QStringLiteral("Zo\u00eb.pkpass"), QStringLiteral("\u65e5\u672c.pkpass")}
        << QStringList{"Zo_", "__"};
    // The directory name is cut to 64 characters, which leaves room below the 255 bytes that
    // common file systems allow for a name.
    QTest::newRow("a very long name") << QStringList{QString(300, QLatin1Char('x')) + QStringLiteral(".pkpass")}
                                      << QStringList{QString(64, QLatin1Char('x'))};
}

// Puts the same small pass into a bundle under each name of the row, extracts the images, and
// compares the paths both with the JSON and with the disk.
void tst_Inspect::bundleMemberDirectories()
{
    QFETCH(QStringList, members);
    QFETCH(QStringList, directories);

    const QByteArray member
        = passPackage(R"({"formatVersion":1,"generic":{}})", {{QStringLiteral("icon.png"), pngBytes(3, 3)}});
    ZipBuilder zip;
    for (const QString &name : members)
        zip.addFile(name, member);
    QTemporaryDir dir;
    const QString bundle = writeFile(dir, QStringLiteral("bundle.pkpasses"), zip.build());
    // Two levels down, so that a file written beside the directory or above it shows.
    const QString target = dir.filePath(QStringLiteral("out/images"));
    const Run run = inspect({QStringLiteral("--json"), QStringLiteral("--extract-images"), target, bundle});
    QCOMPARE(run.err, QStringList());
    QCOMPARE(run.exitCode, 0);

    QStringList expected;
    // The paths are in the order of the members, which the first comparison needs, because it also
    // checks that the report keeps the bundle's order. Sorting comes only after that, for the
    // comparison with the disk.
    for (const QString &directory : directories)
        expected.append(QDir(target).filePath(directory + QStringLiteral("/icon.png")));
    QStringList written;
    const QJsonArray documents = QJsonDocument::fromJson(run.out).array();
    for (const QJsonValue &document : documents)
        written.append(valueAt(document, QStringLiteral("images/icon/file")).toString());
    QCOMPARE(written, expected);
    // Every member's image lies where the JSON says, and nothing lies anywhere else.
    expected.append(bundle);
    expected.sort();
    // Lists the whole temporary directory, not just the target. The bundle itself is part of the
    // expected list, so a file that landed beside or above the target would be one too many.
    QCOMPARE(filesBelow(dir.path()), expected);
}

// Each row is an input that cannot be read as a pass, with the library's warnings, the sentence
// for people and the error name for scripts. In the warnings, %1 stands for the path, which is
// known only once the temporary directory exists.
void tst_Inspect::refusals_data()
{
    // The markers <missing>, <directory> and <fifo> are not content: refusals() prepares the path
    // accordingly when it meets one of them. Other values are written to the file as they are.
    QTest::addColumn<QByteArray>("bytes");     // the file's content; see below for the two special rows
    QTest::addColumn<QStringList>("warnings"); // the library's own, in its category
    QTest::addColumn<QString>("reason");       // the library's sentence
    QTest::addColumn<QString>("error");        // the code's name in the JSON
    QTest::addColumn<bool>("strictOnly");      // refused only without the tolerances

    ZipBuilder noPassJson;
    noPassJson.addFile(QStringLiteral("icon.png"), pngBytes(29, 29));
    ZipBuilder nested;
    nested.addFile(QStringLiteral("pass/pass.json"), R"({"formatVersion":1,"generic":{}})");

    // The path does not exist at all. The system's own words for the error appear in the warning
    // and in the reason, which is one cause for running the suites in a fixed locale.
    QTest::newRow("missing file") << QByteArray("<missing>")
                                  << QStringList{R"(tolvane: Failed to open "%1" : "No such file or directory")"}
                                  << "The file cannot be opened: No such file or directory."
                                  << "FileOpenError" << false;
    QTest::newRow("directory") << QByteArray("<directory>")
                               << QStringList{R"(tolvane: Failed to open "%1" : "file to open is a directory")"}
                               << "This is a directory or a device, not a file that holds a pass."
                               << "NotRegularFileError" << false;
    QTest::newRow("empty file") << QByteArray() << QStringList() << "The file is empty."
                                << "EmptyInputError" << false;
    QTest::newRow("text file") << QByteArray("fail\n") << QStringList()
                               << "This is not a pass package: it is not a ZIP archive."
                               << "NotZipArchiveError" << false;
    QTest::newRow("ZIP without pass.json")
        << noPassJson.build() << QStringList() << "This is not a pass package: it holds no pass.json at its top level."
        << "MissingPassJsonError" << false;
    QTest::newRow("pass.json only in a folder")
        << nested.build() << QStringList()
        << "This is not a pass package: its pass.json lies in the folder \"pass\" instead of at its top level."
        << "MissingPassJsonError" << false;
    // Neither the library nor the inspector opens it, which would wait for a writer.
    QTest::newRow("FIFO") << QByteArray("<fifo>")
                          << QStringList{R"(tolvane: Failed to open "%1" : "not a regular file")"}
                          << "This is a directory or a device, not a file that holds a pass."
                          << "NotRegularFileError" << false;
    // The JSON itself is valid, 32 characters followed by 1,048,576 blanks, so only the size can
    // be the ground for refusing it. The limit applies to the unpacked pass.json; blanks pack to
    // very little.
    QTest::newRow("pass.json over the size limit")
        << passPackage(R"({"formatVersion":1,"generic":{}})" + QByteArray(1024 * 1024, ' '))
        << QStringList{QStringLiteral("tolvane: pass.json is larger than the limit of 1048576 bytes")}
        << "The pass description (pass.json) is larger than the 1 MiB a pass can have."
        << "SizeLimitError" << false;
    // The number in the messages is where the parser gave up. This text has 19 characters and ends
    // after a comma inside the object, hence 19. Two warnings are expected, since a second attempt
    // with the classic workarounds fails too.
    QTest::newRow("pass.json cut short")
        << passPackage(R"({"formatVersion":1,)")
        << QStringList{R"(tolvane: Error parsing pass.json: "unterminated object" 19)",
                       R"(tolvane: JSON syntax workarounds didn't help either: "unterminated object" 19)"}
        << "The pass cannot be read: its pass.json is not valid JSON (unterminated object at byte 19)."
        << "PassJsonSyntaxError" << false;
    // A wallet reads this one; the classic loading does not.
    QTest::newRow("pass.json with a comma before a bracket")
        << passPackage(R"({"formatVersion":1,"generic":{"backFields":[{},]}})")
        << QStringList{R"(tolvane: Error parsing pass.json: "object is missing after a comma" 48)",
                       R"(tolvane: JSON syntax workarounds didn't help either: "object is missing after a comma" 48)"}
        << "The pass cannot be read: its pass.json is not valid JSON (object is missing after a comma at byte 48)."
        << "PassJsonSyntaxError" << true;
    // The version that was found is named in the reason, so the message tells a pass of a newer
    // format from a damaged one.
    QTest::newRow("unsupported version") << passPackage(R"({"formatVersion":2,"generic":{}})")
                                         << QStringList{QStringLiteral(
                                                "tolvane: pass.json has unsupported format version!")}
                                         << "The pass is written in format version 2; only version 1 can be read."
                                         << "UnsupportedVersionError" << false;
    QTest::newRow("no pass data") << passPackage(R"({"formatVersion":1,"organizationName":"Tolvane Air"})")
                                  << QStringList{QStringLiteral("tolvane: pkpass file has no pass data structure!")}
                                  << "The pass does not say what kind of pass it is: its pass.json has none of "
                                     "boardingPass, coupon, eventTicket, generic or storeCard."
                                  << "MissingPassStyleError" << false;
}

// Sets up the path, then demands the same reason from the card, from the JSON and from standard
// error, in each mode that refuses the input. Last it runs once more with the library's logging
// turned off.
void tst_Inspect::refusals()
{
    QFETCH(QByteArray, bytes);
    QFETCH(QStringList, warnings);
    QFETCH(QString, reason);
    QFETCH(QString, error);
    QFETCH(bool, strictOnly);

    QTemporaryDir dir;
    QString path = dir.filePath(QStringLiteral("input.pkpass"));
    if (bytes == "<directory>")
        QVERIFY(QDir().mkpath(path));
    else if (bytes == "<fifo>")
        QCOMPARE(::mkfifo(QFile::encodeName(path).constData(), 0600), 0);
    else if (bytes != "<missing>")
        writeFile(dir, QStringLiteral("input.pkpass"), bytes);
    // A row's warnings without a placeholder are left as they are. The table is fetched as a copy
    // for this row, so changing the list here has no effect on other rows.
    for (QString &warning : warnings)
        warning.replace(QLatin1String("%1"), path);
    const QString reasonLine = QStringLiteral(TOLVANE_INSPECT_NAME ": ") + path + QStringLiteral(": ") + reason;

    // The strict mode refuses all of the rows. The default mode is added only where the tolerances
    // do not help, so the row that a wallet can read runs in one mode alone.
    QVector<QStringList> modes = {{QStringLiteral("--strict")}};
    if (!strictOnly)
        modes.append(QStringList());
    for (const QStringList &mode : modes) {
        // The card says why, and so does the JSON, with the error's code.
        const Run card = inspect(mode + QStringList{path});
        QCOMPARE(card.exitCode, 1);
        QCOMPARE(card.err, warnings + QStringList{reasonLine});
        // A refused file still gives a card, of two lines. The empty third entry is what splitting
        // leaves behind the final line break.
        QCOMPARE(card.outLines(),
                 (QStringList{QStringLiteral("File            ") + path, QStringLiteral("Refused         ") + reason,
                              QString()}));

        const Run json = inspect(mode + QStringList{QStringLiteral("--json"), path});
        QCOMPARE(json.exitCode, 1);
        QCOMPARE(json.err, warnings + QStringList{reasonLine});
        const QJsonObject object = parseObject(json);
        // A refusal has a key set of its own, much smaller than a report's. "member" is null
        // unless the file is a bundle, and "repairs" is an empty list.
        QCOMPARE(sortedKeys(object),
                 (QStringList{QStringLiteral("error"), QStringLiteral("file"), QStringLiteral("member"),
                              QStringLiteral("reason"), QStringLiteral("repairs")}));
        QCOMPARE(object.value(QStringLiteral("file")).toString(), path);
        QCOMPARE(object.value(QStringLiteral("error")).toString(), error);
        QCOMPARE(object.value(QStringLiteral("reason")).toString(), reason);
        QVERIFY(object.value(QStringLiteral("member")).isNull());
        QCOMPARE(jsonText(object.value(QStringLiteral("repairs"))), QStringLiteral("[]"));
    }

    // Silencing the library's warnings leaves the reason as it was.
    QProcessEnvironment quiet = cleanEnvironment();
    // The rule turns off the library's logging category. The reason must remain, so it has to
    // reach standard error by a way other than that category; only the library's own lines go
    // away.
    quiet.insert(QStringLiteral("QT_LOGGING_RULES"), QStringLiteral("tolvane=false"));
    const Run run = inspect({QStringLiteral("--strict"), path}, quiet);
    QCOMPARE(run.exitCode, 1);
    QCOMPARE(run.err, QStringList{reasonLine});
}

// Each row is a command line that cannot be carried out, with the first line expected on standard
// error. Values such as 0, 101 and 100.25 lie just outside the accepted range of 1 to 100.
void tst_Inspect::badArguments_data()
{
    QTest::addColumn<QStringList>("arguments");
    QTest::addColumn<QString>("message");

    // The text ends in a placeholder for the value as the user typed it, so a number such as 0.5
    // must come back unchanged and not rounded or reformatted.
    const QString ratioMessage
        = QStringLiteral(TOLVANE_INSPECT_NAME R"(: --ratio takes a number from 1 to 100, not "%1")");
    QTest::newRow("unknown option") << QStringList{"--colour", SamplePass}
                                    << TOLVANE_INSPECT_NAME ": Unknown option 'colour'.";
    QTest::newRow("ratio without value") << QStringList{"--ratio"}
                                         << TOLVANE_INSPECT_NAME ": Missing value after '--ratio'.";
    QTest::newRow("ratio zero") << QStringList{"--ratio", "0", SamplePass} << ratioMessage.arg(0);
    QTest::newRow("ratio negative") << QStringList{"--ratio", "-1", SamplePass} << ratioMessage.arg(-1);
    QTest::newRow("ratio above the cap") << QStringList{"--ratio", "101", SamplePass} << ratioMessage.arg(101);
    QTest::newRow("ratio fraction below one") << QStringList{"--ratio", "0.5", SamplePass} << ratioMessage.arg("0.5");
    QTest::newRow("ratio fraction above the cap")
        << QStringList{"--ratio", "100.25", SamplePass} << ratioMessage.arg("100.25");
    QTest::newRow("ratio word") << QStringList{"--ratio", "two", SamplePass} << ratioMessage.arg("two");
    QTest::newRow("unknown language") << QStringList{"--lang", "zz", SamplePass}
                                      << TOLVANE_INSPECT_NAME R"(: unknown language tag "zz")";
    QTest::newRow("lang without value") << QStringList{SamplePass, "--lang"}
                                        << TOLVANE_INSPECT_NAME ": Missing value after '--lang'.";
    // Two files would write images of the same names into one directory. The name never-made is
    // looked for afterwards by badArguments().
    QTest::newRow("images of two files") << QStringList{"--extract-images", "never-made", SamplePass, SamplePass}
                                         << TOLVANE_INSPECT_NAME ": --extract-images takes a single FILE";
    // One sentence covers a wrong number of files and an option that does not go with --compare,
    // so the rows below share it.
    const QString compareMessage
        = TOLVANE_INSPECT_NAME ": --compare takes two FILEs, OLD and NEW, and neither --extract-images nor --ics";
    QTest::newRow("compare one file") << QStringList{"--compare", SamplePass} << compareMessage;
    QTest::newRow("compare three files") << QStringList{"--compare", SamplePass, SamplePass, SamplePass}
                                         << compareMessage;
    QTest::newRow("compare and extract") << QStringList{"--compare", "--extract-images", "never-made", SamplePass,
                                                        SamplePass}
                                         << compareMessage;
    QTest::newRow("compare and a calendar")
        << QStringList{"--compare", "--ics", "never-made", SamplePass, SamplePass} << compareMessage;
}

// Status 2 marks a wrong command line, as opposed to 1 for a file that cannot be read. Nothing may
// appear on standard output, so that a script reading it does not take a hint for a report, and
// the output named on some rows must not have been created.
void tst_Inspect::badArguments()
{
    QFETCH(QStringList, arguments);
    QFETCH(QString, message);
    const Run run = inspect(arguments);
    QCOMPARE(run.exitCode, 2);
    QCOMPARE(run.out, QByteArray());
    QCOMPARE(run.err, (QStringList{message, UsageHint}));
    QVERIFY(!QFileInfo::exists(QStringLiteral("never-made")));
}

void tst_Inspect::fractionalRatio_data()
{
    QTest::addColumn<QString>("ratio");
    QTest::addColumn<int>("chosen"); // the whole ratio the images are chosen for

    QTest::newRow("1") << "1" << 1;
    QTest::newRow("1.5") << "1.5" << 2;
    QTest::newRow("2") << "2" << 2;
    QTest::newRow("2.5") << "2.5" << 3;
    QTest::newRow("2.75") << "2.75" << 3;
    QTest::newRow("just above 1") << "1.01" << 2;
}

// Compares the report with the library in this process for the same whole ratio, instead of with
// fixed numbers. A change in how the library picks a density is therefore followed, while a
// difference between the two fails.
void tst_Inspect::fractionalRatio()
{
    QFETCH(QString, ratio);
    QFETCH(int, chosen);

    const Run json = inspect({QStringLiteral("--json"), QStringLiteral("--ratio"), ratio, SamplePass});
    QCOMPARE(json.err, QStringList());
    QCOMPARE(json.exitCode, 0);
    const QJsonObject object = parseObject(json);
    QCOMPARE(object.value(QStringLiteral("imageRatio")).toInt(), chosen);
    // The sample has @1x and @2x artwork: what a screen of that ratio gets from the library.
    std::unique_ptr<Pass> pass(Pass::fromFile(SamplePass));
    QVERIFY(pass);
    // At ratio 3 the library has no artwork of that density and gives the 2x image. The width and
    // the pixel ratio in the JSON must describe that image, while imageRatio still says 3.
    const QImage logo = pass->image(QStringLiteral("logo"), unsigned(chosen));
    QCOMPARE(valueAt(object, QStringLiteral("images/logo/width")).toInt(), logo.width());
    QCOMPARE(valueAt(object, QStringLiteral("images/logo/ratio")).toInt(), qRound(logo.devicePixelRatio()));

    const Run card = inspect({QStringLiteral("--ratio"), ratio, SamplePass});
    QCOMPARE(card.exitCode, 0);
    QVERIFY(card.outLines().contains(QStringLiteral("Images at ratio %1").arg(chosen)));
}

// The two instants are 05:10 UTC and 22:00 UTC on 14 May. New York is four hours behind and shows
// 01:10 and 18:00; Tokyo is nine ahead and shows 14:10, and for the second 07:00 on the next day.
// That is why the rows include the date.
void tst_Inspect::datesInTheDevicesZone_data()
{
    QTest::addColumn<QString>("zone");
    QTest::addColumn<QString>("relevant"); // the sample's relevant date, 07:10 at +02:00, as the card shows it
    QTest::addColumn<QString>("expires");  // midnight at +02:00

    QTest::newRow("UTC") << "UTC"
                         << "Wednesday, 14 May 2031 05:10:00"
                         << "Wednesday, 14 May 2031 22:00:00";
    QTest::newRow("New York, daylight saving") << "America/New_York"
                                               << "Wednesday, 14 May 2031 01:10:00"
                                               << "Wednesday, 14 May 2031 18:00:00";
    QTest::newRow("Tokyo, the next day") << "Asia/Tokyo"
                                         << "Wednesday, 14 May 2031 14:10:00"
                                         << "Thursday, 15 May 2031 07:00:00";
    QTest::newRow("Oslo, the pass's own offset") << "Europe/Oslo"
                                                 << "Wednesday, 14 May 2031 07:10:00"
                                                 << "Thursday, 15 May 2031 00:00:00";
}

// Sets the zone through TZ for the child process alone and looks at two lines of its card. The
// suite's own zone does not matter, because the expected text is written out in the rows.
void tst_Inspect::datesInTheDevicesZone()
{
    QFETCH(QString, zone);
    QFETCH(QString, relevant);
    QFETCH(QString, expires);

    QProcessEnvironment env = cleanEnvironment();
    env.insert(QStringLiteral("TZ"), zone);
    const Run run = inspect({SamplePass}, env);
    QCOMPARE(run.exitCode, 0);
    // Used only to get the zone's short name, which each line must end with. The check below it
    // separates a machine without data for the zone from a wrong display.
    const QTimeZone timeZone(zone.toLatin1());
    QVERIFY(timeZone.isValid());
    const QStringList lines = run.outLines();
    const QVector<QPair<QString, QString>> rows{{QStringLiteral("Relevant date"), relevant},
                                                {QStringLiteral("Expires"), expires}};
    for (const auto &row : rows) {
        // The blank after the heading matters: without it, "Relevant date" would also match the
        // line that starts with "Relevant dates".
        const auto line = std::find_if(lines.cbegin(), lines.cend(),
                                       [&row](const QString &l) { return l.startsWith(row.first + QLatin1Char(' ')); });
        QVERIFY2(line != lines.cend(), qPrintable(row.first));
        // The time of day in the device's zone, with that zone's name; never the pass's offset.
        QVERIFY2(line->contains(row.second), qPrintable(*line));
        QVERIFY2(!line->contains(QLatin1String("+02:00")), qPrintable(*line));
        // The name is asked for at the relevant date for both lines. The expiry is less than a day
        // later, and none of these zones changes its clocks in between.
        QVERIFY2(line->endsWith(timeZone.abbreviation(RelevantDate)), qPrintable(*line));
    }
}

// The inspector reads such a pass with status 0 and turns the parser's complaint into a note of
// its own, which names the file.
void tst_Inspect::repairedPassJsonIsANote()
{
    // A comma before a closing brace: the classic repair reads it.
    const QByteArray json = R"({"formatVersion":1,"generic":{"primaryFields":[],}})";
    // Parses the same text here to learn Qt's wording and offset for the error. The expected note
    // is built from them, so it does not depend on how this version of Qt words its messages. The
    // check after it makes sure that the text really needs a repair.
    QJsonParseError parseError;
    QJsonDocument::fromJson(json, &parseError);
    QVERIFY(parseError.error != QJsonParseError::NoError);
    QTemporaryDir dir;
    const QString path = writeFile(dir, QStringLiteral("repaired.pkpass"), passPackage(json));

    const Run run = inspect({path});
    QCOMPARE(run.exitCode, 0);
    QCOMPARE(run.err,
             QStringList{QStringLiteral(TOLVANE_INSPECT_NAME ": note: %1: pass.json has a syntax error (%2 at offset "
                                                             "%3), read after a repair")
                             .arg(path, parseError.errorString())
                             .arg(parseError.offset)});
    QVERIFY(run.out.startsWith("File "));

    // A note on the library's reading, silenced with it.
    QProcessEnvironment quiet = cleanEnvironment();
    quiet.insert(QStringLiteral("QT_LOGGING_RULES"), QStringLiteral("tolvane=false"));
    // The note stands for a warning of the library, so it has to go when the library's logging is
    // turned off. That differs from the reason for a refusal, which stays.
    const Run silenced = inspect({path}, quiet);
    QCOMPARE(silenced.exitCode, 0);
    QCOMPARE(silenced.err, QStringList());
}

void tst_Inspect::pngRemarksAreFiltered()
{
    // Its artwork carries a colour profile that libpng remarks on at every decode.
    TOLVANE_SKIP_WITHOUT_CORPUS(QStringLiteral("ueman-Event.pkpass"));
    const QString path = corpusFile(QStringLiteral("ueman-Event.pkpass"));
    {
        // First shows, in this process, that the package still causes the remark when its images
        // are decoded. Without this, a changed package or a libpng that no longer remarks would
        // let the test pass without testing anything. The block ends the catching before the
        // inspector runs.
        WarningCatcher catcher;
        std::unique_ptr<Pass> pass(Pass::fromFile(path));
        QVERIFY(pass);
        for (const QString &kind : {QStringLiteral("background"), QStringLiteral("logo"), QStringLiteral("thumbnail"),
                                    QStringLiteral("icon")})
            pass->image(kind);
        QVERIFY2(
            catcher.messages().join(QLatin1Char('\n')).contains(QLatin1String("iCCP: known incorrect sRGB profile")),
            "the package no longer shows what this test is about");
    }
    // In both forms the images have been looked at, as the word "background" in the output shows,
    // and yet standard error must be empty.
    for (const QStringList &arguments : {QStringList{path}, QStringList{QStringLiteral("--json"), path}}) {
        const Run run = inspect(arguments);
        QCOMPARE(run.exitCode, 0);
        QCOMPARE(run.err, QStringList());
        QVERIFY(run.out.contains("background"));
    }
}

namespace {

// The script installs only what is missing; a machine without the inspector's packages
// would be asked for sudo, which a test must not do.
bool hasInspectorPackages()
{
    // Asks the Debian package database for the state of seven packages. A machine without
    // dpkg-query, or one where a name is unknown, gives false, and the tests of the script are
    // skipped there.
    QProcess query;
    query.start(QStringLiteral("dpkg-query"),
                {QStringLiteral("-W"), QStringLiteral("-f=${Status}\n"), QStringLiteral("g++"), QStringLiteral("cmake"),
                 QStringLiteral("ninja-build"), QStringLiteral("pkg-config"), QStringLiteral("qtbase5-dev"),
                 QStringLiteral("libzip-dev"), QStringLiteral("zlib1g-dev")});
    if (!query.waitForFinished() || query.exitCode() != 0)
        return false;
    const QStringList statuses
        = QString::fromUtf8(query.readAllStandardOutput()).split(QLatin1Char('\n'), Qt::SkipEmptyParts);
    // A package that was removed but left its settings behind is still listed, with another
    // status, so each line is compared. More than seven lines are accepted, since a package
    // installed for several architectures prints one for each.
    return statuses.size() >= 7 && std::all_of(statuses.cbegin(), statuses.cend(), [](const QString &status) {
               return status == QLatin1String("install ok installed");
           });
}

// An empty text means that the tests of the script can run. The reason is returned instead of
// skipping here, because QSKIP leaves just the function it stands in, and the calling test would
// go on.
QString skipScriptReason()
{
    if (!QStringLiteral(TOLVANE_INSPECT_EMULATOR).isEmpty())
        return QStringLiteral("cross-built: the script builds for the machine it runs on");
    if (!hasInspectorPackages())
        return QStringLiteral("the inspector's Debian packages are not all installed");
    return QString();
}

} // namespace

// Runs the inspector directly and through the script with the same arguments and expects no
// difference in output or status. The second list has an option with a value, so it also shows
// that arguments arrive whole and in order.
void tst_Inspect::scriptIsQuiet()
{
    const QString reason = skipScriptReason();
    if (!reason.isEmpty())
        QSKIP(qPrintable(reason));
    // The build tree this suite was built in is configured already and holds an inspector
    // that is up to date: the script must say nothing of its own and print what the
    // inspector prints, byte for byte.
    QProcessEnvironment env = cleanEnvironment();
    // Points the script at the existing build tree. Without it the script would use a place of its
    // own, and building there could take long and write to standard error.
    env.insert(QStringLiteral("TOLVANE_INSPECT_BUILD_DIR"), QStringLiteral(TOLVANE_BUILD_DIR));
    for (const QStringList &arguments :
         {QStringList{SamplePass},
          QStringList{QStringLiteral("--json"), QStringLiteral("--ratio"), QStringLiteral("1.5"), SamplePass}}) {
        const Run direct = inspect(arguments);
        QCOMPARE(direct.exitCode, 0);
        const Run script = inspect(arguments, env, QStringLiteral(TOLVANE_SOURCE_DIR "/scripts/inspect.sh"));
        QCOMPARE(script.err, QStringList());
        QCOMPARE(script.exitCode, 0);
        QCOMPARE(script.out, direct.out);
    }
}

void tst_Inspect::scriptShowsAFailedBuild()
{
    const QString reason = skipScriptReason();
    if (!reason.isEmpty())
        QSKIP(qPrintable(reason));
    // A configured build tree whose inspector fails to build.
    QTemporaryDir build;
    // These few entries are meant to pass for a tree that CMake has configured with Ninja: the
    // generator, the path of the ninja program and the source directory, which is the temporary
    // directory itself.
    writeFile(build, QStringLiteral("CMakeCache.txt"),
              "CMAKE_GENERATOR:INTERNAL=Ninja\nCMAKE_PROJECT_NAME:STATIC=Broken\nCMAKE_MAKE_PROGRAM:FILEPATH="
                  + QFile::encodeName(QStandardPaths::findExecutable(QStringLiteral("ninja")))
                  + "\nCMAKE_HOME_DIRECTORY:INTERNAL=" + QFile::encodeName(build.path()) + '\n');
    // The target has the name that the script builds, and its command prints a line and then
    // fails. The failure is therefore certain and quick, and its text is known.
    writeFile(build, QStringLiteral("build.ninja"),
              "rule broken\n  command = echo the compiler says no && false\nbuild tolvane-inspect: broken\n");

    QProcessEnvironment env = cleanEnvironment();
    env.insert(QStringLiteral("TOLVANE_INSPECT_BUILD_DIR"), build.path());
    const Run run = inspect({SamplePass}, env, QStringLiteral(TOLVANE_SOURCE_DIR "/scripts/inspect.sh"));
    QCOMPARE(run.exitCode, 1);
    // Standard output is reserved for the report, so the build's log has to go to standard error,
    // even though it was ordinary output of the build.
    QCOMPARE(run.out, QByteArray());
    // The build's whole log, then where it is kept.
    QVERIFY2(run.err.contains(QStringLiteral("the compiler says no")), qPrintable(run.err.join(QLatin1Char('\n'))));
    QCOMPARE(run.err.last(),
             QStringLiteral("inspect.sh: the build failed; its output is above and in ")
                 + build.filePath(QStringLiteral("inspect-build.log")));
}

// Compares two versions of one pass that differ in a field with a change message, a field without
// one, and the voided flag. Card and JSON must list the changes in the same order, fields first.
void tst_Inspect::compareVersions()
{
    const QByteArray old = R"({"formatVersion": 1, "passTypeIdentifier": "pass.example", "serialNumber": "S1",
        "boardingPass": {"transitType": "PKTransitTypeAir",
            "primaryFields": [{"key": "gate", "label": "Gate", "value": "B12", "changeMessage": "Gate changed to %@"}],
            "backFields": [{"key": "note", "label": "Note", "value": "Bring your passport"}]}})";
    // The second version is made by replacing text in the first, so nothing else can differ. "B12"
    // occurs once, as the gate's value; the change message has the placeholder %@ in its place and
    // needs no editing.
    QByteArray updated = old;
    updated.replace("B12", "C3").replace("Bring your passport", "Boarding closes 20 min before departure");
    updated.replace(R"("serialNumber": "S1",)", R"("serialNumber": "S1", "voided": true,)");
    QTemporaryDir dir;
    const QString oldFile = writeFile(dir, QStringLiteral("old.pkpass"), passPackage(old));
    const QString newFile = writeFile(dir, QStringLiteral("new.pkpass"), passPackage(updated));

    const Run card = inspect({QStringLiteral("--compare"), oldFile, newFile});
    QCOMPARE(card.err, QStringList());
    QCOMPARE(card.exitCode, 0);
    // The new value fills the placeholder, so "Gate changed to %@" becomes "Gate changed to C3".
    // The note on the back has no change message, so its change is marked silent and is missing
    // from the notifications below.
    QCOMPARE(card.outLines(),
             (QStringList{QStringLiteral("Changes from %1 to %2:").arg(oldFile, newFile),
                          QStringLiteral("Changed  primaryFields gate (Gate): B12 -> C3"),
                          QStringLiteral("Changed  backFields note (Note): Bring your passport -> Boarding closes 20 "
                                         "min before departure (silent)"),
                          QStringLiteral("Changed  voided: false -> true"),
                          QStringLiteral("Notifications a wallet would show:"), QStringLiteral("  Gate changed to C3"),
                          QString()}));

    const Run json = inspect({QStringLiteral("--compare"), QStringLiteral("--json"), oldFile, newFile});
    QCOMPARE(json.exitCode, 0);
    const QJsonObject object = parseObject(json);
    QCOMPARE(jsonText(object.value(QStringLiteral("changes")).toArray().at(0)),
             QStringLiteral(R"({"key":"gate","kind":"FieldChanged","label":"Gate","message":"Gate changed to C3",)"
                            R"("newValue":"C3","oldValue":"B12","section":"primaryFields"})"));
    // A change that concerns the pass and not a field has its name as the key, and empty strings
    // for the label, the message and the section. Both values are text, "true" and "false", not
    // JSON booleans.
    QCOMPARE(jsonText(object.value(QStringLiteral("changes")).toArray().at(2)),
             QStringLiteral(R"({"key":"voided","kind":"VoidedChanged","label":"","message":"","newValue":"true",)"
                            R"("oldValue":"false","section":""})"));
    QCOMPARE(jsonText(object.value(QStringLiteral("notifications"))), QStringLiteral(R"(["Gate changed to C3"])"));
    QCOMPARE(object.value(QStringLiteral("old")).toString(), oldFile);

    // Comparing a file with itself gives the heading and one more line. value(1) returns an empty
    // text if that line is missing, so the comparison fails instead of reading past the list.
    const Run same = inspect({QStringLiteral("--compare"), oldFile, oldFile});
    QCOMPARE(same.exitCode, 0);
    QCOMPARE(same.outLines().value(1), QStringLiteral("No changes."));
}

// One file that cannot be read is enough to refuse the comparison. Unlike a refused report, it
// prints nothing on standard output, neither a card nor an object.
void tst_Inspect::compareRefused()
{
    QTemporaryDir dir;
    const QString empty = writeFile(dir, QStringLiteral("empty.pkpass"), QByteArray());
    const Run run = inspect({QStringLiteral("--compare"), SamplePass, empty});
    QCOMPARE(run.exitCode, 1);
    QCOMPARE(run.out, QByteArray());
    QCOMPARE(run.err, QStringList{TOLVANE_INSPECT_NAME ": " + empty + ": The file is empty."});
}

void tst_Inspect::compareCutAtItsBudget()
{
    // 256 fields whose new value a catalog turns into 300 Ki characters: 75 MiB of changes.
    const auto version = [](const char *value) {
        // Both versions have the same keys and the same catalog and differ in the value alone.
        // "small" is no key of the catalog and stays as it is, while "big" is replaced by the long
        // text, so each field counts as changed.
        QByteArray fields;
        for (int i = 0; i < 256; ++i)
            fields += (i ? "," : "") + QByteArray(R"({"key": "f)") + QByteArray::number(i) + R"(", "value": ")" + value
                + R"("})";
        return passPackage(
            R"({"formatVersion": 1, "generic": {"primaryFields": [)" + fields + "]}}",
            {{QStringLiteral("en.lproj/pass.strings"), "\"big\" = \"" + QByteArray(300 * 1024, 'x') + "\";\n"}});
    };
    QTemporaryDir dir;
    const QString oldFile = writeFile(dir, QStringLiteral("old.pkpass"), version("small"));
    const QString newFile = writeFile(dir, QStringLiteral("new.pkpass"), version("big"));

    for (const bool json : {false, true}) {
        QStringList arguments{QStringLiteral("--compare"), oldFile, newFile};
        if (json)
            arguments.prepend(QStringLiteral("--json"));
        const Run run = inspect(arguments);
        QCOMPARE(run.exitCode, 0);
        QCOMPARE(run.err, QStringList{TOLVANE_INSPECT_NAME ": note: the comparison is cut at 16 MiB"});
        // The 4,096 bytes above the limit leave room for the heading and what closes the output.
        // The lower bound after it makes sure that the cut comes near the limit and not long
        // before it.
        QVERIFY2(run.out.size() <= 16 * 1024 * 1024 + 4096, QByteArray::number(run.out.size()));
        QVERIFY(run.out.size() > 15 * 1024 * 1024);
        // The cut must leave a document that still parses, with at least one change in it. Half an
        // object at the end would make parseObject() return nothing.
        if (json)
            QVERIFY(!parseObject(run).value(QStringLiteral("changes")).toArray().isEmpty());
    }
}

// Both help options must list each of the options below, with the name of its value. Help and
// version are answers that were asked for, so they go to standard output with status 0.
void tst_Inspect::helpAndVersion()
{
    for (const QString &argument : {QStringLiteral("--help"), QStringLiteral("--help-all")}) {
        const Run help = inspect({argument});
        QCOMPARE(help.exitCode, 0);
        QCOMPARE(help.err, QStringList());
        QVERIFY(help.out.startsWith("Usage: "));
        for (const char *option :
             {"--json", "--strict", "--lang <TAG>", "--ratio <N>", "--extract-images <DIR>", "[FILE...]"})
            QVERIFY2(help.out.contains(option), option);
    }

    const Run version = inspect({QStringLiteral("--version")});
    QCOMPARE(version.exitCode, 0);
    QCOMPARE(version.out, QByteArray(TOLVANE_INSPECT_NAME " " TOLVANE_VERSION "\n"));
}

// Three situations without an argument: the program in its build tree, a copy that stands alone,
// and a copy in an installed layout. The first line of the card tells which sample was found.
void tst_Inspect::noFileShowsTheSample()
{
    const Run run = inspect({});
    QCOMPARE(run.err, QStringList());
    QCOMPARE(run.exitCode, 0);
    QCOMPARE(run.outLines().first(), QStringLiteral("File            ") + SamplePass);

    // A copy of the program with no sample beside it says so.
    QTemporaryDir dir;
    QVERIFY(QDir().mkpath(dir.filePath(QStringLiteral("bin"))));
    const QString copy = dir.filePath(QStringLiteral("bin/" TOLVANE_INSPECT_NAME));
    // QFile::copy() takes the permissions along, so the copy can be started. It lies in a
    // directory called bin so that share/ beside it can be added later without moving the program.
    QVERIFY(QFile::copy(Program, copy));
    const Run alone = inspect({}, cleanEnvironment(), copy);
    QCOMPARE(alone.exitCode, 1);
    QCOMPARE(alone.out, QByteArray());
    QCOMPARE(alone.err,
             QStringList{QStringLiteral(TOLVANE_INSPECT_NAME
                                        ": no FILE given, and the sample pass is not next to this program")});

    // Laid out as installed, it finds the sample under share/.
    const QString shared = dir.filePath(QStringLiteral("share/" TOLVANE_DATA_NAME "/sample.pkpass"));
    // The same copy is run again once the sample lies in share/ next to bin. The place is
    // therefore worked out from where the program is when it starts, not fixed at build time.
    QVERIFY(QDir().mkpath(QFileInfo(shared).path()));
    QVERIFY(QFile::copy(SamplePass, shared));
    const Run installed = inspect({}, cleanEnvironment(), copy);
    QCOMPARE(installed.err, QStringList());
    QCOMPARE(installed.exitCode, 0);
    QCOMPARE(installed.outLines().first(), QStringLiteral("File            ") + shared);
}

// Cards follow each other in the order of the arguments, and JSON reports become the elements of
// one array. A single plain file gives a bare object instead, which is why the other tests can use
// parseObject().
void tst_Inspect::severalFiles()
{
    QTemporaryDir dir;
    const QString bare = writeFile(dir, QStringLiteral("bare.pkpass"), minimalPass());
    const QString missing = dir.filePath(QStringLiteral("missing.pkpass"));

    const Run cards = inspect({SamplePass, bare});
    QCOMPARE(cards.err, QStringList());
    QCOMPARE(cards.exitCode, 0);
    const QStringList lines = cards.outLines();
    QCOMPARE(lines.filter(QRegularExpression(QStringLiteral("^File "))),
             (QStringList{QStringLiteral("File            ") + SamplePass, QStringLiteral("File            ") + bare}));

    // Several files give an array; a refused one keeps its place with its error, is
    // reported, and sets the status.
    const Run json = inspect({QStringLiteral("--json"), bare, missing, SamplePass});
    QCOMPARE(json.exitCode, 1);
    // The inspector's own line is the last one. The library's warning about the same file stands
    // before it and is not compared here.
    QCOMPARE(json.err.last(),
             QStringLiteral(TOLVANE_INSPECT_NAME ": ") + missing
                 + QStringLiteral(": The file cannot be opened: No such file or directory."));
    const QJsonArray documents = QJsonDocument::fromJson(json.out).array();
    QCOMPARE(documents.size(), 3);
    // Printed one by one, and still written as Qt writes an array.
    QCOMPARE(json.out, QJsonDocument(documents).toJson());
    QCOMPARE(documents.at(0).toObject().value(QStringLiteral("file")).toString(), bare);
    QCOMPARE(documents.at(1).toObject().value(QStringLiteral("file")).toString(), missing);
    QCOMPARE(documents.at(1).toObject().value(QStringLiteral("error")).toString(), QStringLiteral("FileOpenError"));
    QCOMPARE(documents.at(2).toObject().value(QStringLiteral("file")).toString(), SamplePass);
    QVERIFY(!documents.at(2).toObject().contains(QStringLiteral("error")));
}

// Each row is the raw pass.json, the mode, the card's line about repairs, the names in the JSON
// and the library's warnings. The warnings are given as the library words them; repairsShown()
// rewrites the first one.
void tst_Inspect::repairsShown_data()
{
    QTest::addColumn<QByteArray>("passJson");
    QTest::addColumn<bool>("strict");
    QTest::addColumn<QString>("line"); // on the card
    QTest::addColumn<QString>("repairs");
    QTest::addColumn<QStringList>("warnings");

    // One text with two faults, so that both repairs are needed for it to be read. The parser
    // stops at the first slash of the comment, the 21st character, and does not get as far as the
    // comma.
    const QByteArray commented = "{\"formatVersion\":1, // generated\n\"generic\":{\"backFields\":[{},]}}";
    QTest::newRow("comments and a trailing comma")
        << commented << false << QStringLiteral("Repaired        pass.json: trailing commas, comments")
        << QStringLiteral(R"(["TrailingCommas","Comments"])")
        << QStringList{
               QStringLiteral(R"(tolvane: Error parsing pass.json: "unterminated object" 21)"),
               QStringLiteral(R"(tolvane: pass.json read only after tolerant repairs: "trailing commas, comments")")};
    // The byte e9 is "é" in Windows-1252. In UTF-8 it would begin a sequence of three bytes, which
    // the quotation mark after it cannot continue. The 42 bytes before it give the offset in the
    // warning.
    QTest::newRow("Windows-1252 text")
        << QByteArray("{\"formatVersion\":1,\"organizationName\":\"Caf\xe9\",\"generic\":{}}") << false
        << QStringLiteral("Repaired        pass.json: bytes that are not UTF-8, read as Windows-1252")
        << QStringLiteral(R"(["Windows1252Bytes"])")
        << QStringList{QStringLiteral(R"(tolvane: Error parsing pass.json: "invalid UTF8 string" 42)"),
                       QStringLiteral(R"(tolvane: pass.json read only after tolerant repairs: "Windows-1252 bytes")")};
    // The only row in the strict mode: this one repair belongs to the classic loading as well. It
    // adds no second warning, unlike the tolerant repairs.
    QTest::newRow("the classic repair, also in the classic loading")
        << QByteArray(R"({"formatVersion":1,"generic":{"a":{}},})") << true
        << QStringLiteral("Repaired        pass.json: a comma between closing brackets (the classic repair)")
        << QStringLiteral(R"(["ClassicRepair"])")
        << QStringList{QStringLiteral(R"(tolvane: Error parsing pass.json: "object is missing after a comma" 39)")};
}

void tst_Inspect::repairsShown()
{
    QFETCH(QByteArray, passJson);
    QFETCH(bool, strict);
    QFETCH(QString, line);
    QFETCH(QString, repairs);
    QFETCH(QStringList, warnings);

    QTemporaryDir dir;
    const QString path = writeFile(dir, QStringLiteral("mended.pkpass"), passPackage(passJson));
    const QStringList mode = strict ? QStringList{QStringLiteral("--strict")} : QStringList();
    // The first parse's complaint about a pass.json that was read after all is a note.
    static const QRegularExpression firstParse(QStringLiteral("^tolvane: Error parsing pass\\.json: \"(.*)\" (\\d+)$"));
    // Turns the library's line into the note that the inspector prints in its place. A complaint
    // of "unterminated object" 21 becomes "unterminated object at offset 21" with the file's path
    // in front. Other warnings do not match the pattern and stay as they are.
    for (QString &warning : warnings) {
        const QRegularExpressionMatch match = firstParse.match(warning);
        if (match.hasMatch())
            warning = QStringLiteral(TOLVANE_INSPECT_NAME ": note: %1: pass.json has a syntax error (%2 at offset %3), "
                                                          "read after a repair")
                          .arg(path, match.captured(1), match.captured(2));
    }
    const Run card = inspect(mode + QStringList{path});
    QCOMPARE(card.err, warnings);
    QCOMPARE(card.exitCode, 0);
    const QStringList lines = card.outLines();
    QCOMPARE(lines.at(0), QStringLiteral("File            ") + path);
    // The repair is told directly below the file, before the type. A pass that needed no repair
    // has no such line at all.
    QCOMPARE(lines.at(1), line);
    QVERIFY(lines.at(2).startsWith(QStringLiteral("Type ")));

    const Run json = inspect(mode + QStringList{QStringLiteral("--json"), path});
    QCOMPARE(json.exitCode, 0);
    QCOMPARE(jsonText(parseObject(json).value(QStringLiteral("repairs"))), repairs);
    QCOMPARE(parseObject(json).value(QStringLiteral("type")).toString(), QStringLiteral("Generic"));
}

// Uses a bundle of three members: one that is sound, one that is no pass, and one that needs a
// repair. The refused member must not keep the others from being shown, but it does set the status
// to 1.
void tst_Inspect::bundles()
{
    QFile sample(SamplePass);
    QVERIFY(sample.open(QIODevice::ReadOnly));
    const QByteArray sampleBytes = sample.readAll();
    ZipBuilder zip;
    zip.addFile(QStringLiteral("ada.pkpass"), sampleBytes);
    zip.addFile(QStringLiteral("broken.pkpass"), "fail\n");
    zip.addFile(QStringLiteral("bob.pkpass"), passPackage(R"({"formatVersion":1,"generic":{"a":[1,]}})"));
    QTemporaryDir dir;
    const QString path = writeFile(dir, QStringLiteral("family.pkpasses"), zip.build());
    // The name of the member stands between the path and the reason, since the path alone does not
    // say which of the passes was refused.
    const QString brokenLine = QStringLiteral(TOLVANE_INSPECT_NAME ": ") + path
        + QStringLiteral(": broken.pkpass: This is not a pass package: it is not a ZIP archive.");
    // Expected as the library words it: for a member of a bundle, the first parse's complaint is
    // not turned into a note as it is for a single file.
    const QStringList warnings
        = {QStringLiteral(R"(tolvane: Error parsing pass.json: "object is missing after a comma" 38)"),
           QStringLiteral(R"(tolvane: pass.json read only after tolerant repairs: "trailing commas")")};

    // A card for every member, in the bundle's order; the refused one says why.
    const Run card = inspect({path});
    QCOMPARE(card.exitCode, 1);
    // The warnings about the third member come before the refusal of the second. That is the order
    // to expect when the bundle is read as a whole first and the inspector speaks about each
    // member afterwards.
    QCOMPARE(card.err, warnings + QStringList{brokenLine});
    const QStringList lines = card.outLines();
    // Keeps only the lines that tell the cards apart. Each card repeats the file and then names
    // the member; the refused one has a reason where the others have a type.
    QCOMPARE(lines.filter(QRegularExpression(QStringLiteral("^(File|Bundle member|Refused|Repaired|Type) "))),
             (QStringList{QStringLiteral("File            ") + path, QStringLiteral("Bundle member   ada.pkpass"),
                          QStringLiteral("Type            boarding pass, transit type Air"),
                          QStringLiteral("File            ") + path, QStringLiteral("Bundle member   broken.pkpass"),
                          QStringLiteral("Refused         This is not a pass package: it is not a ZIP archive."),
                          QStringLiteral("File            ") + path, QStringLiteral("Bundle member   bob.pkpass"),
                          QStringLiteral("Repaired        pass.json: trailing commas"),
                          QStringLiteral("Type            generic pass")}));

    // The JSON is an array of them, even for a single file.
    const QString images = dir.filePath(QStringLiteral("images"));
    const Run json = inspect({QStringLiteral("--json"), QStringLiteral("--extract-images"), images, path});
    QCOMPARE(json.exitCode, 1);
    const QJsonArray documents = QJsonDocument::fromJson(json.out).array();
    QCOMPARE(documents.size(), 3);
    QCOMPARE(json.out, QJsonDocument(documents).toJson());
    QStringList members;
    for (const QJsonValue &document : documents) {
        QCOMPARE(document.toObject().value(QStringLiteral("file")).toString(), path);
        members.append(document.toObject().value(QStringLiteral("member")).toString());
    }
    QCOMPARE(members, (QStringList{"ada.pkpass", "broken.pkpass", "bob.pkpass"}));
    // A member's report has the same keys as that of a single file, "member" included, so a script
    // needs no second way of reading it.
    QCOMPARE(sortedKeys(documents.at(0).toObject()), sortedKeys(m_sample));
    QCOMPARE(documents.at(0).toObject().value(QStringLiteral("serialNumber")).toString(),
             m_sample.value(QStringLiteral("serialNumber")).toString());
    QCOMPARE(documents.at(1).toObject().value(QStringLiteral("error")).toString(),
             QStringLiteral("NotZipArchiveError"));
    QCOMPARE(jsonText(documents.at(2).toObject().value(QStringLiteral("repairs"))),
             QStringLiteral(R"(["TrailingCommas"])"));
    // Each member's images go into a directory named after it.
    QCOMPARE(valueAt(documents.at(0), QStringLiteral("images/logo/file")).toString(),
             QDir(images).filePath(QStringLiteral("ada/logo.png")));
    QVERIFY(QFileInfo(QDir(images).filePath(QStringLiteral("ada/logo.png"))).isFile());

    // Without the tolerances the repaired member is refused, the others read as before.
    const Run strict = inspect({QStringLiteral("--strict"), QStringLiteral("--json"), path});
    const QJsonArray strictDocuments = QJsonDocument::fromJson(strict.out).array();
    QCOMPARE(strictDocuments.size(), 3);
    QCOMPARE(strictDocuments.at(2).toObject().value(QStringLiteral("error")).toString(),
             QStringLiteral("PassJsonSyntaxError"));
    QVERIFY(!strictDocuments.at(0).toObject().contains(QStringLiteral("error")));
}

void tst_Inspect::bundleRefused()
{
    // A bundle over the library's count is refused whole, as one file.
    ZipBuilder zip;
    // The loop runs up to and including the limit, which makes one pass more than is allowed: p0
    // to p100, 101 in all. The sentence below names both numbers as text and has to change if the
    // limit does.
    for (int i = 0; i <= Tolvane::PassLoader::MaxBundlePasses; ++i)
        zip.addFile(QStringLiteral("p%1.pkpass").arg(i), minimalPass());
    QTemporaryDir dir;
    const QString path = writeFile(dir, QStringLiteral("crowd.pkpasses"), zip.build());
    const Run json = inspect({QStringLiteral("--json"), path});
    QCOMPARE(json.exitCode, 1);
    const QString reason = QStringLiteral("The bundle holds 101 passes; at most 100 can be read.");
    QCOMPARE(json.err,
             (QStringList{QStringLiteral("tolvane: Bundle holds too many passes: 101 100"),
                          QStringLiteral(TOLVANE_INSPECT_NAME ": ") + path + QStringLiteral(": ") + reason}));
    // Since the bundle is refused as a whole, the output is one object and not an array, and no
    // member is named in it.
    const QJsonObject object = parseObject(json);
    QCOMPARE(object.value(QStringLiteral("error")).toString(), QStringLiteral("SizeLimitError"));
    QCOMPARE(object.value(QStringLiteral("reason")).toString(), reason);
    QVERIFY(object.value(QStringLiteral("member")).isNull());
}

// Searches the output for the beginning of the token, so that showing even a part of it would
// fail. A pass without a token must say so, which keeps the mask from being printed for something
// that is not there.
void tst_Inspect::tokenIsMasked()
{
    QTemporaryDir dir;
    const QString path
        = writeFile(dir, QStringLiteral("token.pkpass"), minimalPass(R"("authenticationToken":"s3cr3t-t0ken-value")"));
    const Run card = inspect({path});
    QCOMPARE(card.exitCode, 0);
    QVERIFY(card.outLines().contains(QStringLiteral("  Token        ******** (present, not shown)")));
    QVERIFY(!card.out.contains("s3cr3t"));
    const Run json = inspect({QStringLiteral("--json"), path});
    QCOMPARE(json.exitCode, 0);
    QVERIFY(!json.out.contains("s3cr3t"));
    QCOMPARE(parseObject(json).value(QStringLiteral("authenticationToken")).toString(), QStringLiteral("********"));

    const QString none = writeFile(dir, QStringLiteral("none.pkpass"), minimalPass());
    QVERIFY(inspect({none}).outLines().contains(QStringLiteral("  Token        (none)")));
}

// The escape character begins a terminal's control sequences, and the card is meant to be read in
// one. Each control character is replaced by U+FFFD; the "[2J" after it stays as ordinary text,
// which has no effect without its escape character.
void tst_Inspect::controlCharactersDoNotReachTheTerminal()
{
    QTemporaryDir dir;
    const QString path = writeFile(dir, QStringLiteral("escape.pkpass"),
                                   minimalPass(R"("organizationName":"Evil\u001b[2J\u0007 Air")"));
    const Run card = inspect({path});
    QCOMPARE(card.exitCode, 0);
    QVERIFY(!card.out.contains('\x1b'));
    QVERIFY(!card.out.contains('\x07'));
    QVERIFY(card.outLines().contains(QStringLiteral("Organisation    Evil\uFFFD[2J\uFFFD Air")));

    // JSON escapes them, so a script gets the text exactly.
    const Run json = inspect({QStringLiteral("--json"), path});
    QCOMPARE(json.exitCode, 0);
    QCOMPARE(parseObject(json).value(QStringLiteral("organizationName")).toString(),
             QStringLiteral("Evil\x1b[2J\x07 Air"));
}

// Three packages, each as card and as JSON. The first passes the limit in both forms and the
// second in neither; for the third it depends on the form.
void tst_Inspect::reportsAreBounded_data()
{
    QTest::addColumn<QByteArray>("package");
    QTest::addColumn<bool>("json");
    QTest::addColumn<bool>("cut");

    // These are built once and shared by two rows each. The longer catalog would give 750 Mi
    // characters of report and the shorter 10 Mi, on either side of the limit of 16 MiB.
    const QByteArray translated = translatedFieldsPass(300 * 1024);
    const QByteArray within = translatedFieldsPass(4 * 1024);
    const QByteArray nested = nestedArraysPass();
    QTest::newRow("fields translated to 300 Ki characters, card") << translated << false << true;
    QTest::newRow("fields translated to 300 Ki characters, JSON") << translated << true << true;
    QTest::newRow("fields translated to 4 Ki characters, card") << within << false << false;
    QTest::newRow("fields translated to 4 Ki characters, JSON") << within << true << false;
    // The card names the members only.
    QTest::newRow("arrays nested 1,000 deep, card") << nested << false << false;
    QTest::newRow("arrays nested 1,000 deep, JSON") << nested << true << true;
}

// A cut report is still a success with status 0; the note on standard error and a mark in the
// report itself tell of it.
void tst_Inspect::reportsAreBounded()
{
    QFETCH(QByteArray, package);
    QFETCH(bool, json);
    QFETCH(bool, cut);

    QTemporaryDir dir;
    const QString path = writeFile(dir, QStringLiteral("large.pkpass"), package);
    const Run run = inspect(json ? QStringList{QStringLiteral("--json"), path} : QStringList{path});
    QCOMPARE(run.err, cut ? QStringList{cutWarning(path)} : QStringList());
    QCOMPARE(run.exitCode, 0);
    QVERIFY2(run.out.size() <= ReportLimit + LayoutAllowance, QByteArray::number(run.out.size()).constData());
    if (json) {
        // Cut or not, every key is there; a cut object says so.
        const QJsonObject object = parseObject(run);
        // The full key list of the sample is demanded of a cut report too, with "truncated" added.
        // A report that was not cut must not have that key, which the comparison with an undefined
        // value below confirms.
        QStringList keys = sortedKeys(m_sample);
        if (cut)
            keys.append(QStringLiteral("truncated"));
        keys.sort();
        QCOMPARE(sortedKeys(object), keys);
        QCOMPARE(object.value(QStringLiteral("truncated")), cut ? QJsonValue(true) : QJsonValue(QJsonValue::Undefined));
        // The back fields are the last of the five sections, so the limit is reached before them
        // and the list is empty. The nested arrays never had any; the uncut report has all 256.
        QCOMPARE(valueAt(object, QStringLiteral("backFields")).toArray().size(), cut ? 0 : 256);
    } else {
        const QStringList lines = run.outLines();
        QCOMPARE(lines.first(), QStringLiteral("File            ") + path);
        QCOMPARE(lines.last(), QString()); // the card ends with a line break
        QCOMPARE(lines.at(lines.size() - 2) == CutNote, cut);
        // The line about the images comes after the fields, so a cut card does not get that far.
        // Finding it in the others shows that they were printed past the fields.
        QCOMPARE(lines.contains(QStringLiteral("Images at ratio 1")), !cut);
    }
}

// Checks where the cut falls, not just that there is one. What was printed before it must be
// complete and in order.
void tst_Inspect::cutKeepsWhatComesFirst()
{
    QTemporaryDir dir;
    const QString text = QString(300 * 1024, QLatin1Char('l'));

    // The fields in their order, each whole, up to the limit, and the start of the one
    // that reaches it; none after.
    const QString translated = writeFile(dir, QStringLiteral("translated.pkpass"), translatedFieldsPass(300 * 1024));
    const Run json = inspect({QStringLiteral("--json"), translated});
    QCOMPARE(json.exitCode, 0);
    QVERIFY2(json.out.size() > ReportLimit - LayoutAllowance, "cut before the limit");
    const QJsonObject object = parseObject(json);
    const QJsonArray header = object.value(QStringLiteral("headerFields")).toArray();
    // Label and value together make 600 KiB a field, and 16 MiB hold 27 of these and a part of the
    // next. The range is wide so that small changes in what is counted do not matter, but it
    // excludes both an early cut and no cut.
    QVERIFY2(header.size() > 20 && header.size() < 256, qPrintable(QString::number(header.size())));
    for (int i = 0; i + 1 < header.size(); ++i) {
        QCOMPARE(valueAt(header, QStringLiteral("%1/key").arg(i)).toString(), QStringLiteral("k%1").arg(i));
        QVERIFY(valueAt(header, QStringLiteral("%1/label").arg(i)).toString() == text);
    }
    // Twenty-seven fields take 16,200 of the 16,384 KiB, so the limit falls inside the label of
    // the next one, which is a shorter beginning of the text. Another length in the package could
    // move the cut into the value, and the label would then be whole.
    const QString last = valueAt(header, QStringLiteral("%1/label").arg(header.size() - 1)).toString();
    QVERIFY(text.startsWith(last) && last.size() < text.size());
    for (const char *after : {"primaryFields", "secondaryFields", "auxiliaryFields", "backFields"})
        QCOMPARE(object.value(QLatin1String(after)).toArray().size(), 0);

    // The card likewise, to the line.
    const Run card = inspect({translated});
    QCOMPARE(card.exitCode, 0);
    QVERIFY2(card.out.size() > ReportLimit - LayoutAllowance, "cut before the limit");
    const QStringList lines = card.outLines();
    QVERIFY(lines.contains(QStringLiteral("Header fields")));
    QVERIFY(!lines.contains(QStringLiteral("Primary fields")));

    // Of otherKeys, the members before the one that does not fit.
    const QString nested = writeFile(dir, QStringLiteral("nested.pkpass"), nestedArraysPass());
    const Run deep = inspect({QStringLiteral("--json"), nested});
    QCOMPARE(deep.exitCode, 0);
    // "deep" does not fit and is left out whole, not shortened. "formatVersion" sorts after it and
    // is missing too, small as it is, because nothing follows the cut.
    QCOMPARE(jsonText(parseObject(deep).value(QStringLiteral("otherKeys"))), QStringLiteral(R"({"a":"kept"})"));
}

void tst_Inspect::reportsArePrintedAsTheyAreMade()
{
    QTemporaryDir dir;
    const QString bare = writeFile(dir, QStringLiteral("bare.pkpass"), minimalPass());
    const QString missing = dir.filePath(QStringLiteral("missing.pkpass"));
    // With both streams in one file, the second file's refusal lies between the first
    // file's report and the third's: no report waits for the files after it.
    for (const QStringList &mode : {QStringList(), QStringList{QStringLiteral("--json")}}) {
        // The program is named only because the streams are the parameter behind it. In one common
        // file the order of writing is kept, which two separate streams would lose.
        const Run run = inspect(mode + QStringList{bare, missing, SamplePass}, cleanEnvironment(), Program,
                                ChildStreams::Together);
        QCOMPARE(run.exitCode, 1);
        const QString text = QString::fromUtf8(run.out);
        // The first file's path occurs first in its own report, and the refusal is found by the
        // program's name in front of the path. Had the output been kept back until the end, the
        // refusal would stand before both reports.
        const int first = text.indexOf(bare);
        const int refusal = text.indexOf(QStringLiteral(TOLVANE_INSPECT_NAME ": ") + missing);
        const int third = text.indexOf(SamplePass);
        QVERIFY2(first >= 0 && first < refusal && refusal < third, qPrintable(text.left(2000)));
    }
}

void tst_Inspect::memoryRunningOutIsReported_data()
{
    QTest::addColumn<bool>("json");
    QTest::newRow("card") << false;
    QTest::newRow("JSON") << true;
}

void tst_Inspect::memoryRunningOutIsReported()
{
#if defined(__SANITIZE_ADDRESS__)
    QSKIP("built with AddressSanitizer, which must be the only allocator");
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
    // The test for __has_feature is nested and not joined to the line above with "and", since a
    // compiler that does not know it would fail to parse the condition even where it is not
    // needed.
    QSKIP("built with AddressSanitizer, which must be the only allocator");
#endif
#endif
    if (!QStringLiteral(TOLVANE_INSPECT_EMULATOR).isEmpty())
        QSKIP("cross-built: the emulator would take the preloaded allocator for its own");
    QFETCH(bool, json);

    // What the library builds of the package stays below the size whose allocations fail;
    // the report would pass it, up to its limit.
    QTemporaryDir dir;
    // The limit on allocations is 4 MiB, and the long strings of the catalog have 300 Ki
    // characters each, well below it. The report of this pass heads for 16 MiB, so building it
    // needs a larger block at some point and fails there.
    const QString large = writeFile(dir, QStringLiteral("large.pkpass"), translatedFieldsPass(300 * 1024));
    QProcessEnvironment env = cleanEnvironment();
    env.insert(QStringLiteral("LD_PRELOAD"), QStringLiteral(TOLVANE_FAILING_MALLOC));
    env.insert(QStringLiteral("TOLVANE_FAIL_ALLOCATIONS_ABOVE"), QString::number(4 * 1024 * 1024));
    const QStringList mode = json ? QStringList{QStringLiteral("--json")} : QStringList();
    const Run run = inspect(mode + QStringList{large, SamplePass}, env);
    // This one line must be everything on standard error: no abort message, no note about a cut
    // and no word about the second file.
    QCOMPARE(run.err,
             QStringList{QStringLiteral(TOLVANE_INSPECT_NAME ": ") + large
                         + QStringLiteral(": out of memory; its report is left out")});
    QCOMPARE(run.exitCode, 1);
    // The next file's report comes all the same.
    if (json) {
        const QJsonArray documents = QJsonDocument::fromJson(run.out).array();
        // The file whose report failed has no place in the array, unlike a refused one, which
        // keeps its place with an error. The array must still be well formed with the first
        // element gone.
        QCOMPARE(documents.size(), 1);
        QCOMPARE(valueAt(documents, QStringLiteral("0/file")).toString(), SamplePass);
        QCOMPARE(run.out, QJsonDocument(documents).toJson());
    } else {
        QCOMPARE(run.outLines().first(), QStringLiteral("File            ") + SamplePass);
    }
}

// Each package of the corpus gets two rows, one for each mode. They are found by listing the
// folder, so a package that is added is tested without a change here, provided that it loads
// without a repair.
void tst_Inspect::corpus_data()
{
    QTest::addColumn<QString>("path");
    QTest::addColumn<bool>("strict");
    TOLVANE_SKIP_WITHOUT_CORPUS();
    const QDir corpus(corpusFolder());
    const QStringList names = corpus.entryList({QStringLiteral("*.pkpass")}, QDir::Files, QDir::Name);
    for (const QString &name : names) {
        QTest::newRow(qPrintable(name)) << corpus.filePath(name) << false;
        QTest::newRow(qPrintable(name + QStringLiteral(", strict"))) << corpus.filePath(name) << true;
    }
}

void tst_Inspect::corpus()
{
    QFETCH(QString, path);
    QFETCH(bool, strict);

    // The packages that are refused, as the corpus notes describe them, and whether the
    // tolerances of a wallet read them.
    struct Refusal
    {
        // The error is the name that the JSON uses. The flag marks the packages that only the
        // strict mode refuses; in the default mode they must load, and knownRepairs then says what
        // was mended.
        const char *error;
        bool strictOnly;
    };
    static const QHash<QString, Refusal> knownRefusals = {
        {QStringLiteral("passandroid-fail.pkpass"), {"NotZipArchiveError", false}},
        {QStringLiteral("catima-Eurowings_fake_empty_for_gh_issue_2317.pkpass"), {"MissingPassStyleError", false}},
        {QStringLiteral("passjs-Generic.pkpass"), {"MissingPassJsonError", false}},
        {QStringLiteral("passjs-BoardingPass.pkpass"), {"PassJsonSyntaxError", true}},
        {QStringLiteral("ueman-BoardingPass.pkpass"), {"PassJsonSyntaxError", true}},
        {QStringLiteral("nscoconut-BoardingPass.pkpass"), {"PassJsonSyntaxError", true}},
        {QStringLiteral("fosswallet-oeat.pkpass"), {"PassJsonSyntaxError", true}},
    };
    static const QHash<QString, QString> knownRepairs = {
        {QStringLiteral("passjs-BoardingPass.pkpass"), QStringLiteral(R"(["Comments"])")},
        {QStringLiteral("ueman-BoardingPass.pkpass"), QStringLiteral(R"(["TrailingCommas"])")},
        {QStringLiteral("nscoconut-BoardingPass.pkpass"), QStringLiteral(R"(["TrailingCommas"])")},
        {QStringLiteral("fosswallet-oeat.pkpass"), QStringLiteral(R"(["TrailingCommas"])")},
    };

    // The library's verdict in this process is what the inspector must agree with: the
    // classic one with --strict, a wallet's without.
    WarningCatcher catcher;
    // The options have to match the mode of the inspector's run, since the verdict, the warnings
    // and the values of this pass are what its report is measured by.
    Tolvane::PassLoader loader(strict ? Tolvane::PassLoader::NoOptions : Tolvane::PassLoader::WalletOptions);
    const std::unique_ptr<Pass> pass(loader.load(path));
    const QStringList libraryWarnings = catcher.messages();
    if (strict) {
        // In the strict mode the older entry point, Pass::fromFile(), must come to the same
        // verdict with the same warnings as a loader without options. The messages are cleared
        // first so that the second load is compared alone.
        catcher.clear();
        QCOMPARE(bool(std::unique_ptr<Pass>(Pass::fromFile(path))), bool(pass));
        QCOMPARE(catcher.messages(), libraryWarnings);
    }

    // A wallet's reading writes out the images too, as the package holds them.
    QTemporaryDir images;
    QStringList arguments = {QStringLiteral("--json"), path};
    if (strict)
        arguments.prepend(QStringLiteral("--strict"));
    else
        arguments << QStringLiteral("--extract-images") << images.path();
    const Run run = inspect(arguments);
    // The library's lines must match, but for the first parse's complaint about a pass.json
    // that was read after all, which is told as a note.
    QStringList expectedWarnings = libraryWarnings;
    // The pattern drops lines that start with the parser's complaint, but only when the pass was
    // loaded in the end. For a refused pass the complaint is expected word for word.
    if (pass)
        expectedWarnings
            = expectedWarnings.filter(QRegularExpression(QStringLiteral("^(?!tolvane: Error parsing pass.json:)")));
    QCOMPARE(run.err.filter(QRegularExpression(QStringLiteral("^tolvane: "))), expectedWarnings);
    QCOMPARE(run.err.filter(QStringLiteral("libpng")), QStringList());
    const QJsonObject object = parseObject(run);
    QCOMPARE(object.value(QStringLiteral("file")).toString(), path);

    const QString name = QFileInfo(path).fileName();
    // Whether the notes expect a refusal in this mode. A package that only the strict mode refuses
    // does not count as known in the default mode, so loading it there is right and refusing it is
    // an error.
    const bool known = knownRefusals.contains(name) && (strict || !knownRefusals.value(name).strictOnly);
    if (!pass) {
        QVERIFY2(known, "the library refuses a package that the corpus notes call sound");
        QCOMPARE(run.exitCode, 1);
        QCOMPARE(object.value(QStringLiteral("error")).toString(), QLatin1String(knownRefusals.value(name).error));
        QCOMPARE(object.value(QStringLiteral("reason")).toString(), loader.errorString());
        QCOMPARE(run.err.last(),
                 QStringLiteral(TOLVANE_INSPECT_NAME ": ") + path + QStringLiteral(": ") + loader.errorString());
        return;
    }
    QVERIFY2(!known, "the library loads a package that the corpus notes call broken");
    QCOMPARE(run.exitCode, 0);
    // The JSON uses the names of the enumeration's values, read from Qt's meta-object data, so a
    // renamed value changes the expected text along with it.
    QCOMPARE(object.value(QStringLiteral("type")).toString(),
             QString::fromLatin1(QMetaEnum::fromType<Pass::Type>().valueToKey(pass->type())));
    QCOMPARE(object.value(QStringLiteral("organizationName")).toString(), pass->organizationName());
    QCOMPARE(object.value(QStringLiteral("serialNumber")).toString(), pass->serialNumber());
    QCOMPARE(object.value(QStringLiteral("barcodes")).toArray().size(), pass->barcodes().size());
    QCOMPARE(object.value(QStringLiteral("locations")).toArray().size(), pass->locations().size());
    QCOMPARE(object.value(QStringLiteral("backFields")).toArray().size(), pass->backFields().size());
    QCOMPARE(valueAt(object, QStringLiteral("images/logo")).isNull(), !pass->hasLogo());
    // A package that is not in the table must report no repair at all. In the strict mode the
    // packages listed there have been refused and do not get this far.
    QCOMPARE(jsonText(object.value(QStringLiteral("repairs"))), knownRepairs.value(name, QStringLiteral("[]")));
    QCOMPARE(sortedKeys(object), sortedKeys(m_sample));
    // The verdict, in the inspector's words for the library's.
    static const char *const verdicts[] = {"unverified", "tampered", "unsigned", "untrusted", "authentic"};
    // The library's verdict is the index into the table above, so the words must stand in the
    // order of that enumeration. A verdict added in the middle would shift the words after it.
    QCOMPARE(valueAt(object, QStringLiteral("authenticity/verdict")).toString(),
             QLatin1String(verdicts[Tolvane::PassVerifier().verify(pass.get()).verdict()]));
    if (strict)
        return;
    for (const QString &kind : {QStringLiteral("icon"), QStringLiteral("logo"), QStringLiteral("strip"),
                                QStringLiteral("background"), QStringLiteral("footer"), QStringLiteral("thumbnail")}) {
        // Images are asked for at ratio 1, since the run above gave no --ratio. The file must be
        // named exactly when the library has bytes for the image, and then hold those same bytes.
        const QByteArray bytes = pass->imageData(kind, 1);
        const QJsonValue file = valueAt(object, QStringLiteral("images/%1/file").arg(kind));
        QVERIFY2(file.isString() == !bytes.isEmpty(), qPrintable(kind));
        if (!bytes.isEmpty())
            QVERIFY2(fileBytes(file.toString()) == bytes, qPrintable(kind));
    }
}

// The check of manifest and signature: a line of the card, an object of the JSON, and
// neither with --no-verify.
void tst_Inspect::authenticity()
{
    // The first part needs no corpus: a pass without a signature has a line that says so, and
    // every member of the JSON object is present with a value for "nothing found".
    QTemporaryDir dir;
    const QString bare = writeFile(dir, QStringLiteral("bare.pkpass"), minimalPass());
    const Run card = inspect({bare});
    QVERIFY(card.outLines().contains(QStringLiteral("Signature       none")));
    const Run unchecked = inspect({QStringLiteral("--no-verify"), bare});
    QCOMPARE(unchecked.exitCode, 0);
    // With --no-verify, none of the three kinds of line may appear, and the JSON loses the key
    // altogether instead of holding null. This is the exception to the fixed set of keys.
    QCOMPARE(unchecked.outLines().filter(QRegularExpression(QStringLiteral("^Signature |^Tampered |^Untrusted "))),
             QStringList());
    QVERIFY(!parseObject(inspect({QStringLiteral("--json"), QStringLiteral("--no-verify"), bare}))
                 .contains(QStringLiteral("authenticity")));
    QCOMPARE(jsonText(parseObject(inspect({QStringLiteral("--json"), bare})).value(QStringLiteral("authenticity"))),
             QStringLiteral(R"({"chainCompletedBy":[],"digestAlgorithm":null,"expiredNow":false,)"
                            R"("identityMatches":false,"manifest":"absent","manifestProblems":[],)"
                            R"("reason":"It is not signed.","signature":"absent","signer":null,)"
                            R"("signingTime":null,"verdict":"unsigned"})"));

    const QString signedPass
        = QDir(QStringLiteral(TOLVANE_CORPUS_DIR)).filePath(QStringLiteral("ueman-coffee_club.pkpass"));
    const QString tampered = QDir(QStringLiteral(TOLVANE_CORPUS_DIR))
                                 .filePath(QStringLiteral("ueman-generic_with_invalid_checksum.pkpass"));
    // Skips only what follows; the checks above have been made by then. Just the first of the two
    // packages is looked for.
    if (!QFileInfo::exists(signedPass))
        QSKIP(qPrintable(QStringLiteral("the corpus is not in %1").arg(QStringLiteral(TOLVANE_CORPUS_DIR))));
    QVERIFY(inspect({signedPass})
                .outLines()
                .contains(QStringLiteral(
                    "Signature       valid, signed 2024-07-21 by Pass Type ID: pass.com.kudit.temp4 (team 3QPV894C33); "
                    "certificate expired 2024-10-19; chain completed with Apple Worldwide Developer Relations "
                    "Certification Authority G4")));
    // The certificate has expired, yet the verdict is "authentic": the signing time, July 2024,
    // lies within its validity from September 2023 to October 2024. The expiry is reported beside
    // the verdict and does not change it.
    QCOMPARE(
        jsonText(parseObject(inspect({QStringLiteral("--json"), signedPass})).value(QStringLiteral("authenticity"))),
        QStringLiteral(R"({"chainCompletedBy":["Apple Worldwide Developer Relations Certification Authority G4"],)"
                       R"("digestAlgorithm":"sha256","expiredNow":true,"identityMatches":true,"manifest":"ok",)"
                       R"("manifestProblems":[],"reason":null,"signature":"valid","signer":{"commonName":)"
                       R"("Pass Type ID: pass.com.kudit.temp4","notAfter":"2024-10-19T16:52:29Z","notBefore":)"
                       R"("2023-09-20T16:52:30Z","organization":"Kudit LLC","passTypeExtension":true,)"
                       R"("passTypeIdentifier":"pass.com.kudit.temp4","teamIdentifier":"3QPV894C33"},)"
                       R"("signingTime":"2024-07-21T10:02:05Z","verdict":"authentic"})"));
    QVERIFY(inspect({tampered})
                .outLines()
                .contains(QStringLiteral("Tampered        pass.json differs from its manifest.")));
    // The JSON names the file and the kind of problem separately, so that a script does not have
    // to take the card's sentence apart.
    QCOMPARE(jsonText(valueAt(parseObject(inspect({QStringLiteral("--json"), tampered})),
                              QStringLiteral("authenticity/manifestProblems"))),
             QStringLiteral(R"([{"file":"pass.json","problem":"hash-mismatch"}])"));
}

// Starts with a QCoreApplication, so no display is needed; reading and writing a QImage works
// without one. The generated file is included below because the class with Q_OBJECT is defined in
// this source file and not in a header.
QTEST_GUILESS_MAIN(tst_Inspect)
#include "tst_inspect.moc"
