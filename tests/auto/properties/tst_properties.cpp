/*
 * Checks how a pass turns the members of its JSON root into typed values: texts, dates, a flag, a
 * distance, colours and URLs. Except for the corpus rows, which load pass files, a test builds its
 * pass in memory through loadMembers(), reads the accessors, in many cases the Qt properties of
 * the same data too, and compares them with the row's expected values. Each test creates a
 * WarningCatcher before loading and ends by demanding that it holds no messages, so unreadable
 * input has to fall back silently. The default QLocale is the state the tests share; logoText()
 * changes it, and cleanup() puts it back.
 */
#include <tolvane/pass.h>

#include "passfixtures.h"
#include "warningcatcher.h"
#include "zipbuilder.h"

#include <QtCore/QDir>
#include <QtCore/QJsonDocument>
#include <QtCore/QJsonObject>
#include <QtTest/QtTest>

#include <memory>

using namespace Tolvane;

namespace {

using Files = QVector<QPair<QString, QByteArray>>;

// A generic pass whose root holds the given members; an undefined value leaves its member out.
std::unique_ptr<Pass> loadMembers(const QJsonObject &members, const Files &files = {})
{
    // QJsonObject removes a key that is inserted with an Undefined value. That is why a row can
    // pass QJsonValue::Undefined for a missing member and the tests need no branch for it.
    return loadPass(passJson(members), files);
}

// The same from JSON text, for rows where the spelling of a number matters.
std::unique_ptr<Pass> loadMembers(const QByteArray &members)
{
    // The text is the inside of the root object without its braces, such as "voided": true. Going
    // through QJsonObject instead would turn 100.0 or 1e3 into a plain double and lose how it was
    // written. Empty text stands for a root without the tested member.
    return loadPass(passJson(members));
}

// One key has a real translation and one an empty translation, so that logoText() can tell
// "translated to nothing" from "not found", where the key itself is expected. The folder name
// de.lproj carries the language, so the catalog suits a German default locale.
Files germanCatalog()
{
    return {{QStringLiteral("de.lproj/pass.strings"),
             QByteArray("\"shop\" = \"Laden am Markt\";\n"
                        "\"blank\" = \"\";\n")}};
}

// Fixed locales keep the results independent of the language settings of the machine that runs the
// test.
const QLocale english(QLocale::English, QLocale::UnitedStates);
const QLocale german(QLocale::German, QLocale::Germany);

} // namespace

// Qt Test finds the tests through the meta-object: a private slot is a test, and a slot of the
// same name with _data appended fills its table and runs before it. The test then runs once per
// row. A new test has to be declared here, with matching names, or it is not run.
class tst_Properties : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    // Qt Test gives these two names a special role: initTestCase() runs once before the first
    // test, cleanup() after every test function and every data row.
    void initTestCase();
    void cleanup();

    void passWithoutMembers();
    void identityStrings();
    void stringsOfOtherTypes_data();
    void stringsOfOtherTypes();
    void dates_data();
    void dates();
    void isVoided_data();
    void isVoided();
    void maximumDistance_data();
    void maximumDistance();
    void colors_data();
    void colors();
    void labelColor_data();
    void labelColor();
    void logoText_data();
    void logoText();
    void webServiceUrl_data();
    void webServiceUrl();
    void passUpdateUrl_data();
    void passUpdateUrl();
    void corpus_data();
    void corpus();
};

void tst_Properties::initTestCase()
{
    // cleanup() runs only after a test, so the first one needs the locale set here.
    QLocale::setDefault(english);
}

void tst_Properties::cleanup()
{
    // A failed QVERIFY returns from the test at once. In logoText() that can happen while German
    // is still the default, and without this line the later rows and tests would run in German.
    QLocale::setDefault(english);
}

// Pins the value of each property when its member is missing: null text, an invalid date or
// colour, false, 500, or an empty URL. The other tests expect the same values for members they
// cannot read.
void tst_Properties::passWithoutMembers()
{
    // Created ahead of the load, so that messages logged while loading count as well as those
    // logged by the accessors.
    WarningCatcher catcher;
    // The type is spelled out because a bare {} would fit the QByteArray overload just as well and
    // the call would be ambiguous.
    const std::unique_ptr<Pass> pass = loadMembers(QJsonObject());
    // QVERIFY leaves the function on failure, so the lines below do not dereference a null
    // pointer.
    QVERIFY(pass);

    QCOMPARE(pass->description(), QString());
    QCOMPARE(pass->organizationName(), QString());
    QCOMPARE(pass->passTypeIdentifier(), QString());
    QCOMPARE(pass->serialNumber(), QString());
    QCOMPARE(pass->groupingIdentifier(), QString());
    QCOMPARE(pass->authenticationToken(), QString());
    QVERIFY(!pass->expirationDate().isValid());
    QVERIFY(!pass->relevantDate().isValid());
    QCOMPARE(pass->isVoided(), false);
    // 500 is the fallback distance; maximumDistance_data() expects it for unreadable values too.
    QCOMPARE(pass->maximumDistance(), 500);
    QVERIFY(!pass->backgroundColor().isValid());
    QVERIFY(!pass->foregroundColor().isValid());
    // The label colour falls back to the foreground colour, so it is invalid here only because
    // both are missing.
    QVERIFY(!pass->labelColor().isValid());
    QCOMPARE(pass->logoText(), QString());
    // An empty QUrl counts as invalid too, hence both checks hold for a missing address.
    QVERIFY(pass->webServiceUrl().isEmpty());
    QVERIFY(!pass->webServiceUrl().isValid());
    // The update address is built onto the web service address, so without a service there is
    // none, whatever the identifier and the serial number are.
    QCOMPARE(pass->passUpdateUrl(), QUrl());

    // Declarative code sees the same through the properties.
    QCOMPARE(pass->property("description"), QVariant(QString()));
    QCOMPARE(pass->property("isVoided"), QVariant(false));
    QCOMPARE(pass->property("expirationDate").toDateTime(), QDateTime());
    QVERIFY(!pass->property("labelColor").value<QColor>().isValid());
    QCOMPARE(catcher.messages(), QStringList());
}

// Covers the plain text members, which must come out character for character, first through the
// accessors and then through the properties.
void tst_Properties::identityStrings()
{
    WarningCatcher catcher;
    // Distinct texts show that no accessor reads its neighbour's member; the spaces and
    // the line break show that nothing is trimmed.
    const std::unique_ptr<Pass> pass = loadMembers({
        {QStringLiteral("description"), QStringLiteral(" Ticket für Zürich ")},
        {QStringLiteral("organizationName"), QStringLiteral("Acme\nRail")},
        {QStringLiteral("passTypeIdentifier"), QStringLiteral("pass.com.example.rail")},
        {QStringLiteral("serialNumber"), QStringLiteral("  0042")},
        {QStringLiteral("groupingIdentifier"), QStringLiteral("trip-7 ")},
        {QStringLiteral("authenticationToken"), QStringLiteral("s3cr3t-t0ken")},
    });
    QVERIFY(pass);

    QCOMPARE(pass->description(), QStringLiteral(" Ticket für Zürich "));
    QCOMPARE(pass->organizationName(), QStringLiteral("Acme\nRail"));
    QCOMPARE(pass->passTypeIdentifier(), QStringLiteral("pass.com.example.rail"));
    QCOMPARE(pass->serialNumber(), QStringLiteral("  0042"));
    QCOMPARE(pass->groupingIdentifier(), QStringLiteral("trip-7 "));
    QCOMPARE(pass->authenticationToken(), QStringLiteral("s3cr3t-t0ken"));

    // property() gives an invalid QVariant for an unknown name, and that reads as empty text.
    // Comparing with non-empty texts therefore also proves that the properties exist under these
    // names.
    QCOMPARE(pass->property("description").toString(), QStringLiteral(" Ticket für Zürich "));
    QCOMPARE(pass->property("organizationName").toString(), QStringLiteral("Acme\nRail"));
    QCOMPARE(pass->property("passTypeIdentifier").toString(), QStringLiteral("pass.com.example.rail"));
    QCOMPARE(pass->property("serialNumber").toString(), QStringLiteral("  0042"));
    QCOMPARE(pass->property("groupingIdentifier").toString(), QStringLiteral("trip-7 "));
    QCOMPARE(catcher.messages(), QStringList());
}

// The values are raw JSON, since they get spliced into the text of the root object. The last two
// hold text inside a container, which must not be unwrapped.
void tst_Properties::stringsOfOtherTypes_data()
{
    QTest::addColumn<QByteArray>("value");

    QTest::newRow("number") << QByteArray("42");
    QTest::newRow("boolean") << QByteArray("true");
    QTest::newRow("null") << QByteArray("null");
    QTest::newRow("array of text") << QByteArray(R"(["text"])");
    QTest::newRow("object") << QByteArray(R"({"text": "text"})");
}

// Gives eight text members the same value of a wrong type at once. Each accessor must answer as if
// its member were missing, without converting: 42 must not turn into "42", nor true into "true".
void tst_Properties::stringsOfOtherTypes()
{
    QFETCH(QByteArray, value);
    WarningCatcher catcher;
    QByteArray members;
    // For the value 42 the loop builds "description": 42, "organizationName": 42, and so on, with
    // a comma and a space after each member.
    for (const char *name : {"description", "organizationName", "passTypeIdentifier", "serialNumber",
                             "groupingIdentifier", "authenticationToken", "logoText", "webServiceURL"})
        members += '"' + QByteArray(name) + "\": " + value + ", ";
    // JSON allows no comma after the last member, so the two characters that follow it are cut
    // off.
    members.chop(2);
    const std::unique_ptr<Pass> pass = loadMembers(members);
    QVERIFY(pass);

    QCOMPARE(pass->description(), QString());
    QCOMPARE(pass->organizationName(), QString());
    QCOMPARE(pass->passTypeIdentifier(), QString());
    QCOMPARE(pass->serialNumber(), QString());
    QCOMPARE(pass->groupingIdentifier(), QString());
    QCOMPARE(pass->authenticationToken(), QString());
    QCOMPARE(pass->logoText(), QString());
    QCOMPARE(pass->webServiceUrl(), QUrl());
    // An address that is not text counts as no web service, so no update address is built from it
    // either.
    QCOMPARE(pass->passUpdateUrl(), QUrl());
    QCOMPARE(catcher.messages(), QStringList());
}

// Rows hold a QJsonValue instead of a string so that a missing member, a number and a boolean fit
// the same column. A default QDateTime as the expected value means that the member must give an
// invalid date.
void tst_Properties::dates_data()
{
    QTest::addColumn<QJsonValue>("text");
    QTest::addColumn<QDateTime>("expected");

    const QDate mayDay(2019, 5, 1);
    QTest::newRow("UTC") << QJsonValue(QStringLiteral("2019-05-01T18:30:00Z"))
                         << QDateTime(mayDay, QTime(18, 30), Qt::UTC);
    // The offset is 2 * 3600 = 7200 seconds. The clock time stays 18:30 with that offset; it must
    // not be converted to 16:30 UTC.
    QTest::newRow("positive offset") << QJsonValue(QStringLiteral("2019-05-01T18:30:00+02:00"))
                                     << QDateTime(mayDay, QTime(18, 30), Qt::OffsetFromUTC, 7200);
    // Seconds may be left out while an offset still follows; -05:00 is -18000 seconds.
    QTest::newRow("negative offset without seconds")
        << QJsonValue(QStringLiteral("2013-04-24T10:00-05:00"))
        << QDateTime(QDate(2013, 4, 24), QTime(10, 0), Qt::OffsetFromUTC, -5 * 3600);
    QTest::newRow("milliseconds") << QJsonValue(QStringLiteral("2019-05-01T18:30:00.250Z"))
                                  << QDateTime(mayDay, QTime(18, 30, 0, 250), Qt::UTC);
    // The expected value is local time as well, so the row does not depend on the zone of the
    // machine.
    QTest::newRow("no zone is local time")
        << QJsonValue(QStringLiteral("2019-05-01T18:30:00")) << QDateTime(mayDay, QTime(18, 30), Qt::LocalTime);
    QTest::newRow("date alone is local midnight")
        << QJsonValue(QStringLiteral("2019-05-01")) << QDateTime(mayDay, QTime(0, 0), Qt::LocalTime);
    QTest::newRow("missing") << QJsonValue(QJsonValue::Undefined) << QDateTime();
    QTest::newRow("empty text") << QJsonValue(QString()) << QDateTime();
    QTest::newRow("words") << QJsonValue(QStringLiteral("next Tuesday")) << QDateTime();
    QTest::newRow("day.month.year") << QJsonValue(QStringLiteral("31.12.2019")) << QDateTime();
    QTest::newRow("month 13") << QJsonValue(QStringLiteral("2019-13-01T10:00:00Z")) << QDateTime();
    // This number is the same instant as in the first row, 18:30 UTC on 1 May 2019. It is still
    // refused, because only text is read as a date.
    QTest::newRow("seconds since the epoch") << QJsonValue(1556735400) << QDateTime();
    QTest::newRow("boolean") << QJsonValue(true) << QDateTime();

    // ISO 8601 as Qt 5.15 reads it, whichever Qt the library runs on.
    const auto local = [&](QTime time) { return QDateTime(mayDay, time, Qt::LocalTime); };
    QTest::newRow("space for the T") << QJsonValue(QStringLiteral("2019-05-01 18:30:00")) << local(QTime(18, 30));
    QTest::newRow("lower-case t and z") << QJsonValue(QStringLiteral("2019-05-01t18:30:00z"))
                                        << QDateTime(mayDay, QTime(18, 30), Qt::UTC);
    // A time needs at least hours and minutes. A lone hour makes the whole value invalid instead
    // of leaving the date at midnight.
    QTest::newRow("hour alone") << QJsonValue(QStringLiteral("2019-05-01T18")) << QDateTime();
    QTest::newRow("hour and a fraction") << QJsonValue(QStringLiteral("2019-05-01T18.5")) << QDateTime();
    // The fraction belongs to the last part given, here the minute: 0.5 * 60 gives 30 seconds. A
    // comma serves as the decimal separator.
    QTest::newRow("fraction of the minute")
        << QJsonValue(QStringLiteral("2019-05-01T18:30,5Z")) << QDateTime(mayDay, QTime(18, 30, 30), Qt::UTC);
    // A single digit is read as 5 seconds, not as 50.
    QTest::newRow("one digit of seconds")
        << QJsonValue(QStringLiteral("2019-05-01T18:30:5")) << local(QTime(18, 30, 5));
    QTest::newRow("space before the Z") << QJsonValue(QStringLiteral("2019-05-01T18:30:00 Z"))
                                        << QDateTime(mayDay, QTime(18, 30), Qt::UTC);
    // A point with nothing after it counts as a fraction of zero, and the Z behind it is still
    // recognised.
    QTest::newRow("point without digits")
        << QJsonValue(QStringLiteral("2019-05-01T18:30:00.Z")) << QDateTime(mayDay, QTime(18, 30), Qt::UTC);
    // Unknown text after complete seconds is ignored. As it names no zone, the result is local
    // time. A letter inside a fraction, two rows further down, makes the date invalid instead.
    QTest::newRow("letters after the seconds")
        << QJsonValue(QStringLiteral("2019-05-01T18:30:00abc")) << local(QTime(18, 30));
    // The result is 123 milliseconds; the digits 4 and 9 after the third one do not push it to
    // 124.
    QTest::newRow("four digits of the fraction count") << QJsonValue(QStringLiteral("2019-05-01T18:30:00.12349Z"))
                                                       << QDateTime(mayDay, QTime(18, 30, 0, 123), Qt::UTC);
    QTest::newRow("fraction with a letter") << QJsonValue(QStringLiteral("2019-05-01T18:30:00.1xZ")) << QDateTime();
    // 24:00 on 30 April is carried into the next day and becomes 00:00 on 1 May.
    QTest::newRow("24:00 is the next midnight")
        << QJsonValue(QStringLiteral("2019-04-30T24:00:00Z")) << QDateTime(mayDay, QTime(0, 0), Qt::UTC);
    QTest::newRow("offset of hours alone") << QJsonValue(QStringLiteral("2019-05-01T18:30:00+02"))
                                           << QDateTime(mayDay, QTime(18, 30), Qt::OffsetFromUTC, 7200);
    // The sign covers the minutes too: -(3600 + 1800) gives -5400 seconds.
    QTest::newRow("offset without colon") << QJsonValue(QStringLiteral("2019-05-01T18:30:00-0130"))
                                          << QDateTime(mayDay, QTime(18, 30), Qt::OffsetFromUTC, -5400);
    // An offset that is recognised but too large makes the date invalid, unlike unrecognised
    // trailing text, which is ignored.
    QTest::newRow("offset of 24 hours") << QJsonValue(QStringLiteral("2019-05-01T18:30:00+24:00")) << QDateTime();
    // U+2212 is not the ASCII hyphen, so no offset is seen and the rest is ignored like the
    // letters above. The date stays valid at 18:30 local time.
    QTest::newRow("offset after a minus sign U+2212 is let be")
        << QJsonValue(QStringLiteral("2019-05-01T18:30:00\u221202:00")) << local(QTime(18, 30));
    QTest::newRow("slashes between the date's parts")
        << QJsonValue(QStringLiteral("2019/05/01T18:30:00Z")) << QDateTime(mayDay, QTime(18, 30), Qt::UTC);
    // QDate has no year 0; the year before 1 is -1.
    QTest::newRow("year 0") << QJsonValue(QStringLiteral("0000-01-01")) << QDateTime();
}

// Puts the same text into both date members, so one table covers both accessors and both
// properties.
void tst_Properties::dates()
{
    QFETCH(QJsonValue, text);
    QFETCH(QDateTime, expected);
    WarningCatcher catcher;
    const std::unique_ptr<Pass> pass
        = loadMembers({{QStringLiteral("expirationDate"), text}, {QStringLiteral("relevantDate"), text}});
    QVERIFY(pass);

    const QDateTime dates[]
        = {pass->expirationDate(), pass->relevantDate(), pass->property("expirationDate").toDateTime(),
           pass->property("relevantDate").toDateTime()};
    for (const QDateTime &date : dates) {
        // Validity comes first, so that a failure tells an unread date from a wrongly read one.
        QCOMPARE(date.isValid(), expected.isValid());
        // QDateTime equality compares instants only; the zone must survive as well.
        QCOMPARE(date, expected);
        // The invalid rows go through this check as well, so an unreadable date must have the
        // local time spec of a default QDateTime.
        QCOMPARE(date.timeSpec(), expected.timeSpec());
        // Two dates with different offsets can share instant and spec: 18:30+02:00 and 17:30+01:00
        // pass both checks above and differ only here.
        QCOMPARE(date.offsetFromUtc(), expected.offsetFromUtc());
    }
    QCOMPARE(catcher.messages(), QStringList());
}

// Rows are raw JSON members, and empty text leaves the member out. Just the boolean true and the
// exact string "true" give true; the string is compared with its case and without trimming.
void tst_Properties::isVoided_data()
{
    QTest::addColumn<QByteArray>("member");
    QTest::addColumn<bool>("expected");

    QTest::newRow("missing") << QByteArray() << false;
    QTest::newRow("boolean true") << QByteArray(R"("voided": true)") << true;
    QTest::newRow("string true") << QByteArray(R"("voided": "true")") << true;
    QTest::newRow("boolean false") << QByteArray(R"("voided": false)") << false;
    QTest::newRow("string false") << QByteArray(R"("voided": "false")") << false;
    QTest::newRow("capitalised string") << QByteArray(R"("voided": "True")") << false;
    QTest::newRow("upper-case string") << QByteArray(R"("voided": "TRUE")") << false;
    QTest::newRow("string with a space") << QByteArray(R"("voided": " true")") << false;
    QTest::newRow("string yes") << QByteArray(R"("voided": "yes")") << false;
    // Numbers do not count as truth values, so 1 is no better than a missing member.
    QTest::newRow("number one") << QByteArray(R"("voided": 1)") << false;
    QTest::newRow("null") << QByteArray(R"("voided": null)") << false;
    QTest::newRow("array holding true") << QByteArray(R"("voided": [true])") << false;
    QTest::newRow("object") << QByteArray(R"("voided": {"voided": true})") << false;
    // Member names are case-sensitive, so "Voided" is a different, ignored member.
    QTest::newRow("member name in other case") << QByteArray(R"("Voided": true)") << false;
}

// Loads the row's member as written and reads the flag through the accessor and the property.
void tst_Properties::isVoided()
{
    QFETCH(QByteArray, member);
    QFETCH(bool, expected);
    WarningCatcher catcher;
    const std::unique_ptr<Pass> pass = loadMembers(member);
    QVERIFY(pass);

    QCOMPARE(pass->isVoided(), expected);
    // An unknown property name would read as false here too, so it is the rows expecting true that
    // prove the property works.
    QCOMPARE(pass->property("isVoided").toBool(), expected);
    QCOMPARE(catcher.messages(), QStringList());
}

// Whole numbers within the range of int are taken as they are; any other value in these rows gives
// 500. The raw JSON text keeps spellings such as 100.0 and 1e3, which are whole numbers all the
// same.
void tst_Properties::maximumDistance_data()
{
    QTest::addColumn<QByteArray>("member");
    QTest::addColumn<int>("expected");

    QTest::newRow("missing") << QByteArray() << 500;
    QTest::newRow("whole number") << QByteArray(R"("maxDistance": 100)") << 100;
    QTest::newRow("whole number written with a fraction") << QByteArray(R"("maxDistance": 100.0)") << 100;
    QTest::newRow("exponent") << QByteArray(R"("maxDistance": 1e3)") << 1000;
    // Zero is a value of its own and must not be mistaken for a missing member. The negative
    // number below is likewise passed on, not clamped or replaced.
    QTest::newRow("zero") << QByteArray(R"("maxDistance": 0)") << 0;
    QTest::newRow("negative kept") << QByteArray(R"("maxDistance": -20)") << -20;
    QTest::newRow("largest int") << QByteArray(R"("maxDistance": 2147483647)") << 2147483647;
    // 4294967396 is 2^32 + 100. Cutting it down to 32 bits would give a plausible 100, so
    // expecting 500 shows that the range is checked before the conversion.
    QTest::newRow("beyond int") << QByteArray(R"("maxDistance": 4294967396)") << 500;
    // A fraction is refused as a whole; it is neither rounded nor cut to 100.
    QTest::newRow("fraction") << QByteArray(R"("maxDistance": 100.5)") << 500;
    QTest::newRow("string") << QByteArray(R"("maxDistance": "100")") << 500;
    QTest::newRow("boolean") << QByteArray(R"("maxDistance": true)") << 500;
    QTest::newRow("null") << QByteArray(R"("maxDistance": null)") << 500;
    // The accessor is called maximumDistance(), but the member it reads is "maxDistance".
    QTest::newRow("old spelling of the member") << QByteArray(R"("maximumDistance": 100)") << 500;
}

// The overload for JSON text is needed here, because the rows differ in how a number is spelled.
void tst_Properties::maximumDistance()
{
    QFETCH(QByteArray, member);
    QFETCH(int, expected);
    WarningCatcher catcher;
    const std::unique_ptr<Pass> pass = loadMembers(member);
    QVERIFY(pass);

    QCOMPARE(pass->maximumDistance(), expected);
    QCOMPARE(catcher.messages(), QStringList());
}

// The rgb rows fit one reading: the prefix "rgb(" matches in any case, the last character is
// dropped whatever it is, and the rest is split at commas into exactly three parts. Each part is
// trimmed and read as an int, with 0 for one that cannot be read. A part that can be read but lies
// outside 0 to 255 makes the colour invalid. Text without the prefix is taken as a hexadecimal
// colour or a colour name.
void tst_Properties::colors_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<QColor>("expected");

    QTest::newRow("spaces after commas") << QStringLiteral("rgb(255, 128, 0)") << QColor(255, 128, 0);
    QTest::newRow("upper-case prefix") << QStringLiteral("RGB(255,128,0)") << QColor(255, 128, 0);
    QTest::newRow("mixed-case prefix") << QStringLiteral("Rgb(255,128,0)") << QColor(255, 128, 0);
    QTest::newRow("spaces around every part") << QStringLiteral("rgb( 10 , 20 , 30 )") << QColor(10, 20, 30);
    QTest::newRow("tabs and line breaks around parts")
        << QStringLiteral("rgb(\t10\n,20\r\n, 30)") << QColor(10, 20, 30);
    QTest::newRow("lowest and highest") << QStringLiteral("rgb(0,255,0)") << QColor(0, 255, 0);
    // Dropping the last character removes the 3 and leaves "1,2,", whose third part is empty and
    // counts as 0.
    QTest::newRow("without closing parenthesis") << QStringLiteral("rgb(1,2,3") << QColor(1, 2, 0);
    // One parenthesis is dropped and the other stays, so the third part is "3)", which is no
    // number and counts as 0.
    QTest::newRow("two closing parentheses") << QStringLiteral("rgb(1,2,3))") << QColor(1, 2, 0);
    // Here the 4 is dropped, so 34 becomes 3.
    QTest::newRow("last digit taken for the parenthesis") << QStringLiteral("rgb(1,2,34") << QColor(1, 2, 3);
    // The space is the last character and gets dropped in place of the parenthesis, which again
    // leaves "3)" and so 0.
    QTest::newRow("trailing space") << QStringLiteral("rgb(1,2,3) ") << QColor(1, 2, 0);
    // Empty parts are kept when splitting; skipping them would leave two parts and an invalid
    // colour.
    QTest::newRow("empty middle part") << QStringLiteral("rgb(1,,2)") << QColor(1, 0, 2);
    QTest::newRow("only commas") << QStringLiteral("rgb(,,)") << QColor(0, 0, 0);
    QTest::newRow("letters count as zero") << QStringLiteral("rgb(a,b,c)") << QColor(0, 0, 0);
    QTest::newRow("fraction counts as zero") << QStringLiteral("rgb(1.5,2,3)") << QColor(0, 2, 3);
    QTest::newRow("percentage counts as zero") << QStringLiteral("rgb(50%,2,3)") << QColor(0, 2, 3);
    QTest::newRow("hexadecimal part counts as zero") << QStringLiteral("rgb(0x10,2,3)") << QColor(0, 2, 3);
    // Too large for an int means unreadable and so 0, while 256 in a later row can be read and is
    // then out of range. The first gives a valid colour, the second does not.
    QTest::newRow("part beyond int counts as zero") << QStringLiteral("rgb(99999999999,2,3)") << QColor(0, 2, 3);
    QTest::newRow("plus sign") << QStringLiteral("rgb(+1,2,3)") << QColor(1, 2, 3);
    // Missing parts are not filled up with zeros, and surplus parts are not ignored.
    QTest::newRow("two parts") << QStringLiteral("rgb(1,2)") << QColor();
    QTest::newRow("four parts") << QStringLiteral("rgb(1,2,3,4)") << QColor();
    QTest::newRow("prefix alone") << QStringLiteral("rgb(") << QColor();
    QTest::newRow("empty parentheses") << QStringLiteral("rgb()") << QColor();
    QTest::newRow("red above 255") << QStringLiteral("rgb(256,0,0)") << QColor();
    QTest::newRow("green above 255") << QStringLiteral("rgb(0,256,0)") << QColor();
    QTest::newRow("blue above 255") << QStringLiteral("rgb(0,0,256)") << QColor();
    QTest::newRow("negative red") << QStringLiteral("rgb(-1,0,0)") << QColor();
    QTest::newRow("negative blue") << QStringLiteral("rgb(0,0,-1)") << QColor();
    // U+2212 is accepted as a minus sign, so the part is -1 and out of range. Were it unreadable,
    // the part would count as 0 and the colour would be valid.
    QTest::newRow("minus sign U+2212") << QStringLiteral("rgb(\u22121,0,0)") << QColor();
    // Minus zero is zero, hence a valid colour. Only together with the row above does this show
    // that the sign is understood.
    QTest::newRow("minus sign U+2212 before zero") << QStringLiteral("rgb(\u22120,2,3)") << QColor(0, 2, 3);
    QTest::newRow("two signs count as zero") << QStringLiteral("rgb(+-1,2,3)") << QColor(0, 2, 3);
    QTest::newRow("sign alone counts as zero") << QStringLiteral("rgb(-,2,3)") << QColor(0, 2, 3);
    // QStringLiteral takes its length from the literal, so the NUL does not end the text. The part
    // must not be read as 12 by stopping at the NUL.
    QTest::newRow("NUL after the digits counts as zero") << QStringLiteral("rgb(12\u0000,2,3)") << QColor(0, 2, 3);
    // -2147483649 is one below the smallest int. It cannot be read and counts as 0, whereas a
    // readable negative number such as -1 makes the colour invalid.
    QTest::newRow("lowest int counts as zero, not as negative")
        << QStringLiteral("rgb(-2147483649,2,3)") << QColor(0, 2, 3);
    QTest::newRow("Arabic-Indic digits count as zero") << QStringLiteral("rgb(\u0661,2,3)") << QColor(0, 2, 3);
    // The fourth character is an "a" and not the parenthesis, so the prefix does not match and the
    // text is looked up as a name, which does not exist.
    QTest::newRow("rgba is a colour name") << QStringLiteral("rgba(1,2,3,0.5)") << QColor();
    QTest::newRow("space before the prefix") << QStringLiteral(" rgb(1,2,3)") << QColor();
    QTest::newRow("hexadecimal") << QStringLiteral("#ff0000") << QColor(255, 0, 0);
    QTest::newRow("upper-case hexadecimal") << QStringLiteral("#AA0061") << QColor(0xaa, 0x00, 0x61);
    QTest::newRow("short hexadecimal") << QStringLiteral("#f00") << QColor(255, 0, 0);
    // Eight digits put alpha first: 80 is alpha 128, then ff0000 is red.
    QTest::newRow("hexadecimal with alpha") << QStringLiteral("#80ff0000") << QColor(255, 0, 0, 128);
    QTest::newRow("hexadecimal without hash") << QStringLiteral("ff0000") << QColor();
    QTest::newRow("colour name") << QStringLiteral("darkcyan") << QColor(0, 139, 139);
    // A valid colour with alpha 0, not to be confused with the invalid QColor() of unreadable
    // text.
    QTest::newRow("transparent") << QStringLiteral("transparent") << QColor(0, 0, 0, 0);
    QTest::newRow("unknown name") << QStringLiteral("notacolour") << QColor();
    QTest::newRow("empty text") << QString() << QColor();
}

// Gives the same text to all three colour members and expects the same colour from their accessors
// and properties.
void tst_Properties::colors()
{
    QFETCH(QString, text);
    QFETCH(QColor, expected);
    WarningCatcher catcher;
    const std::unique_ptr<Pass> pass = loadMembers({{QStringLiteral("backgroundColor"), text},
                                                    {QStringLiteral("foregroundColor"), text},
                                                    {QStringLiteral("labelColor"), text}});
    QVERIFY(pass);

    // An unreadable label colour falls back to the foreground colour, unreadable too.
    const QColor colors[] = {pass->backgroundColor(),
                             pass->foregroundColor(),
                             pass->labelColor(),
                             pass->property("backgroundColor").value<QColor>(),
                             pass->property("foregroundColor").value<QColor>(),
                             pass->property("labelColor").value<QColor>()};
    for (const QColor &color : colors) {
        // The components of an invalid QColor read as black, so validity is compared on its own
        // before the colour itself.
        QCOMPARE(color.isValid(), expected.isValid());
        QCOMPARE(color, expected);
        QCOMPARE(color.alpha(), expected.alpha());
    }
    QCOMPARE(catcher.messages(), QStringList());
}

// The label's own colour wins whenever it is valid; otherwise the foreground colour is used, and
// if that is unreadable too the result is invalid. Label and foreground differ in the rows that
// have both, so the expected colour shows which one was taken.
void tst_Properties::labelColor_data()
{
    QTest::addColumn<QJsonValue>("label");
    QTest::addColumn<QJsonValue>("foreground");
    QTest::addColumn<QColor>("expected");

    const QJsonValue missing(QJsonValue::Undefined);
    const QJsonValue blue(QStringLiteral("rgb(0,0,255)"));
    const QJsonValue red(QStringLiteral("#ff0000"));
    QTest::newRow("both readable") << blue << red << QColor(0, 0, 255);
    QTest::newRow("label readable, foreground missing") << blue << missing << QColor(0, 0, 255);
    // The fallback depends on validity, not on visibility: alpha 0 is still a valid colour and
    // stays.
    QTest::newRow("label transparent but valid")
        << QJsonValue(QStringLiteral("transparent")) << red << QColor(0, 0, 0, 0);
    QTest::newRow("label missing") << missing << red << QColor(255, 0, 0);
    // Red is 300 and so above 255, which makes the label invalid and brings in the foreground.
    QTest::newRow("label out of range") << QJsonValue(QStringLiteral("rgb(300,0,0)")) << red << QColor(255, 0, 0);
    QTest::newRow("label with two parts") << QJsonValue(QStringLiteral("rgb(1,2)")) << blue << QColor(0, 0, 255);
    QTest::newRow("label empty text") << QJsonValue(QString()) << red << QColor(255, 0, 0);
    // A number is no colour text, even where 255 might pass for a component.
    QTest::newRow("label a number") << QJsonValue(255) << red << QColor(255, 0, 0);
    QTest::newRow("both missing") << missing << missing << QColor();
    QTest::newRow("both unreadable") << QJsonValue(QStringLiteral("rgb(-1,0,0)"))
                                     << QJsonValue(QStringLiteral("nocolour")) << QColor();
}

// The two colours come from separate columns here, as colors() fills both members alike and cannot
// tell the fallback from the label's own value.
void tst_Properties::labelColor()
{
    QFETCH(QJsonValue, label);
    QFETCH(QJsonValue, foreground);
    QFETCH(QColor, expected);
    WarningCatcher catcher;
    const std::unique_ptr<Pass> pass
        = loadMembers({{QStringLiteral("labelColor"), label}, {QStringLiteral("foregroundColor"), foreground}});
    QVERIFY(pass);

    QCOMPARE(pass->labelColor().isValid(), expected.isValid());
    QCOMPARE(pass->labelColor(), expected);
    QCOMPARE(pass->property("labelColor").value<QColor>(), expected);
    QCOMPARE(catcher.messages(), QStringList());
}

// The member's text doubles as the key into the catalog. If the key is not found, or there is no
// catalog, the text itself is the result.
void tst_Properties::logoText_data()
{
    QTest::addColumn<QJsonValue>("logoText");
    QTest::addColumn<bool>("withCatalog");
    QTest::addColumn<QString>("expected");

    QTest::newRow("translated") << QJsonValue(QStringLiteral("shop")) << true << QStringLiteral("Laden am Markt");
    // An entry that is found wins even when it is empty, so the key "blank" must not show up in
    // its place.
    QTest::newRow("translated to empty") << QJsonValue(QStringLiteral("blank")) << true << QString();
    QTest::newRow("not in the catalog") << QJsonValue(QStringLiteral("Acme Rail")) << true
                                        << QStringLiteral("Acme Rail");
    // Catalog keys are case-sensitive: "Shop" does not find "shop" and comes back unchanged.
    QTest::newRow("catalog key in other case") << QJsonValue(QStringLiteral("Shop")) << true << QStringLiteral("Shop");
    QTest::newRow("without a catalog") << QJsonValue(QStringLiteral("shop")) << false << QStringLiteral("shop");
    QTest::newRow("untrimmed") << QJsonValue(QStringLiteral(" Acme ")) << false << QStringLiteral(" Acme ");
    QTest::newRow("missing with a catalog") << QJsonValue(QJsonValue::Undefined) << true << QString();
    // A value that is not text gives empty text; it is not converted to "7" on the way to the
    // catalog.
    QTest::newRow("number with a catalog") << QJsonValue(7) << true << QString();
}

// Loads under a German default locale and reads under an English one.
void tst_Properties::logoText()
{
    QFETCH(QJsonValue, logoText);
    QFETCH(bool, withCatalog);
    QFETCH(QString, expected);
    WarningCatcher catcher;
    // The catalog is chosen while loading, for the default locale's languages.
    QLocale::setDefault(german);
    const std::unique_ptr<Pass> pass
        = loadMembers({{QStringLiteral("logoText"), logoText}}, withCatalog ? germanCatalog() : Files());
    QVERIFY(pass);
    // English is back before the text is read, so "Laden am Markt" can only come from the catalog
    // picked while loading, not from the locale in force at the time of the call.
    QLocale::setDefault(english);

    QCOMPARE(pass->logoText(), expected);
    QCOMPARE(pass->property("logoText").toString(), expected);
    QCOMPARE(catcher.messages(), QStringList());
}

// The expected text is the fully encoded address, or empty where no usable address is found.
void tst_Properties::webServiceUrl_data()
{
    QTest::addColumn<QJsonValue>("text");
    QTest::addColumn<QString>("expected");
    QTest::addColumn<bool>("valid");

    QTest::newRow("https with path") << QJsonValue(QStringLiteral("https://example.com/passes/"))
                                     << QStringLiteral("https://example.com/passes/") << true;
    QTest::newRow("address with port") << QJsonValue(QStringLiteral("https://192.168.1.254:80/"))
                                       << QStringLiteral("https://192.168.1.254:80/") << true;
    // QUrl's tolerant parsing escapes the space as %20 instead of rejecting the address.
    QTest::newRow("space mended in tolerant mode") << QJsonValue(QStringLiteral("https://example.com/my api"))
                                                   << QStringLiteral("https://example.com/my%20api") << true;
    QTest::newRow("missing") << QJsonValue(QJsonValue::Undefined) << QString() << false;
    QTest::newRow("empty text") << QJsonValue(QString()) << QString() << false;
    QTest::newRow("number") << QJsonValue(8080) << QString() << false;
    // The bracket opens an IPv6 host that is not closed. Such an address must come out invalid and
    // as empty text, just like a missing one.
    QTest::newRow("broken host") << QJsonValue(QStringLiteral("http://[")) << QString() << false;
}

// Validity has its own column, because the text alone would not show that a non-empty address is
// also a valid one.
void tst_Properties::webServiceUrl()
{
    QFETCH(QJsonValue, text);
    QFETCH(QString, expected);
    QFETCH(bool, valid);
    WarningCatcher catcher;
    const std::unique_ptr<Pass> pass = loadMembers({{QStringLiteral("webServiceURL"), text}});
    QVERIFY(pass);

    const QUrl url = pass->webServiceUrl();
    QCOMPARE(url.isValid(), valid);
    QCOMPARE(url.toString(QUrl::FullyEncoded), expected);
    QCOMPARE(catcher.messages(), QStringList());
}

// The update address is the service address with /v1/passes/, the identifier, a slash and the
// serial number appended to its path. Both forms are listed because the encoded one shows what has
// been escaped, and the decoded one shows that the path still means the original text.
void tst_Properties::passUpdateUrl_data()
{
    QTest::addColumn<QJsonValue>("service");
    QTest::addColumn<QJsonValue>("identifier");
    QTest::addColumn<QJsonValue>("serial");
    QTest::addColumn<QString>("expected");     // fully encoded
    QTest::addColumn<QString>("expectedPath"); // fully decoded

    const QJsonValue missing(QJsonValue::Undefined);
    const QJsonValue id(QStringLiteral("pass.com.example"));
    const QJsonValue serial(QStringLiteral("ABC123"));
    const QJsonValue api(QStringLiteral("https://example.com/api"));

    QTest::newRow("path /api") << api << id << serial
                               << QStringLiteral("https://example.com/api/v1/passes/pass.com.example/ABC123")
                               << QStringLiteral("/api/v1/passes/pass.com.example/ABC123");
    // The slash that ends the service path is not merged with the one that begins /v1, so both
    // remain. The store card in corpus_data() shows the same with a pass file.
    QTest::newRow("path /api/ gives a double slash")
        << QJsonValue(QStringLiteral("https://example.com/api/")) << id << serial
        << QStringLiteral("https://example.com/api//v1/passes/pass.com.example/ABC123")
        << QStringLiteral("/api//v1/passes/pass.com.example/ABC123");
    QTest::newRow("no path") << QJsonValue(QStringLiteral("https://example.com")) << id << serial
                             << QStringLiteral("https://example.com/v1/passes/pass.com.example/ABC123")
                             << QStringLiteral("/v1/passes/pass.com.example/ABC123");
    // The new segments go into the path ahead of the question mark. Appending them to the whole
    // address as text would put them into the fragment. The %2F in the query must stay escaped.
    QTest::newRow("query and fragment kept")
        << QJsonValue(QStringLiteral("https://example.com/api?v=2&x=%2F#top")) << id << serial
        << QStringLiteral("https://example.com/api/v1/passes/pass.com.example/ABC123?v=2&x=%2F#top")
        << QStringLiteral("/api/v1/passes/pass.com.example/ABC123");
    // A question mark with nothing behind it is an empty query, which differs from no query and
    // must survive at the end.
    QTest::newRow("empty query kept") << QJsonValue(QStringLiteral("https://example.com/gen.aspx?")) << id << serial
                                      << QStringLiteral(
                                             "https://example.com/gen.aspx/v1/passes/pass.com.example/ABC123?")
                                      << QStringLiteral("/gen.aspx/v1/passes/pass.com.example/ABC123");
    QTest::newRow("user, port kept") << QJsonValue(QStringLiteral("http://user:pw@example.com:8080/api")) << id
                                     << serial
                                     << QStringLiteral(
                                            "http://user:pw@example.com:8080/api/v1/passes/pass.com.example/ABC123")
                                     << QStringLiteral("/api/v1/passes/pass.com.example/ABC123");
    // A missing part leaves its place empty and the slashes stay, so an address is still built.
    QTest::newRow("missing identifier") << api << missing << serial
                                        << QStringLiteral("https://example.com/api/v1/passes//ABC123")
                                        << QStringLiteral("/api/v1/passes//ABC123");
    QTest::newRow("missing serial") << api << id << missing
                                    << QStringLiteral("https://example.com/api/v1/passes/pass.com.example/")
                                    << QStringLiteral("/api/v1/passes/pass.com.example/");
    QTest::newRow("both missing") << api << missing << missing << QStringLiteral("https://example.com/api/v1/passes//")
                                  << QStringLiteral("/api/v1/passes//");
    // The serial number is plain text, so its percent sign is escaped as %25.
    QTest::newRow("percent sign in serial")
        << api << id << QJsonValue(QStringLiteral("50%off"))
        << QStringLiteral("https://example.com/api/v1/passes/pass.com.example/50%25off")
        << QStringLiteral("/api/v1/passes/pass.com.example/50%off");
    // %41 is an escaped "A", but here it is part of the serial number. It becomes %2541, which
    // decodes back to A%41 and not to AA.
    QTest::newRow("escape-like text in serial")
        << api << id << QJsonValue(QStringLiteral("A%41"))
        << QStringLiteral("https://example.com/api/v1/passes/pass.com.example/A%2541")
        << QStringLiteral("/api/v1/passes/pass.com.example/A%41");
    // Left unescaped, the question mark would end the path and turn "B" into a query.
    QTest::newRow("question mark in serial")
        << api << id << QJsonValue(QStringLiteral("A?B"))
        << QStringLiteral("https://example.com/api/v1/passes/pass.com.example/A%3FB")
        << QStringLiteral("/api/v1/passes/pass.com.example/A?B");
    // A slash is not escaped, so this serial number takes up two path segments.
    QTest::newRow("slash in serial") << api << id << QJsonValue(QStringLiteral("A/B"))
                                     << QStringLiteral("https://example.com/api/v1/passes/pass.com.example/A/B")
                                     << QStringLiteral("/api/v1/passes/pass.com.example/A/B");
    QTest::newRow("escaped space in the service path")
        << QJsonValue(QStringLiteral("https://example.com/my%20api")) << id << serial
        << QStringLiteral("https://example.com/my%20api/v1/passes/pass.com.example/ABC123")
        << QStringLiteral("/my api/v1/passes/pass.com.example/ABC123");
    // The service path already holds escapes, unlike the serial number. %25 stands for one percent
    // sign and must not be escaped again to %2525.
    QTest::newRow("escaped percent in the service path")
        << QJsonValue(QStringLiteral("https://example.com/a%25b")) << id << serial
        << QStringLiteral("https://example.com/a%25b/v1/passes/pass.com.example/ABC123")
        << QStringLiteral("/a%b/v1/passes/pass.com.example/ABC123");
    // Without a usable service address the result is empty, even though identifier and serial
    // number are there.
    QTest::newRow("no web service") << missing << id << serial << QString() << QString();
    QTest::newRow("empty web service") << QJsonValue(QString()) << id << serial << QString() << QString();
    QTest::newRow("web service a number") << QJsonValue(443) << id << serial << QString() << QString();
    QTest::newRow("invalid web service") << QJsonValue(QStringLiteral("http://[")) << id << serial << QString()
                                         << QString();
}

// Loads the three members that make up the address and compares the result in both forms.
void tst_Properties::passUpdateUrl()
{
    QFETCH(QJsonValue, service);
    QFETCH(QJsonValue, identifier);
    QFETCH(QJsonValue, serial);
    QFETCH(QString, expected);
    QFETCH(QString, expectedPath);
    WarningCatcher catcher;
    const std::unique_ptr<Pass> pass = loadMembers({{QStringLiteral("webServiceURL"), service},
                                                    {QStringLiteral("passTypeIdentifier"), identifier},
                                                    {QStringLiteral("serialNumber"), serial}});
    QVERIFY(pass);

    const QUrl url = pass->passUpdateUrl();
    QCOMPARE(url.toString(QUrl::FullyEncoded), expected);
    QCOMPARE(url.path(QUrl::FullyDecoded), expectedPath);
    // Both expected texts are empty for the rows without a service, and there the URL itself must
    // be empty too.
    QCOMPARE(url.isEmpty(), expected.isEmpty());
    QCOMPARE(catcher.messages(), QStringList());
}

// Rows describe real pass files and combine what the other tables check one by one. The values
// must be streamed in the order of the columns below.
void tst_Properties::corpus_data()
{
    QTest::addColumn<QString>("file");
    QTest::addColumn<QString>("organizationName");
    QTest::addColumn<QString>("serialNumber");
    // The three colours follow each other and have the same type, so Qt Test cannot notice if a
    // row mixes up their order.
    QTest::addColumn<QColor>("background");
    QTest::addColumn<QColor>("foreground");
    QTest::addColumn<QColor>("label");
    // This date comes before the expiration date in the rows; both are QDateTime, so swapped
    // values would only show as a failed comparison.
    QTest::addColumn<QDateTime>("relevantDate");
    QTest::addColumn<QDateTime>("expirationDate");
    QTest::addColumn<bool>("voided");
    // Fully encoded, and empty for passes without a web service.
    QTest::addColumn<QString>("updateUrl");

    // Apple's sample store card: rgb() colours, no label colour, a service path ending in '/'.
    QTest::newRow("store card") << QStringLiteral("ueman-StoreCard.pkpass") << QStringLiteral("Organic Produce")
                                << QStringLiteral("p69f2J") << QColor(55, 117, 50) << QColor(255, 255, 255)
                                << QColor(255, 255, 255) << QDateTime() << QDateTime() << false
                                << QStringLiteral("https://example.com/passes//v1/passes/"
                                                  "pass.com.apple.devpubs.example/p69f2J");
    // Hexadecimal colours, an offset given in hours and minutes, a service address ending in '?'.
    QTest::newRow("eurowings") << QStringLiteral("catima-Eurowings.pkpass") << QStringLiteral("EUROWINGS")
                               << QStringLiteral("REDACTED") << QColor(255, 255, 255) << QColor(0x33, 0x33, 0x33)
                               << QColor(0xaa, 0x00, 0x61)
                               << QDateTime(QDate(2019, 9, 8), QTime(5, 0), Qt::OffsetFromUTC, 7200) << QDateTime()
                               << false
                               << QStringLiteral("https://mobile.eurowings.com/booking/scripts/Passbook/"
                                                 "PassbookPassGenerator.aspx/v1/passes/"
                                                 "pass.wings.boardingpass/REDACTED?");
    // A service address without a path, dates in UTC.
    QTest::newRow("eurostar") << QStringLiteral("fosswallet-eurostar.pkpass")
                              << QStringLiteral("Eurostar International Limited")
                              << QStringLiteral("00000000-0000-0000-0000-000000000000") << QColor(255, 235, 51)
                              << QColor(6, 24, 11) << QColor(119, 119, 119)
                              << QDateTime(QDate(2023, 3, 27), QTime(12, 31), Qt::UTC)
                              << QDateTime(QDate(2023, 3, 28), QTime(12, 31), Qt::UTC) << false
                              << QStringLiteral("https://passbook.prod.eurostar.com/v1/passes/pass.com.eurostar/"
                                                "00000000-0000-0000-0000-000000000000");
    // "voided": false and no web service at all.
    QTest::newRow("poster event") << QStringLiteral("pkgen-glowTime.pkpass") << QStringLiteral("Apple Inc.")
                                  << QStringLiteral("<serial number>") << QColor(0x15, 0x95, 0xd7)
                                  << QColor(255, 255, 255) << QColor(255, 255, 255) << QDateTime() << QDateTime()
                                  << false << QString();
    // A ticket that expires at local midnight of its own zone.
    QTest::newRow("westbahn") << QStringLiteral("passandroid-special.pkpass") << QStringLiteral("WESTbahn")
                              << QStringLiteral("1bb5e99ea325d938dd4c1aa52543261d3a211878") << QColor(255, 255, 255)
                              << QColor(0, 0, 0) << QColor(0, 0, 0) << QDateTime()
                              << QDateTime(QDate(2015, 2, 28), QTime(0, 0), Qt::OffsetFromUTC, 3600) << false
                              << QString();
}

// Loads the row's file through Pass::fromFile() instead of building JSON in memory, then checks
// the accessors together on one pass.
void tst_Properties::corpus()
{
    QFETCH(QString, file);
    QFETCH(QString, organizationName);
    QFETCH(QString, serialNumber);
    QFETCH(QColor, background);
    QFETCH(QColor, foreground);
    QFETCH(QColor, label);
    QFETCH(QDateTime, relevantDate);
    QFETCH(QDateTime, expirationDate);
    QFETCH(bool, voided);
    QFETCH(QString, updateUrl);

    TOLVANE_SKIP_WITHOUT_CORPUS(file);
    WarningCatcher catcher;
    const std::unique_ptr<Pass> pass(Pass::fromFile(corpusFile(file)));
    QVERIFY(pass);

    QCOMPARE(pass->organizationName(), organizationName);
    QCOMPARE(pass->serialNumber(), serialNumber);
    QCOMPARE(pass->backgroundColor(), background);
    QCOMPARE(pass->foregroundColor(), foreground);
    QCOMPARE(pass->labelColor(), label);
    QCOMPARE(pass->relevantDate(), relevantDate);
    // Equality of QDateTime ignores the zone: 05:00+02:00 equals 03:00 UTC. Without this line a
    // lost offset would go unnoticed.
    QCOMPARE(pass->relevantDate().offsetFromUtc(), relevantDate.offsetFromUtc());
    QCOMPARE(pass->expirationDate(), expirationDate);
    // Midnight on 28 February at +01:00 is 23:00 UTC on the 27th, so a lost offset would even show
    // the wrong day.
    QCOMPARE(pass->expirationDate().offsetFromUtc(), expirationDate.offsetFromUtc());
    QCOMPARE(pass->isVoided(), voided);
    // There is no column for the distance, because the fallback is expected for all the rows. A
    // new row whose file sets "maxDistance" would need one.
    QCOMPARE(pass->maximumDistance(), 500);
    QCOMPARE(pass->passUpdateUrl().toString(QUrl::FullyEncoded), updateUrl);
    QCOMPARE(catcher.messages(), QStringList());
}

// Creates a QCoreApplication, so no display is needed; QColor is a plain value type and works
// without a GUI application. The .moc file has to be included below because the class with
// Q_OBJECT is declared in a .cpp file.
QTEST_GUILESS_MAIN(tst_Properties)
#include "tst_properties.moc"
