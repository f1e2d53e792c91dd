/*
 * Builds iCalendar text in one growing buffer. Components, text and date-times all pass through
 * the plain property writer, which folds the line and appends it; only the date writer folds and
 * appends by itself. Nothing checks nesting, so the caller must pair begins with ends and test
 * date-times for writability beforehand.
 */
#include "icalendar_p.h"

namespace Tolvane {

namespace {

// Octets of a content line, not counting its CRLF; a continuation line spends one on its
// leading space.
constexpr int MaxLineOctets = 75;

bool isContinuationByte(char byte)
{
    return (static_cast<unsigned char>(byte) & 0xc0) == 0x80;
}

// Pads but never truncates: 7 at width 2 gives "07", while the year 12345 at width 4 keeps its
// five digits.
QByteArray digits(int value, int width)
{
    return QByteArray::number(value).rightJustified(width, '0');
}

} // namespace

void ICalendarWriter::begin(const char *component)
{
    property("BEGIN", component);
}

void ICalendarWriter::end(const char *component)
{
    property("END", component);
}

void ICalendarWriter::property(const char *name, const QByteArray &value)
{
    m_data += folded(QByteArray(name) + ':' + value);
}

void ICalendarWriter::text(const char *name, const QString &text)
{
    if (!text.isEmpty())
        property(name, escapedText(text).toUtf8());
}

void ICalendarWriter::dateTime(const char *name, const QDateTime &dateTime)
{
    property(name, utcDateTime(dateTime));
}

QByteArray ICalendarWriter::utcDateTime(const QDateTime &dateTime)
{
    const QDateTime utc = dateTime.toUTC();
    const QDate date = utc.date();
    const QTime time = utc.time();
    return digits(date.year(), 4) + digits(date.month(), 2) + digits(date.day(), 2) + 'T' + digits(time.hour(), 2)
        + digits(time.minute(), 2) + digits(time.second(), 2) + 'Z';
}

// Bypasses property() because the VALUE parameter must stand before the colon.
void ICalendarWriter::date(const char *name, const QDate &date)
{
    m_data += folded(QByteArray(name) + ";VALUE=DATE:" + digits(date.year(), 4) + digits(date.month(), 2)
                     + digits(date.day(), 2));
}

QString ICalendarWriter::escapedText(const QString &text)
{
    QString escaped;
    escaped.reserve(text.size() + text.size() / 8);
    for (int i = 0; i < text.size(); ++i) {
        const QChar c = text.at(i);
        switch (c.unicode()) {
        case '\\':
        case ';':
        case ',':
            escaped += QLatin1Char('\\');
            escaped += c;
            break;
        case '\r':
            // Skips the LF of a CRLF pair, so that the pair yields one "\n" and not two.
            if (i + 1 < text.size() && text.at(i + 1) == QLatin1Char('\n'))
                ++i;
            Q_FALLTHROUGH();
        case '\n':
            escaped += QLatin1String("\\n");
            break;
        default:
            // TEXT holds no control character but the tab.
            if (c == QLatin1Char('\t') || !(c.unicode() < 0x20 || c.unicode() == 0x7f))
                escaped += c;
            break;
        }
    }
    return escaped;
}

QByteArray ICalendarWriter::folded(const QByteArray &line)
{
    QByteArray out;
    // Each fold adds three octets, CRLF and a space, and the last line ends in two.
    out.reserve(line.size() + line.size() / (MaxLineOctets - 1) * 3 + 2);
    int at = 0;
    int room = MaxLineOctets;
    // 150 ASCII octets come out as 75, 74 and 1. Exactly 75 stay on one line, and inside the loop
    // line.at(cut) is always within the line.
    while (line.size() - at > room) {
        int cut = at + room;
        // Back to the start of the UTF-8 sequence the cut would split; bytes that are no
        // UTF-8 at all are cut anywhere.
        while (cut > at && isContinuationByte(line.at(cut)))
            --cut;
        // Without this reset, a run of continuation bytes filling the room would leave the cut
        // where it began and the loop would never advance.
        if (cut == at)
            cut = at + room;
        out += line.mid(at, cut - at);
        out += "\r\n ";
        at = cut;
        room = MaxLineOctets - 1;
    }
    out += line.mid(at);
    out += "\r\n";
    return out;
}

bool ICalendarWriter::isWritable(const QDateTime &dateTime)
{
    if (!dateTime.isValid())
        return false;
    // The year is taken after conversion: 23:30 on 31 December 9999 at -01:00 falls in the year
    // 10000 and is refused.
    const int year = dateTime.toUTC().date().year();
    return year >= 1 && year <= 9999;
}

} // namespace Tolvane
