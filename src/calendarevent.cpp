/*
 * Turns a pass into calendar events and writes such events as iCalendar text. fromPass() collects
 * CalendarEventPrivate records in a list: a main event for an event ticket or boarding pass, then
 * the upcoming entries, and relevant dates only when there is no main event. A second loop gives
 * each record its uid and description and turns it into a CalendarEvent. toICalendar() works from
 * finished events alone and needs no pass. A date from the pass counts only if
 * ICalendarWriter::isWritable() accepts it, and a record without such a start is dropped.
 */
#include <tolvane/calendarevent.h>

#include <tolvane/pass.h>
#include <tolvane/relevantdate.h>
#include <tolvane/semantictags.h>
#include <tolvane/upcomingpassinformationentry.h>

#include "icalendar_p.h"
#include "limits_p.h"
#include "sharedprivate_p.h"
#include "zipreader_p.h"

#include <QtCore/QCryptographicHash>
#include <QtCore/QJsonObject>
#include <QtCore/QSet>
#include <QtCore/QStringList>
#include <QtCore/QTimeZone>

#include <cmath>

namespace Tolvane {

namespace {

// A text as an event writes it: no more than its first MaxCalendarTextLength characters,
// never half of one.
QString calendarText(const QString &text)
{
    if (text.size() <= Limits::MaxCalendarTextLength)
        return text;
    int length = Limits::MaxCalendarTextLength;
    // A character outside the basic plane takes two QChars. When the cut would fall between them,
    // the first is dropped too, so the result may be one short of the limit.
    if (text.at(length - 1).isHighSurrogate())
        --length;
    return text.left(length);
}

// Longer than any event or journey, short enough that adding it to a date stays in range.
constexpr double MaxDurationSeconds = 366.0 * 24 * 3600;

const QString RouteArrow = QStringLiteral(" \u2192 ");

// What a pass without a serial number is known by: its pass.json as written, which stays
// the same however its artwork changes, and costs a few microseconds to hash where the
// whole package costs a millisecond a megabyte.
QString passJsonHash(const Pass &pass)
{
    QByteArray json;
    const PassPrivate *d = PassPrivate::get(&pass);
    if (d->zip) {
        if (const ZipFile *file = d->zip->rootDirectory()->file(QStringLiteral("pass.json")))
            json = d->zip->fileContent(file, Limits::MaxPassJsonSize);
    }
    return QString::fromLatin1(QCryptographicHash::hash(json, QCryptographicHash::Sha1).toHex());
}

QString firstOf(std::initializer_list<QString> texts)
{
    for (const QString &text : texts) {
        if (!text.isEmpty())
            return text;
    }
    return QString();
}

// The end the pass gives, else start and duration; invalid when neither fits after start.
QDateTime endOf(const QDateTime &start, const QDateTime &end, double duration)
{
    if (ICalendarWriter::isWritable(end) && end >= start)
        return end;
    // The range is checked before the cast, so qint64 never gets a NaN (which fails both
    // comparisons) or a huge number. A start at 20:00 with a duration of 5400 ends at 21:30;
    // fractions of a second are cut off.
    if (duration > 0 && duration <= MaxDurationSeconds) {
        const QDateTime byDuration = start.addSecs(qint64(duration));
        if (ICalendarWriter::isWritable(byDuration))
            return byDuration;
    }
    return QDateTime();
}

// The day a date falls on where it is to be shown: in timeZone when that is a zone of the
// system's list, else as written. The list is asked first because Qt opens the file
// /usr/share/zoneinfo/ plus the id for any id it is given: "../../../tmp/fifo" from a
// pass would make it read a file of the pass's choosing, or wait for ever on a FIFO.
QDateTime dayIn(const QDateTime &dateTime, const QString &timeZone)
{
    const QByteArray id = timeZone.toUtf8();
    if (id.isEmpty() || !QTimeZone::isTimeZoneIdAvailable(id))
        return dateTime;
    // The instant stays the same, only its day may change: 1 June 23:30 UTC in Europe/Berlin is 2
    // June 01:30, so the event belongs to 2 June.
    return dateTime.toTimeZone(QTimeZone(id));
}

} // namespace

// The record behind a CalendarEvent, also used as the working copy while fromPass() fills it in.
// The three static fillers return false before they write anything to the event, so a refused
// record keeps its defaults.
class CalendarEventPrivate
{
public:
    CalendarEvent::Kind kind = CalendarEvent::NoEvent;
    QString uid;
    QString summary;
    QString description;
    QString location;
    Location geo;
    QDateTime start;
    QDateTime end;
    // When set, only the days of start and end are written to the calendar, not their times.
    bool allDay = false;
    QDateTime reminder;

    static CalendarEvent make(const CalendarEventPrivate &data)
    {
        CalendarEvent event;
        event.d = makePrivate<CalendarEventPrivate>(data);
        return event;
    }

    static bool eventOf(const Pass &pass, const SemanticTags &tags, CalendarEventPrivate *event);
    static bool departureOf(const SemanticTags &tags, CalendarEventPrivate *event);
    static bool upcomingOf(const UpcomingPassInformationEntry &entry, CalendarEventPrivate *event);
};

bool CalendarEventPrivate::eventOf(const Pass &pass, const SemanticTags &tags, CalendarEventPrivate *event)
{
    QDateTime start = tags.eventStartDate();
    if (!ICalendarWriter::isWritable(start)) {
        // The date info is only a fallback: with a writable eventStartDate the event is never
        // day-long, whatever the info says.
        const EventDateInfo info = tags.eventStartDateInfo();
        start = info.date();
        if (!ICalendarWriter::isWritable(start))
            return false;
        // Without an announced time the day is all a calendar can hold.
        event->allDay = info.ignoreTimeComponents() || info.unannounced() || info.undetermined();
        start = dayIn(start, info.timeZone());
    }
    event->kind = CalendarEvent::Event;
    event->start = start;
    event->end = endOf(start, tags.eventEndDate(), tags.duration());
    event->summary = firstOf({tags.eventName(), pass.description(), pass.organizationName()});
    event->location = tags.venueName();
    event->geo = tags.venueLocation();
    return true;
}

bool CalendarEventPrivate::departureOf(const SemanticTags &tags, CalendarEventPrivate *event)
{
    // Returns the original date unchecked when the current one is not writable, so the result must
    // be tested again before use.
    const auto either = [](const QDateTime &current, const QDateTime &original) {
        return ICalendarWriter::isWritable(current) ? current : original;
    };
    const QDateTime departure = either(tags.currentDepartureDate(), tags.originalDepartureDate());
    const QDateTime boarding = either(tags.currentBoardingDate(), tags.originalBoardingDate());
    if (ICalendarWriter::isWritable(departure)) {
        event->start = departure;
        event->end = endOf(departure, either(tags.currentArrivalDate(), tags.originalArrivalDate()), tags.duration());
        // A boarding time after the departure is ignored, as its alarm would come too late.
        if (ICalendarWriter::isWritable(boarding) && boarding <= departure)
            event->reminder = boarding;
    } else if (ICalendarWriter::isWritable(boarding)) {
        // With boarding alone the event starts then, and has neither an end nor a reminder.
        event->start = boarding;
    } else {
        return false;
    }
    event->kind = CalendarEvent::Departure;

    QString transport = tags.flightCode();
    if (transport.isEmpty()) {
        const int number = tags.flightNumber();
        // Code "XY" and number 400 give "XY400"; a number of zero or less counts as not given,
        // which leaves the code alone.
        transport = tags.airlineCode() + (number > 0 ? QString::number(number) : QString());
    }
    if (transport.isEmpty()) {
        const QString vehicle = QString(tags.transitProvider() + QLatin1Char(' ') + tags.vehicleNumber()).trimmed();
        transport = firstOf({vehicle, tags.vehicleName()});
    }
    const QString from = firstOf({tags.departureAirportCode(), tags.departureStationName(), tags.departureCityName()});
    const QString to
        = firstOf({tags.destinationAirportCode(), tags.destinationStationName(), tags.destinationCityName()});
    // The arrow needs both places. If one is missing, from + to is simply the other one, or empty
    // when neither is known.
    const QString route = !from.isEmpty() && !to.isEmpty() ? QString(from + RouteArrow + to) : QString(from + to);
    // Trimming removes the space left over when transport or route is empty; with both, the result
    // reads like "XY400 FRA → JFK".
    event->summary = QString(transport + QLatin1Char(' ') + route).trimmed();
    // Here the full name comes first and the code last, the reverse of the short form used in the
    // route.
    event->location = firstOf({tags.departureAirportName(), tags.departureStationName(), tags.departureCityName(),
                               tags.departureAirportCode()});
    event->geo = tags.departureLocation();
    return true;
}

bool CalendarEventPrivate::upcomingOf(const UpcomingPassInformationEntry &entry, CalendarEventPrivate *event)
{
    const QDateTime start = entry.date();
    if (!ICalendarWriter::isWritable(start))
        return false;
    const SemanticTags tags = entry.semantics();
    event->kind = CalendarEvent::UpcomingEvent;
    event->allDay = entry.isAllDay() || entry.ignoreTimeComponents() || entry.isUnannounced() || entry.isUndetermined();
    event->start = event->allDay ? dayIn(start, entry.timeZone()) : start;
    // Measured from the start as written; dayIn() moves no instant, so the end fits event->start
    // as well.
    event->end = endOf(start, tags.eventEndDate(), tags.duration());
    event->summary = firstOf({entry.name(), tags.eventName()});
    event->location = tags.venueName();
    event->geo = tags.venueLocation();
    return true;
}

CalendarEvent::CalendarEvent() : d(makePrivate<CalendarEventPrivate>()) { }

CalendarEvent::~CalendarEvent() = default;

QVector<CalendarEvent> CalendarEvent::fromPass(const Pass &pass)
{
    return noThrow([&] {
        QVector<CalendarEventPrivate> found;
        const SemanticTags tags = pass.semantics();
        CalendarEventPrivate main;
        // The type decides which filler runs, so there is at most one main event, and it is always
        // first in the list.
        if ((pass.type() == Pass::EventTicket && CalendarEventPrivate::eventOf(pass, tags, &main))
            || (pass.type() == Pass::BoardingPass && CalendarEventPrivate::departureOf(tags, &main)))
            found.append(main);

        const QString description = pass.description();
        const QString name = firstOf({description, pass.organizationName()});
        const QVector<UpcomingPassInformationEntry> entries = pass.upcomingPassInformation();
        QStringList upcomingParts;
        QSet<QString> partsTaken;
        for (const UpcomingPassInformationEntry &entry : entries) {
            CalendarEventPrivate upcoming;
            if (!CalendarEventPrivate::upcomingOf(entry, &upcoming))
                continue;
            if (upcoming.summary.isEmpty())
                upcoming.summary = name;
            // The entry's identifier is what an update matches it by; without one of its
            // own, its place among the entries.
            QString part = entry.identifier();
            // Identifiers "a", none and "a" become "a", "upcoming-2" and "upcoming-3". The place
            // counts only the entries kept, since those with an unwritable start were skipped
            // above.
            if (part.isEmpty() || partsTaken.contains(part))
                part = QStringLiteral("upcoming-%1").arg(upcomingParts.size() + 1);
            partsTaken.insert(part);
            upcomingParts.append(part);
            found.append(upcoming);
        }

        int relevantCount = 0;
        // Equal sizes mean that everything found so far is an upcoming entry, so there is no main
        // event and the relevant dates stand in for it.
        if (found.size() == upcomingParts.size()) {
            const QVector<RelevantDate> dates = pass.relevantDates();
            for (const RelevantDate &date : dates) {
                if (!ICalendarWriter::isWritable(date.startDate()))
                    continue;
                CalendarEventPrivate relevant;
                relevant.kind = RelevantInterval;
                relevant.start = date.startDate();
                // NaN stands for no duration: endOf() refuses it, so only the interval's own end
                // can count.
                relevant.end = endOf(relevant.start, date.endDate(), qQNaN());
                relevant.summary = name;
                // Inserted ahead of the upcoming entries but in the pass's own order. The upcoming
                // ones keep their order too, which the index into upcomingParts below relies on.
                found.insert(relevantCount++, relevant);
            }
        }

        // Serial number and pass type identify a pass for its issuer's server and for the
        // wallet.
        const QString serial = pass.serialNumber();
        const QString type = pass.passTypeIdentifier();
        const QString identity = !serial.isEmpty() ? serial : passJsonHash(pass);
        const QString domain = type.isEmpty() ? QString() : QLatin1Char('@') + type;

        QVector<CalendarEvent> events;
        events.reserve(found.size());
        int upcomingIndex = 0;
        int relevantIndex = 0;
        for (CalendarEventPrivate &event : found) {
            QString part;
            if (event.kind == UpcomingEvent)
                part = QLatin1Char('-') + upcomingParts.at(upcomingIndex++);
            else if (event.kind == RelevantInterval && relevantIndex++ > 0)
                part = QLatin1Char('-') + QString::number(relevantIndex);
            event.uid = identity + part + domain;
            // The limit is in UTF-8 bytes, not characters. The hash covers the part as well, so
            // events of one pass stay distinct, and it is always 40 hexadecimal digits.
            if (event.uid.toUtf8().size() > Limits::MaxCalendarUidSize)
                event.uid = QString::fromLatin1(
                    QCryptographicHash::hash(event.uid.toUtf8(), QCryptographicHash::Sha1).toHex());
            // Left empty when the summary already says the same.
            if (event.summary != description)
                event.description = description;
            events.append(CalendarEventPrivate::make(event));
        }
        return events;
    });
}

QByteArray CalendarEvent::toICalendar(const QVector<CalendarEvent> &events, const QDateTime &stamp)
{
    return noThrow([&] {
        // No events give no bytes at all, rather than a calendar with nothing in it.
        if (events.isEmpty())
            return QByteArray();
        // Taken once, so that all events of one calendar bear the same stamp.
        const QDateTime now = stamp.isValid() ? stamp : QDateTime::currentDateTimeUtc();
        ICalendarWriter writer;
        writer.begin("VCALENDAR");
        writer.property("VERSION", "2.0");
        writer.property("PRODID", "-//Tolvane//Tolvane//EN");
        for (const CalendarEvent &event : events) {
            const CalendarEventPrivate &e = *event.d;
            writer.begin("VEVENT");
            writer.text("UID", e.uid);
            writer.dateTime("DTSTAMP", now);
            if (e.allDay) {
                const QDate first = e.start.date();
                writer.date("DTSTART", first);
                // The end of a day-long event is the day after its last one.
                const QDate last = e.end.isValid() ? std::max(e.end.date(), first) : first;
                // An event from 5 to 7 June gets 8 June here. The maximum above matters because
                // start may have been moved to another zone while end is as written: a start shown
                // on 2 June with an end dated 1 June still gives one full day, ending on 3 June.
                writer.date("DTEND", last.addDays(1));
            } else {
                writer.dateTime("DTSTART", e.start);
                if (e.end.isValid())
                    writer.dateTime("DTEND", e.end);
            }
            writer.text("SUMMARY", calendarText(e.summary));
            writer.text("DESCRIPTION", calendarText(e.description));
            writer.text("LOCATION", calendarText(e.location));
            const double latitude = e.geo.latitude();
            const double longitude = e.geo.longitude();
            // A NaN fails these comparisons just as a value out of range does, and then no
            // position is written.
            if (std::abs(latitude) <= 90 && std::abs(longitude) <= 180)
                writer.property("GEO",
                                QByteArray::number(latitude, 'f', 6) + ';' + QByteArray::number(longitude, 'f', 6));
            if (e.reminder.isValid()) {
                writer.begin("VALARM");
                writer.property("ACTION", "DISPLAY");
                // A displayed alarm must have a description in iCalendar, so an empty summary is
                // replaced by a fixed word.
                writer.text("DESCRIPTION", e.summary.isEmpty() ? QStringLiteral("Boarding") : calendarText(e.summary));
                // The trigger is a fixed moment in UTC, not an offset from the start.
                writer.property("TRIGGER;VALUE=DATE-TIME", ICalendarWriter::utcDateTime(e.reminder));
                writer.end("VALARM");
            }
            writer.end("VEVENT");
        }
        writer.end("VCALENDAR");
        return writer.data();
    });
}

CalendarEvent::Kind CalendarEvent::kind() const
{
    return d->kind;
}

QString CalendarEvent::uid() const
{
    return d->uid;
}

QString CalendarEvent::summary() const
{
    return d->summary;
}

QString CalendarEvent::description() const
{
    return d->description;
}

QString CalendarEvent::location() const
{
    return d->location;
}

Location CalendarEvent::geo() const
{
    return d->geo;
}

QDateTime CalendarEvent::startDate() const
{
    return d->start;
}

QDateTime CalendarEvent::endDate() const
{
    // Invalid when the pass gives no end that fits after the start.
    return d->end;
}

bool CalendarEvent::isAllDay() const
{
    return d->allDay;
}

QDateTime CalendarEvent::reminderDate() const
{
    // Valid only for a departure with a boarding time no later than it.
    return d->reminder;
}

} // namespace Tolvane
