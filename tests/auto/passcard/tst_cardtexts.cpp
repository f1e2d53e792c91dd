// The texts the card makes: a back field's value with its links (escaped everywhere else,
// shown as the plain text would show it), the fields a wallet takes from semantic tags
// where a pass leaves a section empty, and the back's account of them, in the languages
// of the module's translations.

#include "cardtexts.h"
#include "cardwords.h"

#include "passfixtures.h"
#include "warningcatcher.h"

#include <tolvane/location.h>
#include <tolvane/pass.h>

#include <QtCore/QJsonArray>
#include <QtCore/QJsonDocument>
#include <QtCore/QJsonObject>
#include <QtCore/QLocale>
#include <QtGui/QTextDocument>
#include <QtTest/QtTest>

#include <memory>

using TolvaneQml::CardTexts::DataDetectors;
namespace CardTexts = TolvaneQml::CardTexts;

// The rows keep DataDetectors cells as meta-type values, so addColumn() and QFETCH need the type
// declared, at global scope and before the first data function that uses it.
Q_DECLARE_METATYPE(TolvaneQml::CardTexts::DataDetectors)

namespace {

// What a text shows once drawn, as a reader sees it.
QString shownText(const QString &styled)
{
    // The text document undoes what the styling adds: a non-breaking space reads back as a space
    // and a <br> as a line break. So "a &nbsp;b<br>c" comes out as "a  b\nc" and can be compared
    // with the value the pass holds.
    QTextDocument document;
    document.setHtml(styled);
    return document.toPlainText();
}

// "label=value" for each field, to compare a whole section at once.
QStringList describeFields(const QVariantList &fields)
{
    // The field's key stands in front, so a line reads "gate:Gate=A12". The keys do not change
    // with the language, the labels do.
    QStringList lines;
    for (const QVariant &field : fields) {
        const QVariantMap map = field.toMap();
        lines.append(map.value(QStringLiteral("key")).toString() + QLatin1Char(':')
                     + map.value(QStringLiteral("label")).toString() + QLatin1Char('=')
                     + map.value(QStringLiteral("valueDisplayString")).toString());
    }
    return lines;
}

// "section/label=text" for each entry, "@" where it names a place.
QStringList describeDetails(const QVariantList &sections)
{
    QStringList lines;
    for (const QVariant &section : sections) {
        const QVariantMap map = section.toMap();
        const QString key = map.value(QStringLiteral("key")).toString();
        // A section gives one line for its heading and then one for each entry, so the heading
        // counts when the lines are counted. An entry without a label leaves nothing before the
        // equals sign, as in "event/=and 988 more".
        lines.append(key + QStringLiteral(" [") + map.value(QStringLiteral("title")).toString() + QLatin1Char(']'));
        const QVariantList entries = map.value(QStringLiteral("entries")).toList();
        for (const QVariant &entry : entries) {
            const QVariantMap e = entry.toMap();
            // Only the presence of a location is noted; its coordinates are not compared.
            lines.append(key + QLatin1Char('/') + e.value(QStringLiteral("label")).toString() + QLatin1Char('=')
                         + e.value(QStringLiteral("text")).toString()
                         + (e.contains(QStringLiteral("location")) ? QStringLiteral(" @") : QString()));
        }
    }
    return lines;
}

// The expected date is worked out in the machine's own time zone and default locale, so the rows
// hold wherever the test runs. The language passed to CardTexts picks the words, not the form of
// the dates.
QString shortDate(const char *iso)
{
    return QLocale().toString(QDateTime::fromString(QString::fromLatin1(iso), Qt::ISODate).toLocalTime(),
                              QLocale::ShortFormat);
}

QString shortTime(const char *iso)
{
    return QLocale().toString(QDateTime::fromString(QString::fromLatin1(iso), Qt::ISODate).toLocalTime().time(),
                              QLocale::ShortFormat);
}

// This is one member of pass.json without the braces around it, to be handed to passJson(). Its
// values are picked to tell cases apart: the departure has an original and a later current time,
// boarding has only an original one, and there are two seats and one more auxiliary candidate, the
// boarding group, than the card shows.
const QByteArray Journey = R"json("semantics": {
    "airlineCode": "FI", "flightNumber": 533,
    "departureAirportCode": "MUC", "departureCityName": "Munich", "departureGate": "A12", "departureTerminal": "2",
    "destinationAirportCode": "KEF", "destinationCityName": "Reykjavik",
    "originalDepartureDate": "2025-09-30T14:00:00Z", "currentDepartureDate": "2025-09-30T14:40:00Z",
    "originalBoardingDate": "2025-09-30T13:30:00Z",
    "passengerName": {"givenName": "John", "familyName": "Doe"},
    "seats": [{"seatNumber": "12A"}, {"seatNumber": "12B"}],
    "boardingGroup": "3", "confirmationNumber": "XK4Q",
    "departureLocation": {"latitude": 48.35, "longitude": 11.78}
})json";

} // namespace

// Qt Test pairs each test slot with the slot of the same name ending in _data, and calls the test
// once for each row that slot adds. The rows hold the input and the exact result; the test slot
// only makes the call and compares. A new case is therefore mostly a new row.
class TestCardTexts : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase();
    void cleanup();

    void linkedText_data();
    void linkedText();
    void unclosedAnchorsStayLinear();
    void safeLinks_data();
    void safeLinks();
    void dataDetectors_data();
    void dataDetectors();
    void backFieldValue();
    void semanticFields_data();
    void semanticFields();
    void semanticDetails();
    void longListsAreCut();
    void wordsInTheirLanguage_data();
    void wordsInTheirLanguage();

private:
    // Made once in initTestCase() and shared by all tests; cleanup() reads and empties it.
    std::unique_ptr<WarningCatcher> m_catcher;
};

void TestCardTexts::initTestCase()
{
    // The directory has to be set before a test asks for words in another language. The macro must
    // expand to a string literal, as it is joined to the rest at compile time.
    TolvaneQml::CardWords::setDirectory(QStringLiteral(TOLVANE_QML_IMPORT_DIR "/Tolvane/translations"));
    m_catcher = std::make_unique<WarningCatcher>();
}

// Qt Test calls this after every row as well as after every test without rows, so a warning fails
// the row that caused it.
void TestCardTexts::cleanup()
{
    const QStringList messages = m_catcher->messages();
    // Emptied before the comparison, because a failing QCOMPARE returns from the function at once.
    // With the order turned round, one row's warnings would fail the rows after it too.
    m_catcher->clear();
    QCOMPARE(messages, QStringList());
}

void TestCardTexts::linkedText_data()
{
    QTest::addColumn<QString>("value");
    QTest::addColumn<DataDetectors>("detectors");
    QTest::addColumn<bool>("attributed");
    QTest::addColumn<QString>("styled"); // empty: shown as plain text
    QTest::addColumn<QString>("shown");  // what the styled text shows; empty: the value itself

    // Qt Test checks the type of each cell against its column, so the constants are turned into
    // DataDetectors here and in the rows below.
    const DataDetectors all = CardTexts::AllDetectors;
    QTest::newRow("text without a link") << "Doors open at 19:00, row 12." << all << false << QString() << QString();
    // The address keeps its "&" in the href but has "&amp;" in the text between the tags. The last
    // cell is empty, so the drawn text must equal the value.
    QTest::newRow("web address, its ampersand escaped in the text only")
        << "See https://example.com/a?b=1&c=2 now." << all << false
        << "See <a href=\"https://example.com/a?b=1&c=2\">https://example.com/a?b=1&amp;c=2</a> now." << QString();
    QTest::newRow("www address in brackets, before a full stop")
        << "(www.example.org)." << all << false << "(<a href=\"https://www.example.org\">www.example.org</a>)."
        << QString();
    QTest::newRow("e-mail address") << "Write to help@example.com" << all << false
                                    << "Write to <a href=\"mailto:help@example.com\">help@example.com</a>" << QString();
    QTest::newRow("phone number with its country")
        << "Call +49 30 1234567 today" << all << false << "Call <a href=\"tel:+49301234567\">+49 30 1234567</a> today"
        << QString();
    // The link keeps the digits alone, "0301234567", while the text stays as written; in the row
    // above, the leading plus is kept as well.
    QTest::newRow("phone number in brackets and dashes")
        << "Desk: (030) 123-4567" << all << false << "Desk: <a href=\"tel:0301234567\">(030) 123-4567</a>" << QString();
    QTest::newRow("a date is no phone number") << "On 2024-05-01 at 10:00" << all << false << QString() << QString();
    // Ten digits, as many as in "(030) 123-4567" above, but with no plus and nothing between them,
    // so no link is made and the result is empty.
    QTest::newRow("a bare serial number is no phone number")
        << "Booking 1772643037" << all << false << QString() << QString();
    QTest::newRow("detectors off") << "https://example.com +49 30 1234567" << DataDetectors(CardTexts::NoDetectors)
                                   << false << QString() << QString();
    // The web address stays as text, since only its own detector would link it; the phone number
    // alone makes the result styled.
    QTest::newRow("phone numbers only") << "https://example.com +49 30 1234567"
                                        << DataDetectors(CardTexts::PhoneNumbers) << false
                                        << "https://example.com <a href=\"tel:+49301234567\">+49 30 1234567</a>"
                                        << QString();
    // One link turns the whole value into styled text, so the rest has to be escaped or the pass's
    // own <b> would take effect instead of being shown.
    QTest::newRow("markup of the pass is text")
        << "<b>Bold</b> & https://example.com" << all << false
        << "&lt;b&gt;Bold&lt;/b&gt; &amp; <a href=\"https://example.com\">https://example.com</a>" << QString();
    // HTML would run the two spaces together and drop the line break. The second space becomes
    // "&nbsp;" and the break "<br>"; a single space, as after "c", stays as it is.
    QTest::newRow("spaces and line breaks kept")
        << "a  b\nc https://example.com" << all << false
        << "a &nbsp;b<br>c <a href=\"https://example.com\">https://example.com</a>" << QString();
    // Anchors of an attributed value are read even with the detectors off. The drawn text now
    // differs from the value, so the last cell has to give it.
    QTest::newRow("attributed link") << "<a href=\"https://apple.com\">Apple</a> store"
                                     << DataDetectors(CardTexts::NoDetectors) << true
                                     << "<a href=\"https://apple.com\">Apple</a> store"
                                     << "Apple store";
    // The tag may be in capitals, have spaces around the equals sign and use single quotes. It is
    // written anew in one form, and "&amp;" in its address is decoded to "&".
    QTest::newRow("attributed link in single quotes, with an entity")
        << "Go <A HREF = 'https://x.org/?a=1&amp;b=2'>there</a>." << all << true
        << "Go <a href=\"https://x.org/?a=1&b=2\">there</a>."
        << "Go there.";
    // The anchor goes and its text stays. The result is not empty although it holds no link: an
    // empty one would have the card show the value itself, tags included.
    QTest::newRow("attributed link of a scheme the card does not open")
        << "<a href=\"javascript:alert(1)\">press</a> here" << all << true << "press here"
        << "press here";
    // Only the anchor counts as markup. What stands inside it is escaped, so the reader sees the
    // img tag as text and nothing is loaded for it.
    QTest::newRow("attributed link text with markup of its own")
        << "<a href=\"https://x.org\"><img src=\"file:///etc/passwd\"></a>" << all << true
        << "<a href=\"https://x.org\">&lt;img src=&quot;file:///etc/passwd&quot;&gt;</a>"
        << "<img src=\"file:///etc/passwd\">";
    // A link's address is a valid URL, fully encoded: nothing in it ends its attribute.
    QTest::newRow("an address with quotes in it is no link")
        << "https://x.org/\"onclick=\"a" << all << false << QString() << QString();
    QTest::newRow("an attributed address with a space is no link")
        << "<a href=\"https://x.org/a b\">x</a>" << all << true << "x"
        << "x";
    // Without the attributed flag the same anchor is ordinary text, and with the detectors off
    // there is nothing to link, so the plain value is shown, tags and all.
    QTest::newRow("anchor markup in a value that is not attributed")
        << "<a href=\"https://x.org\">x</a>" << DataDetectors(CardTexts::NoDetectors) << false << QString()
        << QString();
}

void TestCardTexts::linkedText()
{
    QFETCH(QString, value);
    QFETCH(DataDetectors, detectors);
    QFETCH(bool, attributed);
    QFETCH(QString, styled);
    QFETCH(QString, shown);

    // An empty result tells the caller to show the value as plain text, so there is nothing to
    // draw in that case and the second comparison is left out.
    const QString linked = CardTexts::linkedText(value, detectors, attributed);
    QCOMPARE(linked, styled);
    // Drawn, it shows the value as the plain text would, but for an attributed value's markup.
    if (!linked.isEmpty())
        QCOMPARE(shownText(linked), shown.isEmpty() ? value : shown);
}

void TestCardTexts::unclosedAnchorsStayLinear()
{
    // A MiB of anchors that never close: the first search for a close that finds none ends
    // the search, so this ends at once; a search from every anchor to the end would take
    // hours. What follows them is still searched for addresses.
    const QString value = QStringLiteral("<a href='https://x.org'>").repeated(40000) + QStringLiteral(" https://y.org");
    // The value has 40000 anchors of 24 characters, 960000 in all, before the last address. No
    // time limit is set here: a search that grew with the square of the length would show as a run
    // that does not end.
    const QString linked = CardTexts::linkedText(value, CardTexts::AllDetectors, true);
    QVERIFY(linked.endsWith(QLatin1String(" <a href=\"https://y.org\">https://y.org</a>")));
    // The escaped anchors read "&lt;a href=" and so do not match. A count of one means that
    // neither they nor the addresses inside them became links.
    QCOMPARE(linked.count(QLatin1String("<a href=")), 1);
    // A word of a MiB is no address, and is not looked at as one.
    const QString word = QStringLiteral("x").repeated(1 << 20);
    // The word is 1048576 characters long before its "@". The value is attributed but has neither
    // an anchor nor a link, so the result is empty and the plain text is shown.
    QCOMPARE(CardTexts::linkedText(word + QStringLiteral("@example.com"), CardTexts::AllDetectors, true), QString());
}

void TestCardTexts::safeLinks_data()
{
    QTest::addColumn<QString>("link");
    QTest::addColumn<bool>("safe");

    QTest::newRow("https") << "https://example.com/x" << true;
    QTest::newRow("http") << "http://example.com" << true;
    QTest::newRow("mailto") << "mailto:help@example.com" << true;
    QTest::newRow("tel") << "tel:+49301234567" << true;
    // An accepted scheme is not enough: a web link needs a host, and the mailto below needs an
    // address.
    QTest::newRow("https without a host") << "https:///x" << false;
    QTest::newRow("mailto to no one") << "mailto:" << false;
    QTest::newRow("javascript") << "javascript:alert(1)" << false;
    QTest::newRow("file") << "file:///etc/passwd" << false;
    QTest::newRow("ftp") << "ftp://example.com" << false;
    QTest::newRow("no scheme") << "example.com" << false;
    QTest::newRow("empty") << "" << false;
}

void TestCardTexts::safeLinks()
{
    QFETCH(QString, link);
    QFETCH(bool, safe);
    QCOMPARE(CardTexts::isSafeLink(link), safe);
}

void TestCardTexts::dataDetectors_data()
{
    QTest::addColumn<QByteArray>("json"); // the value of "dataDetectorTypes"
    QTest::addColumn<DataDetectors>("detectors");

    // Only a list narrows the detectors. A missing member and one that is not a list both leave
    // them all on, while an empty list turns them all off.
    QTest::newRow("missing") << QByteArray() << DataDetectors(CardTexts::AllDetectors);
    QTest::newRow("not a list") << QByteArray("\"PKDataDetectorTypeLink\"") << DataDetectors(CardTexts::AllDetectors);
    QTest::newRow("empty list") << QByteArray("[]") << DataDetectors(CardTexts::NoDetectors);
    QTest::newRow("phone numbers") << QByteArray("[\"PKDataDetectorTypePhoneNumber\"]")
                                   << DataDetectors(CardTexts::PhoneNumbers);
    // The address type, the number and the unknown name add no flag and do not spoil the list, so
    // only Links is left.
    QTest::newRow("links, addresses and names unknown")
        << QByteArray("[\"PKDataDetectorTypeLink\", \"PKDataDetectorTypeAddress\", 7, \"Other\"]")
        << DataDetectors(CardTexts::Links);
}

void TestCardTexts::dataDetectors()
{
    QFETCH(QByteArray, json);
    QFETCH(DataDetectors, detectors);
    // A null byte array stands for a missing member, which "[]" is not. The value is wrapped in an
    // object because a JSON document needs an object or an array at its top, and one row is a bare
    // string.
    const QJsonValue types = json.isNull()
        ? QJsonValue(QJsonValue::Undefined)
        : QJsonDocument::fromJson("{\"types\": " + json + "}").object().value(QStringLiteral("types"));
    QCOMPARE(CardTexts::dataDetectors(types), detectors);
}

void TestCardTexts::backFieldValue()
{
    // By the field's place in its section, as the card shows them; a member that is no
    // object still takes its place.
    const std::unique_ptr<Tolvane::Pass> pass = loadPass(passJson(QByteArray(), "coupon", R"json({"backFields": [
        {"key": "web", "label": "Web", "value": "https://a.example"},
        7,
        {"key": "call", "label": "Call", "value": "+49 30 1234567", "dataDetectorTypes": []},
        {"key": "site", "label": "Site", "value": "x",
         "attributedValue": "<a href='https://b.example'>Our site</a>"}
    ]})json"));
    QVERIFY(pass);
    // The field names no detector types, so all of them apply and the address is linked.
    QCOMPARE(CardTexts::backFieldValue(pass.get(), 0, QStringLiteral("https://a.example")),
             QStringLiteral("<a href=\"https://a.example\">https://a.example</a>"));
    // The 7 holds place 1, which keeps "call" at 2 and "site" at 3. Skipping it in the count would
    // give each later field the settings of its neighbour.
    QCOMPARE(CardTexts::backFieldValue(pass.get(), 1, QString()), QString());
    // The field's empty list turns detection off, so a number that would otherwise be linked gives
    // an empty result.
    QCOMPARE(CardTexts::backFieldValue(pass.get(), 2, QStringLiteral("+49 30 1234567")), QString());
    // The caller passes the text to show, here the attributed one and not "x". That the field has
    // an attributedValue is what lets the anchor be read as a link.
    QCOMPARE(CardTexts::backFieldValue(pass.get(), 3, QStringLiteral("<a href='https://b.example'>Our site</a>")),
             QStringLiteral("<a href=\"https://b.example\">Our site</a>"));
    // A place past the end is no error: the value is treated as that of a field without settings,
    // with all detectors on. Without a pass, as below, the result is empty even for an address.
    QCOMPARE(CardTexts::backFieldValue(pass.get(), 9, QStringLiteral("https://a.example")),
             QStringLiteral("<a href=\"https://a.example\">https://a.example</a>"));
    QCOMPARE(CardTexts::backFieldValue(nullptr, 0, QStringLiteral("https://a.example")), QString());
}

void TestCardTexts::semanticFields_data()
{
    QTest::addColumn<QByteArray>("json");
    QTest::addColumn<QString>("section");
    QTest::addColumn<QStringList>("fields");

    const QByteArray journey = passJson(Journey, "boardingPass", R"json({"transitType": "PKTransitTypeAir"})json");
    // The city is the label and the airport code the value.
    QTest::newRow("boarding pass: the route")
        << journey << "primary" << QStringList{"origin:Munich=MUC", "destination:Reykjavik=KEF"};
    // The airline code and the number 533 are joined to "FI533". The departure is the current
    // 14:40, not the original 14:00.
    QTest::newRow("boarding pass: passenger, flight and the departure as it now is")
        << journey << "secondary"
        << QStringList{"passenger:Passenger=John Doe", "service:Flight=FI533",
                       "departure:Departure=" + shortDate("2025-09-30T14:40:00Z")};
    // Boarding shows a time without a date, from the original time as there is no current one. The
    // boarding group is left out here, but semanticDetails() lists it.
    QTest::newRow("boarding pass: boarding, gate, terminal, seats; four at most")
        << journey << "auxiliary"
        << QStringList{"boarding:Boarding=" + shortTime("2025-09-30T13:30:00Z"), "gate:Gate=A12", "terminal:Terminal=2",
                       "seat:Seat=12A, 12B"};
    QTest::newRow("boarding pass by train: names without codes, the station's platform")
        << passJson(R"json("semantics": {"departureStationName": "Wien Hbf", "destinationStationName": "Linz Hbf",
                           "vehicleNumber": "RJ 540", "departurePlatform": "8A"})json",
                    "boardingPass", R"json({"transitType": "PKTransitTypeTrain"})json")
        << "auxiliary" << QStringList{"platform:Platform=8A"};
    QTest::newRow("boarding pass with one end only: no route")
        << passJson(R"json("semantics": {"departureAirportCode": "MUC"})json", "boardingPass") << "primary"
        << QStringList();
    QTest::newRow("event ticket: its name")
        << passJson(R"json("semantics": {"eventName": "Jazz Night"})json", "eventTicket") << "primary"
        << QStringList{"event:Event=Jazz Night"};
    QTest::newRow("event ticket: venue and start")
        << passJson(R"json("semantics": {"venueName": "The Stadium", "eventStartDate": "2025-11-08T22:00:00Z"})json",
                    "eventTicket")
        << "secondary" << QStringList{"venue:Venue=The Stadium", "start:Date=" + shortDate("2025-11-08T22:00:00Z")};
    // The three fields come from the first seat alone, and seat 6 is not joined to it, unlike
    // "12A, 12B" on the boarding pass above.
    QTest::newRow("event ticket: the first seat")
        << passJson(R"json("semantics": {"seats": [{"seatSection": "100", "seatRow": "3", "seatNumber": "5"},
                                                   {"seatNumber": "6"}]})json",
                    "eventTicket")
        << "auxiliary" << QStringList{"section:Section=100", "row:Row=3", "seat:Seat=5"};
    QTest::newRow("event ticket without seats: the entrance")
        << passJson(R"json("semantics": {"entranceDescription": "Gate B"})json", "eventTicket") << "auxiliary"
        << QStringList{"entrance:Entrance=Gate B"};
    // The amount is a string in the pass and is shown as written, with the currency code after it.
    QTest::newRow("store card: the balance")
        << passJson(R"json("semantics": {"balance": {"amount": "12.50", "currencyCode": "EUR"}})json", "storeCard")
        << "secondary" << QStringList{"balance:Balance=12.50 EUR"};
    // The pass style decides which tags are used, so an event name gives a coupon no field.
    QTest::newRow("coupon: nothing") << passJson(R"json("semantics": {"eventName": "Sale"})json", "coupon") << "primary"
                                     << QStringList();
    // A number is not turned into text: a tag of the wrong type counts as missing.
    QTest::newRow("tags of the wrong types")
        << passJson(R"json("semantics": {"eventName": 7, "venueName": []})json", "eventTicket") << "primary"
        << QStringList();
    QTest::newRow("no tags") << passJson(QByteArray(), "eventTicket") << "primary" << QStringList();
}

void TestCardTexts::semanticFields()
{
    QFETCH(QByteArray, json);
    QFETCH(QString, section);
    QFETCH(QStringList, fields);
    const std::unique_ptr<Tolvane::Pass> pass = loadPass(json);
    QVERIFY(pass);
    QCOMPARE(describeFields(CardTexts::semanticFields(pass.get(), section, QStringLiteral("en"))), fields);
}

void TestCardTexts::semanticDetails()
{
    const std::unique_ptr<Tolvane::Pass> journey
        = loadPass(passJson(Journey, "boardingPass", R"json({"transitType": "PKTransitTypeAir"})json"));
    QVERIFY(journey);
    // The entries are compared in order. Departure names the earlier time because the two differ,
    // and boarding, with one time only, does not. Unlike in semanticFields(), boarding has its
    // date, and each seat has an entry of its own.
    QCOMPARE(describeDetails(CardTexts::semanticDetails(journey.get(), QStringLiteral("en"))),
             (QStringList{
                 "journey [Journey]", "journey/Flight=FI533", "journey/From=Munich (MUC)", "journey/To=Reykjavik (KEF)",
                 "journey/Departure=" + shortDate("2025-09-30T14:40:00Z") + " (was " + shortDate("2025-09-30T14:00:00Z")
                     + ")",
                 "journey/Boarding=" + shortDate("2025-09-30T13:30:00Z"), "journey/Gate=A12", "journey/Terminal=2",
                 "journey/Group=3", "journey/Passenger=John Doe", "journey/Confirmation=XK4Q",
                 "journey/Departure location=Munich (MUC) @", "journey/Seat=Seat 12A", "journey/Seat=Seat 12B"}));

    // The odd members are there to be passed over: the 7 among the performers, and the text among
    // the upcoming events. The second night has a place of its own, the third no date yet.
    const std::unique_ptr<Tolvane::Pass> event = loadPass(passJson(R"json(
        "semantics": {"eventName": "Jazz Night", "venueName": "The Stadium", "venueRoom": "Hall 2",
                      "performerNames": ["A", 7, "B"], "venueLocation": {"latitude": 51.5, "longitude": 0.2},
                      "eventStartDateInfo": {"date": "2025-11-08T22:00:00Z", "ignoreTimeComponents": true}},
        "upcomingPassInformation": [
            {"identifier": "a", "name": "Second night", "dateInformation": {"date": "2025-11-09T22:00:00Z"},
             "semantics": {"venueName": "The Stadium", "venueLocation": {"latitude": 51.5, "longitude": 0.2}}},
            {"identifier": "b", "name": "Third night", "dateInformation": {"isUnannounced": true}},
            "not an entry"
        ])json",
                                                                   "eventTicket"));
    QVERIFY(event);
    // With ignoreTimeComponents the start is a bare date, expected as written in the pass and not
    // moved to local time. In a zone three hours ahead of UTC, 22:00 on the 8th would otherwise
    // read as the 9th.
    QCOMPARE(describeDetails(CardTexts::semanticDetails(event.get(), QStringLiteral("en"))),
             (QStringList{"event [Event]", "event/Event=Jazz Night",
                          "event/Starts=" + QLocale().toString(QDate(2025, 11, 8), QLocale::ShortFormat),
                          "event/Venue=The Stadium, Hall 2", "event/Performers=A, B",
                          "event/Venue location=The Stadium @", "upcoming [Upcoming events]",
                          "upcoming/Second night=" + shortDate("2025-11-09T22:00:00Z") + ", The Stadium @",
                          "upcoming/Third night=Date to be announced"}));

    const std::unique_ptr<Tolvane::Pass> plain = loadPass(passJson(QByteArray(), "eventTicket"));
    QVERIFY(plain);
    // No tags and no pass both give an empty list, not sections with nothing in them.
    QCOMPARE(CardTexts::semanticDetails(plain.get(), QStringLiteral("en")), QVariantList());
    QCOMPARE(CardTexts::semanticDetails(nullptr, QStringLiteral("en")), QVariantList());
}

void TestCardTexts::longListsAreCut()
{
    // A MiB of pass.json holds hundreds of thousands of seats; the back lists a few, and
    // says how many more there are.
    QJsonArray seats;
    QJsonArray upcoming;
    for (int i = 0; i < 1000; ++i) {
        seats.append(QJsonObject{{QStringLiteral("seatNumber"), QString::number(i)}});
        upcoming.append(QJsonObject{{QStringLiteral("name"), QStringLiteral("Night %1").arg(i)}});
    }
    const QJsonObject members{{QStringLiteral("semantics"), QJsonObject{{QStringLiteral("seats"), seats}}},
                              {QStringLiteral("upcomingPassInformation"), upcoming}};
    const std::unique_ptr<Tolvane::Pass> pass = loadPass(passJson(members, QStringLiteral("eventTicket")));
    QVERIFY(pass);
    const QStringList lines = describeDetails(CardTexts::semanticDetails(pass.get(), QStringLiteral("en")));
    // Seats count from 0, so "Seat 11" is the twelfth and last one listed, and 1000 - 12 leaves
    // the 988 of the closing entry. Whole lines are compared, so "Seat 110" could not pass for
    // "Seat 11".
    QCOMPARE(lines.count(QStringLiteral("event/Seat=Seat 11")), 1);
    QVERIFY(!lines.contains(QStringLiteral("event/Seat=Seat 12")));
    QVERIFY(lines.contains(QStringLiteral("event/=and 988 more")));
    // These entries have a name but no date, and read the same as one marked unannounced.
    QVERIFY(lines.contains(QStringLiteral("upcoming/Night 11=Date to be announced")));
    QVERIFY(!lines.contains(QStringLiteral("upcoming/Night 12=Date to be announced")));
    QVERIFY(lines.contains(QStringLiteral("upcoming/=and 988 more")));
    // Each of the two sections has its heading, the listed items and the closing entry: 14 lines
    // with twelve items, 28 in all. Nothing else may be added.
    QCOMPARE(lines.size(), 1 + CardTexts::MaxListedItems + 1 + 1 + CardTexts::MaxListedItems + 1);
}

void TestCardTexts::wordsInTheirLanguage_data()
{
    QTest::addColumn<QString>("language");
    QTest::addColumn<QStringList>("fields");

#if TOLVANE_QML_TRANSLATIONS
    // These rows need the translation files, so they are built only with them. The labels change;
    // the keys and the values from the pass do not.
    QTest::newRow("German") << "de" << QStringList{"passenger:Passagier=John Doe", "service:Flug=FI533"};
    QTest::newRow("French of Canada, from the French file")
        << "fr-CA" << QStringList{"passenger:Passager=John Doe", "service:Vol=FI533"};
#endif
    QTest::newRow("English") << "en" << QStringList{"passenger:Passenger=John Doe", "service:Flight=FI533"};
    // Without a file for the language the words are the English ones, and no warning may come of
    // it, as cleanup() would fail the row.
    QTest::newRow("a language without a file")
        << "nl" << QStringList{"passenger:Passenger=John Doe", "service:Flight=FI533"};
}

void TestCardTexts::wordsInTheirLanguage()
{
    QFETCH(QString, language);
    QFETCH(QStringList, fields);
    // The flight comes as one whole flightCode here, and gives the same "FI533" as the separate
    // airline code and number do in Journey. No departure is given, so the section has two fields.
    const std::unique_ptr<Tolvane::Pass> pass = loadPass(passJson(
        R"json("semantics": {"passengerName": {"givenName": "John", "familyName": "Doe"}, "flightCode": "FI533"})json",
        "boardingPass", R"json({"transitType": "PKTransitTypeAir"})json"));
    QVERIFY(pass);
    QCOMPARE(describeFields(CardTexts::semanticFields(pass.get(), QStringLiteral("secondary"), language)), fields);
}

// The main function made here sets up the application object that QTextDocument needs in
// shownText(). The moc file is included below because the class with Q_OBJECT is declared in this
// source file and not in a header.
QTEST_MAIN(TestCardTexts)

#include "tst_cardtexts.moc"
