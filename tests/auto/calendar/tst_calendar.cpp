/*
 * Checks the calendar events derived from a pass and the iCalendar text written for them.
 * CalendarEvent::fromPass() is compared with one-line descriptions for many kinds of pass, and
 * toICalendar() with an exact text and with rules on line length and escaping. For an independent
 * opinion the calendars go to a Python script in a child process, whose JSON answer is compared
 * with what the events say. Where that parser is not installed, the tests that need it are
 * skipped. The remaining tests cover identifiers, long texts, default events and a time zone name
 * that points at a file.
 */
#include <tolvane/calendarevent.h>
#include <tolvane/pass.h>
#include <tolvane/passloader.h>
#include <tolvane/relevantdate.h>
#include <tolvane/semantictags.h>

#include "warningcatcher.h"
#include "zipbuilder.h"

#include <QtCore/QCryptographicHash>
#include <QtCore/QDir>
#include <QtCore/QFile>
#include <QtCore/QJsonArray>
#include <QtCore/QJsonDocument>
#include <QtCore/QJsonObject>
#include <QtCore/QTemporaryDir>
#include <QtCore/QThread>
#include <QtTest/QtTest>

#include <atomic>
#include <cmath>
#include <memory>
#include <thread>
#include <vector>

#include <fcntl.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

using namespace Tolvane;

namespace {

// Path of the Python script that readBack() runs; the build supplies it as a macro.
const QString Reader = QStringLiteral(TOLVANE_ICS_READER);
// A fixed time stamp keeps the output the same from run to run. expectedReading() and
// iCalendarText() spell out the same moment, 2031-01-02T03:04:05Z, so the three must change
// together.
const QDateTime Stamp(QDate(2031, 1, 2), QTime(3, 4, 5), Qt::UTC);

// Converting to UTC makes times with different offsets comparable: 19:00+02:00 is shown as 17:00Z.
QString isoUtc(const QDateTime &dateTime)
{
    return dateTime.isValid() ? dateTime.toUTC().toString(Qt::ISODate) : QStringLiteral("-");
}

// NaN in either coordinate means that there is no position. The shortest form that reads back to
// the same number keeps 59.9075 from growing extra digits.
QString coordinates(const Location &geo)
{
    if (std::isnan(geo.latitude()) || std::isnan(geo.longitude()))
        return QStringLiteral("-");
    return QString::number(geo.latitude(), 'g', QLocale::FloatingPointShortest) + QLatin1Char(';')
        + QString::number(geo.longitude(), 'g', QLocale::FloatingPointShortest);
}

const char *kindName(CalendarEvent::Kind kind)
{
    return QMetaEnum::fromType<CalendarEvent::Kind>().valueToKey(kind);
}

/** One event as one line, its members in the header's order; "-" for none. */
QString describe(const CalendarEvent &event)
{
    const auto orDash = [](const QString &text) { return text.isEmpty() ? QStringLiteral("-") : text; };
    // A day-long event shows its date as stored, without converting to UTC, since that could move
    // it to the neighbouring day. An end that is not valid becomes "-" in both cases.
    return QStringList{QLatin1String(kindName(event.kind())),
                       orDash(event.uid()),
                       orDash(event.summary()),
                       orDash(event.description()),
                       orDash(event.location()),
                       coordinates(event.geo()),
                       event.isAllDay() ? QStringLiteral("day ") + event.startDate().date().toString(Qt::ISODate)
                                        : isoUtc(event.startDate()),
                       event.isAllDay() && event.endDate().isValid()
                           ? QStringLiteral("day ") + event.endDate().date().toString(Qt::ISODate)
                           : isoUtc(event.endDate()),
                       QStringLiteral("reminder ") + isoUtc(event.reminderDate())}
        .join(QLatin1String(" | "));
}

QStringList describe(const QVector<CalendarEvent> &events)
{
    QStringList lines;
    for (const CalendarEvent &event : events)
        lines << describe(event);
    return lines;
}

QByteArray passJson(const QByteArray &style, const QByteArray &members)
{
    QByteArray json = R"({"formatVersion":1,"passTypeIdentifier":"pass.example.t","serialNumber":"S1",)"
                      R"("description":"A ticket",")"
        + style + R"(":{})";
    if (!members.isEmpty())
        json += ',' + members;
    return json + '}';
}

// The exit code stays -1 if the program could not be started, could not be waited for, or was
// ended by a signal.
struct Run
{
    int exitCode = -1;
    QByteArray out;
};

// Runs a program of the build machine. A cross-built suite runs under qemu-user, which
// does not emulate how QProcess starts children; fork and exec work everywhere.
Run runProgram(const QStringList &command)
{
    Run run;
    QTemporaryDir dir;
    const QByteArray outPath = QFile::encodeName(dir.filePath(QStringLiteral("out")));
    // Owns the bytes that argv points into, so it must outlive execv. It is filled completely
    // before the pointers are taken.
    std::vector<QByteArray> storage;
    for (const QString &word : command)
        storage.push_back(QFile::encodeName(word));
    std::vector<char *> argv;
    for (QByteArray &word : storage)
        argv.push_back(word.data());
    // execv finds the end of the arguments by this null pointer.
    argv.push_back(nullptr);
    const pid_t pid = fork();
    // The child calls only open, dup2, execv and _exit, which are permitted between fork and exec
    // even if the parent has other threads. The path was encoded before the fork for the same
    // reason.
    if (pid == 0) {
        // Standard output goes to a file rather than a pipe, so the parent can simply wait and the
        // child cannot block on a full pipe, however much it prints.
        const int out = ::open(outPath.constData(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
        if (out < 0 || dup2(out, 1) < 0)
            _exit(126);
        // execv does not search PATH, so the first word of the command must be a full path. It
        // returns only on failure.
        execv(argv[0], argv.data());
        // _exit ends the child without running the exit handlers and buffer flushes it inherited
        // from the test process. 127 is the shell's code for a command not found, and readBack()
        // takes it to mean that Python is absent.
        _exit(127);
    }
    int status = 0;
    if (pid < 0 || waitpid(pid, &status, 0) != pid)
        return run;
    run.exitCode = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    QFile out(QFile::decodeName(outPath));
    if (out.open(QIODevice::ReadOnly))
        run.out = out.readAll();
    return run;
}

/**
 * The events of each calendar as Python's icalendar package reads them, one array per
 * calendar; an empty list, with why in skipReason, when the package is not there.
 */
QVector<QJsonArray> readBack(const QVector<QByteArray> &calendars, QString *skipReason)
{
    // Holds the calendar files and removes them when it goes out of scope, so it has to live until
    // the reader has finished.
    QTemporaryDir dir;
    QStringList command{QStringLiteral("/usr/bin/python3"), Reader};
    for (int i = 0; i < calendars.size(); ++i) {
        const QString path = dir.filePath(QStringLiteral("%1.ics").arg(i));
        // Closed at the end of each turn of the loop, so the contents are written out before the
        // reader starts.
        QFile file(path);
        // Returns an empty list without a skip reason, so the caller's size check fails: a write
        // error is not passed off as a missing package.
        if (!file.open(QIODevice::WriteOnly) || file.write(calendars.at(i)) != calendars.at(i).size())
            return {};
        command << path;
    }
    const Run run = runProgram(command);
    // 3 is the exit code by which the reader reports the missing package, 127 means that the
    // interpreter itself could not be started. Both become a reason to skip.
    if (run.exitCode == 3 || run.exitCode == 127) {
        *skipReason = QStringLiteral("Debian's python3-icalendar is not installed (scripts/install-deps.sh)");
        return {};
    }
    QVector<QJsonArray> parsed;
    // Any other failure of the reader leaves the reason empty, so the test fails rather than being
    // skipped.
    if (run.exitCode != 0)
        return parsed;
    const QList<QByteArray> lines = run.out.split('\n');
    // Each line of output is one calendar, in the order of the files on the command line, which
    // lets callers match by index. The empty piece after the last line break is dropped.
    for (const QByteArray &line : lines) {
        if (!line.isEmpty())
            parsed.append(QJsonDocument::fromJson(line).array());
    }
    return parsed;
}

// What the parser gives for an event, to compare with what the library meant.
QJsonObject expectedReading(const CalendarEvent &event)
{
    // The reader reports an absent text as null, and an empty text is expected to be absent from
    // the calendar.
    const auto text = [](const QString &t) { return t.isEmpty() ? QJsonValue(QJsonValue::Null) : QJsonValue(t); };
    QJsonObject object;
    object.insert(QStringLiteral("uid"), event.uid());
    object.insert(QStringLiteral("summary"), text(event.summary()));
    object.insert(QStringLiteral("description"), text(event.description()));
    object.insert(QStringLiteral("location"), text(event.location()));
    object.insert(QStringLiteral("stamp"), QStringLiteral("2031-01-02T03:04:05Z"));
    // A day-long event gives a bare date with the extra days added, a timed one a moment in UTC;
    // an invalid time becomes null.
    const auto moment = [&](const QDateTime &dateTime, int extraDays) -> QJsonValue {
        if (!dateTime.isValid())
            return QJsonValue::Null;
        if (event.isAllDay())
            return dateTime.date().addDays(extraDays).toString(Qt::ISODate);
        return dateTime.toUTC().toString(Qt::ISODate);
    };
    // iCalendar ends are exclusive. A day-long event on 2031-08-04 without an end therefore reads
    // start 2031-08-04 and end 2031-08-05, while a timed event keeps its end as it is, or none.
    object.insert(QStringLiteral("start"), moment(event.startDate(), 0));
    // A day-long event ends on the day after its last, and always has an end.
    object.insert(QStringLiteral("end"),
                  event.isAllDay() ? moment(event.endDate().isValid() ? event.endDate() : event.startDate(), 1)
                                   : moment(event.endDate(), 0));
    const Location geo = event.geo();
    object.insert(QStringLiteral("geo"),
                  std::isnan(geo.latitude()) || std::isnan(geo.longitude())
                      ? QJsonValue(QJsonValue::Null)
                      : QJsonValue(QJsonArray{geo.latitude(), geo.longitude()}));
    // At most one alarm, at the reminder time; without a reminder the array is empty rather than
    // missing.
    QJsonArray alarms;
    if (event.reminderDate().isValid())
        alarms.append(event.reminderDate().toUTC().toString(Qt::ISODate));
    object.insert(QStringLiteral("alarms"), alarms);
    return object;
}

// QJsonDocument takes only an array or an object at the top, so the value is wrapped in an array
// and the outer brackets are cut off again: ["a"] gives "a".
QString jsonText(const QJsonValue &value)
{
    QJsonArray wrapper;
    wrapper.append(value);
    const QByteArray text = QJsonDocument(wrapper).toJson(QJsonDocument::Compact);
    return QString::fromUtf8(text.mid(1, text.size() - 2));
}

} // namespace

class tst_Calendar : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void events_data();
    void events();
    void uidWithoutSerialNumber();
    void timeZoneThatNamesAFile();
    void longTextsAndIdentifiers();
    void defaultAndEmpty();
    void iCalendarText();
    void escapingAndFolding_data();
    void escapingAndFolding();
    void corpusReadsBack();
};

// An expected line has the fields of describe(): kind, UID, summary, description, location,
// position, start, end, reminder. The UTC times show that offsets in the JSON were applied.
void tst_Calendar::events_data()
{
    QTest::addColumn<QByteArray>("json");
    QTest::addColumn<QStringList>("expected");

    const auto row = [](const char *name, const QByteArray &json, const QStringList &expected) {
        QTest::newRow(name) << json << expected;
    };
    // Ends without a closing brace, because it continues a "semantics" object that the row opens
    // and closes.
    const QByteArray venue = R"("venueName":"Opera","venueLocation":{"latitude":59.9075,"longitude":10.7531})";

    row("an event",
        passJson("eventTicket",
                 R"("semantics":{"eventName":"Carmen","eventStartDate":"2031-05-17T19:00:00+02:00",)"
                 R"("eventEndDate":"2031-05-17T22:15:00+02:00",)"
                     + venue + "}"),
        {"Event | S1@pass.example.t | Carmen | A ticket | Opera | 59.9075;10.7531 | 2031-05-17T17:00:00Z | "
         "2031-05-17T20:15:00Z | reminder -"});
    // The duration is in seconds: 5400 is an hour and a half, so 17:00Z becomes 18:30Z.
    row("an event's end from its duration",
        passJson("eventTicket",
                 R"("semantics":{"eventName":"Carmen","eventStartDate":"2031-05-17T19:00:00+02:00","duration":5400})"),
        {"Event | S1@pass.example.t | Carmen | A ticket | - | - | 2031-05-17T17:00:00Z | 2031-05-17T18:30:00Z | "
         "reminder -"});
    // An end before the start is dropped, and the event itself is kept.
    row("an event's end before its start",
        passJson("eventTicket",
                 R"("semantics":{"eventName":"Carmen","eventStartDate":"2031-05-17T19:00:00+02:00",)"
                 R"("eventEndDate":"2031-05-16T22:00:00+02:00"})"),
        {"Event | S1@pass.example.t | Carmen | A ticket | - | - | 2031-05-17T17:00:00Z | - | reminder -"});
    // The pass's description stands in as the summary and is then not repeated as the event's
    // description, hence the "-" after it.
    row("an event without a name", passJson("eventTicket", R"("semantics":{"eventStartDate":"2031-05-17T19:00:00Z"})"),
        {"Event | S1@pass.example.t | A ticket | - | - | - | 2031-05-17T19:00:00Z | - | reminder -"});
    // 01:30+02:00 on 1 June is 23:30Z on 31 May, and 19:30 that evening in New York. The day is
    // taken in the named zone, so the event falls on 31 May.
    row("an event whose time is not announced, on its day where it is shown",
        passJson("eventTicket",
                 R"("semantics":{"eventName":"Cup final","eventStartDateInfo":{"date":"2031-06-01T01:30:00+02:00",)"
                 R"("timeZone":"America/New_York","unannounced":true}})"),
        {"Event | S1@pass.example.t | Cup final | A ticket | - | - | day 2031-05-31 | - | reminder -"});
    // The same moment without "unannounced" is a timed event, not a day.
    row("an event's dated start information, with a time",
        passJson("eventTicket",
                 R"("semantics":{"eventName":"Cup final","eventStartDateInfo":{"date":"2031-06-01T01:30:00+02:00"}})"),
        {"Event | S1@pass.example.t | Cup final | A ticket | - | - | 2031-05-31T23:30:00Z | - | reminder -"});
    // Current times win over original ones: departure 14:40 instead of 14:00, boarding 14:10
    // instead of 13:30. The arrival has only an original time, so that is used.
    row("a flight",
        passJson(
            "boardingPass",
            R"("semantics":{"flightCode":"FI533","airlineCode":"FI","flightNumber":533,)"
            R"("departureAirportCode":"MUC","departureAirportName":"Munich Airport","destinationAirportCode":"KEF",)"
            R"("departureLocation":{"latitude":48.3538,"longitude":11.7861},)"
            R"("originalDepartureDate":"2031-09-30T14:00:00Z","currentDepartureDate":"2031-09-30T14:40:00Z",)"
            R"("originalArrivalDate":"2031-09-30T16:00:00Z","originalBoardingDate":"2031-09-30T13:30:00Z",)"
            R"("currentBoardingDate":"2031-09-30T14:10:00Z"})"),
        {"Departure | S1@pass.example.t | FI533 MUC \u2192 KEF | A ticket | Munich Airport | 48.3538;11.7861 | "
         "2031-09-30T14:40:00Z | 2031-09-30T16:00:00Z | reminder 2031-09-30T14:10:00Z"});
    // The code is put together from airline and number, and the city name replaces the airport
    // code. Boarding at 14:30 would come after the departure at 14:00, so no reminder is set.
    row("a flight without its code",
        passJson("boardingPass",
                 R"("semantics":{"airlineCode":"FI","flightNumber":533,"departureCityName":"Munich",)"
                 R"("originalDepartureDate":"2031-09-30T14:00:00Z","originalBoardingDate":"2031-09-30T14:30:00Z"})"),
        {"Departure | S1@pass.example.t | FI533 Munich | A ticket | Munich | - | 2031-09-30T14:00:00Z | - | "
         "reminder -"});
    // 08:30+01:00 is 07:30Z, and 9000 seconds later is 10:00Z. The provider and vehicle number
    // take the place of a flight code.
    row("a train",
        passJson(
            "boardingPass",
            R"("semantics":{"transitProvider":"Nordbahn","vehicleNumber":"RJ 88","departureStationName":"Wien Hbf",)"
            R"("destinationStationName":"Salzburg Hbf","originalDepartureDate":"2031-03-04T08:30:00+01:00",)"
            R"("duration":9000})"),
        {"Departure | S1@pass.example.t | Nordbahn RJ 88 Wien Hbf \u2192 Salzburg Hbf | A ticket | Wien Hbf | - | "
         "2031-03-04T07:30:00Z | 2031-03-04T10:00:00Z | reminder -"});
    // With no departure time the boarding time becomes the start, and then it does not serve as a
    // reminder too.
    row("a boarding time alone",
        passJson("boardingPass",
                 R"("semantics":{"vehicleName":"MS Nordlys","originalBoardingDate":"2031-07-01T18:00:00Z"})"),
        {"Departure | S1@pass.example.t | MS Nordlys | A ticket | - | - | 2031-07-01T18:00:00Z | - | reminder -"});
    // Each usable entry becomes an event, and the second UID gets "-2". The third entry has only
    // an end and is left out. The summary is the pass's description even though an event name is
    // given.
    row("relevant dates, when the semantics give no date",
        passJson(
            "eventTicket",
            R"("semantics":{"eventName":"Carmen"},"relevantDates":[{"startDate":"2031-05-17T18:00:00Z",)"
            R"("endDate":"2031-05-17T23:00:00Z"},{"date":"2031-05-18T18:00:00Z"},{"endDate":"2031-05-19T18:00:00Z"}])"),
        {"RelevantInterval | S1@pass.example.t | A ticket | - | - | - | 2031-05-17T18:00:00Z | 2031-05-17T23:00:00Z | "
         "reminder -",
         "RelevantInterval | S1-2@pass.example.t | A ticket | - | - | - | 2031-05-18T18:00:00Z | - | reminder -"});
    // The event start in the semantics has no effect on a store card; the relevant date alone
    // gives the event.
    row("the classic relevant date of a store card",
        passJson("storeCard",
                 R"("relevantDate":"2031-02-03T04:05:06+01:00","semantics":{"eventStartDate":"2031-01-01T00:00:00Z"})"),
        {"RelevantInterval | S1@pass.example.t | A ticket | - | - | - | 2031-02-03T03:05:06Z | - | reminder -"});
    row("no date at all", passJson("generic", R"("semantics":{"eventName":"Carmen"})"), {});
    // Both local dates have four-digit years, but not in UTC: the first becomes 04:00 on 1 January
    // 10000, and the second falls in the year before year 1. Neither fits the four digits of an
    // iCalendar date.
    row("dates iCalendar cannot write",
        passJson("eventTicket",
                 R"("semantics":{"eventStartDate":"9999-12-31T23:00:00-05:00"},)"
                 R"("relevantDates":[{"date":"0001-01-01T00:30:00+01:00"}])"),
        {});
    // Since the pass has an event of its own, its relevant date adds nothing. The repeated
    // "night-1" gets a numbered UID instead, and the undated entry is skipped without using up a
    // number, so the fourth entry is "upcoming-3". Its 23:30-04:00 is 05:30 the next morning in
    // Oslo, hence 4 August.
    row("upcoming events",
        passJson("eventTicket",
                 R"("semantics":{"eventName":"Festival","eventStartDate":"2031-08-01T12:00:00Z"},)"
                 R"("relevantDates":[{"date":"2031-07-31T12:00:00Z"}],"upcomingPassInformation":[)"
                 R"({"identifier":"night-1","name":"Night one","dateInformation":{"date":"2031-08-01T20:00:00Z"},)"
                 R"("semantics":{)"
                     + venue
                     + R"(,"eventEndDate":"2031-08-02T02:00:00Z"}},)"
                       R"({"identifier":"night-1","dateInformation":{"date":"2031-08-02T20:00:00Z"},)"
                       R"("semantics":{"eventName":"Night two"}},)"
                       R"({"identifier":"undated","name":"Later"},)"
                       R"({"name":"Closing day","dateInformation":{"date":"2031-08-03T23:30:00-04:00","isAllDay":true,)"
                       R"("timeZone":"Europe/Oslo"}}])"),
        {"Event | S1@pass.example.t | Festival | A ticket | - | - | 2031-08-01T12:00:00Z | - | reminder -",
         "UpcomingEvent | S1-night-1@pass.example.t | Night one | A ticket | Opera | 59.9075;10.7531 | "
         "2031-08-01T20:00:00Z | 2031-08-02T02:00:00Z | reminder -",
         "UpcomingEvent | S1-upcoming-2@pass.example.t | Night two | A ticket | - | - | 2031-08-02T20:00:00Z | - | "
         "reminder -",
         "UpcomingEvent | S1-upcoming-3@pass.example.t | Closing day | A ticket | - | - | day 2031-08-04 | - | "
         "reminder -"});
    // Upcoming events do not replace relevant dates as the pass's own event does; both kinds are
    // given, relevant dates first.
    row("upcoming events and relevant dates, without an event",
        passJson("eventTicket",
                 R"("relevantDates":[{"date":"2031-07-31T12:00:00Z"}],"upcomingPassInformation":[)"
                 R"({"dateInformation":{"date":"2031-08-01T20:00:00Z"}}])"),
        {"RelevantInterval | S1@pass.example.t | A ticket | - | - | - | 2031-07-31T12:00:00Z | - | reminder -",
         "UpcomingEvent | S1-upcoming-1@pass.example.t | A ticket | - | - | - | 2031-08-01T20:00:00Z | - | "
         "reminder -"});
    // Without a type identifier the UID is the serial number alone, with no "@". The organization
    // name serves as the summary because there is no description.
    row("a pass without a type identifier",
        R"({"formatVersion":1,"serialNumber":"S1","organizationName":"Kino","eventTicket":{},)"
        R"("relevantDate":"2031-02-03T20:00:00Z"})",
        {"RelevantInterval | S1 | Kino | - | - | - | 2031-02-03T20:00:00Z | - | reminder -"});
}

// Also checks that the iCalendar text is empty exactly when no events are expected, and that
// reading the dates recorded no messages.
void tst_Calendar::events()
{
    QFETCH(QByteArray, json);
    QFETCH(QStringList, expected);
    WarningCatcher catcher;
    const std::unique_ptr<Pass> pass(Pass::fromData(passPackage(json)));
    QVERIFY(pass);
    const QVector<CalendarEvent> events = CalendarEvent::fromPass(*pass);
    QCOMPARE(describe(events), expected);
    QCOMPARE(CalendarEvent::toICalendar(events, Stamp).isEmpty(), expected.isEmpty());
    QCOMPARE(catcher.messages(), QStringList());
}

// A pass without a serial number is known by its pass.json as written, whatever else
// the package holds.
void tst_Calendar::uidWithoutSerialNumber()
{
    // Written out rather than built with passJson(), which would add a serial number. The hash
    // below covers these exact bytes, so the package has to hold them unchanged.
    const QByteArray json = R"({"formatVersion":1,"passTypeIdentifier":"pass.example.t","generic":{},)"
                            R"("relevantDates":[{"date":"2031-05-17T18:00:00Z"},{"date":"2031-05-18T18:00:00Z"}]})";
    const QString hash = QString::fromLatin1(QCryptographicHash::hash(json, QCryptographicHash::Sha1).toHex());
    // The second package adds an image, which changes the package but not pass.json, so both must
    // give the same identifiers.
    for (const QByteArray &package :
         {passPackage(json), passPackage(json, {{QStringLiteral("logo.png"), pngBytes(4, 4)}})}) {
        const std::unique_ptr<Pass> pass(Pass::fromData(package));
        QVERIFY(pass);
        const QVector<CalendarEvent> events = CalendarEvent::fromPass(*pass);
        QCOMPARE(events.size(), 2);
        QCOMPARE(events.at(0).uid(), hash + QStringLiteral("@pass.example.t"));
        // The number that tells several events apart goes before the "@", as it does after a
        // serial number.
        QCOMPARE(events.at(1).uid(), hash + QStringLiteral("-2@pass.example.t"));
    }
}

// A time zone is only ever taken from the system's list: an id that is a path from the
// zone directory to a FIFO must not make the library open it, which would wait for ever.
void tst_Calendar::timeZoneThatNamesAFile()
{
    QTemporaryDir dir;
    const QByteArray fifo = QFile::encodeName(dir.filePath(QStringLiteral("zone")));
    // Opening a FIFO for reading blocks until someone opens it for writing, so merely opening the
    // named file would hang the library and be noticed.
    QCOMPARE(mkfifo(fifo.constData(), 0600), 0);
    // The climb starts at the zone directory; any ".." beyond the root stays at the root, and the
    // FIFO's absolute path then leads down to it.
    const QByteArray id = "../../../.." + fifo;
    const std::unique_ptr<Pass> pass(Pass::fromData(
        passPackage(passJson("eventTicket",
                             R"("semantics":{"eventName":"x","eventStartDateInfo":{"date":"2031-06-01T01:30:00+02:00",)"
                             R"("unannounced":true,"timeZone":")"
                                 + id + R"("}})"))));
    QVERIFY(pass);

    // Written by the thread and read here only after join(), so it needs no lock of its own.
    QVector<CalendarEvent> events;
    std::atomic<bool> done{false};
    // Run in a thread of its own so that a blocked open can be detected instead of hanging the
    // test.
    std::thread reader([&] {
        events = CalendarEvent::fromPass(*pass);
        done = true;
    });
    QElapsedTimer timer;
    timer.start();
    // Checks every 10 ms and gives up after 10 seconds.
    while (!done && timer.elapsed() < 10000)
        QThread::msleep(10);
    // Remembered before the thread is released, because afterwards done becomes true in either
    // case.
    const bool waited = !done;
    if (waited) {
        // Let the blocked open and read end, so that the thread can be joined.
        const int writer = ::open(fifo.constData(), O_WRONLY);
        if (writer >= 0)
            ::close(writer);
    }
    // Must come before the checks: a failing check returns from the function, and destroying a
    // thread that has not been joined ends the program.
    reader.join();
    QVERIFY2(!waited, "the library opened the file that the time zone named");
    // The unknown zone is ignored and the date's own offset decides the day: 01:30+02:00 stays on
    // 1 June, though in UTC it is still 31 May.
    QCOMPARE(describe(events),
             QStringList{"Event | S1@pass.example.t | x | A ticket | - | - | day 2031-06-01 | - | reminder -"});
}

// A pass repeats its description in every event it gives, and a catalog entry of a MiB
// in every upcoming one: each text is written to its first 256 characters, never half a
// character, and a UID longer than RFC 5545's 255 octets is the SHA-1 of it.
void tst_Calendar::longTextsAndIdentifiers()
{
    // With the 15 characters of "@pass.example.t" the UID would have 315 octets, above the limit
    // of 255.
    const QString serial = QString(300, QLatin1Char('s'));
    // A character of two UTF-16 units where the cut falls: the text is cut before it.
    const QString description
        = QString(255, QLatin1Char('d')) + QStringLiteral("\U0001F3B6") + QString(50, QLatin1Char('d'));
    // The long values are put in through QJsonObject, replacing the short ones that passJson()
    // supplies.
    QJsonObject root
        = QJsonDocument::fromJson(passJson("generic", R"("relevantDate":"2031-02-03T20:00:00Z")")).object();
    root.insert(QStringLiteral("serialNumber"), serial);
    root.insert(QStringLiteral("description"), description);
    const std::unique_ptr<Pass> pass(Pass::fromData(passPackage(QJsonDocument(root).toJson())));
    QVERIFY(pass);
    const QVector<CalendarEvent> events = CalendarEvent::fromPass(*pass);
    QCOMPARE(events.size(), 1);
    // The event keeps the whole text; only what is written is cut.
    QCOMPARE(events.first().summary(), description);
    const QString fullUid = serial + QStringLiteral("@pass.example.t");
    // Unlike the summary, the UID is already shortened in the event itself, not only when it is
    // written.
    QCOMPARE(events.first().uid(),
             QString::fromLatin1(QCryptographicHash::hash(fullUid.toUtf8(), QCryptographicHash::Sha1).toHex()));

    QString skipReason;
    const QVector<QJsonArray> parsed = readBack({CalendarEvent::toICalendar(events, Stamp)}, &skipReason);
    // The checks above need no parser, so they still run where Python's package is absent.
    if (!skipReason.isEmpty())
        QSKIP(qPrintable(skipReason));
    QCOMPARE(parsed.size(), 1);
    const QJsonObject event = parsed.first().first().toObject();
    // The 256th and 257th UTF-16 units are the two halves of one character. Cutting after 256
    // would split it, so 255 remain.
    QCOMPARE(event.value(QStringLiteral("summary")).toString(), QString(255, QLatin1Char('d')));
    QCOMPARE(event.value(QStringLiteral("uid")).toString(), events.first().uid());
}

void tst_Calendar::defaultAndEmpty()
{
    const CalendarEvent event;
    QCOMPARE(describe(event), QStringLiteral("NoEvent | - | - | - | - | - | - | - | reminder -"));
    // Without events there is no text at all, not an empty calendar object.
    QCOMPARE(CalendarEvent::toICalendar({}), QByteArray());
    // Copies share the private, and the gadget reads what the accessors give.
    const CalendarEvent copy = event;
    // Reads the property from the copy through the meta object, as QML would, with no QObject
    // involved.
    QCOMPARE(CalendarEvent::staticMetaObject.property(CalendarEvent::staticMetaObject.indexOfProperty("kind"))
                 .readOnGadget(&copy)
                 .toInt(),
             int(CalendarEvent::NoEvent));
}

// The whole object, line for line, for one departure.
void tst_Calendar::iCalendarText()
{
    const std::unique_ptr<Pass> pass(Pass::fromData(passPackage(
        passJson("boardingPass",
                 R"("semantics":{"flightCode":"FI533","departureAirportCode":"MUC","destinationAirportCode":"KEF",)"
                 R"("departureAirportName":"Franz Josef Strauß, Terminal 2; Gate A12",)"
                 R"("departureLocation":{"latitude":48.3538,"longitude":-11.7861},)"
                 R"("originalDepartureDate":"2031-09-30T14:00:00+02:00","originalArrivalDate":"2031-09-30T16:00:00Z",)"
                 R"("originalBoardingDate":"2031-09-30T13:30:00+02:00"})"))));
    QVERIFY(pass);
    // The departure 14:00+02:00 is written as 12:00Z and the boarding time 13:30+02:00 as the
    // alarm at 11:30Z. Comma and semicolon in the location are escaped with a backslash, while the
    // semicolon in GEO is a separator and stays bare. Coordinates have six decimals.
    const QByteArray expected = "BEGIN:VCALENDAR\r\n"
                                "VERSION:2.0\r\n"
                                "PRODID:-//Tolvane//Tolvane//EN\r\n"
                                "BEGIN:VEVENT\r\n"
                                "UID:S1@pass.example.t\r\n"
                                "DTSTAMP:20310102T030405Z\r\n"
                                "DTSTART:20310930T120000Z\r\n"
                                "DTEND:20310930T160000Z\r\n"
                                "SUMMARY:FI533 MUC \xe2\x86\x92 KEF\r\n"
                                "DESCRIPTION:A ticket\r\n"
                                "LOCATION:Franz Josef Strau\xc3\x9f\\, Terminal 2\\; Gate A12\r\n"
                                "GEO:48.353800;-11.786100\r\n"
                                "BEGIN:VALARM\r\n"
                                "ACTION:DISPLAY\r\n"
                                "DESCRIPTION:FI533 MUC \xe2\x86\x92 KEF\r\n"
                                "TRIGGER;VALUE=DATE-TIME:20310930T113000Z\r\n"
                                "END:VALARM\r\n"
                                "END:VEVENT\r\n"
                                "END:VCALENDAR\r\n";
    QCOMPARE(CalendarEvent::toICalendar(CalendarEvent::fromPass(*pass), Stamp), expected);
}

// Each row gives a text and what a parser must read back. The two differ only for line breaks and
// control characters, which are normalised before writing.
void tst_Calendar::escapingAndFolding_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("expected"); // what a parser reads back

    const auto row
        = [](const char *tag, const QString &name, const QString &expected) { QTest::newRow(tag) << name << expected; };
    const QString ascii = QStringLiteral("Grand Opening Gala of the New Harbour Concert Hall, ").repeated(4);
    row("long text", ascii, ascii);
    // "SUMMARY:" takes 8 of the 75 octets, so 67 characters just fit; with 68 the line has to be
    // folded.
    row("fills the first line exactly", QString(67, QLatin1Char('x')), QString(67, QLatin1Char('x')));
    row("one octet past the first line", QString(68, QLatin1Char('x')), QString(68, QLatin1Char('x')));
    // After "SUMMARY:" 67 octets are left, which is 22 characters of three octets and one over.
    // The fold must come before the limit to keep a character whole.
    const QString cjk = QStringLiteral("\u6771\u4eac\u30c9\u30fc\u30e0\u516c\u6f14").repeated(9);
    row("three-octet characters across the folds", cjk, cjk);
    const QString emoji = QStringLiteral("\U0001F3B6 Konzert \U0001F3B8").repeated(8);
    row("four-octet characters across the folds", emoji, emoji);
    row("characters the text type escapes", QStringLiteral("Rock; Pop, Jazz \\ Blues"),
        QStringLiteral("Rock; Pop, Jazz \\ Blues"));
    // CR LF counts as one break, and a lone CR or LF as one each, so four words stay on four
    // lines.
    row("line breaks of every kind", QStringLiteral("one\r\ntwo\rthree\nfour"),
        QStringLiteral("one\ntwo\nthree\nfour"));
    // The tab is kept; the bell, escape and delete characters are removed. The printable "[31m"
    // after the escape character stays.
    row("control characters", QStringLiteral("Tab\there, bell\a, escape\x1b[31m red, delete\x7f."),
        QStringLiteral("Tab\there, bell, escape[31m red, delete."));
}

// Each physical line holds at most 75 octets and whole UTF-8 sequences, and an independent
// parser reads the text back as it was given.
void tst_Calendar::escapingAndFolding()
{
    QFETCH(QString, name);
    QFETCH(QString, expected);

    // Built as an object rather than as text so that quotes, backslashes and control characters in
    // the name are escaped correctly for JSON.
    QJsonObject semantics;
    semantics.insert(QStringLiteral("eventName"), name);
    // "LOCATION:" is one octet longer than "SUMMARY:", so the same text is folded at other
    // positions.
    semantics.insert(QStringLiteral("venueName"), name);
    semantics.insert(QStringLiteral("eventStartDate"), QStringLiteral("2031-05-17T19:00:00Z"));
    QJsonObject root = QJsonDocument::fromJson(passJson("eventTicket", QByteArray())).object();
    root.insert(QStringLiteral("semantics"), semantics);
    const std::unique_ptr<Pass> pass(Pass::fromData(passPackage(QJsonDocument(root).toJson())));
    QVERIFY(pass);
    const QByteArray calendar = CalendarEvent::toICalendar(CalendarEvent::fromPass(*pass), Stamp);

    QVERIFY(calendar.endsWith("\r\n"));
    // The final CR LF is cut off first, so splitting leaves no empty last element. Every line but
    // the last still ends in its CR.
    const QList<QByteArray> lines = calendar.left(calendar.size() - 2).split('\n');
    QByteArray unfolded;
    for (const QByteArray &line : lines) {
        // The last line is recognised by its address and is excused, as its CR was cut off above.
        // A line elsewhere without a CR would be a bare line feed.
        QVERIFY2(line.endsWith('\r') || &line == &lines.last(), line.constData());
        const QByteArray content = line.endsWith('\r') ? line.chopped(1) : line;
        // The limit counts the leading space of a continued line, but not the line ending.
        QVERIFY2(content.size() <= 75, content.constData());
        QVERIFY2(!content.contains('\r'), "a bare CR in a line");
        // Half a sequence would decode to a replacement character and no longer match when encoded
        // again.
        QCOMPARE(QString::fromUtf8(content).toUtf8(), content); // no sequence cut in two
        // Undoes the folding: a line that starts with a space continues the one before, and
        // exactly that one space is removed.
        if (content.startsWith(' '))
            unfolded += content.mid(1);
        else
            unfolded += '\n' + content;
    }
    // Summary and location hold the same text, folded at other places: unfolded, the same.
    const int summary = unfolded.indexOf("\nSUMMARY:") + 9;
    // The search text is 9 characters long. If it is not found, indexOf() gives -1 and the sum is
    // 8, which fails here.
    QVERIFY(summary > 9);
    const QByteArray text = unfolded.mid(summary, unfolded.indexOf('\n', summary) - summary);
    // Compared in escaped form, so folding must not have changed a single octet in either
    // property.
    QVERIFY(unfolded.contains("\nLOCATION:" + text + '\n'));

    QString skipReason;
    const QVector<QJsonArray> parsed = readBack({calendar}, &skipReason);
    if (!skipReason.isEmpty())
        QSKIP(qPrintable(skipReason));
    QCOMPARE(parsed.size(), 1);
    // One calendar with one event, so a line break in the text has not been taken for a new entry.
    QCOMPARE(parsed.first().size(), 1);
    const QJsonObject event = parsed.first().first().toObject();
    QCOMPARE(event.value(QStringLiteral("summary")).toString(), expected);
    QCOMPARE(event.value(QStringLiteral("location")).toString(), expected);
}

// Every corpus pass that has a date gives events that an independent parser reads as meant,
// and every pass without one gives none.
void tst_Calendar::corpusReadsBack()
{
    const QDir corpus(QStringLiteral(TOLVANE_CORPUS_DIR));
    if (!corpus.exists())
        QSKIP("the corpus folder " TOLVANE_CORPUS_DIR " is absent");
    WarningCatcher catcher;
    PassLoader loader(PassLoader::WalletOptions);
    QStringList names;
    // The lists of names, events and calendars grow together, so one index finds the matching
    // entries in each.
    QVector<QVector<CalendarEvent>> expected;
    QVector<QByteArray> calendars;
    int withoutDates = 0;
    const QStringList files = corpus.entryList({QStringLiteral("*.pkpass")}, QDir::Files, QDir::Name);
    for (const QString &file : files) {
        // Files that give no pass are passed over here.
        const std::unique_ptr<Pass> pass(loader.load(corpus.filePath(file)));
        if (!pass)
            continue;
        const QVector<CalendarEvent> events = CalendarEvent::fromPass(*pass);
        const SemanticTags tags = pass->semantics();
        // Dates of upcoming events are not part of this condition, so it holds for a corpus in
        // which a pass with such dates has one of these as well.
        const bool hasDates = !pass->relevantDates().isEmpty() || tags.eventStartDate().isValid()
            || tags.originalDepartureDate().isValid() || tags.originalBoardingDate().isValid();
        // Tested in both directions: a dated pass must give events, and one without dates must
        // give none.
        QVERIFY2(hasDates == !events.isEmpty(), qPrintable(file));
        if (events.isEmpty()) {
            ++withoutDates;
            continue;
        }
        names << file;
        expected << events;
        calendars << CalendarEvent::toICalendar(events, Stamp);
    }
    catcher.clear(); // the corpus makes the loader and libpng speak; that is for other suites
    // Makes sure that both kinds of pass occurred; otherwise the loop could succeed without
    // testing one of them.
    QVERIFY(!names.isEmpty());
    QVERIFY(withoutDates > 0);

    QString skipReason;
    // Hands over the calendars in one call, so Python starts only once for the whole corpus.
    const QVector<QJsonArray> parsed = readBack(calendars, &skipReason);
    if (!skipReason.isEmpty())
        QSKIP(qPrintable(skipReason));
    QCOMPARE(parsed.size(), calendars.size());
    for (int i = 0; i < names.size(); ++i) {
        QJsonArray meant;
        for (const CalendarEvent &event : expected.at(i))
            meant.append(expectedReading(event));
        // Compared as text so that a failure prints both sides. QJsonObject keeps its keys sorted,
        // so equal objects give equal text whatever order they were filled in.
        QCOMPARE(jsonText(parsed.at(i)), jsonText(meant));
    }
}

QTEST_GUILESS_MAIN(tst_Calendar)
#include "tst_calendar.moc"
