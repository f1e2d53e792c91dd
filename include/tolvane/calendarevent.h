#ifndef TOLVANE_CALENDAREVENT_H
#define TOLVANE_CALENDAREVENT_H

#include <tolvane/tolvane_export.h>

#include <tolvane/location.h>

#include <QtCore/QByteArray>
#include <QtCore/QDateTime>
#include <QtCore/QMetaType>
#include <QtCore/QString>
#include <QtCore/QVector>

#include <memory>

namespace Tolvane {

class CalendarEventPrivate;
class Pass;

/**
 * An entry for a calendar that a pass gives: its event, its departure or a time it is
 * relevant. Copies share one private that never changes; it outlives its pass.
 * toICalendar() writes events as an iCalendar (RFC 5545) object that calendar
 * applications import.
 */
class TOLVANE_EXPORT CalendarEvent
{
    Q_GADGET
    Q_PROPERTY(Kind kind READ kind CONSTANT)
    Q_PROPERTY(QString uid READ uid CONSTANT)
    Q_PROPERTY(QString summary READ summary CONSTANT)
    Q_PROPERTY(QString description READ description CONSTANT)
    Q_PROPERTY(QString location READ location CONSTANT)
    Q_PROPERTY(Tolvane::Location geo READ geo CONSTANT)
    Q_PROPERTY(QDateTime startDate READ startDate CONSTANT)
    Q_PROPERTY(QDateTime endDate READ endDate CONSTANT)
    Q_PROPERTY(bool isAllDay READ isAllDay CONSTANT)
    Q_PROPERTY(QDateTime reminderDate READ reminderDate CONSTANT)

public:
    /** Where in the pass an event comes from. */
    enum Kind {
        NoEvent,          ///< a default-constructed event
        Event,            ///< an event ticket's event, from its semantic tags
        Departure,        ///< a boarding pass's departure, from its semantic tags
        UpcomingEvent,    ///< an entry of "upcomingPassInformation" that has a date
        RelevantInterval, ///< a date or interval of relevantDates(), when the pass tells no event or departure
    };
    Q_ENUM(Kind)

    CalendarEvent();
    ~CalendarEvent();

    /**
     * The events of a pass, in this order. An event ticket gives its event (eventName,
     * eventStartDate or else eventStartDateInfo, eventEndDate or else the start and
     * duration, venueName with venueLocation), a boarding pass its departure (flight or
     * train, departure to destination, the current or else original departure, arrival
     * and boarding dates); any pass then one UpcomingEvent for each entry of
     * upcomingPassInformation() with a date. A pass that gives neither an event nor a
     * departure gives one RelevantInterval for each of relevantDates() with a start
     * instead. Empty when the pass has no date of these; dates beyond what iCalendar
     * writes (years 1 to 9999 in UTC) count as none.
     */
    static QVector<CalendarEvent> fromPass(const Pass &pass);
    /**
     * The events as an iCalendar object: one VEVENT each, times in UTC, texts escaped and
     * lines folded as RFC 5545 says, a boarding time as an alarm; stamp (now when invalid)
     * is every event's DTSTAMP. Of each text the first 256 characters are written, since a
     * pass may repeat a long one in every event. Empty when events is, since a calendar
     * needs one component.
     */
    static QByteArray toICalendar(const QVector<CalendarEvent> &events, const QDateTime &stamp = QDateTime());

    Kind kind() const; ///< NoEvent for a default-constructed event
    /**
     * Unique and stable for the pass: its serial number (the SHA-1 of its pass.json as
     * written, in hex, when it has none), a part for the event when the pass gives several
     * ("-2", "-" and an upcoming entry's identifier), "@" and its pass type identifier;
     * the SHA-1 of all that, in hex, when it is longer than the 255 octets that RFC 5545
     * asks a calendar to keep.
     */
    QString uid() const;
    /**
     * The event's name, the flight or train and its route ("FI533 MUC → KEF"), an upcoming
     * entry's name; for a relevant date the pass's description, else its organisation.
     */
    QString summary() const;
    QString description() const;    ///< the pass's description when the summary is something else; empty otherwise
    QString location() const;       ///< the venue, or the departure airport, station or city; empty when none
    Location geo() const;           ///< the coordinates of that place; NaN when the pass gives none
    QDateTime startDate() const;    ///< valid but for a default-constructed event
    QDateTime endDate() const;      ///< invalid when the pass gives no end
    bool isAllDay() const;          ///< the dates mean days: no time was given, or it is not announced
    QDateTime reminderDate() const; ///< the boarding time of a departure; invalid for others

private:
    friend class CalendarEventPrivate;
    std::shared_ptr<const CalendarEventPrivate> d;
};

} // namespace Tolvane

Q_DECLARE_METATYPE(Tolvane::CalendarEvent)

#endif // TOLVANE_CALENDAREVENT_H
