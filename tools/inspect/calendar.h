#ifndef TOLVANE_INSPECT_CALENDAR_H
#define TOLVANE_INSPECT_CALENDAR_H

#include <tolvane/calendarevent.h>

#include <QtCore/QString>
#include <QtCore/QVector>

namespace Tolvane {
class Pass;
}

namespace Inspect {

/** The calendar events of the passes an inspection shows, for --ics FILE. */
class Calendar
{
public:
    /** Adds the pass's events; false when it has none. */
    bool add(const Tolvane::Pass &pass);
    bool isEmpty() const { return m_events.isEmpty(); }
    int size() const { return int(m_events.size()); }
    /** Writes them as one iCalendar file in place of fileName; false, with error set, when it cannot. */
    bool write(const QString &fileName, QString *error) const;

private:
    QVector<Tolvane::CalendarEvent> m_events;
};

} // namespace Inspect

#endif // TOLVANE_INSPECT_CALENDAR_H
