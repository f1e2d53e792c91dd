/*
 * Checks how the barcodes of a pass are read from its pass.json and answered by Barcode values.
 * The data functions supply JSON fragments, and the test functions wrap them in a package, load it
 * with Pass::fromData and compare formats, strings, translations and encoded message bytes.
 * Several tests read the result twice, through barcodes() and through the "barcodes" property,
 * since both must agree. Others build a Barcode without a pass or delete the pass first, to fix
 * what a barcode still answers on its own. The corpus test repeats the comparison on real sample
 * packages.
 */
#include <tolvane/barcode.h>
#include <tolvane/pass.h>

#include "passfixtures.h"
#include "warningcatcher.h"
#include "zipbuilder.h"

#include <QtCore/QDir>
#include <QtCore/QJsonDocument>
#include <QtCore/QJsonObject>
#include <QtCore/QMetaEnum>
#include <QtTest/QtTest>

#include <memory>

using namespace Tolvane;

namespace {

// Where alternativeText() puts the catalog inside the package, next to the text it stores there.
const QString CatalogName = QStringLiteral("en.lproj/pass.strings");
// The left side is the text as it stands in pass.json, the right side its translation. The rows of
// alternativeText_data() rely on "Gate 4" and lower-case "seat 12" having no entry here.
const QByteArray Catalog = R"("Seat 12" = "Platz 12";
"Row" = "Reihe";
)";

} // namespace

// Qt Test runs each private slot as a test and calls the slot of the same name ending in _data
// first, to fill its table. The test then runs once per row, so both names of a pair must change
// together.
class tst_Barcode : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void format_data();
    void format();
    void storedStrings_data();
    void storedStrings();
    void fromPass_data();
    void fromPass();
    void alternativeText_data();
    void alternativeText();
    void withoutPass();
    void messageData_data();
    void messageData();
    void messageDataOutlivesThePass();
    void barcodeOutlivesItsPass();
    void corpus_data();
    void corpus();
};

// Each row gives the JSON value of "format" and the enumerator it must become. Only the four exact
// names are recognised; anything else gives Invalid instead of failing the load.
void tst_Barcode::format_data()
{
    QTest::addColumn<QByteArray>("member"); // the "format" member as JSON text, empty for none
    QTest::addColumn<Barcode::Format>("expected");

    QTest::newRow("QR") << QByteArray(R"("PKBarcodeFormatQR")") << Barcode::QR;
    QTest::newRow("PDF417") << QByteArray(R"("PKBarcodeFormatPDF417")") << Barcode::PDF417;
    QTest::newRow("Aztec") << QByteArray(R"("PKBarcodeFormatAztec")") << Barcode::Aztec;
    QTest::newRow("Code128") << QByteArray(R"("PKBarcodeFormatCode128")") << Barcode::Code128;
    // This row and the next three differ from a valid name in letter case alone, so a comparison
    // that ignores case would fail here.
    QTest::newRow("all lower case") << QByteArray(R"("pkbarcodeformatqr")") << Barcode::Invalid;
    QTest::newRow("all upper case") << QByteArray(R"("PKBARCODEFORMATPDF417")") << Barcode::Invalid;
    QTest::newRow("one letter in the wrong case") << QByteArray(R"("PKBarcodeFormatAZtec")") << Barcode::Invalid;
    QTest::newRow("code in lower case") << QByteArray(R"("PKBarcodeFormatcode128")") << Barcode::Invalid;
    // The enumerator's own name is not enough. Looking the text up among the enum's keys without
    // first requiring the prefix would accept these four rows.
    QTest::newRow("bare enumerator QR") << QByteArray(R"("QR")") << Barcode::Invalid;
    QTest::newRow("bare enumerator PDF417") << QByteArray(R"("PDF417")") << Barcode::Invalid;
    QTest::newRow("bare enumerator Aztec") << QByteArray(R"("Aztec")") << Barcode::Invalid;
    QTest::newRow("bare enumerator Code128") << QByteArray(R"("Code128")") << Barcode::Invalid;
    // Here nothing is left once the prefix is taken off, which must not match an enumerator
    // either.
    QTest::newRow("prefix only") << QByteArray(R"("PKBarcodeFormat")") << Barcode::Invalid;
    QTest::newRow("trailing space") << QByteArray(R"("PKBarcodeFormatQR ")") << Barcode::Invalid;
    QTest::newRow("leading space") << QByteArray(R"(" PKBarcodeFormatQR")") << Barcode::Invalid;
    QTest::newRow("empty string") << QByteArray(R"("")") << Barcode::Invalid;
    // A JSON number must not be converted to the enumerator with that value.
    QTest::newRow("number of an enumerator") << QByteArray("1") << Barcode::Invalid;
    QTest::newRow("null") << QByteArray("null") << Barcode::Invalid;
    QTest::newRow("name inside an array") << QByteArray(R"(["PKBarcodeFormatQR"])") << Barcode::Invalid;
    // An empty byte array makes format() leave the member out. The "empty string" row is
    // different: its member is there and consists of two quotation marks.
    QTest::newRow("missing") << QByteArray() << Barcode::Invalid;
}

// Loads a pass with one barcode in the list and checks its format through the C++ accessor and
// through the property.
void tst_Barcode::format()
{
    QFETCH(QByteArray, member);
    QFETCH(Barcode::Format, expected);

    // Created before the load and compared at the end, so an unrecognised format has to become
    // Invalid without a message being recorded.
    WarningCatcher catcher;
    // For the QR row this gives {"message":"m","format":"PKBarcodeFormatQR"}; for the "missing"
    // row only the message remains.
    const QByteArray object
        = member.isEmpty() ? QByteArray(R"({"message":"m"})") : R"({"message":"m","format":)" + member + '}';
    std::unique_ptr<Pass> pass(Pass::fromData(passPackage(passJson(R"("barcodes":[)" + object + ']'))));
    QVERIFY(pass);

    const QVector<Barcode> barcodes = pass->barcodes();
    // QCOMPARE returns from the function when it fails, so at(0) below is not reached with an
    // empty vector.
    QCOMPARE(barcodes.size(), 1);
    QCOMPARE(barcodes.at(0).format(), expected);
    // A variant of another type would cast to a default Barcode, whose format is Invalid. It is
    // therefore the rows with a valid format that prove the list really holds Barcode values.
    const QVariantList list = pass->property("barcodes").toList();
    QCOMPARE(list.size(), 1);
    QCOMPARE(qvariant_cast<Barcode>(list.at(0)).format(), expected);
    QCOMPARE(catcher.messages(), QStringList());
}

// Message and encoding name are handed out as written, without trimming, converting or filling in
// a default.
void tst_Barcode::storedStrings_data()
{
    QTest::addColumn<QByteArray>("object");
    QTest::addColumn<QString>("message");
    QTest::addColumn<QString>("messageEncoding");

    // The \n stands in a raw string, so the JSON parser resolves it; in the expected literal the
    // compiler does. Both end as the same line break.
    QTest::newRow("kept exactly, spaces and line breaks included")
        << QByteArray(R"({"message":"  M1DOE/JOHN \n 0954  ","messageEncoding":"ISO-8859-1"})")
        << QStringLiteral("  M1DOE/JOHN \n 0954  ") << QStringLiteral("ISO-8859-1");
    QTest::newRow("non-ASCII through a JSON escape")
        << QByteArray(R"({"message":"Gr\u00fc\u00dfe","messageEncoding":"utf-8"})") << QStringLiteral("Grüße")
        << QStringLiteral("utf-8");
    // Comparing QStrings treats null and empty as equal, so these rows demand an empty text but do
    // not say which of the two it is.
    QTest::newRow("missing members give empty strings, no default encoding")
        << QByteArray(R"({"format":"PKBarcodeFormatQR"})") << QString() << QString();
    // The number is not turned into the text "123456789"; a member of the wrong JSON type counts
    // as missing.
    QTest::newRow("numbers are not strings")
        << QByteArray(R"({"message":123456789,"messageEncoding":8859})") << QString() << QString();
    QTest::newRow("an array is not a string")
        << QByteArray(R"({"message":["a"],"messageEncoding":{"name":"utf-8"}})") << QString() << QString();
}

void tst_Barcode::storedStrings()
{
    QFETCH(QByteArray, object);
    QFETCH(QString, message);
    QFETCH(QString, messageEncoding);

    WarningCatcher catcher;
    std::unique_ptr<Pass> pass(Pass::fromData(passPackage(passJson(R"("barcodes":[)" + object + ']'))));
    QVERIFY(pass);
    const QVector<Barcode> barcodes = pass->barcodes();
    QCOMPARE(barcodes.size(), 1);
    QCOMPARE(barcodes.at(0).message(), message);
    QCOMPARE(barcodes.at(0).messageEncoding(), messageEncoding);
    QCOMPARE(catcher.messages(), QStringList());
}

// Fixes which of the two members supplies the barcodes. A "barcodes" array with at least one
// element is used; otherwise a non-empty "barcode" object gives a single one; otherwise there are
// none.
void tst_Barcode::fromPass_data()
{
    QTest::addColumn<QByteArray>("members"); // of the root object, besides the type key
    QTest::addColumn<QStringList>("expected");

    // Both fragments lack the outer braces so that a row can join them with a comma. Their
    // messages and formats differ, so the result shows which member it came from.
    const QByteArray listQr = R"("barcodes":[{"format":"PKBarcodeFormatQR","message":"list"}])";
    const QByteArray legacyPdf = R"("barcode":{"format":"PKBarcodeFormatPDF417","message":"legacy"})";
    // An expected line is format, message, encoding name and alternative text, separated by bars.
    // Neither fragment has the last two, hence the bars at the end.
    const QString qr = QStringLiteral("QR|list||");
    const QString pdf = QStringLiteral("PDF417|legacy||");
    // What an element gives that is no object or has no members: a barcode with format Invalid and
    // three empty texts.
    const QString empty = QStringLiteral("Invalid|||");

    QTest::newRow("no barcodes at all") << QByteArray() << QStringList();
    QTest::newRow("list alone") << listQr << QStringList{qr};
    QTest::newRow("list in file order") << QByteArray(R"("barcodes":[{"format":"PKBarcodeFormatAztec","message":"1"},)"
                                                      R"({"format":"PKBarcodeFormatCode128","message":"2"},)"
                                                      R"({"format":"PKBarcodeFormatQR","message":"3"}])")
                                        << QStringList{QStringLiteral("Aztec|1||"), QStringLiteral("Code128|2||"),
                                                       QStringLiteral("QR|3||")};
    QTest::newRow("non-empty list wins over the single barcode") << listQr + ',' + legacyPdf << QStringList{qr};
    QTest::newRow("single barcode alone") << legacyPdf << QStringList{pdf};
    // An array without elements, or a value that is no array, does not hide the older member.
    QTest::newRow("empty list falls back to the single barcode")
        << QByteArray(R"("barcodes":[],)") + legacyPdf << QStringList{pdf};
    QTest::newRow("list given as an object falls back to the single barcode")
        << QByteArray(R"("barcodes":{"format":"PKBarcodeFormatQR","message":"list"},)") + legacyPdf << QStringList{pdf};
    QTest::newRow("list given as a string falls back to the single barcode")
        << QByteArray(R"("barcodes":"PKBarcodeFormatQR",)") + legacyPdf << QStringList{pdf};
    // An empty object means no barcode here, while the same empty object inside the list counts as
    // one; see the row for [{}] below.
    QTest::newRow("empty single barcode gives none") << QByteArray(R"("barcode":{})") << QStringList();
    QTest::newRow("single barcode as a string gives none")
        << QByteArray(R"("barcode":"PKBarcodeFormatQR")") << QStringList();
    QTest::newRow("single barcode as an array gives none")
        << QByteArray(R"("barcode":[{"format":"PKBarcodeFormatQR","message":"x"}])") << QStringList();
    QTest::newRow("empty list and empty single barcode give none")
        << QByteArray(R"("barcodes":[],"barcode":{})") << QStringList();
    // The length of the list decides, not whether its elements are usable: [42] has one element,
    // so the single barcode is not consulted.
    QTest::newRow("number in the list gives one empty barcode and hides the single one")
        << QByteArray(R"("barcodes":[42],)") + legacyPdf << QStringList{empty};
    QTest::newRow("null in the list gives one empty barcode")
        << QByteArray(R"("barcodes":[null])") << QStringList{empty};
    // Unusable elements are not dropped, so the index of a barcode equals its index in the file:
    // "c" stays at position 2.
    QTest::newRow("non-object between two barcodes keeps its place")
        << QByteArray(R"("barcodes":[{"message":"a"},"b",{"message":"c"}])")
        << QStringList{QStringLiteral("Invalid|a||"), empty, QStringLiteral("Invalid|c||")};
    QTest::newRow("an empty object in the list is still a barcode")
        << QByteArray(R"("barcodes":[{}])") << QStringList{empty};
    // eventTicket comes before generic among the type keys, so it is the pass's type object here.
    QTest::newRow("barcodes inside the type sub-object are not seen")
        << QByteArray(R"("eventTicket":{"barcodes":[{"format":"PKBarcodeFormatQR","message":"list"}],)"
                      R"("barcode":{"format":"PKBarcodeFormatPDF417","message":"legacy"}})")
        << QStringList();
}

// Compares the whole list at once as text lines, so count, order and content are checked together,
// and then the same through the property.
void tst_Barcode::fromPass()
{
    QFETCH(QByteArray, members);
    QFETCH(QStringList, expected);

    WarningCatcher catcher;
    std::unique_ptr<Pass> pass(Pass::fromData(passPackage(passJson(members))));
    QVERIFY(pass);
    QCOMPARE(describe(pass->barcodes()), expected);
    QCOMPARE(describeProperty<Barcode>(*pass, "barcodes"), expected);
    QCOMPARE(catcher.messages(), QStringList());
}

// The alternative text is looked up in the pass's catalog and is kept as written when no entry
// matches.
void tst_Barcode::alternativeText_data()
{
    QTest::addColumn<QByteArray>("members");
    QTest::addColumn<bool>("withCatalog");
    QTest::addColumn<QString>("expected");

    const QByteArray seat = R"("barcodes":[{"format":"PKBarcodeFormatQR","message":"m","altText":"Seat 12"}])";
    QTest::newRow("catalog entry translates") << seat << true << QStringLiteral("Platz 12");
    QTest::newRow("without a catalog the text is kept") << seat << false << QStringLiteral("Seat 12");
    QTest::newRow("text the catalog lacks is kept")
        << QByteArray(R"("barcodes":[{"altText":"Gate 4"}])") << true << QStringLiteral("Gate 4");
    // "Seat 12" has an entry but "seat 12" does not, so the text comes back unchanged.
    QTest::newRow("catalog keys are case-sensitive")
        << QByteArray(R"("barcodes":[{"altText":"seat 12"}])") << true << QStringLiteral("seat 12");
    QTest::newRow("single barcode translates too")
        << QByteArray(R"("barcode":{"format":"PKBarcodeFormatPDF417","altText":"Row"})") << true
        << QStringLiteral("Reihe");
    // Without text there is nothing to look up, and a number is not taken as text, so the result
    // is empty even with a catalog present.
    QTest::newRow("missing text is empty") << QByteArray(R"("barcodes":[{"message":"m"}])") << true << QString();
    QTest::newRow("a number is no text") << QByteArray(R"("barcodes":[{"altText":12}])") << true << QString();
}

// Loads the row's barcode with or without the catalog and expects the same text from the accessor
// and from the property.
void tst_Barcode::alternativeText()
{
    QFETCH(QByteArray, members);
    QFETCH(bool, withCatalog);
    QFETCH(QString, expected);

    WarningCatcher catcher;
    // Left empty, this list adds no catalog to the package, so the row tests the untranslated
    // case.
    QVector<QPair<QString, QByteArray>> files;
    if (withCatalog)
        files.append({CatalogName, Catalog});
    std::unique_ptr<Pass> pass(Pass::fromData(passPackage(passJson(members), files)));
    QVERIFY(pass);

    const QVector<Barcode> barcodes = pass->barcodes();
    QCOMPARE(barcodes.size(), 1);
    QCOMPARE(barcodes.at(0).alternativeText(), expected);
    // The copies inside the variants must still be able to reach the catalog, so the translation
    // is checked through them as well.
    const QVariantList list = pass->property("barcodes").toList();
    QCOMPARE(list.size(), 1);
    QCOMPARE(qvariant_cast<Barcode>(list.at(0)).alternativeText(), expected);
    QCOMPARE(catcher.messages(), QStringList());
}

// Covers barcodes that were never attached to a pass: the default one and one built straight from
// JSON with a null pass.
void tst_Barcode::withoutPass()
{
    const Barcode empty;
    // isNull() is stricter than isEmpty(): an empty but non-null string would fail here, while the
    // message and encoding below only need to be empty.
    QVERIFY(empty.alternativeText().isNull());
    QCOMPARE(empty.format(), Barcode::Invalid);
    QVERIFY(empty.message().isEmpty());
    QVERIFY(empty.messageEncoding().isEmpty());

    // Without a pass there is nothing to translate with, even when the text is there.
    const QJsonObject object = QJsonDocument::fromJson(R"({"format":"PKBarcodeFormatAztec","message":"m",)"
                                                       R"("messageEncoding":"utf-8","altText":"Seat 12"})")
                                   .object();
    const Barcode orphan(object, nullptr);
    QVERIFY(orphan.alternativeText().isNull());
    // The last field is empty although the JSON has an "altText". This differs from a barcode
    // whose pass has been deleted, which answers its untranslated text; see
    // barcodeOutlivesItsPass().
    QCOMPARE(describe(orphan), QStringLiteral("Aztec|m|utf-8|"));

    // Copies share the data and answer alike.
    const Barcode copy = orphan;
    QCOMPARE(describe(copy), describe(orphan));
    QVERIFY(copy.alternativeText().isNull());
}

// The rows fix an order of choices: the named encoding if it is supported and can hold the whole
// message, then ISO-8859-1 if that can, and UTF-8 as the last resort. A message is written in one
// encoding throughout.
void tst_Barcode::messageData_data()
{
    QTest::addColumn<QString>("message");
    QTest::addColumn<QJsonValue>("encoding"); // undefined: no "messageEncoding" member
    QTest::addColumn<QByteArray>("bytes");

    const QString grusse = QStringLiteral("Gr\u00fc\u00dfe");
    // One byte per character: fc is the u with diaeresis, df the sharp s. The final e is written
    // as \x65 because a plain e after \xdf would be read as a further hex digit.
    const QByteArray grusseLatin1("\x47\x72\xfc\xdf\x65");
    // The same five characters take seven bytes, as the two non-ASCII letters need two each: c3 bc
    // and c3 9f.
    const QByteArray grusseUtf8("\x47\x72\xc3\xbc\xc3\x9f\x65");
    // U+20AC lies outside ISO-8859-1, which makes this the text that forces the fallback to UTF-8.
    const QString euro = QStringLiteral("5 \u20ac");
    const QByteArray euroUtf8("\x35\x20\xe2\x82\xac");
    const QJsonValue missing(QJsonValue::Undefined);

    QTest::newRow("ISO-8859-1, as most passes name it") << grusse << QJsonValue("iso-8859-1") << grusseLatin1;
    QTest::newRow("ISO-8859-1 in capitals") << grusse << QJsonValue("ISO-8859-1") << grusseLatin1;
    QTest::newRow("ISO-8859-1 under its IANA name") << grusse << QJsonValue("ISO_8859-1:1987") << grusseLatin1;
    QTest::newRow("ISO-8859-1 as latin1") << grusse << QJsonValue("latin1") << grusseLatin1;
    // A missing, empty or non-string name is treated alike, as if ISO-8859-1 had been named.
    QTest::newRow("no encoding named: ISO-8859-1") << grusse << missing << grusseLatin1;
    QTest::newRow("empty encoding name: ISO-8859-1") << grusse << QJsonValue("") << grusseLatin1;
    QTest::newRow("encoding name not a string: ISO-8859-1") << grusse << QJsonValue(8) << grusseLatin1;

    QTest::newRow("UTF-8") << grusse << QJsonValue("utf-8") << grusseUtf8;
    // Names match regardless of letter case, of the dash and of spaces around them.
    QTest::newRow("UTF-8 in capitals without the dash") << grusse << QJsonValue("UTF8") << grusseUtf8;
    QTest::newRow("UTF-8 name with spaces around it") << grusse << QJsonValue(" utf-8 ") << grusseUtf8;
    // The character is two units in a QString but must become one four-byte sequence, not two
    // separately encoded halves.
    QTest::newRow("UTF-8 beyond the basic plane")
        << QStringLiteral("\U0001F600") << QJsonValue("utf-8") << QByteArray("\xf0\x9f\x98\x80");

    // Windows-1252 differs from ISO-8859-1 in the bytes 0x80 to 0x9f, where it has the euro sign
    // and typographic characters. These rows fail if the two are treated as the same.
    QTest::newRow("Windows-1252 euro sign") << euro << QJsonValue("windows-1252") << QByteArray("\x35\x20\x80");
    QTest::newRow("Windows-1252 as cp1252") << euro << QJsonValue("CP1252") << QByteArray("\x35\x20\x80");
    QTest::newRow("Windows-1252 quotation marks and S with caron")
        << QStringLiteral("\u201e\u0160\u0161\u201c") << QJsonValue("windows-1252") << QByteArray("\x84\x8a\x9a\x93");
    QTest::newRow("Windows-1252 keeps the Latin-1 letters") << grusse << QJsonValue("windows-1252") << grusseLatin1;
    QTest::newRow("Windows-1252 free byte 0x81 as the control U+0081")
        << QStringLiteral("\u0081") << QJsonValue("windows-1252") << QByteArray("\x81");
    // Writing U+0080 as byte 0x80 in Windows-1252 would read back as a euro sign, so that encoding
    // is passed over. ISO-8859-1 does have the character, and its byte happens to be 0x80 too.
    QTest::newRow("Windows-1252 lacks U+0080 (its 0x80 is the euro): ISO-8859-1")
        << QStringLiteral("\u0080") << QJsonValue("windows-1252") << QByteArray("\x80");
    // U+0141 and U+017A are in neither single-byte set, so the choice goes on to UTF-8, and then
    // the o with acute also takes two bytes, c3 b3.
    QTest::newRow("Windows-1252 lacks L with stroke: UTF-8")
        << QStringLiteral("\u0141\u00f3d\u017a") << QJsonValue("windows-1252")
        << QByteArray("\xc5\x81\xc3\xb3\x64\xc5\xba");

    QTest::newRow("ISO-8859-15 euro sign") << euro << QJsonValue("ISO-8859-15") << QByteArray("\x35\x20\xa4");
    QTest::newRow("ISO-8859-15 as latin9, ligature and s with caron")
        << QStringLiteral("\u0152\u0161") << QJsonValue("latin9") << QByteArray("\xbc\xa8");
    // ISO-8859-15 gave up the one-half sign for another letter, and ISO-8859-1 has no euro, so
    // neither can hold both characters at once.
    QTest::newRow("ISO-8859-15 lacks one half, ISO-8859-1 the euro: UTF-8")
        << QStringLiteral("\u20ac \u00bd") << QJsonValue("iso-8859-15") << QByteArray("\xe2\x82\xac\x20\xc2\xbd");

    QTest::newRow("US-ASCII") << QStringLiteral("Gate 4") << QJsonValue("US-ASCII") << QByteArray("Gate 4");
    QTest::newRow("US-ASCII lacks u with diaeresis: ISO-8859-1")
        << QStringLiteral("T\u00fcr") << QJsonValue("ascii") << QByteArray("\x54\xfc\x72");

    // The explicit length is needed: without it the QByteArray would end at the first zero byte,
    // here before the first character.
    QTest::newRow("UTF-16BE") << QStringLiteral("A\u00e9") << QJsonValue("UTF-16BE")
                              << QByteArray("\x00\x41\x00\xe9", 4);
    QTest::newRow("UTF-16LE") << QStringLiteral("A\u00e9") << QJsonValue("utf-16le")
                              << QByteArray("\x41\x00\xe9\x00", 4);
    QTest::newRow("UTF-16 is big-endian, without a byte-order mark")
        << QStringLiteral("A\u00e9") << QJsonValue("UTF-16") << QByteArray("\x00\x41\x00\xe9", 4);
    // U+1F600 less 0x10000 is 0xF600; its upper ten bits 0x3D give d83d and its lower ten bits
    // 0x200 give de00.
    QTest::newRow("UTF-16BE surrogate pair")
        << QStringLiteral("\U0001F600") << QJsonValue("UTF-16BE") << QByteArray("\xd8\x3d\xde\x00", 4);

    // A name that is not recognised, or is recognised but not supported for writing, falls back
    // just as a missing one does.
    QTest::newRow("unknown name, text that ISO-8859-1 holds") << grusse << QJsonValue("klingon") << grusseLatin1;
    QTest::newRow("unknown name, text beyond ISO-8859-1: UTF-8") << euro << QJsonValue("klingon") << euroUtf8;
    QTest::newRow("encoding the library does not write: ISO-8859-1")
        << grusse << QJsonValue("Shift_JIS") << grusseLatin1;
    QTest::newRow("named ISO-8859-1, text beyond it: UTF-8") << euro << QJsonValue("iso-8859-1") << euroUtf8;
    QTest::newRow("nothing named, text beyond ISO-8859-1: UTF-8") << euro << missing << euroUtf8;
    // A null QString makes messageData() leave the "message" member out altogether.
    QTest::newRow("empty message") << QString() << QJsonValue("iso-8859-1") << QByteArray();
    // No bytes at all, so no byte-order mark is written for an empty text either.
    QTest::newRow("empty message in UTF-16") << QString() << QJsonValue("UTF-16") << QByteArray();
}

// Checks the bytes on a barcode built directly from JSON, then on the same object loaded in both
// places a pass can hold it.
void tst_Barcode::messageData()
{
    QFETCH(QString, message);
    QFETCH(QJsonValue, encoding);
    QFETCH(QByteArray, bytes);

    // The format member also keeps the object from being empty. An empty "barcode" object would
    // give no barcode, and the size check below would fail for the rows without a message.
    QJsonObject object{{QStringLiteral("format"), QStringLiteral("PKBarcodeFormatQR")}};
    if (!message.isNull())
        object.insert(QStringLiteral("message"), message);
    // Only an undefined value leaves the member out; an empty name is still inserted, which keeps
    // those two rows apart.
    if (!encoding.isUndefined())
        object.insert(QStringLiteral("messageEncoding"), encoding);
    // Hex text makes a mismatch readable and shows zero and non-ASCII bytes plainly.
    QCOMPARE(Barcode(object, nullptr).messageData().toHex(' '), bytes.toHex(' '));

    // The same through a loaded pass, and from the older single barcode.
    const QByteArray barcode = QJsonDocument(object).toJson(QJsonDocument::Compact);
    // The first text puts the object into the list, the second uses it as the single barcode.
    for (const QByteArray &members : {"\"barcodes\":[" + barcode + ']', "\"barcode\":" + barcode}) {
        WarningCatcher catcher;
        std::unique_ptr<Pass> pass(Pass::fromData(passPackage(passJson(members))));
        QVERIFY(pass);
        const QVector<Barcode> barcodes = pass->barcodes();
        QCOMPARE(barcodes.size(), 1);
        QCOMPARE(barcodes.at(0).messageData().toHex(' '), bytes.toHex(' '));
        QCOMPARE(catcher.messages(), QStringList());
    }
}

// The bytes come from data the barcode shares, not from the pass, so they must be available after
// the pass is gone.
void tst_Barcode::messageDataOutlivesThePass()
{
    std::unique_ptr<Pass> pass(
        Pass::fromData(passPackage(passJson(R"("barcodes":[{"message":"Zo\u00eb","messageEncoding":"utf-8"}])"))));
    QVERIFY(pass);
    // value(0) gives a default barcode if the list is empty, so a failed read shows up as a
    // mismatch below rather than as an access out of range.
    const Barcode barcode = pass->barcodes().value(0);
    pass.reset();
    // "Zo" is 5a 6f and the e with diaeresis is c3 ab in UTF-8. ISO-8859-1 would give the single
    // byte eb, so the encoding name must have survived as well.
    QCOMPARE(barcode.messageData().toHex(' '), QByteArray("5a 6f c3 ab"));
    QCOMPARE(Barcode().messageData(), QByteArray());
}

// A list of barcodes that a user interface keeps may outlive the pass: the barcodes then
// answer untranslated, and everything else as before.
void tst_Barcode::barcodeOutlivesItsPass()
{
    WarningCatcher catcher;
    std::unique_ptr<Pass> pass(Pass::fromData(passPackage(
        R"({"formatVersion":1,"generic":{},"barcodes":[{"format":"PKBarcodeFormatQR","message":"m","altText":"Seat"}]})",
        {{QStringLiteral("en.lproj/pass.strings"), "\"Seat\" = \"Platz\";\n"}})));
    QVERIFY(pass);
    const QVariantList list = pass->property("barcodes").toList();
    QCOMPARE(list.size(), 1);
    const Barcode barcode = qvariant_cast<Barcode>(list.first());
    // Shows that the catalog is in effect while the pass lives. Without this check, the
    // untranslated answer below could also come from a catalog that was not read.
    QCOMPARE(barcode.alternativeText(), QStringLiteral("Platz"));
    pass.reset();

    // The barcode has to notice that its pass is gone and fall back to the stored text; reaching
    // for the catalog through a dangling pointer is what this guards against.
    QCOMPARE(barcode.alternativeText(), QStringLiteral("Seat"));
    QCOMPARE(describe(barcode), QStringLiteral("QR|m||Seat"));
    QCOMPARE(catcher.messages(), QStringList());
}

// Expected lines use the same four fields as fromPass_data(). The encoding name keeps the letter
// case of the file, and runs of spaces in a message stay as they are.
void tst_Barcode::corpus_data()
{
    QTest::addColumn<QString>("file");
    QTest::addColumn<QStringList>("expected");

    QTest::newRow("both forms, the list wins")
        << QStringLiteral("d3sox-sample-event.pkpass")
        << QStringList{QStringLiteral("QR|https://example.com/ticket/TEST-001-2024|iso-8859-1|TEST-001-2024")};
    QTest::newRow("list with an upper-case encoding name")
        << QStringLiteral("ueman-cinema.pkpass") << QStringList{QStringLiteral("QR|1772643037|ISO-8859-1|1772643037")};
    QTest::newRow("single Code128 barcode")
        << QStringLiteral("pkpassvalidator-good.pkpass")
        << QStringList{QStringLiteral("Code128|23403552810|iso-8859-1|23403552810")};
    QTest::newRow("single PDF417 barcode without alternative text")
        << QStringLiteral("ueman-Event.pkpass") << QStringList{QStringLiteral("PDF417|123456789|iso-8859-1|")};
    QTest::newRow("single Aztec barcode with padded message")
        << QStringLiteral("catima-Eurowings.pkpass")
        << QStringList{QStringLiteral("Aztec|M1DOE/JOHN         JBZPPP CGNDBVEW 0954 251A012D0073 148>5181W "
                                      "9250BEW 00000000000002A0000000000000 0                          N|"
                                      "iso-8859-1|")};
    QTest::newRow("barcode removed") << QStringLiteral("catima-Eurowings_fake_no_barcode_for_gh_issue_2503.pkpass")
                                     << QStringList();
    QTest::newRow("membership card without barcode") << QStringLiteral("passkitsharp-aaa.pkpass") << QStringList();
}

// Like fromPass(), but for packages read from disk.
void tst_Barcode::corpus()
{
    QFETCH(QString, file);
    QFETCH(QStringList, expected);

    // Has to come before the load, because QVERIFY(pass) would report a missing sample file as a
    // failure.
    TOLVANE_SKIP_WITHOUT_CORPUS(file);

    WarningCatcher catcher;
    std::unique_ptr<Pass> pass(Pass::fromFile(corpusFile(file)));
    QVERIFY(pass);
    QCOMPARE(describe(pass->barcodes()), expected);
    QCOMPARE(describeProperty<Barcode>(*pass, "barcodes"), expected);
    QCOMPARE(catcher.messages(), QStringList());
}

// Needs only a QCoreApplication, so no display is required. The .moc include after it is needed
// because the Q_OBJECT class is defined in this source file and not in a header.
QTEST_GUILESS_MAIN(tst_Barcode)
#include "tst_barcode.moc"
