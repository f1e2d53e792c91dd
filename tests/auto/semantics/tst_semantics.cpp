/*
 * Tests the semantic tags of a pass and of its fields, further root keys of pass.json and the
 * entries for upcoming passes. Nearly all values are compared as text: tag() reads a property of
 * SemanticTags by name, and describe() renders it, going through describeGadget() for structured
 * values such as a seat. A row can thus state a JSON text, a property name and the expected
 * rendering. The JSON is wrapped by passJson() and loaded by load(), which can add an English
 * catalog to check what is translated. Further tests reset the pass while values taken from it are
 * still held, to show what outlives it.
 */
#include <tolvane/currencyamount.h>
#include <tolvane/eventdateinfo.h>
#include <tolvane/field.h>
#include <tolvane/location.h>
#include <tolvane/pass.h>
#include <tolvane/personname.h>
#include <tolvane/seat.h>
#include <tolvane/semantictags.h>
#include <tolvane/upcomingpassinformationentry.h>
#include <tolvane/wifinetwork.h>

#include "warningcatcher.h"
#include "zipbuilder.h"

#include <QtCore/QDir>
#include <QtCore/QJsonArray>
#include <QtCore/QJsonDocument>
#include <QtCore/QMetaProperty>
#include <QtTest/QtTest>

#include <cmath>
#include <functional>
#include <memory>

using namespace Tolvane;

// Lets the pointer travel through the addColumn() and QFETCH of the gadget test at the end. The
// macro specializes a Qt template, so it has to stand at global scope, outside the unnamed
// namespace.
Q_DECLARE_METATYPE(const QMetaObject *)

namespace {

// Keys whose texts Apple does not call localizable: an enumeration's value and zone ids.
const QStringList untranslatedTextKeys = {QStringLiteral("eventType"), QStringLiteral("departureLocationTimeZone"),
                                          QStringLiteral("destinationLocationTimeZone")};

// Declared ahead because it and describeGadget() call each other: a gadget's members may be lists,
// and a list's elements may be gadgets.
QString describe(const QVariant &value);

// The members a gadget holds, skipping those it lacks (empty texts, NaN, invalid dates,
// false), so that a row names what it expects and no more.
QString describeGadget(const QVariant &gadget)
{
    const QMetaObject *meta = QMetaType(gadget.userType()).metaObject();
    QStringList parts;
    // The members appear in the order in which the meta-object lists them, not in that of the
    // JSON. Expected texts have to follow it, for example altitude before latitude.
    for (int i = 0; i < meta->propertyCount(); ++i) {
        const QMetaProperty property = meta->property(i);
        // Both restate the object as a whole rather than one member and would clutter each row.
        // They can still be read singly through tag().
        if (qstrcmp(property.name(), "isEmpty") == 0 || qstrcmp(property.name(), "json") == 0)
            continue;
        const QVariant member = property.readOnGadget(gadget.constData());
        const QString text = describe(member);
        // These are the texts describe() gives for a lacking member. A zero is not among them, so
        // it would be shown, while a false flag cannot be told from a missing one in a row.
        if (text == QLatin1String("\"\"") || text == QLatin1String("nan") || text == QLatin1String("invalid date")
            || text == QLatin1String("false") || text == QLatin1String("invalid colour")
            || text == QLatin1String("url()"))
            continue;
        parts << QLatin1String(property.name()) + QLatin1Char('=') + text;
    }
    // Cuts the nine characters of "Tolvane::", so "Tolvane::Seat" becomes "Seat". A gadget from
    // elsewhere would lose the start of its name.
    return QString::fromLatin1(meta->className()).mid(9) + QLatin1Char('{') + parts.join(QLatin1String(", "))
        + QLatin1Char('}');
}

/** A text that tells values apart by content, as the rows write them. */
QString describe(const QVariant &value)
{
    // Goes by the stored type and converts nothing, so a value of the wrong type renders
    // differently even if its content looks alike.
    switch (value.userType()) {
    case QMetaType::QString:
        // The quotes keep the text "533" apart from the number 533.
        return QLatin1Char('"') + value.toString() + QLatin1Char('"');
    case QMetaType::Bool:
        return value.toBool() ? QStringLiteral("true") : QStringLiteral("false");
    case QMetaType::Int:
        return QString::number(value.toInt());
    case QMetaType::Double: {
        // NaN is how a missing number reads, apart from a true 0. The shortest form that reads
        // back to the same double gives 59.9127 rather than a long tail of digits.
        const double number = value.toDouble();
        return std::isnan(number) ? QStringLiteral("nan")
                                  : QString::number(number, 'g', QLocale::FloatingPointShortest);
    }
    case QMetaType::QDateTime: {
        // Brought to UTC, so rows do not depend on the offset a value was written with: 14:05 at
        // +02:00 is rendered as 12:05:00Z.
        const QDateTime dateTime = value.toDateTime();
        return dateTime.isValid() ? dateTime.toUTC().toString(Qt::ISODate) : QStringLiteral("invalid date");
    }
    case QMetaType::QColor: {
        // name() gives lower-case #rrggbb, so "#FFD700" in the JSON is expected as #ffd700.
        const QColor color = value.value<QColor>();
        return color.isValid() ? color.name() : QStringLiteral("invalid colour");
    }
    case QMetaType::QUrl:
        return QStringLiteral("url(") + value.toUrl().toString() + QLatin1Char(')');
    // Goes through a variant list, so that lists of texts are rendered exactly as other lists are:
    // ["a", "b"].
    case QMetaType::QStringList: {
        QVariantList list;
        const QStringList texts = value.toStringList();
        for (const QString &text : texts)
            list << text;
        return describe(list);
    }
    case QMetaType::QVariantList: {
        QStringList parts;
        const QVariantList list = value.toList();
        for (const QVariant &element : list)
            parts << describe(element);
        return QLatin1Char('[') + parts.join(QLatin1String(", ")) + QLatin1Char(']');
    }
    case QMetaType::QVariantMap: {
        QStringList parts;
        // The map iterates by key, which makes the text independent of the order in the file. Keys
        // are written without quotes, unlike the JSON objects below.
        const QVariantMap map = value.toMap();
        for (auto it = map.cbegin(); it != map.cend(); ++it)
            parts << it.key() + QLatin1String(": ") + describe(it.value());
        return QLatin1Char('{') + parts.join(QLatin1String(", ")) + QLatin1Char('}');
    }
    case QMetaType::QJsonObject:
        return QString::fromUtf8(QJsonDocument(value.toJsonObject()).toJson(QJsonDocument::Compact));
    default:
        break;
    }
    // Gadget types are recognized by their flag rather than by a case of their own, so a new value
    // type needs no change here.
    if (QMetaType(value.userType()).flags() & QMetaType::IsGadget)
        return describeGadget(value);
    // A type without a case above shows its type name, which makes the failed comparison explain
    // itself.
    return QString::fromLatin1(value.typeName()) + QLatin1Char('(') + value.toString() + QLatin1Char(')');
}

// Takes the property name as text, so that rows can carry it. An unknown name gives a text of its
// own that matches no expected value, so a misspelt row fails visibly.
QString tag(const SemanticTags &tags, const char *key)
{
    const int index = SemanticTags::staticMetaObject.indexOfProperty(key);
    if (index < 0)
        return QStringLiteral("no property ") + QLatin1String(key);
    return describe(SemanticTags::staticMetaObject.property(index).readOnGadget(&tags));
}

// The members are raw JSON without a leading comma. For "eventTicket" and "semantics":null it
// gives {"formatVersion":1,"eventTicket":{},"semantics":null}; with empty members the object ends
// after the style.
QByteArray passJson(const QByteArray &style, const QByteArray &members)
{
    QByteArray json = R"({"formatVersion":1,")" + style + R"(":{})";
    if (!members.isEmpty())
        json += ',' + members;
    return json + '}';
}

// An empty catalog adds no strings file at all, so the pass then has nothing to translate with.
// The caller owns the pass and has to check it for null.
std::unique_ptr<Pass> load(const QByteArray &json, const QByteArray &catalog = QByteArray())
{
    QVector<QPair<QString, QByteArray>> files;
    if (!catalog.isEmpty())
        files.append({QStringLiteral("en.lproj/pass.strings"), catalog});
    return std::unique_ptr<Pass>(Pass::fromData(passPackage(json, files)));
}

// TOLVANE_CORPUS_DIR has to be a string literal, since it is pasted into QStringLiteral. The
// folder is not checked here; corpus() does that first.
std::unique_ptr<Pass> loadCorpus(const QString &name)
{
    return std::unique_ptr<Pass>(Pass::fromFile(QDir(QStringLiteral(TOLVANE_CORPUS_DIR)).filePath(name)));
}

QString jsonText(const QJsonValue &value)
{
    QJsonArray wrapper;
    wrapper.append(value);
    const QByteArray text = QJsonDocument(wrapper).toJson(QJsonDocument::Compact);
    return QString::fromUtf8(text.mid(1, text.size() - 2));
}

// Properties of one type among SemanticTags's own, by name.
QStringList tagProperties(int typeId)
{
    QStringList names;
    const QMetaObject &meta = SemanticTags::staticMetaObject;
    // Starting at propertyOffset() leaves out inherited properties. Rows built from this list
    // cover a newly added tag of the type by themselves.
    for (int i = meta.propertyOffset(); i < meta.propertyCount(); ++i) {
        if (meta.property(i).userType() == typeId)
            names << QLatin1String(meta.property(i).name());
    }
    return names;
}

// Fixtures made for the three kinds of tag the corpus lacks.
const QByteArray trainJson = R"({"formatVersion":1,"serialNumber":"RJ-88",
    "boardingPass":{"transitType":"PKTransitTypeTrain"},
    "semantics":{"transitProvider":"Nordbahn","vehicleNumber":"RJ 88","vehicleType":"Railjet","vehicleName":"Spirit",
      "departureStationName":"Wien Hbf","departurePlatform":"7","destinationStationName":"Salzburg Hbf",
      "destinationPlatform":"3A","carNumber":"25","confirmationNumber":"QX7TT2",
      "originalDepartureDate":"2031-03-04T08:30:00+01:00","currentDepartureDate":"2031-03-04T08:42:00+01:00",
      "originalArrivalDate":"2031-03-04T11:00:00+01:00","transitStatus":"Delayed","transitStatusReason":"Signal fault",
      "departureLocation":{"latitude":48.1851,"longitude":16.3771},
      "seats":[{"seatNumber":"61","seatRow":"2","seatType":"Window","seatIdentifier":"25-61"}],
      "duration":9000,"wifiAccess":[{"ssid":"Nordbahn","password":"railjet88"}]}})";
// The delimiter "json" is needed because the text contains )" after the colour, which would end a
// plain raw literal. The name with a letter beyond ASCII relies on the file being UTF-8, as its
// expected value does.
const QByteArray sportsJson = R"json({"formatVersion":1,"serialNumber":"M-12","eventTicket":{},
    "semantics":{"eventType":"PKEventTypeSports","sportName":"Football","leagueName":"Eliteserien",
      "leagueAbbreviation":"ES","homeTeamName":"Vålerenga","homeTeamAbbreviation":"VIF","awayTeamName":"Rosenborg",
      "awayTeamAbbreviation":"RBK","eventName":"VIF - RBK","venueName":"Intility Arena","venueEntrance":"Gate C",
      "venueRoom":"Stand East","eventStartDate":"2031-05-17T18:00:00+02:00","admissionLevel":"Season",
      "attendeeName":"Kari","totalPrice":{"amount":"450.00","currencyCode":"NOK"},
      "seats":[{"seatSection":"E4","seatRow":"12","seatNumber":"7","seatSectionColor":"rgb(200, 16, 46)"}]}})json";
// The balance is in points, with a "currency" that is no real one; code and amount are expected
// back as texts, untouched.
const QByteArray membershipJson = R"({"formatVersion":1,"storeCard":{},
    "semantics":{"membershipProgramName":"Skyclub","membershipProgramNumber":"SK 553 201","priorityStatus":"Gold",
      "securityScreening":"Fast lane","balance":{"amount":"12840","currencyCode":"PTS"},
      "passengerName":{"givenName":"Ada","familyName":"Lovelace","namePrefix":"Dr.","nickname":"Ada L."}}})";

} // namespace

// Two of the data slots draw their rows from the properties of SemanticTags itself, the others
// list them by hand.
class tst_Semantics : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void textTagsReadTheirOwnKey_data();
    void textTagsReadTheirOwnKey();
    void dateTagsReadTheirOwnKey_data();
    void dateTagsReadTheirOwnKey();
    void typedTags_data();
    void typedTags();
    void semanticsThatIsNoObject_data();
    void semanticsThatIsNoObject();
    void madePasses_data();
    void madePasses();
    void corpus_data();
    void corpus();
    void translations();
    void translationsAreShared();
    void fieldSemantics();
    void newerRootKeys_data();
    void newerRootKeys();
    void upcomingEntries();
    void valueTypesAreReadOnlyGadgets_data();
    void valueTypesAreReadOnlyGadgets();
};

// One row for each text property, named after it. A new text tag is expected to be translated
// unless it is added to untranslatedTextKeys.
void tst_Semantics::textTagsReadTheirOwnKey_data()
{
    QTest::addColumn<QString>("key");
    for (const QString &key : tagProperties(QMetaType::QString))
        QTest::newRow(qPrintable(key)) << key;
}

// Each text tag reads the member named as it is and no other, translated exactly when the
// issuer may localize it.
void tst_Semantics::textTagsReadTheirOwnKey()
{
    QFETCH(QString, key);
    WarningCatcher catcher;
    // The text contains its key, so a translation or a value that ends up under another tag can be
    // traced to its source.
    const QByteArray text = "text of " + key.toUtf8();
    // For eventName the pass holds "text of eventName" and the catalog maps that to "Text von
    // eventName".
    const std::unique_ptr<Pass> pass
        = load(passJson("eventTicket", R"("semantics":{")" + key.toUtf8() + R"(":")" + text + R"("})"),
               '"' + text + R"(" = "Text von )" + key.toUtf8() + "\";\n");
    QVERIFY(pass);
    const SemanticTags tags = pass->semantics();
    // Runs over all text tags, not just the one set, so a getter that reads a neighbour's member
    // fails here. For eventName each other tag must be empty, and for eventType the raw text is
    // expected although the catalog has an entry for it.
    for (const QString &other : tagProperties(QMetaType::QString)) {
        const QString expected = other != key    ? QString()
            : untranslatedTextKeys.contains(key) ? QString::fromUtf8(text)
                                                 : QStringLiteral("Text von ") + key;
        QCOMPARE(tag(tags, other.toLatin1().constData()), describe(expected));
    }
    QCOMPARE(catcher.messages(), QStringList());
}

// One row for each date property, so a new date tag is covered without an edit here.
void tst_Semantics::dateTagsReadTheirOwnKey_data()
{
    QTest::addColumn<QString>("key");
    for (const QString &key : tagProperties(QMetaType::QDateTime))
        QTest::newRow(qPrintable(key)) << key;
}

// Sets a single date tag and expects each of the others to be invalid. The offset is part of the
// check: 14:05 at +02:00 has to arrive as 12:05 UTC.
void tst_Semantics::dateTagsReadTheirOwnKey()
{
    QFETCH(QString, key);
    const std::unique_ptr<Pass> pass
        = load(passJson("boardingPass", R"("semantics":{")" + key.toUtf8() + R"(":"2025-09-30T14:05:00+02:00"})"));
    QVERIFY(pass);
    const SemanticTags tags = pass->semantics();
    for (const QString &other : tagProperties(QMetaType::QDateTime)) {
        QCOMPARE(tag(tags, other.toLatin1().constData()),
                 other == key ? QStringLiteral("2025-09-30T12:05:00Z") : QStringLiteral("invalid date"));
    }
}

// Covers reading by type: a member of the wrong type reads as if it were missing, save for a price
// amount given as a number. Columns are the raw "semantics" object, the property to read and its
// rendering by describe().
void tst_Semantics::typedTags_data()
{
    QTest::addColumn<QByteArray>("semantics");
    QTest::addColumn<QByteArray>("key");
    QTest::addColumn<QString>("expected");

    // Expected texts are decoded as UTF-8; the JSON stays in bytes and goes into the pass as
    // written.
    const auto row = [](const char *name, const char *semantics, const char *key, const char *expected) {
        QTest::newRow(name) << QByteArray(semantics) << QByteArray(key) << QString::fromUtf8(expected);
    };
    row("flight number", R"({"flightNumber":533})", "flightNumber", "533");
    // No conversion from text, and zero stands for "no number", the same answer as for a missing
    // member.
    row("flight number as text", R"({"flightNumber":"533"})", "flightNumber", "0");
    row("flight number with a fraction", R"({"flightNumber":533.5})", "flightNumber", "0");
    // 1e12 is a whole number but lies beyond the 2147483647 an int can hold. It has to read as
    // missing and must not wrap round to some other number.
    row("flight number beyond int", R"({"flightNumber":1e12})", "flightNumber", "0");
    row("text as a number", R"({"eventName":12})", "eventName", R"("")");
    row("text as an object", R"({"venueName":{"name":"x"}})", "venueName", R"("")");
    row("duration", R"({"duration":7200.5})", "duration", "7200.5");
    // A duration uses NaN for "missing", unlike the flight number, so that zero seconds stays a
    // value of its own.
    row("duration as text", R"({"duration":"7200"})", "duration", "nan");
    row("date, malformed", R"({"eventStartDate":"30.09.2025 14:00"})", "eventStartDate", "invalid date");
    row("date as a number", R"({"eventStartDate":1759240800})", "eventStartDate", "invalid date");
    row("date without a zone, local time", R"({"eventEndDate":"2025-09-30T14:00"})", "eventEndDate",
        "2025-09-30T14:00:00Z");
    row("location", R"({"venueLocation":{"latitude":59.9127,"longitude":10.7461,"altitude":3}})", "venueLocation",
        "Location{altitude=3, latitude=59.9127, longitude=10.7461}");
    // One unreadable coordinate does not spoil the other: the latitude becomes NaN and is left out
    // of the text, the longitude stays.
    row("location with a coordinate as text", R"({"destinationLocation":{"latitude":"59.9","longitude":10.7}})",
        "destinationLocation", "Location{longitude=10.7}");
    row("location as a list", R"({"departureLocation":[59.9,10.7]})", "departureLocation", "Location{}");
    row("passenger name", R"({"passengerName":{"givenName":"John","familyName":"Doe","middleName":"Q"}})",
        "passengerName", R"(PersonName{givenName="John", middleName="Q", familyName="Doe"})");
    row("passenger name as text", R"({"passengerName":"John Doe"})", "passengerName", "PersonName{}");
    // The same holds for names: an array as given name is dropped and the family name is kept.
    row("passenger name part of another type", R"({"passengerName":{"givenName":["John"],"familyName":"Doe"}})",
        "passengerName", R"(PersonName{familyName="Doe"})");
    row("price", R"({"totalPrice":{"amount":"12.50","currencyCode":"EUR"}})", "totalPrice",
        R"(CurrencyAmount{amount="12.50", currencyCode="EUR"})");
    // A JSON number is accepted and written as its shortest text: 12.5 becomes "12.5", with no
    // padding to two decimals.
    row("price with the amount as a number", R"({"totalPrice":{"amount":12.5,"currencyCode":"EUR"}})", "totalPrice",
        R"(CurrencyAmount{amount="12.5", currencyCode="EUR"})");
    // Guards against exponent notation, which the usual short formatting of a double would give
    // here as 1.2e+07.
    row("price with a large whole amount", R"({"totalPrice":{"amount":12000000}})", "totalPrice",
        R"(CurrencyAmount{amount="12000000"})");
    row("balance with the amount of another type", R"({"balance":{"amount":true,"currencyCode":"USD"}})", "balance",
        R"(CurrencyAmount{currencyCode="USD"})");
    // "undetermined" is the text "true", not a boolean, so it reads as false and is missing from
    // the expected text. The date, 19:30 at -04:00, is 23:30 UTC.
    row("event date information",
        R"({"eventStartDateInfo":{"date":"2031-06-01T19:30:00-04:00","ignoreTimeComponents":true,)"
        R"("timeZone":"America/New_York","unannounced":true,"undetermined":"true"}})",
        "eventStartDateInfo",
        R"(EventDateInfo{date=2031-06-01T23:30:00Z, ignoreTimeComponents=true, timeZone="America/New_York", )"
        R"(unannounced=true})");
    // Elements that are no texts are dropped without leaving a gap, so four elements give two
    // names.
    row("performers, texts only", R"({"performerNames":["Aurora",7,"Sigrid",null]})", "performerNames",
        R"(["Aurora", "Sigrid"])");
    row("performers as one text", R"({"performerNames":"Aurora"})", "performerNames", "[]");
    // The text "A12" is dropped, but {"seatNumber":6} is an object and stays as a seat with
    // nothing readable in it. The size of the list thus counts objects, not usable seats.
    row("seats, objects only",
        R"({"seats":[{"seatSection":"100","seatRow":"3","seatNumber":"5","seatIdentifier":"100-3-5",)"
        R"("seatType":"Reserved","seatDescription":"Aisle seat","seatAisle":"B","seatLevel":"Upper",)"
        R"("seatSectionColor":"#FFD700"},"A12",{"seatNumber":6}]})",
        "seats",
        R"([Seat{seatSection="100", seatRow="3", seatNumber="5", seatIdentifier="100-3-5", seatType="Reserved", )"
        R"(seatDescription="Aisle seat", seatAisle="B", seatLevel="Upper", seatSectionColor=#ffd700}, Seat{}])");
    // In hexadecimal 200 is c8, 16 is 10 and 46 is 2e. The raw literal needs its own delimiter
    // because of the )" after the colour.
    row("section colour as rgb()", R"json({"seats":[{"seatSectionColor":"rgb(200, 16, 46)"}]})json", "seats",
        "[Seat{seatSectionColor=#c8102e}]");
    row("section colour unreadable", R"({"seats":[{"seatSectionColor":"gold-ish"}]})", "seats", "[Seat{}]");
    row("seats as one object", R"({"seats":{"seatNumber":"5"}})", "seats", "[]");
    // As with the seats, a network whose name is of the wrong type still counts as an element.
    row("Wi-Fi networks",
        R"({"wifiAccess":[{"ssid":"Arena","password":"p4ss","captiveToken":"tok",)"
        R"("captiveTokenAuthURL":"https://portal.example/auth"},{"ssid":5}]})",
        "wifiAccess",
        R"([WifiNetwork{ssid="Arena", password="p4ss", captiveToken="tok", )"
        R"(captiveTokenAuthURL=url(https://portal.example/auth)}, WifiNetwork{}])");
    row("departure zone", R"({"departureLocationTimeZone":"Europe/Berlin"})", "departureLocationTimeZone",
        R"("Europe/Berlin")");
    // The alternative key is a fallback for the time zone's own key. The row after this one has
    // both keys, and there the property's own name wins although it comes second in the object.
    row("departure zone by the pass builder's name", R"({"departureAirportTimeZone":"Europe/Oslo"})",
        "departureLocationTimeZone", R"("Europe/Oslo")");
    row("departure zone by both names",
        R"({"departureAirportTimeZone":"Europe/Oslo","departureLocationTimeZone":"Europe/Berlin"})",
        "departureLocationTimeZone", R"("Europe/Berlin")");
    row("destination zone by the pass builder's name", R"({"destinationAirportTimeZone":"Atlantic/Reykjavik"})",
        "destinationLocationTimeZone", R"("Atlantic/Reykjavik")");
    row("empty object", "{}", "isEmpty", "true");
    // isEmpty answers for the raw object: a member without a property of its own still makes it
    // non-empty.
    row("object with a member of no model", R"({"venuePlaceID":"I12"})", "isEmpty", "false");
    // The raw object keeps members that have no property. Its keys come out sorted, so "eventName"
    // precedes "loungePlaceIDs" although the input has them the other way round.
    row("raw members", R"({"loungePlaceIDs":["I1"],"eventName":"x"})", "json",
        R"({"eventName":"x","loungePlaceIDs":["I1"]})");
}

// Reads the same object twice, once from a pass and once directly. Without a catalog there is
// nothing to translate, so both have to agree.
void tst_Semantics::typedTags()
{
    QFETCH(QByteArray, semantics);
    QFETCH(QByteArray, key);
    QFETCH(QString, expected);

    WarningCatcher catcher;
    const std::unique_ptr<Pass> pass = load(passJson("eventTicket", R"("semantics":)" + semantics));
    QVERIFY(pass);
    QCOMPARE(tag(pass->semantics(), key.constData()), expected);
    // The same object read without a pass.
    const QJsonObject object = QJsonDocument::fromJson(semantics).object();
    QCOMPARE(tag(SemanticTags(object), key.constData()), expected);
    QCOMPARE(catcher.messages(), QStringList());
}

// The first row leaves "semantics" out. The list holds a well-formed object that must not be
// picked out of it.
void tst_Semantics::semanticsThatIsNoObject_data()
{
    QTest::addColumn<QByteArray>("members");
    QTest::newRow("missing") << QByteArray();
    QTest::newRow("a list") << QByteArray(R"("semantics":[{"eventName":"x"}])");
    QTest::newRow("a text") << QByteArray(R"("semantics":"eventName")");
    QTest::newRow("null") << QByteArray(R"("semantics":null)");
}

// Whatever stands in place of the object, the result is an ordinary empty SemanticTags whose
// getters can be called without a check.
void tst_Semantics::semanticsThatIsNoObject()
{
    QFETCH(QByteArray, members);
    const std::unique_ptr<Pass> pass = load(passJson("eventTicket", members));
    QVERIFY(pass);
    const SemanticTags tags = pass->semantics();
    QVERIFY(tags.isEmpty());
    QCOMPARE(tags.json(), QJsonObject());
    QCOMPARE(tags.eventName(), QString());
    QCOMPARE(tags.seats().size(), 0);
}

// Reads the three fixtures tag by tag. Each lambda binds one fixture and puts its kind before the
// key in the row name, so that keys used by several kinds, such as "seats", give distinct rows.
void tst_Semantics::madePasses_data()
{
    QTest::addColumn<QByteArray>("json");
    QTest::addColumn<QByteArray>("key");
    QTest::addColumn<QString>("expected");

    const auto train = [](const char *key, const char *expected) {
        QTest::addRow("train: %s", key) << trainJson << QByteArray(key) << QString::fromUtf8(expected);
    };
    train("transitProvider", R"("Nordbahn")");
    train("vehicleNumber", R"("RJ 88")");
    train("vehicleType", R"("Railjet")");
    train("vehicleName", R"("Spirit")");
    train("departureStationName", R"("Wien Hbf")");
    train("departurePlatform", R"("7")");
    train("destinationStationName", R"("Salzburg Hbf")");
    train("destinationPlatform", R"("3A")");
    train("carNumber", R"("25")");
    train("confirmationNumber", R"("QX7TT2")");
    // The fixture has 08:30 at +01:00; in UTC that is 07:30.
    train("originalDepartureDate", "2031-03-04T07:30:00Z");
    train("currentDepartureDate", "2031-03-04T07:42:00Z");
    train("originalArrivalDate", "2031-03-04T10:00:00Z");
    // The fixture leaves this date out, and the original arrival date must not stand in for it.
    train("currentArrivalDate", "invalid date");
    train("transitStatus", R"("Delayed")");
    train("transitStatusReason", R"("Signal fault")");
    train("departureLocation", "Location{latitude=48.1851, longitude=16.3771}");
    // The fixture writes the number before the row; the expected text follows the property order
    // of Seat instead.
    train("seats", R"([Seat{seatRow="2", seatNumber="61", seatIdentifier="25-61", seatType="Window"}])");
    train("duration", "9000");
    train("wifiAccess", R"([WifiNetwork{ssid="Nordbahn", password="railjet88"}])");
    // A train has no flight number: zero stands for the missing member, and "vehicleNumber" is not
    // used in its place.
    train("flightNumber", "0");

    const auto sports = [](const char *key, const char *expected) {
        QTest::addRow("sports: %s", key) << sportsJson << QByteArray(key) << QString::fromUtf8(expected);
    };
    sports("eventType", R"("PKEventTypeSports")");
    sports("sportName", R"("Football")");
    sports("leagueName", R"("Eliteserien")");
    sports("leagueAbbreviation", R"("ES")");
    sports("homeTeamName", R"("Vålerenga")");
    sports("homeTeamAbbreviation", R"("VIF")");
    sports("awayTeamName", R"("Rosenborg")");
    sports("awayTeamAbbreviation", R"("RBK")");
    sports("venueEntrance", R"("Gate C")");
    sports("venueRoom", R"("Stand East")");
    sports("eventStartDate", "2031-05-17T16:00:00Z");
    sports("admissionLevel", R"("Season")");
    sports("attendeeName", R"("Kari")");
    sports("totalPrice", R"(CurrencyAmount{amount="450.00", currencyCode="NOK"})");
    sports("seats", R"([Seat{seatSection="E4", seatRow="12", seatNumber="7", seatSectionColor=#c8102e}])");

    const auto membership = [](const char *key, const char *expected) {
        QTest::addRow("membership: %s", key) << membershipJson << QByteArray(key) << QString::fromUtf8(expected);
    };
    membership("membershipProgramName", R"("Skyclub")");
    membership("membershipProgramNumber", R"("SK 553 201")");
    membership("priorityStatus", R"("Gold")");
    membership("securityScreening", R"("Fast lane")");
    // The amount stays the text "12840", without grouping or decimals.
    membership("balance", R"(CurrencyAmount{amount="12840", currencyCode="PTS"})");
    membership("passengerName",
               R"(PersonName{namePrefix="Dr.", givenName="Ada", familyName="Lovelace", )"
               R"(nickname="Ada L."})");
    // A missing amount gives an empty value, not the "balance" that this fixture does have.
    membership("totalPrice", "CurrencyAmount{}");
}

void tst_Semantics::madePasses()
{
    QFETCH(QByteArray, json);
    QFETCH(QByteArray, key);
    QFETCH(QString, expected);
    WarningCatcher catcher;
    const std::unique_ptr<Pass> pass = load(json);
    QVERIFY(pass);
    QCOMPARE(tag(pass->semantics(), key.constData()), expected);
    QCOMPARE(catcher.messages(), QStringList());
}

// Expects the tags of real packages. The file is given without its suffix, which the lambda
// appends, so the row names stay short.
void tst_Semantics::corpus_data()
{
    QTest::addColumn<QString>("file");
    QTest::addColumn<QByteArray>("key");
    QTest::addColumn<QString>("expected");

    const auto row = [](const char *file, const char *key, const char *expected) {
        QTest::addRow("%s: %s", file, key)
            << QString::fromLatin1(file) + QLatin1String(".pkpass") << QByteArray(key) << QString::fromUtf8(expected);
    };
    const char *boarding = "pkgen-semanticBoardingPass";
    row(boarding, "airlineCode", R"("FI")");
    row(boarding, "flightNumber", "533");
    // Stays empty although airline code and flight number are both there: the code is not put
    // together from "FI" and 533.
    row(boarding, "flightCode", R"("")");
    row(boarding, "originalDepartureDate", "2025-09-30T14:00:00Z");
    row(boarding, "originalArrivalDate", "2025-09-30T16:00:00Z");
    row(boarding, "originalBoardingDate", "2025-09-30T13:30:00Z");
    row(boarding, "departureAirportCode", R"("MUC")");
    row(boarding, "departureCityName", R"("Munich")");
    row(boarding, "departureLocationTimeZone", R"("Europe/Berlin")");
    row(boarding, "departureGate", R"("A12")");
    row(boarding, "destinationGate", R"("B34")");
    row(boarding, "destinationAirportCode", R"("KEF")");
    row(boarding, "destinationCityName", R"("Reykjavik")");
    row(boarding, "destinationLocationTimeZone", R"("Atlantic/Reykjavik")");
    row(boarding, "passengerName", R"(PersonName{givenName="John", familyName="Doe"})");
    const char *poster = "pkgen-posterEventTicketWithUpcomingEvents";
    row(poster, "eventType", R"("PKEventTypeLivePerformance")");
    row(poster, "eventName", R"("South Bay Jazz Festival")");
    row(poster, "entranceDescription", R"("Event at The Stadium")");
    row(poster, "venueName", R"("The Stadium")");
    row(poster, "venueLocation", "Location{latitude=51.555557, longitude=0.238041}");
    row(poster, "performerNames", R"(["Lady Gaga"])");
    row(poster, "eventStartDate", "2025-11-08T22:00:00Z");
    row(poster, "eventEndDate", "2025-11-09T23:59:59Z");
    row(poster, "seats", R"([Seat{seatSection="100", seatRow="3", seatNumber="5", seatSectionColor=#ffd700}])");
    const char *glow = "pkgen-glowTime";
    row(glow, "eventType", R"("PKEventTypeGeneric")");
    row(glow, "eventName", R"("Special Apple Event")");
    row(glow, "venueName", R"("Steve Jobs Theater")");
    row(glow, "entranceDescription", R"("Apple Park Visitor Center")");
    row(glow, "attendeeName", R"("<attendee name>")");
    row(glow, "eventStartDate", "2024-10-04T17:00:00Z");
    row(glow, "eventEndDate", "2024-10-05T19:00:00Z");
    row(glow, "venueLocation", "Location{latitude=37.3349, longitude=-122.00902}");
    // Without readable names the list is empty; the attendee above does not count as a performer.
    row(glow, "performerNames", "[]");
    const char *cinema = "ueman-cinema";
    // A package that loads well but has no semantics at all, so the tags must be empty and not an
    // error.
    row(cinema, "isEmpty", "true");
    row(cinema, "eventName", R"("")");
}

void tst_Semantics::corpus()
{
    QFETCH(QString, file);
    QFETCH(QByteArray, key);
    QFETCH(QString, expected);
    // Skips when the whole folder is missing. With the folder in place, a package that does not
    // load fails the row at the QVERIFY below.
    if (!QDir(QStringLiteral(TOLVANE_CORPUS_DIR)).exists())
        QSKIP("the corpus folder " TOLVANE_CORPUS_DIR " is absent");
    WarningCatcher catcher;
    const std::unique_ptr<Pass> pass = loadCorpus(file);
    QVERIFY(pass);
    QCOMPARE(tag(pass->semantics(), key.constData()), expected);
    catcher.clear(); // what the corpus packages make libpng say is not the library's
}

// Translated are the texts an issuer may localize, and they stay so once the pass is
// gone; names, amounts, colours and codes that Apple does not call localizable are not.
void tst_Semantics::translations()
{
    WarningCatcher catcher;
    // The same text "ev" is put into nearly every member and has a catalog entry, so each result
    // shows by itself whether that member is translated. "venueName" has no entry and has to stay
    // as it is.
    const QByteArray json
        = passJson("eventTicket",
                   R"("semantics":{"eventName":"ev","performerNames":["ev","pn"],"eventType":"ev",)"
                   R"("seats":[{"seatSection":"ev","seatRow":"pn","seatSectionColor":"ev"}],)"
                   R"("passengerName":{"givenName":"ev"},"totalPrice":{"amount":"ev","currencyCode":"ev"},)"
                   R"("wifiAccess":[{"ssid":"ev","password":"ev"}],"venueName":"not in the catalog"})");
    std::unique_ptr<Pass> pass = load(json, "\"ev\" = \"Konzert\";\n\"pn\" = \"Reihe\";\n\"gold\" = \"#ffd700\";\n");
    QVERIFY(pass);
    // Taken while the pass is alive and read again after it is gone.
    const SemanticTags tags = pass->semantics();
    // Parallel to the list that read() returns, entry by entry; a change to one needs the same
    // change to the other.
    const QStringList expected = {
        QStringLiteral(R"("Konzert")"),
        QStringLiteral(R"(["Konzert", "Reihe"])"),
        QStringLiteral(R"("ev")"),
        QStringLiteral(R"([Seat{seatSection="Konzert", seatRow="Reihe"}])"),
        QStringLiteral(R"(PersonName{givenName="ev"})"),
        QStringLiteral(R"(CurrencyAmount{amount="ev", currencyCode="ev"})"),
        QStringLiteral(R"([WifiNetwork{ssid="ev", password="ev"}])"),
        QStringLiteral(R"("not in the catalog")"),
    };
    const auto read = [](const SemanticTags &t) {
        return QStringList{tag(t, "eventName"),  tag(t, "performerNames"), tag(t, "eventType"),
                           tag(t, "seats"),      tag(t, "passengerName"),  tag(t, "totalPrice"),
                           tag(t, "wifiAccess"), tag(t, "venueName")};
    };
    QCOMPARE(read(tags), expected);
    pass.reset();
    // The second reading has to equal the first: the tags hold their translated texts and do not
    // go back to the pass for them.
    QCOMPARE(read(tags), expected);
    // Read without a pass, nothing is translated.
    QCOMPARE(tag(SemanticTags(tags.json()), "eventName"), QStringLiteral(R"("ev")"));
    QCOMPARE(catcher.messages(), QStringList());
}

// A catalog entry that a pass names in many places is handed out, never copied into each:
// a MiB of it in each of a few hundred thousand seats would be gigabytes.
void tst_Semantics::translationsAreShared()
{
    // Names one catalog entry in five places: two performers, two seat numbers and a row.
    const QByteArray json = passJson("eventTicket",
                                     R"("semantics":{"performerNames":["k","k"],)"
                                     R"("seats":[{"seatNumber":"k"},{"seatNumber":"k","seatRow":"k"}]})");
    const std::unique_ptr<Pass> pass = load(json, "\"k\" = \"" + QByteArray(4096, 'x') + "\";\n");
    QVERIFY(pass);
    const SemanticTags tags = pass->semantics();
    const QVector<Seat> seats = tags.seats();
    const QStringList performers = tags.performerNames();
    QCOMPARE(seats.size(), 2);
    QCOMPARE(performers.size(), 2);
    // The address of the characters identifies the buffer, since QString shares its data between
    // copies. It stays valid because the seats held above keep that buffer alive.
    const QChar *shared = seats.at(0).seatNumber().constData();
    // The content is checked too, since empty texts could also have one address in common and
    // would then pass the comparisons below.
    QCOMPARE(seats.at(0).seatNumber(), QString(4096, QLatin1Char('x')));
    QCOMPARE(seats.at(1).seatNumber().constData(), shared);
    QCOMPARE(seats.at(1).seatRow().constData(), shared);
    QCOMPARE(performers.at(0).constData(), shared);
    QCOMPARE(performers.at(1).constData(), shared);
}

void tst_Semantics::fieldSemantics()
{
    WarningCatcher catcher;
    // Covers a translated text, an untranslated one, a nested seat, a field without tags and one,
    // "odd", whose "semantics" is a list. The root has tags of its own to check that the two
    // levels do not mix.
    const QByteArray json = R"({"formatVersion":1,"semantics":{"eventName":"Root"},"eventTicket":{
        "headerFields":[{"key":"date","value":"x","semantics":{"eventStartDate":"2031-01-02T03:04:05Z"}}],
        "primaryFields":[{"key":"show","value":"x","semantics":{"eventName":"show_name","venueRoom":"Hall 2"}}],
        "secondaryFields":[{"key":"plain","value":"x"},{"key":"odd","value":"x","semantics":["eventName"]}],
        "backFields":[{"key":"seat","value":"x","semantics":{"seats":[{"seatNumber":"show_name"}]}}]}})";
    std::unique_ptr<Pass> pass = load(json, "\"show_name\" = \"Macbeth\";\n");
    QVERIFY(pass);
    // Looks the field up anew through the pass on each call, so it must not be used once the pass
    // is reset below.
    const auto fieldTag = [&](const char *key, const char *tagName) {
        return tag(pass->field(QLatin1String(key)).semantics(), tagName);
    };
    QCOMPARE(fieldTag("date", "eventStartDate"), QStringLiteral("2031-01-02T03:04:05Z"));
    QCOMPARE(fieldTag("show", "eventName"), QStringLiteral(R"("Macbeth")"));
    QCOMPARE(fieldTag("show", "venueRoom"), QStringLiteral(R"("Hall 2")"));
    QCOMPARE(fieldTag("seat", "seats"), QStringLiteral(R"([Seat{seatNumber="Macbeth"}])"));
    // The root's tags and a field's are kept apart.
    QCOMPARE(fieldTag("date", "eventName"), QStringLiteral(R"("")"));
    QCOMPARE(tag(pass->semantics(), "eventName"), QStringLiteral(R"("Root")"));
    QCOMPARE(tag(pass->semantics(), "venueRoom"), QStringLiteral(R"("")"));
    QVERIFY(pass->field(QStringLiteral("plain")).semantics().isEmpty());
    // "odd" has the name of a tag inside a list; that is no object and counts as no tags at all.
    QVERIFY(pass->field(QStringLiteral("odd")).semantics().isEmpty());
    QVERIFY(Field().semantics().isEmpty());

    // A field that outlives its pass still reads its tags, untranslated as its label is.
    const Field show = pass->field(QStringLiteral("show"));
    // Two things are kept on purpose: the field, which builds its tags when asked, and the tags
    // built while the catalog was still within reach. After the reset they answer differently,
    // "show_name" and "Macbeth".
    const SemanticTags kept = show.semantics();
    pass.reset();
    QCOMPARE(tag(show.semantics(), "eventName"), QStringLiteral(R"("show_name")"));
    QCOMPARE(tag(kept, "eventName"), QStringLiteral(R"("Macbeth")"));
    QCOMPARE(catcher.messages(), QStringList());
}

// The accessor column is no property name but a key into the table of functions in
// newerRootKeys(), so a row for a new accessor needs an entry there as well. Empty members stand
// for a missing key.
void tst_Semantics::newerRootKeys_data()
{
    QTest::addColumn<QByteArray>("members");
    QTest::addColumn<QString>("accessor");
    QTest::addColumn<QString>("expected");

    const auto row = [](const char *name, const char *members, const char *accessor, const char *expected) {
        QTest::newRow(name) << QByteArray(members) << QString::fromLatin1(accessor) << QString::fromUtf8(expected);
    };
    row("team", R"("teamIdentifier":"F53WB8AE67")", "teamIdentifier", R"("F53WB8AE67")");
    row("team as a number", R"("teamIdentifier":53)", "teamIdentifier", R"("")");
    row("sharing prohibited", R"("sharingProhibited":true)", "sharingProhibited", "true");
    row("sharing allowed", R"("sharingProhibited":false)", "sharingProhibited", "false");
    // The text "true" is no boolean and must not switch the prohibition on.
    row("sharing prohibited as text", R"("sharingProhibited":"true")", "sharingProhibited", "false");
    row("sharing, missing", "", "sharingProhibited", "false");
    row("style schemes", R"("preferredStyleSchemes":["posterEventTicket","eventTicket"])", "preferredStyleSchemes",
        R"(["posterEventTicket", "eventTicket"])");
    row("style schemes, texts only", R"("preferredStyleSchemes":["semanticBoardingPass",{},1])",
        "preferredStyleSchemes", R"(["semanticBoardingPass"])");
    row("style scheme as one text", R"("preferredStyleSchemes":"posterEventTicket")", "preferredStyleSchemes", "[]");
    // "logo_key" gets its translation from the catalog that newerRootKeys() adds to every row.
    row("event logo text, translated", R"("eventLogoText":"logo_key")", "eventLogoText", R"("Sommerfest")");
    row("event logo text, missing", "", "eventLogoText", R"("")");
    // 12, 34 and 56 are 0c, 22 and 38 in hexadecimal.
    row("footer colour as rgb()", R"json("footerBackgroundColor":"rgb(12, 34, 56)")json", "footerBackgroundColor",
        "#0c2238");
    row("footer colour in hex", R"("footerBackgroundColor":"#ABCDEF")", "footerBackgroundColor", "#abcdef");
    // 300 exceeds the limit of 255 for a component; the whole colour becomes invalid instead of
    // being clamped.
    row("footer colour out of range", R"json("footerBackgroundColor":"rgb(300, 0, 0)")json", "footerBackgroundColor",
        "invalid colour");
    row("app launch address", R"("appLaunchURL":"myapp://ticket/42?x=1")", "appLaunchURL",
        "url(myapp://ticket/42?x=1)");
    row("app launch address as a number", R"("appLaunchURL":42)", "appLaunchURL", "url()");
    row("store identifiers", R"("associatedStoreIdentifiers":[284882215,1])", "associatedStoreIdentifiers",
        "284882215 1");
    // Text, fraction, negative number and 1e16 are dropped. The number that stays, 6446373218, is
    // above 4294967295 and so would be cut by a 32-bit type.
    row("store identifiers, whole numbers only", R"("associatedStoreIdentifiers":["284882215",1.5,-3,1e16,6446373218])",
        "associatedStoreIdentifiers", "6446373218");
    row("user info", R"("userInfo":{"tier":2,"tags":["a"]})", "userInfo", R"({"tags":["a"],"tier":2})");
    row("user info as a list", R"("userInfo":[1,2])", "userInfo", "{}");
    // This row and those after it show the rule: the payload counts when "nfc" is an object whose
    // "message" is a text that is not empty. A key alone is not enough.
    row("NFC payload", R"("nfc":{"message":"m","encryptionPublicKey":"MDkw"})", "hasNfcPayload", "true");
    row("NFC without a message", R"("nfc":{"encryptionPublicKey":"MDkw"})", "hasNfcPayload", "false");
    row("NFC with an empty message", R"("nfc":{"message":""})", "hasNfcPayload", "false");
    row("NFC message as a number", R"("nfc":{"message":7})", "hasNfcPayload", "false");
    row("NFC as a text", R"("nfc":"message")", "hasNfcPayload", "false");
}

void tst_Semantics::newerRootKeys()
{
    QFETCH(QByteArray, members);
    QFETCH(QString, accessor);
    QFETCH(QString, expected);

    // Maps the row's accessor name to a call on the pass that renders the result as text, so
    // getters of different return types fit one test.
    const QHash<QString, std::function<QString(const Pass &)>> accessors = {
        {QStringLiteral("teamIdentifier"), [](const Pass &p) { return describe(p.teamIdentifier()); }},
        {QStringLiteral("sharingProhibited"), [](const Pass &p) { return describe(p.sharingProhibited()); }},
        {QStringLiteral("preferredStyleSchemes"), [](const Pass &p) { return describe(p.preferredStyleSchemes()); }},
        {QStringLiteral("eventLogoText"), [](const Pass &p) { return describe(p.eventLogoText()); }},
        {QStringLiteral("footerBackgroundColor"),
         [](const Pass &p) { return describe(QVariant::fromValue(p.footerBackgroundColor())); }},
        {QStringLiteral("appLaunchURL"), [](const Pass &p) { return describe(p.appLaunchURL()); }},
        {QStringLiteral("associatedStoreIdentifiers"),
         [](const Pass &p) {
             // describe() has no case for a list of 64-bit numbers, so they are joined by hand:
             // 284882215 and 1 become "284882215 1".
             QStringList numbers;
             for (qint64 identifier : p.associatedStoreIdentifiers())
                 numbers << QString::number(identifier);
             return numbers.join(QLatin1Char(' '));
         }},
        {QStringLiteral("userInfo"), [](const Pass &p) { return describe(p.userInfo()); }},
        {QStringLiteral("hasNfcPayload"), [](const Pass &p) { return describe(p.hasNfcPayload()); }},
    };
    // A name without an entry would make value() return an empty std::function, and calling that
    // throws. The check turns a misspelt row into a plain failure.
    QVERIFY(accessors.contains(accessor));

    WarningCatcher catcher;
    const std::unique_ptr<Pass> pass = load(passJson("eventTicket", members), "\"logo_key\" = \"Sommerfest\";\n");
    QVERIFY(pass);
    QCOMPARE(accessors.value(accessor)(*pass), expected);
    QCOMPARE(catcher.messages(), QStringList());
}

void tst_Semantics::upcomingEntries()
{
    WarningCatcher catcher;
    // Four elements: a full entry, a text, an entry with members of the wrong type and an empty
    // object. "night_name" stands in several places of the first to show where the catalog
    // reaches.
    const QByteArray json = passJson("eventTicket", R"("upcomingPassInformation":[
        {"type":"event","identifier":"night-1","isActive":true,"name":"night_name",
         "dateInformation":{"date":"2031-09-18T20:00:00+02:00","timeZone":"Europe/Oslo","isAllDay":false,
           "ignoreTimeComponents":true,"isUnannounced":true,"isUndetermined":"yes"},
         "semantics":{"venueName":"night_name","venuePlaceID":"IB45"},
         "URLs":{"merchandiseURL":"https://example.com/m","contactVenueEmail":"box@example.com","bad":5},
         "urls":{"transferURL":"https://example.com/ignored"},
         "additionalInfoFields":[{"key":"a1","label":"night_name","value":"v"}],
         "backFields":[{"key":"b1","label":"Line","value":"w"},{"key":"b2","value":"night_name"}]},
        "not an entry",
        {"identifier":"night-2","name":7,"dateInformation":"2031-09-19",
         "urls":{"transferURL":"https://example.com/t"}},
        {}])");
    std::unique_ptr<Pass> pass = load(json, "\"night_name\" = \"Drum-and-Bass-Nacht\";\n");
    QVERIFY(pass);
    const QVector<UpcomingPassInformationEntry> entries = pass->upcomingPassInformation();
    // The text is dropped, while the empty object counts as an entry, so three of the four remain.
    QCOMPARE(entries.size(), 3);

    const UpcomingPassInformationEntry &first = entries.at(0);
    // Renders a fixed choice of properties in a fixed order. Unlike describeGadget() it shows
    // empty and false values too, so the expected texts prove that defaults are what they should
    // be. The tags and field lists are checked separately.
    const auto describeEntry = [](const UpcomingPassInformationEntry &entry) {
        QStringList parts;
        const QMetaObject &meta = UpcomingPassInformationEntry::staticMetaObject;
        for (const char *name : {"identifier", "name", "type", "isActive", "date", "ignoreTimeComponents", "isAllDay",
                                 "isUnannounced", "isUndetermined", "timeZone", "urls"})
            parts << describe(meta.property(meta.indexOfProperty(name)).readOnGadget(&entry));
        return parts.join(QLatin1String(" | "));
    };
    // Outside a macro: moc takes the "//" of an address in a raw string for a comment.
    const QString firstExpected
        = QString::fromUtf8(R"("night-1" | "Drum-and-Bass-Nacht" | "event" | true | 2031-09-18T18:00:00Z | true | )"
                            R"(false | true | false | "Europe/Oslo" | )"
                            R"({contactVenueEmail: "box@example.com", merchandiseURL: "https://example.com/m"})");
    // The expected text holds several rules: 20:00 at +02:00 becomes 18:00 UTC, "isUndetermined"
    // given as the text "yes" reads as false, the "bad" address that is a number is dropped, and
    // "urls" is ignored because "URLs" is there.
    QCOMPARE(describeEntry(first), firstExpected);
    QCOMPARE(tag(first.semantics(), "venueName"), QStringLiteral(R"("Drum-and-Bass-Nacht")"));
    // This member has no property, so it is reached through the raw object, which the entry's tags
    // keep as the pass's tags do.
    QCOMPARE(first.semantics().json().value(QStringLiteral("venuePlaceID")).toString(), QStringLiteral("IB45"));
    QCOMPARE(first.additionalInfoFields().size(), 1);
    QCOMPARE(first.additionalInfoFields().first().label(), QStringLiteral("Drum-and-Bass-Nacht"));
    QCOMPARE(first.backFields().size(), 2);
    // The field inside the entry translates its value through the same catalog as the entry's
    // name.
    QCOMPARE(first.backFields().at(1).value().toString(), QStringLiteral("Drum-and-Bass-Nacht"));
    QCOMPARE(first.json().value(QStringLiteral("identifier")).toString(), QStringLiteral("night-1"));
    // The lists QML reads.
    const QMetaObject &meta = UpcomingPassInformationEntry::staticMetaObject;
    // The C++ getter returns a vector of Field, the property a variant list, so the property is
    // read and cast separately.
    const QVariantList backFields = meta.property(meta.indexOfProperty("backFields")).readOnGadget(&first).toList();
    QCOMPARE(backFields.size(), 2);
    QCOMPARE(qvariant_cast<Field>(backFields.at(0)).key(), QStringLiteral("b1"));

    // Without "URLs", the pass builder's "urls"; a name of another type and a date
    // information that is no object read as missing.
    const QString secondExpected
        = QString::fromUtf8(R"("night-2" | "" | "" | false | invalid date | false | false | false | false | "" | )"
                            R"({transferURL: "https://example.com/t"})");
    QCOMPARE(describeEntry(entries.at(1)), secondExpected);
    // An entry without members answers each getter with its default and still counts in the list.
    QCOMPARE(describeEntry(entries.at(2)),
             QStringLiteral(R"("" | "" | "" | false | invalid date | false | false | false | false | "" | {})"));

    // Kept after the pass is gone: the name stays translated, the fields answer as fields do.
    pass.reset();
    // The entries were read before the reset. Texts of the entry itself were translated then and
    // stay so, while its fields need the living pass and fall back to the raw "night_name".
    QCOMPARE(first.name(), QStringLiteral("Drum-and-Bass-Nacht"));
    QCOMPARE(tag(first.semantics(), "venueName"), QStringLiteral(R"("Drum-and-Bass-Nacht")"));
    QCOMPARE(first.backFields().at(1).value().toString(), QStringLiteral("night_name"));
    QCOMPARE(catcher.messages(), QStringList());
}

// The counts are exact, so adding or removing a property of one of these types needs a change
// here.
void tst_Semantics::valueTypesAreReadOnlyGadgets_data()
{
    QTest::addColumn<const QMetaObject *>("metaObject");
    QTest::addColumn<int>("properties");
    // Counts isEmpty and json along with the tags.
    QTest::newRow("SemanticTags") << &SemanticTags::staticMetaObject << 70;
    QTest::newRow("Seat") << &Seat::staticMetaObject << 9;
    QTest::newRow("PersonName") << &PersonName::staticMetaObject << 8;
    QTest::newRow("CurrencyAmount") << &CurrencyAmount::staticMetaObject << 3;
    QTest::newRow("WifiNetwork") << &WifiNetwork::staticMetaObject << 4;
    QTest::newRow("EventDateInfo") << &EventDateInfo::staticMetaObject << 5;
    QTest::newRow("UpcomingPassInformationEntry") << &UpcomingPassInformationEntry::staticMetaObject << 15;
}

// Values a user interface binds to and never writes: every property constant and read-only,
// no method, signal or slot.
void tst_Semantics::valueTypesAreReadOnlyGadgets()
{
    QFETCH(const QMetaObject *, metaObject);
    QFETCH(int, properties);
    // Without a base the property and method counts below are the type's own. The cast gives both
    // sides of QCOMPARE the same type, which a bare nullptr would not.
    QCOMPARE(metaObject->superClass(), static_cast<const QMetaObject *>(nullptr));
    QCOMPARE(metaObject->propertyCount(), properties);
    // Signals, slots and invokable methods all count as methods, so zero rules out each of them.
    QCOMPARE(metaObject->methodCount(), 0);
    for (int i = 0; i < metaObject->propertyCount(); ++i) {
        const QMetaProperty property = metaObject->property(i);
        // A reset function would be a way to change the value as well, so it is ruled out like a
        // setter. The message names the property at fault, which the loop index alone would not
        // tell.
        QVERIFY2(property.isReadable() && property.isConstant() && !property.isWritable() && !property.isResettable(),
                 property.name());
    }
}

// A QCoreApplication is enough: QColor is a plain value class and needs no window system.
QTEST_GUILESS_MAIN(tst_Semantics)
#include "tst_semantics.moc"
