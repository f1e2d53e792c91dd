#include "calendar.h"

#include <tolvane/pass.h>

#include <QtCore/QSaveFile>

namespace Inspect {

bool Calendar::add(const Tolvane::Pass &pass)
{
    const QVector<Tolvane::CalendarEvent> events = Tolvane::CalendarEvent::fromPass(pass);
    m_events += events;
    return !events.isEmpty();
}

bool Calendar::write(const QString &fileName, QString *error) const
{
    // Written whole or not at all: a calendar application may be watching the file.
    const QByteArray data = Tolvane::CalendarEvent::toICalendar(m_events);
    // The library gives no calendar for events only when memory ran out.
    if (data.isEmpty()) {
        *error = QStringLiteral("cannot write %1: out of memory").arg(fileName);
        return false;
    }
    QSaveFile file(fileName);
    if (!file.open(QIODevice::WriteOnly) || file.write(data) != data.size() || !file.commit()) {
        *error = QStringLiteral("cannot write %1: %2").arg(fileName, file.errorString());
        return false;
    }
    return true;
}

} // namespace Inspect
