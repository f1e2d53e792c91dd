// The inspector on what a pass means: the semantic tags on the card and in --json, the
// newer root keys, and the calendar that --ics writes.

#include "inspectrun.h"
#include "zipbuilder.h"

#include <QtCore/QDir>
#include <QtCore/QFile>
#include <QtCore/QFileInfo>
#include <QtCore/QJsonArray>
#include <QtCore/QJsonDocument>
#include <QtCore/QJsonObject>
#include <QtCore/QLocale>
#include <QtCore/QProcessEnvironment>
#include <QtCore/QTemporaryDir>
#include <QtTest/QtTest>

using namespace InspectRun;

namespace {

// The inspector's own lines on stderr start with its program name, so the expected notes below are
// built from this build setting instead of a fixed text.
const QString Name = QStringLiteral(TOLVANE_INSPECT_NAME);

// A concert ticket that says what it means: root tags of every kind (one of the wrong
// type, one the library does not model, a Wi-Fi password), a field's own tags, an
// upcoming night, the newer root keys and an NFC payload; a catalog translates.
QByteArray concertPass()
{
    // The raw string needs the delimiter "json": the text contains )" in "rgb(1,2,3)", which would
    // end a plain raw string early. Two tags have the wrong type on purpose, flightNumber as a
    // text and venueRoom as a number. The expected rows of json_data() and card_data() are derived
    // from these values, so a change here has to be followed there.
    const QByteArray json = R"json({"formatVersion":1,"serialNumber":"S-7","passTypeIdentifier":"pass.example.inspect",
        "description":"Concert","eventTicket":{
          "primaryFields":[{"key":"show","label":"Show","value":"x","semantics":{"eventName":"show_key","venueRoom":7}}],
          "backFields":[{"key":"plain","value":"y"}]},
        "semantics":{"eventName":"show_key","eventStartDate":"2031-06-01T20:00:00+02:00",
          "eventEndDate":"2031-06-01T23:00:00+02:00","flightNumber":"12",
          "venueLocation":{"latitude":59.9075,"longitude":10.7531},"performerNames":["Aurora","Sigrid"],
          "seats":[{"seatNumber":"12","seatSectionColor":"rgb(1,2,3)"}],"passengerName":{"givenName":"Ada"},
          "wifiAccess":[{"ssid":"Hall","password":"secret-wifi"}],"venuePlaceID":"IB45","duration":3600},
        "teamIdentifier":"TEAM1","sharingProhibited":true,"preferredStyleSchemes":["posterEventTicket","eventTicket"],
        "eventLogoText":"logo_key","footerBackgroundColor":"rgb(10, 20, 30)","appLaunchURL":"app://ticket?id=7",
        "associatedStoreIdentifiers":[123,456],"userInfo":{"tier":2},
        "nfc":{"message":"nfc-secret","encryptionPublicKey":"KEYKEY"},
        "upcomingPassInformation":[{"identifier":"u1","name":"show_key","type":"event",
          "dateInformation":{"date":"2031-06-02T20:00:00Z"},"semantics":{"venueName":"Hall"},
          "URLs":{"transferURL":"https://example.com/t"},"backFields":[{"key":"b","label":"L","value":"V"}]}]})json";
    // "show_key" stands in the root tags, in a field's tags and as the upcoming entry's name, so
    // one catalog entry, "Carmen", shows whether each of these places is translated.
    return passPackage(json,
                       {{QStringLiteral("en.lproj/pass.strings"),
                         QByteArray("\"show_key\" = \"Carmen\";\n\"logo_key\" = \"Oper\";\n")}});
}

// A pass with no date at its root, in tags or in upcoming entries. The calendar tests use it for
// the case where there is nothing to write.
QByteArray datelessPass()
{
    return passPackage(R"({"formatVersion":1,"serialNumber":"D-1","generic":{}})");
}

// What no output may show: the Wi-Fi password, the NFC message and its key.
const char *const secrets[] = {"secret-wifi", "nfc-secret", "KEYKEY"};

// A pass that names one catalog entry of 300 Ki characters a hundred times: in its tags,
// in its fields' tags or in its upcoming entries.
QByteArray amplifyingPass(const QByteArray &where)
{
    // The elements are joined by hand into the inside of a JSON array; the brackets around them
    // are added further down, according to where.
    QByteArray list;
    for (int i = 0; i < 100; ++i) {
        // The comma goes before each element but the first, since JSON allows none after the last.
        if (i)
            list += ',';
        // Even turns add the plain text "k" and odd turns a seat object, fifty of each. The fields
        // get distinct keys, f0 to f99, because the JSON report files field tags under the field's
        // key and equal keys would fall together into one entry.
        if (where == "tags")
            list += i % 2 ? R"({"seatNumber":"k"})" : R"("k")";
        else if (where == "fields")
            list += R"({"key":"f)" + QByteArray::number(i) + R"(","value":"v","semantics":{"eventName":"k"}})";
        else
            list += R"({"name":"k","dateInformation":{"date":"2031-01-01T10:00:00Z"}})";
    }
    // The root object stays open here; each branch below closes it together with whatever it
    // opened itself.
    QByteArray json = R"({"formatVersion":1,"serialNumber":"A-1","passTypeIdentifier":"pass.example.a",)";
    // The same mixed list goes into both arrays: performerNames finds its fifty texts in it and
    // seats its fifty objects, which makes a hundred references of the fitting kind.
    if (where == "tags")
        json += R"("eventTicket":{},"semantics":{"performerNames":[)" + list + R"(],"seats":[)" + list + "]}}";
    else if (where == "fields")
        json += R"("eventTicket":{"backFields":[)" + list + "]}}";
    else
        json += R"("eventTicket":{},"upcomingPassInformation":[)" + list + "]}";
    // The long text is stored once, 300 * 1024 = 307,200 characters. Written out a hundred times
    // it comes to 30,720,000, about 29 MiB, well over the 16 MiB at which the report is cut.
    return passPackage(
        json, {{QStringLiteral("en.lproj/pass.strings"), "\"k\" = \"" + QByteArray(300 * 1024, 'x') + "\";\n"}});
}

// Builds the expected date with QLocale instead of spelling it out, so the test does not depend on
// the wording of one Qt version. It holds only if the inspector runs in UTC and in the C locale:
// 20:00 at +02:00 is expected as 18:00.
QString longDate(const char *iso)
{
    return QLocale::c().toString(QDateTime::fromString(QLatin1String(iso), Qt::ISODate).toUTC(), QLocale::LongFormat);
}

} // namespace

// The test functions share no state: each writes its packages into a temporary folder of its own,
// runs the inspector as a user would, and checks the exit code and what was written to stdout,
// stderr or the calendar file.
class tst_InspectSemantics : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    // Qt Test pairs functions by name: it calls json_data() first and then json() once for each
    // row, so a _data function must keep the name of its test.
    void json_data();
    void json();
    void card_data();
    void card();
    void calendarFile();
    void calendarOfSeveralFiles();
    void calendarWithoutDates();
    void calendarNotWritable();
    void reportsAreBounded_data();
    void reportsAreBounded();
    void calendarTextsAreBounded();
};

// The expected texts are compared character for character. QJsonObject keeps its keys sorted,
// capitals before small letters, so they are listed in that order here ("URLs" before
// "additionalInfoFields") and not in the order of the pass.
void tst_InspectSemantics::json_data()
{
    QTest::addColumn<QString>("path");
    QTest::addColumn<QString>("expected");

    const auto row = [](const char *name, const char *path, const char *expected) {
        QTest::newRow(name) << QString::fromLatin1(path) << QString::fromUtf8(expected);
    };
    // Traced from concertPass(): 20:00 and 23:00 at +02:00 become 18:00Z and 21:00Z, rgb(1,2,3)
    // becomes #010203, and flightNumber is null because the pass gives the text "12". The password
    // is replaced by asterisks, but its key stays, so a reader can still see that there is one.
    row("semantics: keys as written, dates in UTC, texts translated, a wrong type null, others as written", "semantics",
        R"({"duration":3600,"eventEndDate":"2031-06-01T21:00:00Z","eventName":"Carmen",)"
        R"("eventStartDate":"2031-06-01T18:00:00Z","flightNumber":null,"passengerName":{"givenName":"Ada"},)"
        R"("performerNames":["Aurora","Sigrid"],"seats":[{"seatNumber":"12","seatSectionColor":"#010203"}],)"
        R"("venueLocation":{"latitude":59.9075,"longitude":10.7531},"venuePlaceID":"IB45",)"
        R"("wifiAccess":[{"password":"********","ssid":"Hall"}]})");
    // The field "plain" has no tags and must not appear, not even with an empty object.
    row("field semantics by field key", "fieldSemantics", R"({"show":{"eventName":"Carmen","venueRoom":null}})");
    row("team", "teamIdentifier", R"("TEAM1")");
    row("sharing", "sharingProhibited", "true");
    row("style schemes", "preferredStyleSchemes", R"(["posterEventTicket","eventTicket"])");
    row("event logo text, translated", "eventLogoText", R"("Oper")");
    // The components 10, 20 and 30 are 0a, 14 and 1e in hexadecimal.
    row("footer colour", "footerBackgroundColor", R"("#0a141e")");
    row("app launch address", "appLaunchURL", R"("app://ticket?id=7")");
    row("store apps", "associatedStoreIdentifiers", "[123,456]");
    row("user info", "userInfo", R"({"tier":2})");
    row("NFC, only whether there is a payload", "nfc", "true");
    // Members that the pass leaves out are still written, with false, null or an empty list, and
    // the date is lifted out of dateInformation.
    row("an upcoming event", "upcomingPassInformation",
        R"([{"URLs":{"transferURL":"https://example.com/t"},"additionalInfoFields":[],)"
        R"("backFields":[{"key":"b","label":"L","value":"V"}],"date":"2031-06-02T20:00:00Z","identifier":"u1",)"
        R"("ignoreTimeComponents":false,"isActive":false,"isAllDay":false,"isUnannounced":false,)"
        R"("isUndetermined":false,"name":"Carmen","semantics":{"venueName":"Hall"},"timeZone":null,"type":"event"}])");
    // An exact match: a root key that is reported under its own name and also left among the
    // others would show up here.
    row("other keys, the modelled ones left out", "otherKeys", R"({"formatVersion":1})");
}

void tst_InspectSemantics::json()
{
    QFETCH(QString, path);
    QFETCH(QString, expected);
    QTemporaryDir dir;
    const Run run
        = inspect({QStringLiteral("--json"), writeFile(dir, QStringLiteral("concert.pkpass"), concertPass())});
    // Checked before the exit code, so that a failing run shows what the inspector complained
    // about and not just a number.
    QCOMPARE(run.err, QStringList());
    QCOMPARE(run.exitCode, 0);
    // The whole output is searched, not only the value at this row's path, so a secret that leaks
    // under another key fails too.
    for (const char *secret : secrets)
        QVERIFY2(!run.out.contains(secret), secret);
    QCOMPARE(jsonText(valueAt(QJsonDocument::fromJson(run.out).object(), path)), expected);
}

// Each row is one complete line of the card, its padding included, so a change of a column's width
// breaks the rows of that block. Labels at the top are padded to 16 characters, tag names to 17
// with their indent, and keys of fields and upcoming events to 15.
void tst_InspectSemantics::card_data()
{
    QTest::addColumn<QString>("line");
    const auto row = [](const char *name, const QString &line) { QTest::newRow(name) << line; };
    row("team", QStringLiteral("Team            TEAM1"));
    row("sharing", QStringLiteral("Sharing         prohibited"));
    row("style schemes", QStringLiteral("Style schemes   posterEventTicket, eventTicket"));
    row("event logo text", QStringLiteral("Event logo      Oper"));
    row("footer colour", QStringLiteral("Footer colour   #0a141e"));
    row("app launch address", QStringLiteral("App launch URL  app://ticket?id=7"));
    row("store apps", QStringLiteral("Store apps      123, 456"));
    row("user info", QStringLiteral("User info       {\"tier\":2}"));
    row("NFC", QStringLiteral("NFC             a payload (not shown)"));
    row("semantics heading", QStringLiteral("Semantics"));
    row("a translated text", QStringLiteral("  eventName      Carmen"));
    row("a date in the device's zone", QStringLiteral("  eventStartDate ") + longDate("2031-06-01T20:00:00+02:00"));
    // The card quotes the value it could not read, where the JSON report gives only null.
    row("a wrong type", QStringLiteral("  flightNumber   (not read: \"12\")"));
    row("a key of no model", QStringLiteral("  venuePlaceID   as written: \"IB45\""));
    row("a list of texts", QStringLiteral("  performerNames Aurora, Sigrid"));
    row("a seat", QStringLiteral("  seats          seatNumber 12, seatSectionColor #010203"));
    row("a Wi-Fi network, its password masked", QStringLiteral("  wifiAccess     ssid Hall, password ********"));
    row("a location", QStringLiteral("  venueLocation  latitude 59.9075, longitude 10.7531"));
    row("field semantics heading", QStringLiteral("Field semantics"));
    row("a field's tags", QStringLiteral("  show         eventName: Carmen"));
    // Only the first line of an entry carries its key; the lines after it leave that column blank.
    row("a field's tag of the wrong type", QStringLiteral("               venueRoom: (not read: 7)"));
    row("upcoming events heading", QStringLiteral("Upcoming events"));
    row("an upcoming event", QStringLiteral("  u1           name: Carmen"));
    row("its date", QStringLiteral("               date: ") + longDate("2031-06-02T20:00:00Z"));
    row("its venue", QStringLiteral("               semantics venueName: Hall"));
    row("its link", QStringLiteral("               transferURL: https://example.com/t"));
    row("its back field", QStringLiteral("               back field b: L: V"));
}

void tst_InspectSemantics::card()
{
    QFETCH(QString, line);
    QTemporaryDir dir;
    const Run run = inspect({writeFile(dir, QStringLiteral("concert.pkpass"), concertPass())});
    QCOMPARE(run.err, QStringList());
    QCOMPARE(run.exitCode, 0);
    for (const char *secret : secrets)
        QVERIFY2(!run.out.contains(secret), secret);
    // The list is searched for an equal line, not for a part of one. On failure the whole card is
    // printed, as a wrong line is hard to find otherwise.
    QVERIFY2(run.outLines().contains(line), run.out.constData());
    // The semantics come after the fields and before the barcodes.
    const QStringList lines = run.outLines();
    // indexOf() gives -1 for a line that is not there, so a missing "Semantics" or "Barcodes:
    // none" fails these comparisons as well.
    QVERIFY(lines.indexOf(QStringLiteral("Back fields")) < lines.indexOf(QStringLiteral("Semantics")));
    QVERIFY(lines.indexOf(QStringLiteral("Upcoming events")) < lines.indexOf(QStringLiteral("Barcodes: none")));
}

void tst_InspectSemantics::calendarFile()
{
    QTemporaryDir dir;
    const QString pass = writeFile(dir, QStringLiteral("concert.pkpass"), concertPass());
    const QString ics = dir.filePath(QStringLiteral("concert.ics"));
    const Run run = inspect({QStringLiteral("--ics"), ics, pass});
    QCOMPARE(run.err, QStringList());
    QCOMPARE(run.exitCode, 0);
    // The calendar goes to its file and the card is still printed to stdout.
    QVERIFY(run.out.startsWith("File "));
    QFile file(ics);
    QVERIFY(file.open(QIODevice::ReadOnly));
    const QByteArray calendar = file.readAll();
    QVERIFY(calendar.startsWith("BEGIN:VCALENDAR\r\nVERSION:2.0\r\n"));
    // One event comes from the pass's own start and end tags, the other from its upcoming entry.
    QCOMPARE(calendar.count("BEGIN:VEVENT\r\n"), 2);
    // The UID joins serial number and pass type with "@"; an upcoming entry adds its identifier
    // after the serial number, S-7-u1, so the two events stay distinct. Times are in UTC,
    // coordinates have six decimals, and the line breaks in the texts make sure that nothing
    // follows the value.
    for (const char *line :
         {"UID:S-7@pass.example.inspect\r\n", "DTSTART:20310601T180000Z\r\n", "DTEND:20310601T210000Z\r\n",
          "SUMMARY:Carmen\r\n", "GEO:59.907500;10.753100\r\n", "UID:S-7-u1@pass.example.inspect\r\n",
          "DTSTART:20310602T200000Z\r\n", "LOCATION:Hall\r\n"})
        QVERIFY2(calendar.contains(line), line);
    for (const char *secret : secrets)
        QVERIFY2(!calendar.contains(secret), secret);
}

// One calendar for all the passes shown, a bundle's members among them; a pass without a
// date says so and adds nothing.
void tst_InspectSemantics::calendarOfSeveralFiles()
{
    QTemporaryDir dir;
    ZipBuilder bundle;
    bundle.addFile(QStringLiteral("a.pkpass"), concertPass());
    bundle.addFile(QStringLiteral("b.pkpass"), datelessPass());
    const QString bundlePath = writeFile(dir, QStringLiteral("both.pkpasses"), bundle.build());
    // This pass has neither tags nor a pass type: its event rests on relevantDate alone and takes
    // its title from the description.
    const QString relevant = writeFile(
        dir, QStringLiteral("relevant.pkpass"),
        passPackage(
            R"({"formatVersion":1,"serialNumber":"R-1","description":"Gym","storeCard":{},"relevantDate":"2031-02-03T07:00:00Z"})"));
    const QString ics = dir.filePath(QStringLiteral("all.ics"));
    const Run run = inspect({QStringLiteral("--json"), QStringLiteral("--ics"), ics, bundlePath, relevant});
    // A note about a member of a bundle names the bundle's path first and then the member.
    QCOMPARE(run.err,
             QStringList{Name + QStringLiteral(": note: ") + bundlePath
                         + QStringLiteral(": b.pkpass: no calendar event, the pass gives no date")});
    QCOMPARE(run.exitCode, 0);
    // Three passes are reported, the two members and the single file; the one without a date is
    // missing only from the calendar.
    QCOMPARE(QJsonDocument::fromJson(run.out).array().size(), 3);
    QFile file(ics);
    QVERIFY(file.open(QIODevice::ReadOnly));
    const QByteArray calendar = file.readAll();
    // Two events from the concert, none from the dateless pass and one from the last file.
    QCOMPARE(calendar.count("BEGIN:VEVENT\r\n"), 3);
    QCOMPARE(calendar.count("BEGIN:VCALENDAR\r\n"), 1);
    // Without a pass type the UID is the bare serial number; matching on into DTSTAMP shows that
    // no "@" follows it.
    QVERIFY(calendar.contains("UID:R-1\r\nDTSTAMP:"));
    QVERIFY(calendar.contains("SUMMARY:Gym\r\n"));
}

void tst_InspectSemantics::calendarWithoutDates()
{
    QTemporaryDir dir;
    const QString pass = writeFile(dir, QStringLiteral("dateless.pkpass"), datelessPass());
    const QString ics = dir.filePath(QStringLiteral("none.ics"));
    const Run run = inspect({QStringLiteral("--ics"), ics, pass});
    // The second list needs its own parentheses: the preprocessor does not treat braces as
    // grouping, so the comma inside them would split it into two macro arguments.
    QCOMPARE(
        run.err,
        (QStringList{Name + QStringLiteral(": note: ") + pass
                         + QStringLiteral(": no calendar event, the pass gives no date"),
                     Name + QStringLiteral(": note: no calendar events, ") + ics + QStringLiteral(" not written")}));
    // Having no date to write is not an error, so only notes are given and no empty calendar is
    // left behind.
    QCOMPARE(run.exitCode, 0);
    QVERIFY(!QFileInfo::exists(ics));
    QVERIFY(run.out.startsWith("File "));
}

void tst_InspectSemantics::calendarNotWritable()
{
    QTemporaryDir dir;
    const QString pass = writeFile(dir, QStringLiteral("concert.pkpass"), concertPass());
    // The parent folder does not exist, so opening the file fails whatever rights the user running
    // the test has.
    const QString ics = dir.filePath(QStringLiteral("no-such-directory/concert.ics"));
    const Run run = inspect({QStringLiteral("--ics"), ics, pass});
    QCOMPARE(run.exitCode, 1);
    QCOMPARE(run.err.size(), 1);
    // Only the start is compared, because the reason after the colon is not fixed by this test.
    QVERIFY2(run.err.first().startsWith(Name + QStringLiteral(": cannot write ") + ics + QLatin1Char(':')),
             qPrintable(run.err.first()));
}

void tst_InspectSemantics::reportsAreBounded_data()
{
    QTest::addColumn<QByteArray>("where");
    QTest::addColumn<bool>("json");
    // "upcoming" is not tested for by name in amplifyingPass(); it takes the last branch there.
    for (const char *where : {"tags", "fields", "upcoming"}) {
        QTest::addRow("%s, card", where) << QByteArray(where) << false;
        QTest::addRow("%s, JSON", where) << QByteArray(where) << true;
    }
}

// A hundred references to one long catalog entry make 30 MB of text: the report stops at
// the budget, as it does for the pass's fields, and says so.
void tst_InspectSemantics::reportsAreBounded()
{
    QFETCH(QByteArray, where);
    QFETCH(bool, json);
    QTemporaryDir dir;
    const QString path = writeFile(dir, QStringLiteral("amplifying.pkpass"), amplifyingPass(where));
    const Run run = inspect(json ? QStringList{QStringLiteral("--json"), path} : QStringList{path});
    QCOMPARE(run.err,
             QStringList{Name + QStringLiteral(": note: ") + path + QStringLiteral(": the report is cut at 16 MiB")});
    QCOMPARE(run.exitCode, 0);
    // The two bounds enclose the cut: the upper one allows 1 MiB for layout, and the lower one
    // catches a report that stops long before its budget. At 300 KiB for each text, about 54 of
    // the hundred fit into 16 MiB.
    constexpr qint64 Limit = 17 * 1024 * 1024; // the budget and the layout around it
    QVERIFY2(run.out.size() <= Limit, QByteArray::number(run.out.size()).constData());
    QVERIFY(run.out.size() >= 15 * 1024 * 1024);
    // The cut report must still be valid JSON: if it did not parse, the document would be empty
    // and "truncated" undefined, which is not equal to true.
    if (json)
        QCOMPARE(QJsonDocument::fromJson(run.out).object().value(QStringLiteral("truncated")), QJsonValue(true));
    else
        QVERIFY(run.out.endsWith("the rest is left out.)\n"));
}

// Each event writes its texts to their first 256 characters: a hundred events that each
// name a catalog entry of 300 Ki characters make a calendar of kilobytes.
void tst_InspectSemantics::calendarTextsAreBounded()
{
    QTemporaryDir dir;
    const QString path = writeFile(dir, QStringLiteral("amplifying.pkpass"), amplifyingPass("upcoming"));
    const QString ics = dir.filePath(QStringLiteral("amplifying.ics"));
    const Run run = inspect({QStringLiteral("--json"), QStringLiteral("--ics"), ics, path});
    // stderr is not compared here, since this same pass also draws the note about the cut report.
    QCOMPARE(run.exitCode, 0);
    QFile file(ics);
    QVERIFY(file.open(QIODevice::ReadOnly));
    const QByteArray calendar = file.readAll();
    // The calendar has all hundred events although the report of the same run is cut.
    QCOMPARE(calendar.count("BEGIN:VEVENT\r\n"), 100);
    // This leaves 1024 bytes for an event on average, of which the title alone takes 256.
    QVERIFY2(calendar.size() < 100 * 1024, QByteArray::number(calendar.size()).constData());
    // iCalendar folds long lines with a line break and a space. They are joined again first, or
    // the long title would not be found in one piece.
    QByteArray unfolded = calendar;
    unfolded.replace("\r\n ", "");
    // With a line break on both sides only a title of exactly 256 characters matches; one of 255
    // or 257 would not be counted.
    QCOMPARE(unfolded.count("\r\nSUMMARY:" + QByteArray(256, 'x') + "\r\n"), 100);
}

// Runs the tests under a QCoreApplication, so no display is needed; the inspector is a process of
// its own.
QTEST_GUILESS_MAIN(tst_InspectSemantics)
#include "tst_inspectsemantics.moc"
