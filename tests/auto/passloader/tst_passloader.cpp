/*
 * Loads packages and bundles from memory and from files, and checks the resulting pass together
 * with the loader's error, sentence, byte offset, repairs and warnings. The helpers build
 * pass.json texts, catalogs and ZIP archives of exact content or size and phrase the expected
 * warnings; the tests feed them to a PassLoader and often to the classic Pass factories for
 * comparison. A pass.json goes through a strict parse, then the classic repair, then, with
 * TolerantSyntax, the tolerant reading, and the tests pin down which of these steps answers. A
 * loader reports on its last load, so results are read before the next one, or copied.
 */
#include <tolvane/boardingpass.h>
#include <tolvane/field.h>
#include <tolvane/passloader.h>

#include "jsonrepair_p.h"
#include "pass_p.h"
#include "zipreader_p.h"

#include "passfixtures.h"
#include "warningcatcher.h"
#include "zipbuilder.h"

#include <QtCore/QBuffer>
#include <QtCore/QDir>
#include <QtCore/QFile>
#include <QtCore/QJsonDocument>
#include <QtCore/QPointer>
#include <QtCore/QTemporaryDir>
#include <QtTest/QtTest>

#include <iconv.h>

#include <memory>

using namespace Tolvane;

namespace QTest {

// By the names of the loader's meta-object.
template<> char *toString(const PassLoader::Error &error)
{
    // A value without a name gives null, and its number is printed instead. Qt Test frees the
    // returned text with delete[], so it has to come from qstrdup(); the temporary byte array
    // lives until that copy is made.
    const char *name = QMetaEnum::fromType<PassLoader::Error>().valueToKey(error);
    return qstrdup(name ? name : QByteArray::number(int(error)).constData());
}

template<> char *toString(const PassLoader::Repairs &repairs)
{
    // Repairs are flags, so a failing comparison prints all names that are set, joined by a bar.
    return qstrdup(QMetaEnum::fromType<PassLoader::Repairs>().valueToKeys(int(repairs)).constData());
}

template<> char *toString(const QJsonParseError &error)
{
    // QCOMPARE prints the two values through this when they differ. The text and the offset are
    // what the operator below tells apart.
    return qstrdup(QStringLiteral("%1 at %2").arg(error.errorString()).arg(error.offset).toUtf8().constData());
}

} // namespace QTest

// The parse errors as the loader gives them: the parser's code and offset.
bool operator==(const QJsonParseError &a, const QJsonParseError &b)
{
    // QCOMPARE's template looks this operator up beside the type, in the global namespace; inside
    // the unnamed namespace below it would not be found.
    return a.error == b.error && a.offset == b.offset;
}

namespace {

// QCOMPARE wants both sides of one type, and repairs() returns the flags type, not the bare
// enumerator.
const PassLoader::Repairs None = PassLoader::NoRepairs;

// The first warning of a pass.json that does not parse as it stands, whether or not a repair helps
// afterwards.
QString parseWarning(const QString &error, qint64 offset)
{
    return QStringLiteral("tolvane: Error parsing pass.json: \"%1\" %2").arg(error).arg(offset);
}

// The second warning, written when the repairs did not lead to valid JSON either.
QString repairWarning(const QString &error, qint64 offset)
{
    return QStringLiteral("tolvane: JSON syntax workarounds didn't help either: \"%1\" %2").arg(error).arg(offset);
}

// The second warning when the tolerant reading did help. It names the repairs in a set order,
// separated by commas.
QString tolerantWarning(const char *repairs)
{
    return QStringLiteral("tolvane: pass.json read only after tolerant repairs: \"%1\"").arg(QLatin1String(repairs));
}

// The strict parse of pass.json is Qt's: what it says of these bytes.
QJsonParseError strictParse(const QByteArray &json)
{
    // Asking Qt here keeps its error texts and offsets out of the rows, so the expectations follow
    // the Qt that the tests run with.
    QJsonParseError error;
    QJsonDocument::fromJson(json, &error);
    return error;
}

// Its warning is whatever Qt says of the bytes.
QString strictWarning(const QByteArray &json)
{
    const QJsonParseError error = strictParse(json);
    return parseWarning(error.errorString(), error.offset);
}

// What a loader's result holds when pass.json parsed at once, or was never parsed.
QJsonParseError noParseError()
{
    QJsonParseError none;
    none.error = QJsonParseError::NoError;
    // The offset is -1 because 0 is a real position: it is where an empty pass.json fails.
    none.offset = -1;
    return none;
}

// Writes a byte-order mark and then each UTF-16 unit as two bytes: U+20AC becomes 20 AC in
// big-endian and AC 20 in little-endian. It works unit by unit, so a character beyond U+FFFF comes
// out as its surrogate pair and half a pair can be written alone, which some rows rely on.
QByteArray utf16(const QString &text, bool bigEndian)
{
    QByteArray bytes = bigEndian ? QByteArray("\xFE\xFF") : QByteArray("\xFF\xFE");
    for (const QChar c : text) {
        const char high = char(c.unicode() >> 8);
        const char low = char(c.unicode() & 0xFF);
        bytes.append(bigEndian ? high : low);
        bytes.append(bigEndian ? low : high);
    }
    return bytes;
}

// glibc's own table, so that the library's is checked against another reading.
QString fromWindows1252ByIconv(const QByteArray &bytes)
{
    // iconv_open() takes the target encoding first and the source second. A system without the
    // encoding leads to a null string, which windows1252_data() turns into a skipped test.
    iconv_t cd = iconv_open("UTF-8", "WINDOWS-1252");
    if (cd == iconv_t(-1))
        return QString();
    // iconv() wants a pointer to writable input, so it works on a copy.
    QByteArray in = bytes;
    // A character takes at most four bytes in UTF-8, so the output cannot run out of room.
    QByteArray out(bytes.size() * 4, '\0');
    char *inPtr = in.data();
    char *outPtr = out.data();
    size_t inLeft = size_t(in.size());
    size_t outLeft = size_t(out.size());
    // iconv() moves both pointers along as it converts. The distance of outPtr from the start is
    // therefore the length of the result, and the rest of the buffer is unused.
    const size_t done = iconv(cd, &inPtr, &inLeft, &outPtr, &outLeft);
    iconv_close(cd);
    // A byte that cannot be converted is an error too, and gives the same null string as a missing
    // encoding.
    if (done == size_t(-1))
        return QString();
    return QString::fromUtf8(out.constData(), int(outPtr - out.constData()));
}

// The path is returned even when writing fails. The warning then explains why the load after it
// goes wrong.
QString writeFile(const QTemporaryDir &dir, const QString &name, const QByteArray &bytes)
{
    const QString path = dir.filePath(name);
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly) || file.write(bytes) != bytes.size())
        qWarning("cannot write %s", qPrintable(path));
    return path;
}

// The description is put into the JSON as it is, so a quote or backslash in it must already be
// escaped.
QByteArray genericPass(const QByteArray &description)
{
    return passPackage(passJson("\"description\":\"" + description + '"'));
}

// The members enter the archive in the order given, which is the order in which the tests expect
// the bundle's entries.
QByteArray bundleOf(const QVector<QPair<QString, QByteArray>> &members)
{
    ZipBuilder zip;
    for (const auto &member : members)
        zip.addFile(member.first, member.second);
    return zip.build();
}

// The expected sentences, written out once: the tests notice when one changes.
const QString CannotOpen = QStringLiteral("The file cannot be opened: No such file or directory.");
// The loader's sentence is the same for a directory and a device, while the logged warnings
// differ.
const QString NotRegular = QStringLiteral("This is a directory or a device, not a file that holds a pass.");
const QString Damaged = QStringLiteral("The package is damaged: its pass.json cannot be unpacked.");
const QString Empty = QStringLiteral("The file is empty.");
const QString NotZip = QStringLiteral("This is not a pass package: it is not a ZIP archive.");
const QString NoPassJson = QStringLiteral("This is not a pass package: it holds no pass.json at its top level.");
const QString IsBundle = QStringLiteral("This is a bundle of several passes, not a single pass.");
const QString NoStyle = QStringLiteral("The pass does not say what kind of pass it is: its pass.json has none of "
                                       "boardingPass, coupon, eventTicket, generic or storeCard.");
const QString TooLarge = QStringLiteral("The passes of the bundle take more than 64 MiB together; this one and those "
                                        "after it are not read.");
const QString OverPassJson = QStringLiteral("The passes of the bundle have more than 1 MiB of pass.json together, "
                                            "more than one pass may have; this one and those after it are not read.");
const QString OverCatalogs
    = QStringLiteral("The passes of the bundle have more than 1 MiB of translations (pass.strings) together, more "
                     "than one pass may have; this one and those after it are not read.");

// A pass.json of exactly size bytes, its description padded.
QByteArray passJsonOfSize(qint64 size, const QByteArray &description = "d")
{
    // The padding is the wanted size less the size of the same text without padding, put inside
    // the description's quotes. With a bare text of 100 bytes, a size of 4300 adds 4200 spaces.
    // The size must not be below that of the bare text.
    const QByteArray bare = passJson("\"description\":\"" + description + "\"");
    return passJson("\"description\":\"" + description + QByteArray(int(size - bare.size()), ' ') + '"');
}

// A catalog of exactly size bytes that translates "probe".
QByteArray catalogOfSize(qint64 size)
{
    // The one translation takes 19 bytes, and line breaks, which mean nothing between entries,
    // make up the rest: a size of 5600 adds 5581 of them.
    const QByteArray bare = "\"probe\" = \"Sonde\";\n";
    return bare + QByteArray(int(size - bare.size()), '\n');
}

// A member whose field "probe" shows whether its catalog was read.
QByteArray translatedMember(const QByteArray &catalog)
{
    // The label is itself the catalog's key, so it reads "Sonde" once translated and stays "probe"
    // when the catalog was left out.
    return passPackage(
        passJson("\"description\":\"d\"", "generic", R"({"primaryFields":[{"key":"probe","label":"probe"}]})"),
        {{QStringLiteral("en.lproj/pass.strings"), catalog}});
}

QString syntaxSentence(const char *error, qint64 offset)
{
    // The offset counts bytes of pass.json as packed, the same number that errorOffset() gives.
    return QStringLiteral("The pass cannot be read: its pass.json is not valid JSON (%1 at byte %2).")
        .arg(QLatin1String(error))
        .arg(offset);
}

} // namespace

// There is no setup or cleanup slot: each test makes its own loader and catcher, so a test can run
// alone and in any order.
class tst_PassLoader : public QObject
{
    Q_OBJECT

private slots:
    void repairs_data();
    void repairs();
    void classicRepairComesFirst_data();
    void classicRepairComesFirst();
    void strictJsonLoadsIdentically_data();
    void strictJsonLoadsIdentically();
    void staysRefused_data();
    void staysRefused();
    void windows1252_data();
    void windows1252();
    void offsetsInTheFilesBytes_data();
    void offsetsInTheFilesBytes();
    void nulBytes_data();
    void nulBytes();

    void errors_data();
    void errors();
    void errorsAreOfTheLastLoad();
    void optionsAreKeptWithThePass();

    void changeMessageMarkers_data();
    void changeMessageMarkers();
    void changeMessageFilledByTranslations_data();
    void changeMessageFilledByTranslations();
    void listLimitsAtFewestCommas_data();
    void listLimitsAtFewestCommas();
    void bundle_data();
    void bundle();
    void bundleRefused_data();
    void bundleRefused();
    void bundleOverTheCount();
    void bundleOverTheSize();
    void bundleOverWhatOnePassParses_data();
    void bundleOverWhatOnePassParses();
    void bundleEntriesOwnTheirPasses();
};

// Each row loads with TolerantSyntax only; the classic loading refuses it unless said.
void tst_PassLoader::changeMessageMarkers_data()
{
    // Columns are filled by position and type. An empty catalog means that the package gets no
    // pass.strings at all.
    QTest::addColumn<QByteArray>("json");
    QTest::addColumn<QByteArray>("catalog");
    QTest::addColumn<QStringList>("warnings");

    // A change message of the limit's length with one marker, which the value's three
    // characters fill past it. The loader leaves the fields unread where no text could
    // hold a marker; these are the ways a text comes to hold one.
    const QString tooLong = QStringLiteral(
        "tolvane: Change message longer than the limit of 65536 characters, unfilled in field \"probe\"");
    const auto json = [](const QByteArray &changeMessage) {
        return R"({"formatVersion":1,"description":"d","generic":{"primaryFields":[{"key":"probe","label":"Gate",)"
               R"("changeMessage":")"
            + changeMessage + R"(","value":"xyz"}]}})";
    };
    // 65534 letters and the two characters of the marker make 65536, exactly the limit. Filled
    // with "xyz" the text would have 65537 characters, one too many.
    const QByteArray rest(64 * 1024 - 2, 'y');
    const QByteArray escaped = json("\\u0025@" + rest);
    const QString tolerant = QStringLiteral("tolvane: pass.json read only after tolerant repairs: \"UTF-16 text\"");

    QTest::newRow("markers as written") << json("%@" + rest) << QByteArray() << QStringList{tooLong};
    QTest::newRow("percent sign escaped") << escaped << QByteArray() << QStringList{tooLong};
    QTest::newRow("at sign escaped") << json("%\\u0040" + rest) << QByteArray() << QStringList{tooLong};
    QTest::newRow("both escaped") << json("\\u0025\\u0040" + rest) << QByteArray() << QStringList{tooLong};
    // This text is as long as the others and holds both signs, but in the wrong order. Nothing is
    // filled in, so nothing grows past the limit and no warning comes.
    QTest::newRow("both signs, no marker") << json("@%" + rest) << QByteArray() << QStringList();
    for (const bool bigEndian : {false, true}) {
        // Every character now takes two bytes, so a search of the raw bytes would find neither the
        // marker nor its escape. Three warnings follow: the strict parse fails, the tolerant
        // reading helps, and then the message proves too long.
        const QByteArray bytes = utf16(QString::fromLatin1(escaped), bigEndian);
        QTest::newRow(bigEndian ? "escaped in UTF-16 big-endian" : "escaped in UTF-16 little-endian")
            << bytes << QByteArray() << QStringList{strictWarning(bytes), tolerant, tooLong};
    }
    // pass.json holds just the key "c". The marker exists only in the catalog, and there in
    // UTF-16.
    QTest::newRow("markers in a UTF-16 catalog")
        << json("c")
        << utf16(QStringLiteral("\"c\" = \"%@") + QString::fromLatin1(rest) + QStringLiteral("\";\n"), false)
        << QStringList{tooLong};
}

void tst_PassLoader::changeMessageMarkers()
{
    QFETCH(QByteArray, json);
    QFETCH(QByteArray, catalog);
    QFETCH(QStringList, warnings);

    const QByteArray package = catalog.isEmpty()
        ? passPackage(json)
        : passPackage(json, {{QStringLiteral("en.lproj/pass.strings"), catalog}});
    WarningCatcher catcher;
    // The UTF-16 rows need the tolerant reading. The others parse at once, so the option changes
    // nothing for them.
    PassLoader loader(PassLoader::TolerantSyntax);
    std::unique_ptr<Pass> pass(loader.loadFromData(package));
    QVERIFY(pass);
    QCOMPARE(catcher.messages(), warnings);
    // The field leaves its marker as unfilled as the warning says.
    const QString message = pass->fields().value(0).changeMessage();
    // The length is 65536 in each row, because a message that would grow too long is left whole:
    // it is neither cut nor filled.
    QCOMPARE(message.size(), 64 * 1024);
    // A row with a warning keeps its marker in front. The row without one begins with "@%"
    // instead.
    QCOMPARE(message.startsWith(QLatin1String("%@")), !warnings.isEmpty());
}

void tst_PassLoader::changeMessageFilledByTranslations_data()
{
    // Only the length of the translated value varies. The message is the same in both rows.
    QTest::addColumn<int>("valueLength");
    QTest::addColumn<bool>("tooLong");

    // A short pass.json whose catalog makes both the change message (60,000 characters, one
    // marker) and the value long: only the value's translation takes the message past the
    // limit, which the loader must see although pass.json itself is small.
    QTest::newRow("translated value takes it past the limit") << 6000 << true;
    // Filling replaces the two characters of the marker: 59998 and 6000 make 65998, above the
    // limit of 65536, while 59998 and 5000 make 64998, below it.
    QTest::newRow("translated value keeps it within") << 5000 << false;
}

void tst_PassLoader::changeMessageFilledByTranslations()
{
    QFETCH(int, valueLength);
    QFETCH(bool, tooLong);

    // Both "c" and "v" are catalog keys. Read without the catalog, this pass has a message of one
    // character and no marker.
    const QByteArray json = R"({"formatVersion":1,"description":"d","generic":{"primaryFields":[)"
                            R"({"key":"probe","label":"Gate","changeMessage":"c","value":"v"}]}})";
    // The two characters of the marker count towards the 60000.
    const QString message = QStringLiteral("%@") + QString(60000 - 2, QLatin1Char('m'));
    const QString value(valueLength, QLatin1Char('w'));
    const QString catalog
        = QStringLiteral("\"c\" = \"") + message + QStringLiteral("\";\n\"v\" = \"") + value + QStringLiteral("\";\n");
    WarningCatcher catcher;
    std::unique_ptr<Pass> pass(
        Pass::fromData(passPackage(json, {{QStringLiteral("en.lproj/pass.strings"), catalog.toUtf8()}})));
    QVERIFY(pass);
    const QStringList warnings = tooLong
        ? QStringList{QStringLiteral(
            "tolvane: Change message longer than the limit of 65536 characters, unfilled in field \"probe\"")}
        : QStringList();
    QCOMPARE(catcher.messages(), warnings);
    const QString shown = pass->fields().value(0).changeMessage();
    // mid(2) drops the marker, and the value takes its place. In the row that is too long, the
    // translated message stays with its marker in it.
    QCOMPARE(shown, tooLong ? message : value + message.mid(2));
}

void tst_PassLoader::listLimitsAtFewestCommas_data()
{
    QTest::addColumn<QByteArray>("json");
    QTest::addColumn<QStringList>("warnings");

    // The loader reads the lists only where pass.json has the commas that a list over its
    // limit needs; each of these has no more commas than that.
    const auto entries = [](int count) { return QByteArray("[") + QByteArray("1,").repeated(count - 1) + "1]"; };
    QTest::newRow("a section one over the limit, alone")
        << R"({"generic":{"primaryFields":)" + entries(257) + "}}"
        << QStringList{QStringLiteral("tolvane: Fields left out past the limit of 256 in \"primaryFields\"")};
    // With 256 entries and 255 commas this list is as long as allowed, and nothing is left out.
    QTest::newRow("a section at the limit, alone")
        << R"({"generic":{"primaryFields":)" + entries(256) + "}}" << QStringList();
    QTest::newRow("barcodes one over the limit") << R"({"generic":{},"barcodes":)" + entries(65)
            + "}" << QStringList{QStringLiteral("tolvane: Barcodes left out past the limit of 64")};
    QTest::newRow("locations one over the limit") << R"({"generic":{},"locations":)" + entries(101)
            + "}" << QStringList{QStringLiteral("tolvane: Locations left out past the limit of 100")};
}

void tst_PassLoader::listLimitsAtFewestCommas()
{
    QFETCH(QByteArray, json);
    QFETCH(QStringList, warnings);

    WarningCatcher catcher;
    // No options are set: the limits apply to the classic loading too.
    PassLoader loader;
    std::unique_ptr<Pass> pass(loader.loadFromData(passPackage(json)));
    QVERIFY(pass);
    QCOMPARE(catcher.messages(), warnings);
}

void tst_PassLoader::repairs_data()
{
    // A row gives the broken text and what both loadings make of it. Its repairs, description and
    // logged names belong to the tolerant one, and classicLoads tells whether the classic one
    // yields a pass at all.
    QTest::addColumn<QByteArray>("json");
    QTest::addColumn<PassLoader::Repairs>("repairs");
    QTest::addColumn<QString>("description"); // as the tolerant loading reads it
    QTest::addColumn<QString>("logged");      // the repairs that the second warning names
    QTest::addColumn<bool>("classicLoads");   // with U+FFFD for what is not UTF-8

    // The constants have the flags type because the column does; a bare enumerator streamed into a
    // row would be of another type, which Qt Test does not accept.
    const PassLoader::Repairs commas = PassLoader::TrailingCommas;
    const PassLoader::Repairs comments = PassLoader::Comments;
    const QString d = QStringLiteral("d");

    // The classic repair mends a comma between two closing braces but not one before a square
    // bracket, so this row needs the tolerant reading.
    QTest::newRow("comma before a closing bracket")
        << QByteArray(R"({"description":"d","generic":{"backFields":[{},]}})") << commas << d << "trailing commas"
        << false;
    QTest::newRow("comma after a string member")
        << QByteArray(R"({"description":"d","generic":{},"serialNumber":"1",})") << commas << d << "trailing commas"
        << false;
    // One row covers both kinds of bracket: the comma after null ends an array, the one after 2 an
    // object.
    QTest::newRow("comma after a number, a literal and null")
        << QByteArray(R"({"description":"d","generic":{"a":[1,true,null,],"b":2,}})") << commas << d
        << "trailing commas" << false;
    // The comma and its bracket need not touch. Spaces, a tab and a line break between them still
    // make it a trailing comma.
    QTest::newRow("comma with white space and line breaks before the bracket")
        << QByteArray("{\"description\":\"d\",\"generic\":{\"a\":[1 ,\r\n\t ]}}") << commas << d << "trailing commas"
        << false;
    QTest::newRow("line comment on a line of its own")
        << QByteArray("{\n  \"description\": \"d\",\n  // the style follows\n  \"generic\": {}\n}") << comments << d
        << "comments" << false;
    // A carriage return alone ends a line comment. If only a line feed did, the comment would
    // swallow the generic member and the pass would have no style.
    QTest::newRow("line comment after a member, ended by a carriage return")
        << QByteArray("{\"description\":\"d\", // said\r\"generic\":{}}") << comments << d << "comments" << false;
    // The end of the text closes a line comment as well.
    QTest::newRow("line comment at the very end, without a line break")
        << QByteArray(R"({"description":"d","generic":{}} // end)") << comments << d << "comments" << false;
    QTest::newRow("block comment between members, over two lines")
        << QByteArray("{\"description\":\"d\",/* one\n two */\"generic\":{}}") << comments << d << "comments" << false;
    QTest::newRow("block comment holding quotes and slashes")
        << QByteArray(R"({"description":"d",/* "x": "//" */"generic":{}})") << comments << d << "comments" << false;
    // Block comments do not nest: the first closing mark ends the comment, however many openings
    // it holds.
    QTest::newRow("block comment holding comment openings")
        << QByteArray(R"({"description":"d",/* /* // /* */"generic":{}})") << comments << d << "comments" << false;
    // The comma is followed by a comment and not by the bracket, so the search for a trailing
    // comma has to look past comments.
    QTest::newRow("comment between a trailing comma and its bracket")
        << QByteArray("{\"description\":\"d\",\"generic\":{\"a\":[1, // last\n]}}") << (commas | comments) << d
        << "trailing commas, comments" << false;
    QTest::newRow("block comment after a trailing comma")
        << QByteArray(R"({"description":"d","generic":{},/* end */})") << (commas | comments) << d
        << "trailing commas, comments" << false;

    // What looks like a repair inside a string stays text.
    QTest::newRow("web address in a string is no comment")
        << QByteArray(R"({"description":"https://example.com//a","generic":{"a":[1,]}})") << commas
        << QStringLiteral("https://example.com//a") << "trailing commas" << false;
    // The string holds both kinds of marker and stays whole, while the same marks after the last
    // comma are a real comment. The raw literal cannot hold the line break as an escape, so an
    // ordinary one with the closing brace follows it.
    QTest::newRow("comment markers in a string")
        << QByteArray(R"({"description":"/* no */ // no","generic":{}, // yes)"
                      "\n}")
        << (commas | comments) << QStringLiteral("/* no */ // no") << "trailing commas, comments" << false;
    // The classic repair would take the first comma out of this string and read "x}} a,]". The
    // expected text keeps it, so the tolerant reading has to work from the bytes of the file and
    // not from that attempt.
    QTest::newRow("trailing comma in a string") << QByteArray(R"({"description":"x},} a,]","generic":{"a":[1,]}})")
                                                << commas << QStringLiteral("x},} a,]") << "trailing commas" << false;
    // A backslash keeps the quote after it from ending the string. Were it missed, the two slashes
    // would look like a comment and cut the rest of the line away.
    QTest::newRow("escaped quote in a string before a comment marker")
        << QByteArray(R"({"description":"say \"hi\", // not","serialNumber":"1","generic":{},"a":1,})") << commas
        << QStringLiteral("say \"hi\", // not") << "trailing commas" << false;

    QTest::newRow("escaped quote right before a comment marker")
        << QByteArray(R"({"description":"1\" // 2","generic":{"a":[1,]}})") << commas << QStringLiteral("1\" // 2")
        << "trailing commas" << false;

    // Text that is not UTF-8.
    QTest::newRow("UTF-8 byte-order mark before a trailing comma")
        << QByteArray("\xEF\xBB\xBF{\"description\":\"d\",\"generic\":{\"a\":[1,]}}")
        << (commas | PassLoader::ByteOrderMark) << d << "trailing commas, UTF-8 byte-order mark" << false;
    // The text mixes a Latin letter, the euro sign and a character beyond U+FFFF, which UTF-16
    // writes as two units, so a mistake in byte order or in joining pairs would show.
    const QString nonLatin = QStringLiteral("Z\u00fcrich \u20ac \U0001F3AB");
    const QString nonLatinJson = QStringLiteral(R"({"description":"%1","generic":{}})").arg(nonLatin);
    QTest::newRow("UTF-16 little-endian") << utf16(nonLatinJson, false) << PassLoader::Repairs(PassLoader::Utf16Text)
                                          << nonLatin << "UTF-16 text" << false;
    QTest::newRow("UTF-16 big-endian") << utf16(nonLatinJson, true) << PassLoader::Repairs(PassLoader::Utf16Text)
                                       << nonLatin << "UTF-16 text" << false;
    // The added byte makes the length odd. A last byte that is half a unit is dropped, and the
    // text before it is complete.
    QTest::newRow("UTF-16 with an odd last byte")
        << utf16(nonLatinJson, false) + '\n'
        << PassLoader::Repairs(PassLoader::Utf16Text) << nonLatin << "UTF-16 text" << false;
    // U+D800 opens a pair that the letter b does not complete. It becomes U+FFFD, and the
    // characters around it are kept.
    QTest::newRow("UTF-16 with a lone surrogate")
        << utf16(QStringLiteral(R"({"description":"a)") + QChar(0xD800) + QStringLiteral(R"(b","generic":{}})"), true)
        << PassLoader::Repairs(PassLoader::Utf16Text) << QStringLiteral("a\uFFFDb") << "UTF-16 text" << false;
    // The file has its comment before its trailing comma, and the warning still lists commas
    // first: the names follow the loader's order and not the order in the text.
    QTest::newRow("UTF-16 with a trailing comma and a comment")
        << utf16(QStringLiteral("{\"description\":\"d\", // c\n\"generic\":{},}"), false)
        << (commas | comments | PassLoader::Utf16Text) << d << "trailing commas, comments, UTF-16 text" << false;
    // In Windows-1252 the byte E9 is an e with an acute accent and 80 is the euro sign. Two
    // repairs act together here, and the comma is why the classic loading refuses the file.
    QTest::newRow("Windows-1252 with a trailing comma")
        << QByteArray("{\"description\":\"Caf\xe9 \x80 5\",\"generic\":{\"a\":[1,]}}")
        << (commas | PassLoader::Windows1252Bytes) << QStringLiteral("Caf\u00e9 \u20ac 5")
        << "trailing commas, Windows-1252 bytes" << false;
    // Bytes that only look like UTF-8 are none: each of them is a Windows-1252 character.
    const PassLoader::Repairs windows = PassLoader::Windows1252Bytes;
    // The three bytes E0 80 AF would spell a slash in more bytes than it needs, which UTF-8
    // forbids. They are read one by one instead. The classic loading accepts the file with U+FFFD,
    // since the JSON around them is sound.
    QTest::newRow("overlong form of a slash")
        << QByteArray("{\"description\":\"\xe0\x80\xaf\",\"generic\":{}}") << windows
        << QStringLiteral("\u00e0\u20ac\u00af") << "Windows-1252 bytes" << true;
    QTest::newRow("overlong four-byte form")
        << QByteArray("{\"description\":\"\xf0\x80\x80\xaf\",\"generic\":{}}") << windows
        << QStringLiteral("\u00f0\u20ac\u20ac\u00af") << "Windows-1252 bytes" << true;
    QTest::newRow("surrogate written as UTF-8")
        << QByteArray("{\"description\":\"\xed\xa0\x80\",\"generic\":{}}") << windows
        << QStringLiteral("\u00ed\u00a0\u20ac") << "Windows-1252 bytes" << true;
    // The byte 90 has no character in Windows-1252 and is kept as the control character U+0090.
    QTest::newRow("beyond U+10FFFF") << QByteArray("{\"description\":\"\xf4\x90\x80\x80\",\"generic\":{}}") << windows
                                     << QStringLiteral("\u00f4\u0090\u20ac\u20ac") << "Windows-1252 bytes" << true;
    // E2 82 opens a sequence of three bytes, but a space follows. The two bytes become two
    // characters, and the space is not swallowed.
    QTest::newRow("sequence cut short before ASCII")
        << QByteArray("{\"description\":\"\xe2\x82 x\",\"generic\":{}}") << windows << QStringLiteral("\u00e2\u201a x")
        << "Windows-1252 bytes" << true;
    // The decision falls for each sequence and not for the whole file: C3 A9 is valid UTF-8 and
    // stays one letter, and only the lone E9 is taken as Windows-1252.
    QTest::newRow("UTF-8 beside Windows-1252")
        << QByteArray("{\"description\":\"caf\xc3\xa9 caf\xe9\",\"generic\":{}}") << windows
        << QStringLiteral("caf\u00e9 caf\u00e9") << "Windows-1252 bytes" << true;
    // The literal is split after \xdf, because a hex escape runs on over every hex digit and would
    // take the letter e with it.
    QTest::newRow("Windows-1252 inside a comment")
        << QByteArray("{\"description\":\"d\", // Gr\xfc\xdf"
                      "e\n\"generic\":{}}")
        << (comments | PassLoader::Windows1252Bytes) << d << "comments, Windows-1252 bytes" << false;
}

void tst_PassLoader::repairs()
{
    QFETCH(QByteArray, json);
    QFETCH(PassLoader::Repairs, repairs);
    QFETCH(QString, description);
    QFETCH(QString, logged);
    QFETCH(bool, classicLoads);

    // Both loaders get the same package, so the differences below come from the option alone.
    const QByteArray package = passPackage(json);
    WarningCatcher catcher;
    PassLoader tolerant(PassLoader::TolerantSyntax);
    std::unique_ptr<Pass> pass(tolerant.loadFromData(package));
    QVERIFY(pass);
    QCOMPARE(pass->type(), Pass::Generic);
    QCOMPARE(pass->description(), description);
    // rawData() is the package as it came in. A repair changes how pass.json is read and not the
    // bytes that the pass keeps.
    QCOMPARE(pass->rawData(), package);
    QCOMPARE(tolerant.repairs(), repairs);
    QCOMPARE(tolerant.error(), PassLoader::NoError);
    QCOMPARE(tolerant.errorString(), QString());
    QCOMPARE(tolerant.errorOffset(), qint64(-1));
    // Exactly two warnings: what was wrong with the file, then what was done about it. A third
    // would mean that a step reported twice.
    QCOMPARE(catcher.messages(), (QStringList{strictWarning(json), tolerantWarning(logged.toLatin1().constData())}));
    // What was mended, from where the file as written stops parsing.
    QCOMPARE(tolerant.result().parseError(), strictParse(json));

    // The classic loading refuses these, with its two warnings, or reads the bytes that
    // are not UTF-8 as U+FFFD after its one warning.
    catcher.clear();
    PassLoader classic;
    std::unique_ptr<Pass> classicPass(classic.loadFromData(package));
    QCOMPARE(bool(classicPass), classicLoads);
    // One warning means that the classic repair helped, two that it was tried and failed.
    QCOMPARE(catcher.messages().size(), classicLoads ? 1 : 2);
    QCOMPARE(catcher.messages().first(), strictWarning(json));
    QCOMPARE(classic.result().parseError(), strictParse(json));
    if (classicPass) {
        // The file loads, but the characters are lost: what TolerantSyntax reads as letters is
        // U+FFFD here.
        QCOMPARE(classic.repairs(), PassLoader::Repairs(PassLoader::ClassicRepair));
        QVERIFY(classicPass->description().contains(QChar(0xFFFD)));
        QVERIFY(classicPass->description() != description);
    } else {
        QCOMPARE(classic.error(), PassLoader::PassJsonSyntaxError);
        // A repair that was tried in vain is not reported.
        QCOMPARE(classic.repairs(), None);
    }
}

// Where the classic repair mends pass.json, TolerantSyntax changes nothing: same object,
// same single warning, even where the classic repair rewrote a string.
void tst_PassLoader::classicRepairComesFirst_data()
{
    QTest::addColumn<QByteArray>("json");
    QTest::addColumn<QString>("description");

    QTest::newRow("comma between two closing braces")
        << QByteArray(R"({"description":"d","generic":{"a":{}},})") << QStringLiteral("d");
    QTest::newRow("comma between a bracket and a brace")
        << QByteArray(R"({"description":"d","generic":{"a":[]},})") << QStringLiteral("d");
    // The classic repair does not look at strings, so "x},}" loses its comma there too. The
    // tolerant reading would keep it, but this result stays as it is for callers who set the
    // option.
    QTest::newRow("the classic repair rewrites a string")
        << QByteArray(R"({"description":"x},}","generic":{},})") << QStringLiteral("x}}");
}

void tst_PassLoader::classicRepairComesFirst()
{
    QFETCH(QByteArray, json);
    QFETCH(QString, description);

    const QByteArray package = passPackage(json);
    // Both passes of the loop expect the same values, so an effect of TolerantSyntax on any of
    // them fails the second round.
    for (const PassLoader::Options options : {PassLoader::Options(), PassLoader::Options(PassLoader::TolerantSyntax)}) {
        WarningCatcher catcher;
        PassLoader loader(options);
        std::unique_ptr<Pass> pass(loader.loadFromData(package));
        QVERIFY(pass);
        QCOMPARE(pass->description(), description);
        QCOMPARE(loader.repairs(), PassLoader::Repairs(PassLoader::ClassicRepair));
        // The load succeeded, yet the result still holds the error of the first parse. It tells
        // that pass.json was mended and where it broke.
        QCOMPARE(loader.result().parseError(), strictParse(json));
        QCOMPARE(catcher.messages(), QStringList{strictWarning(json)});
    }
}

void tst_PassLoader::strictJsonLoadsIdentically_data()
{
    // These texts parse at once, though some of them look as if they needed a repair.
    QTest::addColumn<QByteArray>("json");

    QTest::newRow("plain") << QByteArray(R"({"formatVersion":1,"description":"d","generic":{"a":[1,2]}})");
    QTest::newRow("comment markers and commas in strings")
        << QByteArray(R"({"description":"// a /* b */ ,] ,}","generic":{}})");
    // Since Qt reads past the mark, no ByteOrderMark repair is reported. That one appears where
    // the file needs mending for another reason.
    QTest::newRow("UTF-8 byte-order mark, which Qt's parser skips")
        << QByteArray("\xEF\xBB\xBF{\"description\":\"d\",\"generic\":{}}");
    QTest::newRow("tab and line break inside a string") << QByteArray("{\"description\":\"a\tb\nc\",\"generic\":{}}");
    QTest::newRow("non-ASCII UTF-8") << QByteArray(R"({"description":"Zürich €","generic":{}})");
    // An array is valid JSON but no pass. The row checks that both loadings agree on the outcome
    // and its warnings, not that a pass comes out.
    QTest::newRow("top level is an array") << QByteArray("[1,2]");
}

void tst_PassLoader::strictJsonLoadsIdentically()
{
    QFETCH(QByteArray, json);

    const QByteArray package = passPackage(json);
    WarningCatcher catcher;
    std::unique_ptr<Pass> classic(Pass::fromData(package));
    // What the classic loading says is recorded first and then asked of the tolerant one, so the
    // rows need no expected warnings.
    const QStringList classicWarnings = catcher.messages();
    catcher.clear();
    PassLoader loader(PassLoader::TolerantSyntax);
    std::unique_ptr<Pass> tolerant(loader.loadFromData(package));
    QCOMPARE(catcher.messages(), classicWarnings);
    QCOMPARE(loader.repairs(), None);
    QCOMPARE(loader.result().parseError(), noParseError());
    QCOMPARE(bool(tolerant), bool(classic));
    // A row that yields no pass may warn about its content. Where there is a pass, nothing at all
    // may have been said.
    if (classic) {
        QCOMPARE(classicWarnings, QStringList());
        QCOMPARE(tolerant->passJson(), classic->passJson());
    }
}

// Nothing that is not JSON after the repairs is guessed at.
void tst_PassLoader::staysRefused_data()
{
    // With either option these texts are refused with a syntax error.
    QTest::addColumn<QByteArray>("json");

    QTest::newRow("single quotes") << QByteArray(R"({'description':'d','generic':{}})");
    QTest::newRow("key without quotes") << QByteArray(R"({description:"d","generic":{}})");
    QTest::newRow("missing comma between members") << QByteArray(R"({"description":"d" "generic":{}})");
    // Two commas in a row are not one trailing comma: a value is missing between them.
    QTest::newRow("two commas before a bracket") << QByteArray(R"({"generic":{"a":[1,,]}})");
    // A comma with no value before it does not trail anything, so it is left in place and the
    // parser stops on it.
    QTest::newRow("a comma alone in an array") << QByteArray(R"({"generic":{"a":[,]}})");
    QTest::newRow("a comma alone in an object") << QByteArray(R"({"generic":{},"a":{,}})");
    QTest::newRow("comma after a name") << QByteArray(R"({"generic":{"a":,}})");
    QTest::newRow("comma before the first member") << QByteArray(R"({,"generic":{}})");
    // Without its closing mark it is not certain where the comment ends, so the text is not cut.
    QTest::newRow("block comment never closed") << QByteArray(R"({"generic":{}} /* end)");
    // Taking the comment out must not join the digits around it: 1 and 2 would become the number
    // 12, which the file never said.
    QTest::newRow("block comment inside a number") << QByteArray(R"({"generic":{},"maxDistance":1/**/2})");
    // The comment runs to the end of the text and takes the closing brace with it, so the object
    // stays open.
    QTest::newRow("line comment hides the closing brace") << QByteArray(R"({"generic":{} // })");
    QTest::newRow("a lone slash") << QByteArray(R"({"generic":{}} /)");
    QTest::newRow("NaN") << QByteArray(R"({"generic":{},"maxDistance":NaN})");
    QTest::newRow("hexadecimal number") << QByteArray(R"({"generic":{},"maxDistance":0x10})");
    QTest::newRow("cut short") << QByteArray(R"({"generic":{"a":[1,)");
    QTest::newRow("text after the object") << QByteArray(R"({"generic":{}} and more)");
    // mid(2) cuts off the two bytes of the mark that utf16() writes. Nothing else tells the
    // encoding, and it is not guessed.
    QTest::newRow("UTF-16 without a byte-order mark") << utf16(QStringLiteral(R"({"generic":{}})"), false).mid(2);
    QTest::newRow("UTF-16 that ends in half a surrogate pair")
        << utf16(QStringLiteral(R"({"generic":{}})") + QChar(0xD83C), false);
    // The text begins with the same two bytes as little-endian UTF-16. The length of 12 has to be
    // given, since the literal holds NUL bytes and would otherwise end at the first.
    QTest::newRow("UTF-32 with a byte-order mark") << QByteArray("\xFF\xFE\0\0{\0\0\0}\0\0\0", 12);
    QTest::newRow("only a comment") << QByteArray("// nothing else");
    QTest::newRow("empty") << QByteArray();
}

void tst_PassLoader::staysRefused()
{
    QFETCH(QByteArray, json);

    const QByteArray package = passPackage(json);
    // The classic and the tolerant loading have to refuse alike, each with two warnings.
    for (const PassLoader::Options options : {PassLoader::Options(), PassLoader::Options(PassLoader::TolerantSyntax)}) {
        WarningCatcher catcher;
        PassLoader loader(options);
        QVERIFY(!std::unique_ptr<Pass>(loader.loadFromData(package)));
        QCOMPARE(loader.error(), PassLoader::PassJsonSyntaxError);
        QCOMPARE(loader.repairs(), None);
        // The tolerant reading parses a text of another length than the file, so an offset that
        // was not translated back could lie outside it. An empty pass.json allows 0 alone.
        QVERIFY(loader.errorOffset() >= 0 && loader.errorOffset() <= json.size());
        const QStringList warnings = catcher.messages();
        QCOMPARE(warnings.size(), 2);
        QCOMPARE(warnings.first(), strictWarning(json));
        // The first parse, whatever the tolerant reading's offset: the classic one names it.
        QCOMPARE(loader.result().parseError(), strictParse(json));
        // The comparison is made without options only, since the tolerant reading may get further
        // into the file and stop at a later byte.
        if (!options)
            QCOMPARE(loader.errorOffset(), qint64(strictParse(json).offset));
        // The rest of this warning is left open, because its error and offset depend on which
        // reading failed last.
        QVERIFY2(warnings.last().startsWith(QStringLiteral("tolvane: JSON syntax workarounds didn't help either: ")),
                 qPrintable(warnings.last()));
        // The sentence names the byte that errorOffset() gives.
        QVERIFY2(loader.errorString().endsWith(QStringLiteral(" at byte %1).").arg(loader.errorOffset())),
                 qPrintable(loader.errorString()));
    }
}

// Every byte from 0x80 on, alone between ASCII letters, reads as glibc's Windows-1252 does;
// the five that the encoding leaves undefined keep their C1 control character.
void tst_PassLoader::windows1252_data()
{
    QTest::addColumn<int>("byte");
    QTest::addColumn<QString>("expected");

    // The table of glibc is not asked about these five; their expected character is the one with
    // the same number, so 81 gives U+0081.
    const QList<int> undefined = {0x81, 0x8D, 0x8F, 0x90, 0x9D};
    for (int byte = 0x80; byte <= 0xFF; ++byte) {
        const QByteArray name = "0x" + QByteArray::number(byte, 16);
        if (undefined.contains(byte)) {
            QTest::newRow(name + ", undefined") << byte << QString(QChar(byte));
            continue;
        }
        const QString expected = fromWindows1252ByIconv(QByteArray(1, char(byte)));
        // In a row for a defined byte an empty result means that iconv lacks the encoding. There
        // is then nothing to compare with, so the test is skipped and not failed.
        if (expected.isEmpty())
            QSKIP("iconv has no Windows-1252 here");
        QTest::newRow(name) << byte << expected;
    }
}

void tst_PassLoader::windows1252()
{
    QFETCH(int, byte);
    QFETCH(QString, expected);

    // A byte from 80 on between two ASCII letters is never valid UTF-8: it is either a lead byte
    // without its continuation or a continuation without its lead. Each row therefore needs the
    // Windows-1252 reading.
    const QByteArray json = "{\"description\":\"a" + QByteArray(1, char(byte)) + "b\",\"generic\":{}}";
    // The internal reader is called first, so a wrong table shows here before the loader comes
    // into play.
    const TolerantJson tolerant = readJsonTolerantly(json);
    QCOMPARE(tolerant.repairs, TolerantRepairs(RepairedWindows1252Bytes));
    QCOMPARE(QJsonDocument::fromJson(tolerant.text).object().value(QLatin1String("description")).toString(),
             QStringLiteral("a") + expected + QStringLiteral("b"));

    // Through the loader, where the classic repair would have made U+FFFD of it.
    PassLoader loader(PassLoader::TolerantSyntax);
    WarningCatcher catcher;
    std::unique_ptr<Pass> pass(loader.loadFromData(passPackage(json)));
    QVERIFY(pass);
    QCOMPARE(pass->description(), QStringLiteral("a") + expected + QStringLiteral("b"));
    QCOMPARE(loader.repairs(), PassLoader::Repairs(PassLoader::Windows1252Bytes));
    // The same bytes without the option give U+FFFD, whichever byte it was.
    std::unique_ptr<Pass> classic(Pass::fromData(passPackage(json)));
    QVERIFY(classic);
    QCOMPARE(classic->description(), QStringLiteral("a\uFFFDb"));
}

// A tolerant parse that fails is told in the bytes of the file, as the issuer wrote it:
// the comments, commas and encodings before the fault count.
void tst_PassLoader::offsetsInTheFilesBytes_data()
{
    QTest::addColumn<QByteArray>("json");
    // The fault is found in the file by searching for these bytes, so they must not occur earlier
    // in the row's text.
    QTest::addColumn<QByteArray>("fault"); // the bytes where the parser gives up, as the file has them

    QTest::newRow("after a comment") << QByteArray(
        "{\"generic\":{}, // a comment of some length\n \"maxDistance\": tru }")
                                     << QByteArray("tru");
    // A dropped comma and a two-line comment come before the fault, so the parsed text is shorter
    // than the file at that point.
    QTest::newRow("after a block comment and a trailing comma")
        << QByteArray("{\"generic\":{\"a\":[1,]}, /* long\n long */ \"b\": [1 2]}") << QByteArray("[1 2]");
    // Each of the four bytes takes two in UTF-8, so here the parsed text is longer than the file
    // up to the fault.
    QTest::newRow("after Windows-1252 bytes")
        << QByteArray("{\"description\":\"\xe9\xe9\xe9\xe9\", \"generic\":{}, \"b\": nul }") << QByteArray("nul");
    // The unclosed comment comes after the fault and is not what the error is about. The closed
    // one before it still has to count.
    QTest::newRow("before a block comment that is never closed")
        << QByteArray("{\"generic\":{}, /* c */ \"maxDistance\": tru /* }") << QByteArray("tru");
    // The three bytes of the mark belong to the file, so they count in the offset although the
    // parser does not see them as text.
    QTest::newRow("UTF-8 after its byte-order mark")
        << QByteArray("\xEF\xBB\xBF{\"generic\":{}, // c\n \"b\": fals }") << QByteArray("fals");
}

void tst_PassLoader::offsetsInTheFilesBytes()
{
    QFETCH(QByteArray, json);
    QFETCH(QByteArray, fault);

    // Qt's parser stops on or just after the token it cannot read: the offset of the same
    // fault in a file that needs no repair says which of those bytes it is.
    const int start = json.indexOf(fault);
    // indexOf() gives -1 for a fault that is not in the text, which would make the rest of the
    // test meaningless.
    QVERIFY(start > 0);
    QJsonParseError clean;
    // The text before the fault is replaced by a prefix of six bytes that needs no repair. What
    // follows is the same tail, so Qt stops at the same token.
    const QByteArray plain = "{\"b\": " + json.mid(start);
    QJsonDocument::fromJson(plain, &clean);
    QVERIFY(clean.error != QJsonParseError::NoError);
    // Taking the six bytes of the prefix off gives the distance from the fault's first byte. With
    // the fault at byte 40 and a stop at 9 in the short text, the expected offset is 43.
    const qint64 expected = start + clean.offset - 6;

    PassLoader loader(PassLoader::TolerantSyntax);
    WarningCatcher catcher;
    QVERIFY(!std::unique_ptr<Pass>(loader.loadFromData(passPackage(json))));
    QCOMPARE(loader.errorOffset(), expected);
    QCOMPARE(catcher.messages().last(), repairWarning(clean.errorString(), expected));
    // The parse error of the result stays that of the untouched file, while errorOffset() tells
    // about the tolerant reading.
    QCOMPARE(loader.result().parseError(), strictParse(json));
}

// The classic reading decodes pass.json up to its first NUL, as Qt 5's QString::fromUtf8()
// of a byte array does; Qt 6's would go on past it. Both builds answer alike, in every
// reading and to the byte of every offset.
void tst_PassLoader::nulBytes_data()
{
    QTest::addColumn<QByteArray>("json");
    QTest::addColumn<QStringList>("warnings");   // of the classic reading
    QTest::addColumn<QString>("description");    // null when refused
    QTest::addColumn<qint64>("offset");          // errorOffset() of the classic reading
    QTest::addColumn<QString>("tolerantRepair"); // the tolerant reading's second warning, if it differs
    QTest::addColumn<qint64>("tolerantOffset");

    // A NUL has to be joined on as a counted byte array, since a string literal would end at it.
    const QByteArray nul(1, '\0');
    const QString unterminated = QStringLiteral("unterminated object");
    // The document takes 32 bytes, so the strict parser finds something after its end at byte 32.
    // The classic reading stops before the NUL, sees a complete document and loads it.
    QTest::newRow("NUL after the document")
        << QByteArray(R"({"description":"d","generic":{}})") + nul + "trailing"
        << QStringList{parseWarning(QStringLiteral("garbage at the end of the document"), 32)} << QStringLiteral("d")
        << qint64(-1) << QString() << qint64(-1);
    // The comma stands between two closing braces, so the classic repair takes it out, and the NUL
    // after the document is cut off in the same reading.
    QTest::newRow("NUL after a document that the classic repair mends")
        << QByteArray(R"({"description":"d","generic":{"a":{},}})") + nul
        << QStringList{parseWarning(QStringLiteral("object is missing after a comma"), 38)} << QStringLiteral("d")
        << qint64(-1) << QString() << qint64(-1);
    // The text has 37 bytes before the NUL. The strict parser reads the NUL and stops at 38; the
    // classic reading parses the 37 bytes alone and stops at 37. The tolerant one keeps the NUL
    // and says 38 again. errorOffset() gives the offset of the strict parse, 38, even for the
    // classic loading.
    QTest::newRow("NUL after a trailing comma")
        << QByteArray(R"({"description":"d","generic":{"a":{},)") + nul + "}}"
        << QStringList{parseWarning(unterminated, 38), repairWarning(unterminated, 37)} << QString() << qint64(38)
        << repairWarning(unterminated, 38) << qint64(38);
    // The same with 19 bytes before the NUL: 20 for the strict parse, 19 in the classic repair's
    // warning. What follows the NUL does not count, though it would complete the object.
    QTest::newRow("NUL between members") << QByteArray(R"({"description":"d",)") + nul + R"("generic":{}})"
                                         << QStringList{parseWarning(unterminated, 20), repairWarning(unterminated, 19)}
                                         << QString() << qint64(20) << repairWarning(unterminated, 20) << qint64(20);
    // All offsets are 37 here, but the reasons differ: with the NUL the parser takes it for a bad
    // number, and without it the array simply ends too early.
    QTest::newRow("NUL before a closing bracket")
        << QByteArray(R"({"description":"d","generic":{"a":[1,)") + nul + "]}}"
        << QStringList{parseWarning(QStringLiteral("illegal number"), 37),
                       repairWarning(QStringLiteral("unterminated array"), 37)}
        << QString() << qint64(37) << repairWarning(QStringLiteral("illegal number"), 37) << qint64(37);
    // Inside a string, the parser takes it as a character of the text.
    QTest::newRow("NUL inside a string") << QByteArray(R"({"description":"d)") + nul + R"(e","generic":{}})"
                                         << QStringList() << QStringLiteral("d") + QChar(0) + QLatin1Char('e')
                                         << qint64(-1) << QString() << qint64(-1);
}

void tst_PassLoader::nulBytes()
{
    QFETCH(QByteArray, json);
    QFETCH(QStringList, warnings);
    QFETCH(QString, description);
    QFETCH(qint64, offset);
    QFETCH(QString, tolerantRepair);
    QFETCH(qint64, tolerantOffset);

    const QByteArray package = passPackage(json);
    WarningCatcher catcher;
    // The factory and a loader without options are asked in turn, and both have to give the same
    // warnings and text.
    std::unique_ptr<Pass> classic(Pass::fromData(package));
    QCOMPARE(catcher.messages(), warnings);
    QCOMPARE(classic ? classic->description() : QString(), description);

    catcher.clear();
    PassLoader loader;
    std::unique_ptr<Pass> loaded(loader.loadFromData(package));
    QCOMPARE(catcher.messages(), warnings);
    QCOMPARE(loaded ? loaded->description() : QString(), description);
    QCOMPARE(loader.errorOffset(), offset);

    // The tolerant reading keeps the NUL, where Qt's parser stops on it.
    catcher.clear();
    PassLoader tolerant(PassLoader::TolerantSyntax);
    std::unique_ptr<Pass> tolerated(tolerant.loadFromData(package));
    QStringList tolerantWarnings = warnings;
    // Only the second warning can differ, since the first comes from the strict parse that both
    // readings share. A row without an expected difference keeps the whole list.
    if (!tolerantRepair.isEmpty())
        tolerantWarnings.last() = tolerantRepair;
    QCOMPARE(catcher.messages(), tolerantWarnings);
    QCOMPARE(tolerated ? tolerated->description() : QString(), description);
    QCOMPARE(tolerant.errorOffset(), tolerantOffset);
}

void tst_PassLoader::errors_data()
{
    // A row either names a file or leaves the name empty and loads its bytes from memory. Bytes
    // that begin with an angle bracket are notes to errors() and are not written to a file.
    QTest::addColumn<QString>("file");     // a name in a fresh directory, or empty to load bytes
    QTest::addColumn<QByteArray>("bytes"); // what the file holds, or the bytes to load
    QTest::addColumn<PassLoader::Error>("error");
    QTest::addColumn<QString>("message");
    QTest::addColumn<qint64>("offset");
    QTest::addColumn<QStringList>("warnings"); // %1 stands for the file's path

    const QStringList none;
    ZipBuilder noPassJson;
    noPassJson.addFile(QStringLiteral("icon.png"), pngBytes(3, 3));
    ZipBuilder inFolder;
    inFolder.addFile(QStringLiteral("Generic/pass.json"), R"({"generic":{}})");
    ZipBuilder damaged;
    // The checksum is overwritten after the entry is added, so the archive opens and lists
    // pass.json, but its content fails the check on reading.
    damaged.addFile(QStringLiteral("pass.json"), R"({"generic":{}})").crc = 0xdeadbeef;
    // These are 19 bytes, and the parser gives up at their end, hence offset 19 in the row below.
    const QByteArray cutShort = R"({"formatVersion":1,)";
    // Both parses give up at byte 0 when the entry cannot be unpacked. The warnings say so, but
    // the loader's code is ReadError with no offset, so a caller learns of the damage and not of a
    // syntax error.
    const QStringList unreadable
        = {parseWarning(QStringLiteral("illegal value"), 0), repairWarning(QStringLiteral("illegal value"), 0)};

    QTest::newRow("file cannot be opened")
        << "missing.pkpass" << QByteArray("<missing>") << PassLoader::FileOpenError << CannotOpen << qint64(-1)
        << QStringList{QStringLiteral(R"(tolvane: Failed to open "%1" : "No such file or directory")")};
    // Qt opens a directory and refuses it itself: the warning gives its reason, the code ours.
    QTest::newRow("a directory") << "folder.pkpass" << QByteArray("<directory>") << PassLoader::NotRegularFileError
                                 << NotRegular << qint64(-1)
                                 << QStringList{QStringLiteral(
                                        R"(tolvane: Failed to open "%1" : "file to open is a directory")")};
    // An empty file and empty bytes are refused alike, and neither writes a warning.
    QTest::newRow("empty file") << "empty.pkpass" << QByteArray() << PassLoader::EmptyInputError << Empty << qint64(-1)
                                << none;
    QTest::newRow("empty bytes") << QString() << QByteArray() << PassLoader::EmptyInputError << Empty << qint64(-1)
                                 << none;
    QTest::newRow("text, no ZIP archive")
        << QString() << QByteArray("fail\n") << PassLoader::NotZipArchiveError << NotZip << qint64(-1) << none;
    QTest::newRow("ZIP archive without pass.json")
        << QString() << noPassJson.build() << PassLoader::MissingPassJsonError << NoPassJson << qint64(-1) << none;
    // The sentence names the folder, so that whoever packed the directory instead of its content
    // can see the mistake.
    QTest::newRow("pass.json only in a folder")
        << QString() << inFolder.build() << PassLoader::MissingPassJsonError
        << QStringLiteral(
               R"(This is not a pass package: its pass.json lies in the folder "Generic" instead of at its top level.)")
        << qint64(-1) << none;
    // The loader looks for the members of a bundle before it says that pass.json is missing, so
    // this gets its own code and sentence.
    QTest::newRow("a bundle of passes") << QString() << bundleOf({{QStringLiteral("a.pkpass"), genericPass("a")}})
                                        << PassLoader::NotSinglePassError << IsBundle << qint64(-1) << none;
    QTest::newRow("pass.json that cannot be inflated")
        << QString() << damaged.build() << PassLoader::ReadError << Damaged << qint64(-1) << unreadable;
    // libzip would inflate it; no pass generator writes anything but stored and deflated entries.
    ZipBuilder bzip2;
    // The archive is intact and the method is the reason for the refusal, but the answer is the
    // same as for damaged content.
    bzip2.addFile(QStringLiteral("pass.json"), R"({"generic":{}})", ZipBuilder::Bzip2);
    QTest::newRow("pass.json compressed with bzip2")
        << QString() << bzip2.build() << PassLoader::ReadError << Damaged << qint64(-1) << unreadable;
    QTest::newRow("pass.json cut short") << QString() << passPackage(cutShort) << PassLoader::PassJsonSyntaxError
                                         << syntaxSentence("unterminated object", 19) << qint64(19)
                                         << QStringList{parseWarning(QStringLiteral("unterminated object"), 19),
                                                        repairWarning(QStringLiteral("unterminated object"), 19)};
    // The JSON is valid and has a style. The version alone refuses it, and there is no byte to
    // point at.
    QTest::newRow("format version 2")
        << QString() << passPackage(R"({"formatVersion":2,"generic":{}})") << PassLoader::UnsupportedVersionError
        << QStringLiteral("The pass is written in format version 2; only version 1 can be read.") << qint64(-1)
        << QStringList{QStringLiteral("tolvane: pass.json has unsupported format version!")};
    QTest::newRow("no pass style") << QString() << passPackage(R"({"formatVersion":1,"description":"d"})")
                                   << PassLoader::MissingPassStyleError << NoStyle << qint64(-1)
                                   << QStringList{QStringLiteral("tolvane: pkpass file has no pass data structure!")};
#ifdef Q_OS_UNIX
    // A character device opens as a file and reads as a stream.
    if (QFileInfo::exists(QStringLiteral("/dev/null")))
        QTest::newRow("a character device")
            << "/dev/null" << QByteArray("<device>") << PassLoader::NotRegularFileError << NotRegular << qint64(-1)
            << QStringList{QStringLiteral(R"(tolvane: Failed to open "/dev/null" : "not a regular file")")};
#endif
}

void tst_PassLoader::errors()
{
    QFETCH(QString, file);
    QFETCH(QByteArray, bytes);
    QFETCH(PassLoader::Error, error);
    QFETCH(QString, message);
    QFETCH(qint64, offset);
    QFETCH(QStringList, warnings);

    QTemporaryDir dir;
    // An absolute name such as /dev/null is used as it is; others lie in a directory that is new
    // for each row, so a file meant to be missing cannot be left over from another row.
    QString path = file.startsWith(QLatin1Char('/')) ? file : dir.filePath(file);
    // The notes in the bytes decide what is made on disk: a directory for one, nothing for the
    // missing file and the device, and a file with these bytes otherwise.
    if (bytes == "<directory>")
        QVERIFY(QDir().mkpath(path));
    else if (!file.isEmpty() && !bytes.startsWith('<'))
        writeFile(dir, file, bytes);
    // The path is not known when the rows are made, so it is put into the expected warnings here.
    for (QString &warning : warnings)
        warning.replace(QLatin1String("%1"), path);

    // Neither option changes why a package is refused, nor how the library says so.
    for (const PassLoader::Options options : {PassLoader::Options(), PassLoader::Options(PassLoader::WalletOptions)}) {
        WarningCatcher catcher;
        PassLoader loader(options);
        std::unique_ptr<Pass> pass(file.isEmpty() ? loader.loadFromData(bytes) : loader.load(path));
        QVERIFY(!pass);
        QCOMPARE(loader.error(), error);
        QCOMPARE(loader.errorString(), message);
        QCOMPARE(loader.errorOffset(), offset);
        QCOMPARE(loader.repairs(), None);
        QCOMPARE(catcher.messages(), warnings);
        // The getters read one record, which outlives the next load.
        const PassLoader::Result result = loader.result();
        QCOMPARE(result.error(), error);
        QCOMPARE(result.errorString(), message);
        QCOMPARE(result.errorOffset(), offset);
        QCOMPARE(result.repairs(), None);
        // A good load in between clears the loader's own error, while the copy keeps telling of
        // the refused package.
        QVERIFY(std::unique_ptr<Pass>(loader.loadFromData(genericPass("next"))));
        QCOMPARE(loader.error(), PassLoader::NoError);
        QCOMPARE(result.error(), error);
        QCOMPARE(result.errorString(), message);
    }
    // The classic factories agree, and say no more.
    WarningCatcher catcher;
    // The same input goes through the factory, which has no error code to give, so its warnings
    // are all there is to compare.
    QVERIFY(!std::unique_ptr<Pass>(file.isEmpty() ? Pass::fromData(bytes) : Pass::fromFile(path)));
    QCOMPARE(catcher.messages(), warnings);
}

void tst_PassLoader::errorsAreOfTheLastLoad()
{
    WarningCatcher catcher;
    PassLoader loader(PassLoader::TolerantSyntax);
    // Before any load, as after one that refused nothing.
    for (const PassLoader::Result &result : {loader.result(), PassLoader::Result()}) {
        QCOMPARE(result.error(), PassLoader::NoError);
        QCOMPARE(result.errorString(), QString());
        QCOMPARE(result.errorOffset(), qint64(-1));
        QCOMPARE(result.repairs(), None);
        QCOMPARE(result.parseError(), noParseError());
    }
    QVERIFY(!std::unique_ptr<Pass>(loader.loadFromData(passPackage(R"({"formatVersion":1,)"))));
    QCOMPARE(loader.error(), PassLoader::PassJsonSyntaxError);
    QCOMPARE(loader.errorOffset(), qint64(19));

    // One loader goes through all these loads, so a value left over from the one before would
    // show. Here the error and offset 19 of the refused package must be gone.
    std::unique_ptr<Pass> repaired(loader.loadFromData(passPackage(R"({"generic":{"a":[1,]}})")));
    QVERIFY(repaired);
    QCOMPARE(loader.error(), PassLoader::NoError);
    QCOMPARE(loader.errorString(), QString());
    QCOMPARE(loader.errorOffset(), qint64(-1));
    QCOMPARE(loader.repairs(), PassLoader::Repairs(PassLoader::TrailingCommas));

    // Repairs are told even when the package is refused for something else.
    QVERIFY(!std::unique_ptr<Pass>(loader.loadFromData(passPackage(R"({"formatVersion":2,"generic":{"a":[1,]}})"))));
    QCOMPARE(loader.error(), PassLoader::UnsupportedVersionError);
    QCOMPARE(loader.repairs(), PassLoader::Repairs(PassLoader::TrailingCommas));

    // A file that needs no repair also clears the repairs of the load before it.
    std::unique_ptr<Pass> clean(loader.loadFromData(genericPass("d")));
    QVERIFY(clean);
    QCOMPARE(loader.error(), PassLoader::NoError);
    QCOMPARE(loader.repairs(), None);

    // The package fails before there is a pass.json to parse, so no offset is given.
    QVERIFY(!std::unique_ptr<Pass>(loader.loadFromData(QByteArray("fail"))));
    QCOMPARE(loader.error(), PassLoader::NotZipArchiveError);
    QCOMPARE(loader.errorOffset(), qint64(-1));
}

void tst_PassLoader::optionsAreKeptWithThePass()
{
    PassLoader loader;
    QCOMPARE(loader.options(), PassLoader::Options());
    loader.setOptions(PassLoader::TolerantSyntax | PassLoader::LocalizedTexts);
    QCOMPARE(loader.options(), PassLoader::TolerantSyntax | PassLoader::LocalizedTexts);
    std::unique_ptr<Pass> pass(loader.loadFromData(genericPass("d")));
    QVERIFY(pass);
    // The options are read from the private part of the pass, which keeps those it was loaded
    // with.
    QCOMPARE(PassPrivate::get(pass.get())->options, PassLoader::TolerantSyntax | PassLoader::LocalizedTexts);
    std::unique_ptr<Pass> classic(Pass::fromData(genericPass("d")));
    // The classic factory takes no options, and its pass holds none.
    QCOMPARE(PassPrivate::get(classic.get())->options, PassLoader::Options());
}

void tst_PassLoader::bundle_data()
{
    QTest::addColumn<QByteArray>("bytes");
    // The lists run in parallel, with one element for each member in the order of the archive. The
    // warnings are those of the whole bundle together.
    QTest::addColumn<QStringList>("names");
    QTest::addColumn<QList<int>>("types"); // -1 for a refused member
    QTest::addColumn<QList<int>>("errors");
    QTest::addColumn<QStringList>("messages");
    QTest::addColumn<QList<int>>("repairs");
    QTest::addColumn<QStringList>("warnings");

    const QByteArray boarding = passPackage(R"({"formatVersion":1,"boardingPass":{"transitType":"PKTransitTypeAir"}})");
    // The comma between two closing braces is one that the classic repair mends; the comma before
    // the square bracket in the next text needs the tolerant reading.
    const QByteArray couponJson = R"({"formatVersion":1,"coupon":{},})";
    const QByteArray eventJson = R"({"formatVersion":1,"eventTicket":{"a":[1,]}})";
    const QByteArray coupon = passPackage(couponJson);
    const QByteArray event = passPackage(eventJson);
    // Types, errors and repairs are plain numbers here, so that they fit lists of int. -1 stands
    // for a member without a pass.
    const int ok = PassLoader::NoError;
    const int refused = -1;

    QTest::newRow("family boarding passes")
        << bundleOf({{QStringLiteral("ada.pkpass"), boarding},
                     {QStringLiteral("bob.pkpass"), boarding},
                     {QStringLiteral("cy.pkpass"), boarding}})
        << QStringList{"ada.pkpass", "bob.pkpass", "cy.pkpass"}
        << QList<int>{Pass::BoardingPass, Pass::BoardingPass, Pass::BoardingPass} << QList<int>{ok, ok, ok}
        << QStringList{QString(), QString(), QString()} << QList<int>{0, 0, 0} << QStringList();
    // The warnings follow the archive's order: two for the event ticket, then one for the coupon.
    // Its repairs must not hold those of the member before it.
    QTest::newRow("each member repaired on its own")
        << bundleOf({{QStringLiteral("event.pkpass"), event}, {QStringLiteral("coupon.pkpass"), coupon}})
        << QStringList{"event.pkpass", "coupon.pkpass"} << QList<int>{Pass::EventTicket, Pass::Coupon}
        << QList<int>{ok, ok} << QStringList{QString(), QString()}
        << QList<int>{PassLoader::TrailingCommas, PassLoader::ClassicRepair}
        << QStringList{strictWarning(eventJson), tolerantWarning("trailing commas"), strictWarning(couponJson)};

    ZipBuilder damaged;
    damaged.addFile(QStringLiteral("a.pkpass"), boarding);
    // The wrong checksum sits on a member of the bundle and not on its pass.json, so the bundle's
    // own entry cannot be read.
    damaged.addFile(QStringLiteral("b.pkpass"), boarding).crc = 1;
    // A refused member keeps its place with an error and no pass, and the good one after it is
    // still loaded.
    QTest::newRow("refused members beside good ones")
        << bundleOf({{QStringLiteral("text.pkpass"), "fail\n"},
                     {QStringLiteral("ok.pkpass"), boarding},
                     {QStringLiteral("nostyle.pkpass"), passPackage(R"({"formatVersion":1})")},
                     {QStringLiteral("empty.pkpass"), QByteArray()}})
        << QStringList{"text.pkpass", "ok.pkpass", "nostyle.pkpass", "empty.pkpass"}
        << QList<int>{refused, Pass::BoardingPass, refused, refused}
        << QList<int>{PassLoader::NotZipArchiveError, ok, PassLoader::MissingPassStyleError,
                      PassLoader::EmptyInputError}
        << QStringList{NotZip, QString(), NoStyle, Empty} << QList<int>{0, 0, 0, 0}
        << QStringList{QStringLiteral("tolvane: pkpass file has no pass data structure!")};
    // The sentence names the member b.pkpass, since the damage is found before any pass.json is
    // looked for.
    QTest::newRow("a member that cannot be inflated")
        << damaged.build() << QStringList{"a.pkpass", "b.pkpass"} << QList<int>{Pass::BoardingPass, refused}
        << QList<int>{ok, PassLoader::ReadError}
        << QStringList{QString(), QStringLiteral("The package is damaged: its b.pkpass cannot be unpacked.")}
        << QList<int>{0, 0} << QStringList();

    // Only the files at the root with the suffix, in any case, are members.
    const QByteArray inner = bundleOf({{QStringLiteral("deep.pkpass"), boarding}});
    // Of the five files two count. inner.pkpass has the suffix but holds a bundle, so it is listed
    // and refused. The file with another suffix, the one in a folder and the text file are passed
    // over without a word, and capital letters in the suffix do not matter.
    QTest::newRow("nested bundles are not opened")
        << bundleOf({{QStringLiteral("inner.pkpass"), inner},
                     {QStringLiteral("inner.pkpasses"), inner},
                     {QStringLiteral("folder/hidden.pkpass"), boarding},
                     {QStringLiteral("README.txt"), "hello"},
                     {QStringLiteral("LOUD.PKPASS"), boarding}})
        << QStringList{"inner.pkpass", "LOUD.PKPASS"} << QList<int>{refused, Pass::BoardingPass}
        << QList<int>{PassLoader::NotSinglePassError, ok} << QStringList{IsBundle, QString()} << QList<int>{0, 0}
        << QStringList();
}

void tst_PassLoader::bundle()
{
    QFETCH(QByteArray, bytes);
    QFETCH(QStringList, names);
    QFETCH(QList<int>, types);
    QFETCH(QList<int>, errors);
    QFETCH(QStringList, messages);
    QFETCH(QList<int>, repairs);
    QFETCH(QStringList, warnings);

    QTemporaryDir dir;
    const QString path = writeFile(dir, QStringLiteral("family.pkpasses"), bytes);
    // The same bytes are loaded from memory and from a file, and both ways have to answer alike.
    for (const bool fromFile : {false, true}) {
        WarningCatcher catcher;
        PassLoader loader(PassLoader::TolerantSyntax);
        const std::vector<PassLoader::BundleEntry> entries
            = fromFile ? loader.loadBundle(path) : loader.loadBundleFromData(bytes);
        // Refused members do not make the bundle itself an error. Their reasons are in the
        // entries, so a caller has to look at each.
        QCOMPARE(loader.error(), PassLoader::NoError);
        QCOMPARE(loader.errorString(), QString());
        QCOMPARE(catcher.messages(), warnings);
        QCOMPARE(int(entries.size()), names.size());

        // Members are read as they are in the archive.
        QBuffer buffer;
        buffer.setData(bytes);
        buffer.open(QIODevice::ReadOnly);
        // The archive is opened here a second time, apart from the loader, to get the bytes of
        // each member for comparison. It reads from the buffer, which therefore has to outlive it.
        ZipReader archive(&buffer);
        QVERIFY(archive.open());
        for (int i = 0; i < int(entries.size()); ++i) {
            const PassLoader::BundleEntry &entry = entries.at(i);
            const Pass *pass = entry.pass.get();
            QCOMPARE(entry.name, names.at(i));
            QCOMPARE(pass ? int(pass->type()) : -1, types.at(i));
            QCOMPARE(int(entry.result.error()), errors.at(i));
            QCOMPARE(entry.result.errorString(), messages.at(i));
            QCOMPARE(entry.result.errorOffset(), qint64(-1));
            QCOMPARE(int(entry.result.repairs()), repairs.at(i));
            if (pass) {
                // Exactly as if it had been loaded alone.
                QCOMPARE(pass->rawData(), archive.fileContent(archive.rootDirectory()->file(entry.name)));
                // The entry's pointer owns the pass. A parent object would delete it a second
                // time.
                QCOMPARE(pass->parent(), nullptr);
                QCOMPARE(PassPrivate::get(pass)->options, PassLoader::Options(PassLoader::TolerantSyntax));
            }
        }
    }
}

void tst_PassLoader::bundleRefused_data()
{
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<PassLoader::Error>("error");
    QTest::addColumn<QString>("message");

    // The pass itself is good, but it lies in a folder, so for the loader the bundle is as empty
    // as one without any pass.
    ZipBuilder onlyInFolder;
    onlyInFolder.addFile(QStringLiteral("passes/a.pkpass"), genericPass("a"));
    QTest::newRow("empty bytes") << QByteArray() << PassLoader::EmptyInputError << Empty;
    QTest::newRow("not a ZIP archive") << QByteArray("fail\n") << PassLoader::NotZipArchiveError << NotZip;
    QTest::newRow("archive without any pass")
        << bundleOf({{QStringLiteral("README.txt"), "hello"}}) << PassLoader::EmptyBundleError
        << QStringLiteral("The bundle holds no pass: there is no .pkpass file at its top level.");
    QTest::newRow("passes only in a folder")
        << onlyInFolder.build() << PassLoader::EmptyBundleError
        << QStringLiteral("The bundle holds no pass: there is no .pkpass file at its top level.");
    // The same error code as for an archive without passes, but another sentence, because this
    // file is worth opening in a different way.
    QTest::newRow("a single pass") << genericPass("a") << PassLoader::EmptyBundleError
                                   << QStringLiteral("This is a single pass, not a bundle of passes.");
}

void tst_PassLoader::bundleRefused()
{
    QFETCH(QByteArray, bytes);
    QFETCH(PassLoader::Error, error);
    QFETCH(QString, message);

    WarningCatcher catcher;
    PassLoader loader(PassLoader::TolerantSyntax);
    QCOMPARE(loader.loadBundleFromData(bytes).size(), 0);
    QCOMPARE(loader.error(), error);
    QCOMPARE(loader.errorString(), message);
    // The warnings are checked before the missing file below is tried, so they belong to the row's
    // bytes alone.
    QCOMPARE(catcher.messages(), QStringList());

    // A file that cannot be opened is refused as a pass would be.
    QTemporaryDir dir;
    const QString missing = dir.filePath(QStringLiteral("missing.pkpasses"));
    QCOMPARE(loader.loadBundle(missing).size(), 0);
    QCOMPARE(loader.error(), PassLoader::FileOpenError);
    QCOMPARE(loader.errorString(), CannotOpen);
}

void tst_PassLoader::bundleOverTheCount()
{
    const QByteArray member = genericPass("m");
    QVector<QPair<QString, QByteArray>> members;
    // The names differ by their number, so that the archive holds as many entries as the limit
    // allows.
    for (int i = 0; i < PassLoader::MaxBundlePasses; ++i)
        members.append({QStringLiteral("p%1.pkpass").arg(i), member});

    PassLoader loader;
    WarningCatcher catcher;
    std::vector<PassLoader::BundleEntry> entries = loader.loadBundleFromData(bundleOf(members));
    QCOMPARE(int(entries.size()), PassLoader::MaxBundlePasses);
    QCOMPARE(loader.error(), PassLoader::NoError);
    for (const PassLoader::BundleEntry &entry : entries)
        QVERIFY(entry.pass);

    // One more, and the bundle is refused before any member is read.
    members.append({QStringLiteral("extra.pkpass"), member});
    entries = loader.loadBundleFromData(bundleOf(members));
    // Too many members refuse the whole bundle: there are no entries at all and the error is the
    // loader's. The limits on size work differently, as they keep the members read so far.
    QVERIFY(entries.empty());
    QCOMPARE(loader.error(), PassLoader::SizeLimitError);
    QCOMPARE(loader.errorString(), QStringLiteral("The bundle holds 101 passes; at most 100 can be read."));
    QCOMPARE(catcher.messages(), QStringList{QStringLiteral("tolvane: Bundle holds too many passes: 101 100")});
}

void tst_PassLoader::bundleOverTheSize()
{
    // Two members of zeros that are each far under the archive reader's cap, but past
    // the bundle's limit together; the pass after them is not read either.
    const qint64 half = PassLoader::MaxBundleSize / 2 + 1;
    ZipBuilder zip;
    zip.addFile(QStringLiteral("first.pkpass"), genericPass("first"));
    zip.addZeros(QStringLiteral("zeros-1.pkpass"), half);
    zip.addZeros(QStringLiteral("zeros-2.pkpass"), half);
    zip.addFile(QStringLiteral("last.pkpass"), genericPass("last"));

    PassLoader loader;
    WarningCatcher catcher;
    const std::vector<PassLoader::BundleEntry> entries = loader.loadBundleFromData(zip.build());
    QCOMPARE(loader.error(), PassLoader::NoError);
    QCOMPARE(int(entries.size()), 4);
    const Pass *first = entries.at(0).pass.get();
    QVERIFY(first);
    QCOMPARE(first->description(), QStringLiteral("first"));
    // The first block of zeros is within the limit, so it is read and refused for what it is.
    QCOMPARE(entries.at(1).result.error(), PassLoader::NotZipArchiveError);
    // The second block crosses the limit and gets the limit's error, and so does the small pass
    // after it, although that one would have loaded alone.
    for (int i : {2, 3}) {
        QVERIFY(!entries.at(i).pass);
        QCOMPARE(entries.at(i).result.error(), PassLoader::SizeLimitError);
        QCOMPARE(entries.at(i).result.errorString(), TooLarge);
    }
    // One warning comes for the member where the limit was crossed, and none for those after it.
    QCOMPARE(
        catcher.messages(),
        QStringList{QStringLiteral("tolvane: Bundle larger than its limit of 67108864 bytes at \"zeros-2.pkpass\"")});
}

void tst_PassLoader::bundleOverWhatOnePassParses_data()
{
    QTest::addColumn<QByteArray>("bundle");
    QTest::addColumn<QStringList>("loaded");   // "d" for a member loaded without its catalog, "Sonde" with it
    QTest::addColumn<QStringList>("refusals"); // the sentence of each refused member
    QTest::addColumn<QStringList>("warnings");

    const qint64 limit = PassLoader::MaxBundlePassJsonSize;
    const QByteArray small = passPackage(passJson("\"description\":\"d\""));
    // A warning names the first member past the budget and what it was too much of. The members
    // after it add no warning.
    const auto overAt = [](const char *what, const char *member) {
        return QStringList{QStringLiteral("tolvane: Bundle holds more than one pass may, past its limit of 1048576 "
                                          "bytes of \"%1\" at \"%2\"")
                               .arg(QLatin1String(what), QLatin1String(member))};
    };

    // What real bundles hold, a hundred times over: pass.json of 4.2 KiB and catalogs of
    // 5.5 KiB at most.
    QVector<QPair<QString, QByteArray>> real;
    // A hundred of these take 430000 bytes of pass.json and 560000 of catalogs, each sum well
    // under the limit of 1048576. The two kinds are counted apart.
    const QByteArray realMember
        = passPackage(passJsonOfSize(4300), {{QStringLiteral("en.lproj/pass.strings"), catalogOfSize(5600)}});
    // The numbers are padded to three digits, from p000 to p099.
    for (int i = 0; i < PassLoader::MaxBundlePasses; ++i)
        real.append({QStringLiteral("p%1.pkpass").arg(i, 3, 10, QLatin1Char('0')), realMember});
    QStringList realLoaded;
    for (int i = 0; i < PassLoader::MaxBundlePasses; ++i)
        realLoaded << QStringLiteral("d");
    QTest::newRow("a hundred members of real sizes") << bundleOf(real) << realLoaded << QStringList() << QStringList();

    // Twice 524288 is 1048576, which just reaches the limit and is allowed.
    QTest::newRow("pass.json files of exactly what one pass may have")
        << bundleOf({{QStringLiteral("a.pkpass"), passPackage(passJsonOfSize(limit / 2))},
                     {QStringLiteral("b.pkpass"), passPackage(passJsonOfSize(limit / 2))}})
        << QStringList{"d", "d"} << QStringList() << QStringList();
    // 524288 and 524289 make one byte too many, so the second member is refused. The third would
    // still fit into what is left, but nothing is read after the first refusal.
    QTest::newRow("one byte of pass.json more")
        << bundleOf({{QStringLiteral("a.pkpass"), passPackage(passJsonOfSize(limit / 2))},
                     {QStringLiteral("b.pkpass"), passPackage(passJsonOfSize(limit / 2 + 1))},
                     {QStringLiteral("c.pkpass"), small}})
        << QStringList{"d"} << QStringList{OverPassJson, OverPassJson} << overAt("pass.json", "b.pkpass");
    // A refused pass.json was parsed all the same.
    const QByteArray broken = "{" + QByteArray(int(limit - 10), ' ');
    const QJsonParseError brokenError = strictParse(broken);
    QTest::newRow("a member that does not parse spends what it parsed")
        << bundleOf({{QStringLiteral("broken.pkpass"), passPackage(broken)},
                     {QStringLiteral("b.pkpass"), passPackage(passJsonOfSize(100))}})
        << QStringList()
        << QStringList{syntaxSentence(qPrintable(brokenError.errorString()), brokenError.offset), OverPassJson}
        << QStringList{strictWarning(broken), repairWarning(brokenError.errorString(), brokenError.offset)}
            + overAt("pass.json", "b.pkpass");

    QTest::newRow("catalogs of exactly what one pass may read")
        << bundleOf({{QStringLiteral("a.pkpass"), translatedMember(catalogOfSize(limit / 2))},
                     {QStringLiteral("b.pkpass"), translatedMember(catalogOfSize(limit / 2))}})
        << QStringList{"Sonde", "Sonde"} << QStringList() << QStringList();
    // 524289 and 524288 are one byte over. The last member has no catalog at all and is refused
    // too, because it comes after the refusal.
    QTest::newRow("one byte of catalog more")
        << bundleOf({{QStringLiteral("a.pkpass"), translatedMember(catalogOfSize(limit / 2 + 1))},
                     {QStringLiteral("b.pkpass"), translatedMember(catalogOfSize(limit / 2))},
                     {QStringLiteral("c.pkpass"), small}})
        << QStringList{"Sonde"} << QStringList{OverCatalogs, OverCatalogs} << overAt("pass.strings", "b.pkpass");
    // Alone, a catalog past the limit of one pass is left out, and so it is in a bundle
    // whose budget is whole; it spends nothing.
    // A hundred members whose archives are small and whose loading is not: each
    // pass.json or catalog just under what one pass may have, compressed to a kilobyte.
    const auto hundredOf = [](const QByteArray &member) {
        QVector<QPair<QString, QByteArray>> members;
        for (int i = 0; i < PassLoader::MaxBundlePasses; ++i)
            members.append({QStringLiteral("p%1.pkpass").arg(i, 3, 10, QLatin1Char('0')), member});
        return bundleOf(members);
    };
    // Counting starts at 1 because the first member is the one that loads, so there are 99
    // sentences.
    const auto timesOver = [](const QString &sentence) {
        QStringList sentences;
        for (int i = 1; i < PassLoader::MaxBundlePasses; ++i)
            sentences << sentence;
        return sentences;
    };
    // The first member takes 1047552 bytes and leaves 1024 of the budget, so the second, p001, is
    // already too much.
    QTest::newRow("a hundred members of a pass.json just under 1 MiB")
        << hundredOf(passPackage(passJsonOfSize(limit - 1024))) << QStringList{"d"} << timesOver(OverPassJson)
        << overAt("pass.json", "p001.pkpass");
    QTest::newRow("a hundred members of a catalog just under 1 MiB")
        << hundredOf(translatedMember(catalogOfSize(limit - 1024))) << QStringList{"Sonde"} << timesOver(OverCatalogs)
        << overAt("pass.strings", "p001.pkpass");
    // The first catalog is one byte too large and is ignored, so its label stays "probe". The
    // second uses the whole limit and is still read, which it could not be if the first had been
    // charged.
    QTest::newRow("a catalog too large for any pass")
        << bundleOf({{QStringLiteral("a.pkpass"), translatedMember(catalogOfSize(limit + 1))},
                     {QStringLiteral("b.pkpass"), translatedMember(catalogOfSize(limit))}})
        << QStringList{"probe", "Sonde"} << QStringList()
        << QStringList{QStringLiteral("tolvane: Catalog ignored, larger than the limit of 1048576 bytes: "
                                      "\"en.lproj/pass.strings\"")};
}

// The passes of a bundle parse together no more than one pass may; the first member
// that would parse more is refused, unparsed, and every member after it.
void tst_PassLoader::bundleOverWhatOnePassParses()
{
    QFETCH(QByteArray, bundle);
    QFETCH(QStringList, loaded);
    QFETCH(QStringList, refusals);
    QFETCH(QStringList, warnings);

    PassLoader loader;
    WarningCatcher catcher;
    const std::vector<PassLoader::BundleEntry> entries = loader.loadBundleFromData(bundle);
    QCOMPARE(loader.error(), PassLoader::NoError);
    QCOMPARE(catcher.messages(), warnings);
    // Each member is either loaded or refused, and none may be missing from the entries.
    QCOMPARE(int(entries.size()), loaded.size() + refusals.size());
    QStringList shown;
    QStringList sentences;
    for (const PassLoader::BundleEntry &entry : entries) {
        if (entry.pass) {
            // Loaded as it would be alone.
            QCOMPARE(entry.result.error(), PassLoader::NoError);
            // A pass without the field gives one with an empty key. The description is shown for
            // it, trimmed because passJsonOfSize() pads it with spaces.
            const Field probe = entry.pass->field(QStringLiteral("probe"));
            shown << (probe.key().isEmpty() ? entry.pass->description().trimmed() : probe.label());
        } else {
            QCOMPARE(shown.size(), loaded.size()); // refused ones come last
            // The member that does not parse is refused for its syntax, so the code is checked
            // only for the two sentences about the budget.
            if (entry.result.errorString() == OverPassJson || entry.result.errorString() == OverCatalogs)
                QCOMPARE(entry.result.error(), PassLoader::SizeLimitError);
            sentences << entry.result.errorString();
        }
    }
    QCOMPARE(shown, loaded);
    QCOMPARE(sentences, refusals);
}

// An entry owns its pass, which has no parent: the pass goes with its entry, or with
// whoever the entry hands it to, and never twice.
static_assert(!std::is_copy_constructible_v<
                  PassLoader::BundleEntry> && std::is_nothrow_move_constructible_v<PassLoader::BundleEntry>,
              "a bundle entry moves, and is never copied");

void tst_PassLoader::bundleEntriesOwnTheirPasses()
{
    PassLoader loader;
    std::vector<PassLoader::BundleEntry> entries = loader.loadBundleFromData(
        bundleOf({{QStringLiteral("a.pkpass"), genericPass("a")}, {QStringLiteral("b.pkpass"), genericPass("b")}}));
    QCOMPARE(int(entries.size()), 2);
    // A QPointer turns null when its object is deleted, so it tells whether a pass still lives
    // without owning it.
    const QPointer<Pass> a = entries.at(0).pass.get();
    const QPointer<Pass> b = entries.at(1).pass.get();
    QVERIFY(a && b);
    QCOMPARE(a->parent(), nullptr);

    // Moving the pass out leaves the entry with an empty pointer, and the pass now lives as long
    // as this variable.
    std::unique_ptr<Pass> kept = std::move(entries.at(1).pass);
    // Moving the vector hands over the entries and copies no pass, so the first pointer is still
    // the same object.
    std::vector<PassLoader::BundleEntry> moved = std::move(entries);
    QCOMPARE(moved.at(0).pass.get(), a.data());
    // The entries go, and with them the pass that one of them still owned. The other has changed
    // hands before and survives.
    moved.clear();
    QVERIFY(!a);
    QVERIFY(b);
    QCOMPARE(kept->description(), QStringLiteral("b"));
}

// The tests need no window system. The class with its slots is declared in this source file, so
// its moc output is included at the end.
QTEST_GUILESS_MAIN(tst_PassLoader)
#include "tst_passloader.moc"
