/*
 * Compares passes loaded in pairs and checks which changes are listed, in what order and with
 * which texts. The row tests write pass.json text, wrap it in a package, load an old and a new
 * pass and hand both to PassChange::compare(); describe() then flattens each change into one line
 * that a row can spell out. Each test keeps a WarningCatcher over its loading and comparing, so an
 * unexpected warning fails it as well. The tests share the default locale, which decides how
 * values are formatted and which catalog a pass gets while loading, so it has to be set before the
 * passes are loaded.
 */
#include <tolvane/field.h>
#include <tolvane/pass.h>
#include <tolvane/passchange.h>
#include <tolvane/passloader.h>

#include "hostilepackages.h"
#include "warningcatcher.h"
#include "zipbuilder.h"

#include <QtCore/QJsonArray>
#include <QtCore/QJsonDocument>
#include <QtCore/QJsonObject>
#include <QtCore/QMetaProperty>
#include <QtTest/QtTest>

#include <memory>

using namespace Tolvane;

namespace {

// The expected texts depend on this locale: 21.75 in USD reads "$21.75", and short dates read
// "5/14/31 7:10 AM".
const QLocale english(QLocale::English, QLocale::UnitedStates);
const QLocale german(QLocale::German, QLocale::Germany);

// A generic pass whose fields and top-level members a row gives as JSON text.
QByteArray passJson(const QByteArray &fields, const QByteArray &members = QByteArray())
{
    // The text ends in a comma, so that whatever follows is a further member. The members come
    // without a comma of their own.
    QByteArray json = R"({"formatVersion": 1, "passTypeIdentifier": "pass.example", "serialNumber": "S1",)";
    // Without this check, empty members would leave two commas in a row and the text would no
    // longer be JSON.
    if (!members.isEmpty())
        json += members + ',';
    // The two closing braces end the generic object and then the pass itself, so the fields must
    // be complete members with no trailing comma.
    return json + R"("generic": {)" + fields + "}}";
}

// The caller owns the pass. A refused package gives null, which is why the tests check both passes
// with QVERIFY before they dereference them.
std::unique_ptr<Pass> load(const QByteArray &json, PassLoader::Options options = PassLoader::NoOptions,
                           const QVector<QPair<QString, QByteArray>> &files = {})
{
    return std::unique_ptr<Pass>(PassLoader(options).loadFromData(passPackage(json, files)));
}

// One change in a line, every text of it, so that a row's expectation reads at a glance.
QString describe(const PassChange &change)
{
    const QMetaObject &meta = PassChange::staticMetaObject;
    const char *kind = meta.enumerator(meta.indexOfEnumerator("Kind")).valueToKey(change.kind());
    const char *section = meta.enumerator(meta.indexOfEnumerator("Section")).valueToKey(change.section());
    // One call of arg() with all seven texts replaces the markers in a single pass. With chained
    // calls, a label or value that itself holds "%1" would be filled by the next argument.
    return QStringLiteral("%1 %2 %3 [%4] '%5' -> '%6' {%7}")
        .arg(QLatin1String(kind), QLatin1String(section), change.key(), change.label(), change.oldValue(),
             change.newValue(), change.message());
}

// The lines keep the order of the changes, so comparing two lists checks the order of the changes
// too.
QStringList describe(const QVector<PassChange> &changes)
{
    QStringList lines;
    for (const PassChange &change : changes)
        lines.append(describe(change));
    return lines;
}

// The rows derive their variants from this text with replace(), which edits in place and is
// therefore called on a copy. Each searched text, such as B12 or primaryFields, occurs here once,
// so a replacement touches a single spot.
const QByteArray gateWithMessage
    = R"("primaryFields": [{"key": "gate", "label": "Gate", "value": "B12", "changeMessage": "Gate changed to %@"}])";

} // namespace

// Qt Test calls initTestCase() once before the tests and cleanup() after each test function and
// each data row. A slot ending in _data fills the rows for the slot of the same name.
class tst_PassChange : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void initTestCase();
    void cleanup();

    void compare_data();
    void compare();
    void walletFormattedDates_data();
    void walletFormattedDates();
    void translated();
    void notifications();
    void identicalPassesHaveNoChanges();
    void readThroughTheMetaObject();
    void hostilePackages_data();
    void hostilePackages();
};

void tst_PassChange::initTestCase()
{
    QLocale::setDefault(english);
}

// translated() and identicalPassesHaveNoChanges() switch the default locale to German. A failing
// QCOMPARE returns from the test at once, so the locale is put back here and not at the end of
// those tests.
void tst_PassChange::cleanup()
{
    QLocale::setDefault(english);
}

// Each row gives the old and the new pass.json and the lines that describe() makes of the changes.
// An empty list means that the two passes count as alike.
void tst_PassChange::compare_data()
{
    QTest::addColumn<QByteArray>("oldJson");
    QTest::addColumn<QByteArray>("newJson");
    QTest::addColumn<QStringList>("expected");

    // The marker %@ in the change message is filled with the new value: "Gate changed to %@"
    // becomes "Gate changed to C3".
    QTest::newRow("gate changed, with a change message")
        << passJson(gateWithMessage) << passJson(QByteArray(gateWithMessage).replace("B12", "C3"))
        << QStringList{QStringLiteral("FieldChanged PrimaryFields gate [Gate] 'B12' -> 'C3' {Gate changed to C3}")};
    QTest::newRow("gate changed, without a change message: listed, silent")
        << passJson(R"("primaryFields": [{"key": "gate", "label": "Gate", "value": "B12"}])")
        << passJson(R"("primaryFields": [{"key": "gate", "label": "Gate", "value": "C3"}])")
        << QStringList{QStringLiteral("FieldChanged PrimaryFields gate [Gate] 'B12' -> 'C3' {}")};
    // The new message would read "Gate now C3" if the value moved too, but the value stays B12 and
    // a message by itself is not compared.
    QTest::newRow("a change message alone changed is no change")
        << passJson(gateWithMessage) << passJson(QByteArray(gateWithMessage).replace("changed to", "now"))
        << QStringList();
    // The quotes belong to the searched text: they limit the replacement to the label and leave
    // the change message, which also begins with Gate, as it is.
    QTest::newRow("a label alone changed is no change")
        << passJson(gateWithMessage) << passJson(QByteArray(gateWithMessage).replace("\"Gate\"", "\"Boarding gate\""))
        << QStringList();
    // Fields are matched by key across the sections, so the move alone shows neither as one field
    // removed nor as one added.
    QTest::newRow("a field moved to another section, same value")
        << passJson(gateWithMessage)
        << passJson(QByteArray(gateWithMessage).replace("primaryFields", "secondaryFields")) << QStringList();
    QTest::newRow("a field moved to another section with a new value: the new section")
        << passJson(gateWithMessage)
        << passJson(QByteArray(gateWithMessage).replace("primaryFields", "backFields").replace("B12", "D1"))
        << QStringList{QStringLiteral("FieldChanged BackFields gate [Gate] 'B12' -> 'D1' {Gate changed to D1}")};
    // The two passes share no key. The added field has an empty old value and its message filled;
    // the removed one has an empty new value, and its message "Seat %@" is dropped because there
    // is no value to announce.
    QTest::newRow("a field added carries its message, one removed does not")
        << passJson(R"("headerFields": [{"key": "seat", "label": "Seat", "value": "14A", "changeMessage": "Seat %@"}])")
        << passJson(gateWithMessage)
        << QStringList{QStringLiteral("FieldAdded PrimaryFields gate [Gate] '' -> 'B12' {Gate changed to B12}"),
                       QStringLiteral("FieldRemoved HeaderFields seat [Seat] '14A' -> '' {}")};
    // Both sides show 100, yet one is a JSON number and the other a string. The values are
    // compared as they stand in pass.json, not as they are displayed.
    QTest::newRow("a number becomes the same text: the value's type changed")
        << passJson(R"("auxiliaryFields": [{"key": "points", "value": 100}])")
        << passJson(R"("auxiliaryFields": [{"key": "points", "value": "100"}])")
        << QStringList{QStringLiteral("FieldChanged AuxiliaryFields points [] '100' -> '100' {}")};
    // The change message gets the formatted text: the bare number 5 arrives as "$5.00".
    QTest::newRow("a balance in a currency")
        << passJson(R"("primaryFields": [{"key": "balance", "label": "Balance", "value": 21.75, "currencyCode": "USD",
                        "changeMessage": "Your balance is now %@"}])")
        << passJson(R"("primaryFields": [{"key": "balance", "label": "Balance", "value": 5, "currencyCode": "USD",
                        "changeMessage": "Your balance is now %@"}])")
        << QStringList{QStringLiteral(
               "FieldChanged PrimaryFields balance [Balance] '$21.75' -> '$5.00' {Your balance is now $5.00}")};
    // The texts show the hours of the JSON, 7:10 and 9:45, which holds only while the tests run in
    // UTC.
    QTest::newRow("a date changed in a date-styled field")
        << passJson(R"("primaryFields": [{"key": "departs", "label": "Departs", "value": "2031-05-14T07:10:00Z",
                        "dateStyle": "PKDateStyleShort", "timeStyle": "PKDateStyleShort",
                        "changeMessage": "Now departing %@"}])")
        << passJson(R"("primaryFields": [{"key": "departs", "label": "Departs", "value": "2031-05-14T09:45:00Z",
                        "dateStyle": "PKDateStyleShort", "timeStyle": "PKDateStyleShort",
                        "changeMessage": "Now departing %@"}])")
        << QStringList{QStringLiteral("FieldChanged PrimaryFields departs [Departs] '5/14/31 7:10 AM' -> "
                                      "'5/14/31 9:45 AM' {Now departing 5/14/31 9:45 AM}")};
    // 07:10 and 08:10 on the same day both show as "5/14/31". The instants differ, so the change
    // is listed with two equal texts.
    QTest::newRow("a date shown without its time, moved by an hour: changed, though it shows alike")
        << passJson(R"("primaryFields": [{"key": "day", "value": "2031-05-14T07:10:00Z",
                        "dateStyle": "PKDateStyleShort", "timeStyle": "PKDateStyleNone"}])")
        << passJson(R"("primaryFields": [{"key": "day", "value": "2031-05-14T08:10:00Z",
                        "dateStyle": "PKDateStyleShort", "timeStyle": "PKDateStyleNone"}])")
        << QStringList{QStringLiteral("FieldChanged PrimaryFields day [] '5/14/31' -> '5/14/31' {}")};
    // The first leg pairs with the first and the second with the second: OSL is unchanged and BER
    // becomes MUC. VIE finds no partner left and counts as added.
    QTest::newRow("a key used twice is matched in order")
        << passJson(R"("backFields": [{"key": "leg", "value": "OSL"}, {"key": "leg", "value": "BER"}])")
        << passJson(
               R"("backFields": [{"key": "leg", "value": "OSL"}, {"key": "leg", "value": "MUC"}, {"key": "leg", "value": "VIE"}])")
        << QStringList{QStringLiteral("FieldChanged BackFields leg [] 'BER' -> 'MUC' {}"),
                       QStringLiteral("FieldAdded BackFields leg [] '' -> 'VIE' {}")};
    // Facts of the pass itself have no section and no label, and their key is the name of the
    // member. A pass.json without the member counts as not voided, so the old text is "false".
    QTest::newRow("voided") << passJson(gateWithMessage) << passJson(gateWithMessage, R"("voided": true)")
                            << QStringList{QStringLiteral("VoidedChanged NoSection voided [] 'false' -> 'true' {}")};
    QTest::newRow("voided as the text \"true\" is voided alike")
        << passJson(gateWithMessage, R"("voided": "true")") << passJson(gateWithMessage, R"("voided": true)")
        << QStringList();
    // The old pass has the single relevantDate, the new one the relevantDates list, and both are
    // read as one list of dates. An interval shows its start and end around a dash, and entries
    // are parted by a semicolon.
    QTest::newRow("relevant date moved, and an interval added")
        << passJson(gateWithMessage, R"("relevantDate": "2031-05-14T07:10:00Z")")
        << passJson(gateWithMessage,
                    R"("relevantDates": [{"startDate": "2031-05-14T08:00:00Z", "endDate": "2031-05-14T09:00:00Z"},
                                         {"relevantDate": "2031-05-15T10:00:00Z"}])")
        << QStringList{QStringLiteral("RelevantDatesChanged NoSection relevantDates [] '5/14/31 7:10 AM' -> "
                                      "'5/14/31 8:00 AM – 5/14/31 9:00 AM; 5/15/31 10:00 AM' {}")};
    // 07:10 UTC is 09:10 at +02:00, and midnight UTC is 02:00 at +02:00. Dates are compared as
    // instants, so the differing text does not count.
    QTest::newRow("the same instant written in another offset is no change")
        << passJson(gateWithMessage, R"("relevantDate": "2031-05-14T07:10:00Z", "expirationDate": "2031-06-01T00:00Z")")
        << passJson(gateWithMessage,
                    R"("relevantDate": "2031-05-14T09:10:00+02:00", "expirationDate": "2031-06-01T02:00+02:00")")
        << QStringList();
    QTest::newRow("an expiration date set")
        << passJson(gateWithMessage) << passJson(gateWithMessage, R"("expirationDate": "2031-06-01T00:00:00Z")")
        << QStringList{QStringLiteral("ExpirationDateChanged NoSection expirationDate [] '' -> '6/1/31 12:00 AM' {}")};
    // A1 is still in the new list, but in second place. The first barcode of each pass is the one
    // compared, so this is a change from A1 to A2.
    QTest::newRow("the barcode's message")
        << passJson(gateWithMessage, R"("barcodes": [{"format": "PKBarcodeFormatQR", "message": "A1"}])")
        << passJson(gateWithMessage, R"("barcodes": [{"format": "PKBarcodeFormatQR", "message": "A2"},
                                                     {"format": "PKBarcodeFormatQR", "message": "A1"}])")
        << QStringList{QStringLiteral("BarcodeChanged NoSection barcodes [] 'A1' -> 'A2' {}")};
    // The new pass uses the older single "barcode" member, and the change still goes by the key
    // barcodes. The messages are equal, so only the format, which the texts do not show, makes it
    // a change.
    QTest::newRow("the barcode's format alone")
        << passJson(gateWithMessage, R"("barcodes": [{"format": "PKBarcodeFormatQR", "message": "A1"}])")
        << passJson(gateWithMessage, R"("barcode": {"format": "PKBarcodeFormatAztec", "message": "A1"})")
        << QStringList{QStringLiteral("BarcodeChanged NoSection barcodes [] 'A1' -> 'A1' {}")};
    QTest::newRow("a second barcode, which a wallet does not show, is no change")
        << passJson(gateWithMessage, R"("barcodes": [{"format": "PKBarcodeFormatQR", "message": "A1"}])")
        << passJson(gateWithMessage, R"("barcodes": [{"format": "PKBarcodeFormatQR", "message": "A1"},
                                                     {"format": "PKBarcodeFormatPDF417", "message": "B"}])")
        << QStringList();
    QTest::newRow("a location's text")
        << passJson(gateWithMessage, R"("locations": [{"latitude": 60.1939, "longitude": 11.1004}])")
        << passJson(gateWithMessage, R"("locations": [{"latitude": 60.1939, "longitude": 11.1004,
                                                      "relevantText": "Gate opens 06:40"}])")
        << QStringList{QStringLiteral("LocationsChanged NoSection locations [] '60.1939, 11.1004' -> '60.1939, 11.1004 "
                                      "– Gate opens 06:40' {}")};
    // Both sides are the same JSON. An altitude that neither pass gives has to count as equal, not
    // as a difference between two unknown numbers.
    QTest::newRow("locations without an altitude on both sides are alike")
        << passJson(gateWithMessage, R"("locations": [{"latitude": 1, "longitude": 2}])")
        << passJson(gateWithMessage, R"("locations": [{"latitude": 1, "longitude": 2}])") << QStringList();
    QTest::newRow("fields first, then the pass's own facts")
        << passJson(gateWithMessage) << passJson(QByteArray(gateWithMessage).replace("B12", "C3"), R"("voided": true)")
        << QStringList{QStringLiteral("FieldChanged PrimaryFields gate [Gate] 'B12' -> 'C3' {Gate changed to C3}"),
                       QStringLiteral("VoidedChanged NoSection voided [] 'false' -> 'true' {}")};
}

void tst_PassChange::compare()
{
    QFETCH(QByteArray, oldJson);
    QFETCH(QByteArray, newJson);
    QFETCH(QStringList, expected);

    // The catcher is made before the passes are loaded, so the empty list at the end covers
    // warnings from loading as well as from comparing.
    WarningCatcher catcher;
    const std::unique_ptr<Pass> oldPass = load(oldJson);
    const std::unique_ptr<Pass> newPass = load(newJson);
    QVERIFY(oldPass);
    QVERIFY(newPass);
    QCOMPARE(describe(PassChange::compare(*oldPass, *newPass)), expected);
    QCOMPARE(catcher.messages(), QStringList());
}

void tst_PassChange::walletFormattedDates_data()
{
    QTest::addColumn<QByteArray>("oldValue");
    QTest::addColumn<QByteArray>("newValue");
    QTest::addColumn<QStringList>("expected");

    // The suites run in UTC (TZ=UTC): a wallet shows every date in the device's zone.
    QTest::newRow("moved by two hours") << QByteArray("2031-05-14T07:10:00Z") << QByteArray("2031-05-14T09:10:00Z")
                                        << QStringList{QStringLiteral(
                                               "FieldChanged PrimaryFields departs [] 'May 14, 2031, 7:10 AM' -> "
                                               "'May 14, 2031, 9:10 AM' {Departs May 14, 2031, 9:10 AM}")};
    // 09:10 at +02:00 is 07:10 UTC, so both passes also show the same text.
    QTest::newRow("the same instant in another offset")
        << QByteArray("2031-05-14T07:10:00Z") << QByteArray("2031-05-14T09:10:00+02:00") << QStringList();
}

void tst_PassChange::walletFormattedDates()
{
    QFETCH(QByteArray, oldValue);
    QFETCH(QByteArray, newValue);
    QFETCH(QStringList, expected);

    // VALUE is a placeholder for the row's date. The search is case-sensitive, so the member name
    // "value" beside it is left alone.
    const QByteArray field = R"("primaryFields": [{"key": "departs", "value": "VALUE", "dateStyle": "PKDateStyleMedium",
                                 "timeStyle": "PKDateStyleShort", "changeMessage": "Departs %@"}])";
    WarningCatcher catcher;
    const std::unique_ptr<Pass> oldPass
        = load(passJson(QByteArray(field).replace("VALUE", oldValue)), PassLoader::WalletFormatting);
    const std::unique_ptr<Pass> newPass
        = load(passJson(QByteArray(field).replace("VALUE", newValue)), PassLoader::WalletFormatting);
    QVERIFY(oldPass);
    QVERIFY(newPass);
    // The list is not const because the loop below edits its lines.
    QStringList lines = describe(PassChange::compare(*oldPass, *newPass));
    // ICU writes a narrow no-break space before AM in newer CLDR versions.
    for (QString &line : lines)
        line.replace(QChar(0x202F), QLatin1Char(' '));
    QCOMPARE(lines, expected);
    QCOMPARE(catcher.messages(), QStringList());
}

// The labels and the change message in pass.json are catalog keys. "gate_changed" holds no marker
// itself; its translation "Neuer Flugsteig: %@" brings one, so the message has to be translated
// before the value is filled in.
void tst_PassChange::translated()
{
    const QByteArray catalog = "\"gate\" = \"Flugsteig\";\n"
                               "\"gate_changed\" = \"Neuer Flugsteig: %@\";\n"
                               "\"seat\" = \"Sitz\";\n";
    const QByteArray oldJson = passJson(
        R"("primaryFields": [{"key": "gate", "label": "gate", "value": "B12", "changeMessage": "gate_changed"}],
           "auxiliaryFields": [{"key": "seat", "label": "seat", "value": "14A"}])");
    // The seat is missing here, so its translated label "Sitz" in the change can only come from
    // the old pass.
    const QByteArray newJson = passJson(
        R"("primaryFields": [{"key": "gate", "label": "gate", "value": "C3", "changeMessage": "gate_changed"}])");
    const QVector<QPair<QString, QByteArray>> files{{QStringLiteral("de.lproj/pass.strings"), catalog}};

    WarningCatcher catcher;
    // The catalog is chosen while loading, for the default locale's languages.
    QLocale::setDefault(german);
    std::unique_ptr<Pass> oldPass = load(oldJson, PassLoader::NoOptions, files);
    std::unique_ptr<Pass> newPass = load(newJson, PassLoader::NoOptions, files);
    QVERIFY(oldPass);
    QVERIFY(newPass);
    const QVector<PassChange> changes = PassChange::compare(*oldPass, *newPass);
    QCOMPARE(
        describe(changes),
        (QStringList{QStringLiteral("FieldChanged PrimaryFields gate [Flugsteig] 'B12' -> 'C3' {Neuer Flugsteig: C3}"),
                     QStringLiteral("FieldRemoved AuxiliaryFields seat [Sitz] '14A' -> '' {}")}));

    // Changes are texts, made once: they keep their translation when the passes are gone.
    oldPass.reset();
    // With both passes deleted, a change that still pointed into one of them would read freed
    // memory in the next check.
    newPass.reset();
    QCOMPARE(changes.first().message(), QStringLiteral("Neuer Flugsteig: C3"));
    QCOMPARE(catcher.messages(), QStringList());
}

// Four changes lead to two notifications. The seat has no change message and voided carries none,
// so both are silent and left out, while the remaining two keep their order.
void tst_PassChange::notifications()
{
    WarningCatcher catcher;
    const std::unique_ptr<Pass> oldPass = load(passJson(
        R"("primaryFields": [{"key": "gate", "value": "B12", "changeMessage": "Gate %@"},
                             {"key": "seat", "value": "14A"},
                             {"key": "boards", "value": "06:40", "changeMessage": "Boarding at %@"}])"));
    const std::unique_ptr<Pass> newPass = load(passJson(
        R"("primaryFields": [{"key": "gate", "value": "C3", "changeMessage": "Gate %@"},
                             {"key": "seat", "value": "15C"},
                             {"key": "boards", "value": "07:05", "changeMessage": "Boarding at %@"}])",
        R"("voided": true)"));
    QVERIFY(oldPass);
    QVERIFY(newPass);
    const QVector<PassChange> changes = PassChange::compare(*oldPass, *newPass);
    QCOMPARE(changes.size(), 4);
    QCOMPARE(PassChange::notifications(changes),
             (QStringList{QStringLiteral("Gate C3"), QStringLiteral("Boarding at 07:05")}));
    QVERIFY(changes.at(1).isSilent());
    QVERIFY(!changes.at(0).isSilent());
    QCOMPARE(catcher.messages(), QStringList());
}

void tst_PassChange::identicalPassesHaveNoChanges()
{
    // This separates a missing sample file from a loader that refuses it.
    QVERIFY(QFileInfo::exists(QStringLiteral(TOLVANE_SAMPLE_PASS)));
    WarningCatcher catcher;
    // German and the wallet options bring translation and formatting into play. The file is loaded
    // twice, so that equality cannot rest on both sides being one object.
    QLocale::setDefault(german);
    const std::unique_ptr<Pass> first(PassLoader(PassLoader::WalletOptions).load(QStringLiteral(TOLVANE_SAMPLE_PASS)));
    const std::unique_ptr<Pass> second(PassLoader(PassLoader::WalletOptions).load(QStringLiteral(TOLVANE_SAMPLE_PASS)));
    QVERIFY(first);
    QVERIFY(second);
    QCOMPARE(describe(PassChange::compare(*first, *second)), QStringList());
    QCOMPARE(catcher.messages(), QStringList());
}

void tst_PassChange::readThroughTheMetaObject()
{
    WarningCatcher catcher;
    const std::unique_ptr<Pass> oldPass = load(passJson(gateWithMessage));
    const std::unique_ptr<Pass> newPass = load(passJson(QByteArray(gateWithMessage).replace("B12", "C3")));
    QVERIFY(oldPass);
    QVERIFY(newPass);
    const QVector<PassChange> changes = PassChange::compare(*oldPass, *newPass);
    QCOMPARE(changes.size(), 1);

    // What QML reads of a change held in a QVariant.
    const QVariant held = QVariant::fromValue(changes.first());
    const QMetaObject &meta = PassChange::staticMetaObject;
    QVariantMap read;
    // Starting at propertyOffset() takes the properties that the class declares itself and skips
    // inherited ones. readOnGadget() needs the address of the value inside the variant, which
    // constData() gives.
    for (int i = meta.propertyOffset(); i < meta.propertyCount(); ++i) {
        const QMetaProperty property = meta.property(i);
        read.insert(QLatin1String(property.name()), property.readOnGadget(held.constData()));
    }
    QCOMPARE(read.value(QStringLiteral("kind")).toInt(), int(PassChange::FieldChanged));
    QCOMPARE(read.value(QStringLiteral("section")).toInt(), int(PassChange::PrimaryFields));
    QCOMPARE(read.value(QStringLiteral("key")).toString(), QStringLiteral("gate"));
    QCOMPARE(read.value(QStringLiteral("label")).toString(), QStringLiteral("Gate"));
    QCOMPARE(read.value(QStringLiteral("oldValue")).toString(), QStringLiteral("B12"));
    QCOMPARE(read.value(QStringLiteral("newValue")).toString(), QStringLiteral("C3"));
    QCOMPARE(read.value(QStringLiteral("message")).toString(), QStringLiteral("Gate changed to C3"));
    QCOMPARE(read.value(QStringLiteral("silent")).toBool(), false);
    // These are the eight properties checked above. A property added to PassChange makes this fail
    // until the test reads it too.
    QCOMPARE(read.size(), 8);

    // A default-made change has the kind FieldChanged, so its kind alone does not tell it from a
    // real change; its empty key does.
    const PassChange none;
    QCOMPARE(none.kind(), PassChange::FieldChanged);
    QVERIFY(none.key().isEmpty());
    QVERIFY(none.isSilent());
    QCOMPARE(catcher.messages(), QStringList());
}

void tst_PassChange::hostilePackages_data()
{
    QTest::addColumn<int>("index");
    // The leading colons reach the free function, because inside the class its name is hidden by
    // the test method. A row carries an index into this list, so the list must come in the same
    // order on every call.
    const QVector<HostilePackage> packages = ::hostilePackages();
    // Those whose fields, barcodes, locations or change messages are the point; the others
    // stress the archive, the catalogs and the images, which a comparison never reads.
    for (int i = 0; i < packages.size(); ++i) {
        if (packages[i].loads && (!packages[i].counts.isEmpty() || !packages[i].change.isEmpty()))
            QTest::newRow(packages[i].name) << i;
    }
}

void tst_PassChange::hostilePackages()
{
    QFETCH(int, index);
    // The package is copied, since the list is a temporary and a reference into it would dangle
    // after this line.
    const HostilePackage package = ::hostilePackages().at(index);

    WarningCatcher catcher;
    const std::unique_ptr<Pass> hostile(Pass::fromData(package.bytes()));
    QVERIFY(hostile);
    QCOMPARE(catcher.messages(), package.warnings);
    // The warnings of loading are checked above and dropped here, so that the last check sees
    // those of the comparisons alone.
    catcher.clear();
    const std::unique_ptr<Pass> sample(Pass::fromFile(QStringLiteral(TOLVANE_SAMPLE_PASS)));
    QVERIFY(sample);

    // A pass compared with itself has no changes, however it is made; against another,
    // every change is one of its fields or facts. Neither writes a warning.
    QCOMPARE(describe(PassChange::compare(*hostile, *hostile)), QStringList());
    // A field gives at most one change, and a matched pair shares one. The 5 stands for the facts
    // of the pass: voided, relevant dates, expiration date, barcode and locations. With 3 and 4
    // fields the bound is 12.
    const int most = int(hostile->fields().size() + sample->fields().size()) + 5;
    QVERIFY(PassChange::compare(*sample, *hostile).size() <= most);
    QVERIFY(PassChange::compare(*hostile, *sample).size() <= most);
    QCOMPARE(catcher.messages(), QStringList());
}

// The tests need an application object but no GUI. The class is declared in this source file, so
// the moc output has to be included after it.
QTEST_GUILESS_MAIN(tst_PassChange)
#include "tst_passchange.moc"
