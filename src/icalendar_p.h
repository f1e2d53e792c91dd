#ifndef TOLVANE_ICALENDAR_P_H
#define TOLVANE_ICALENDAR_P_H

#include <QtCore/QByteArray>
#include <QtCore/QDateTime>
#include <QtCore/QString>

namespace Tolvane {

/**
 * Writes an iCalendar object (RFC 5545) one property at a time: each content line ends in
 * CRLF and is folded into lines of at most 75 octets, never inside a UTF-8 sequence.
 */
class ICalendarWriter
{
public:
    void begin(const char *component);
    void end(const char *component);
    /** A property whose value is written as it is; it must hold no line break. */
    void property(const char *name, const QByteArray &value);
    /** A TEXT property, escaped; nothing when text is empty. */
    void text(const char *name, const QString &text);
    /** A DATE-TIME property in UTC, as utcDateTime() writes it. */
    void dateTime(const char *name, const QDateTime &dateTime);
    /** A DATE property ("NAME;VALUE=DATE:19970714"). */
    void date(const char *name, const QDate &date);

    QByteArray data() const { return m_data; }

    /**
     * TEXT as RFC 5545 writes it: backslash, semicolon and comma escaped, each line break
     * (CRLF, CR or LF) as "\n", other control characters left out.
     */
    static QString escapedText(const QString &text);
    /** A DATE-TIME value in UTC ("19970714T173000Z"), whole seconds. */
    static QByteArray utcDateTime(const QDateTime &dateTime);
    /** A content line of any length as folded lines, each with its CRLF. */
    static QByteArray folded(const QByteArray &line);
    /** Whether a date-time is one that iCalendar writes: valid, in the years 1 to 9999 in UTC. */
    static bool isWritable(const QDateTime &dateTime);

private:
    QByteArray m_data;
};

} // namespace Tolvane

#endif // TOLVANE_ICALENDAR_P_H
