#include "isodate_p.h"

#include <QtCore/QString>
#include <QtCore/QStringView>

#include <algorithm>
#include <cmath>
#include <limits>

// Qt 6 reads ISO 8601 by other rules than Qt 5: it takes an hour alone ("T18") and refuses
// what Qt 5 lets follow the seconds ("18:30:00 Z", "18:30:00.Z", "18:30:5"). Passes are
// written for readers that took the Qt 5 forms, so both builds read them as Qt 5.15 did,
// spelt out here; QDate and QTime still check the fields.

namespace Tolvane {

namespace {

struct ParsedInt
{
    int value = 0;
    bool ok = false;
};

// As Qt 5's QLocale::c().toInt(): white space around, an optional sign ('+', '-' or the
// minus sign U+2212), decimal digits, perhaps in groups of three after commas ("1,000"),
// within int.
ParsedInt cLocaleInt(QStringView text)
{
    text = text.trimmed();
    ParsedInt result;
    qsizetype i = 0;
    bool negative = false;
    if (!text.isEmpty()
        && (text.front() == QLatin1Char('+') || text.front() == QLatin1Char('-') || text.front() == QChar(0x2212))) {
        negative = text.front() != QLatin1Char('+');
        ++i;
    }
    qint64 value = 0;
    qsizetype firstDigit = -1;
    qsizetype lastComma = -1;
    for (; i < text.size(); ++i) {
        const char16_t c = text.at(i).unicode();
        if (c == u',') {
            if (firstDigit < 0 || (lastComma < 0 ? i - firstDigit > 3 : i - lastComma != 4))
                return result;
            lastComma = i;
            continue;
        }
        if (c < u'0' || c > u'9')
            return result;
        if (firstDigit < 0)
            firstDigit = i;
        value = value * 10 + (c - u'0');
        if (value > qint64(std::numeric_limits<int>::max()) + 1)
            return result;
    }
    if (firstDigit < 0 || (lastComma >= 0 && text.size() - lastComma != 4))
        return result;
    if (negative)
        value = -value;
    if (value < std::numeric_limits<int>::min() || value > std::numeric_limits<int>::max())
        return result;
    result.value = int(value);
    result.ok = true;
    return result;
}

// A field of the date or the time: no white space at all, then as cLocaleInt().
ParsedInt readInt(QStringView text)
{
    for (const QChar c : text) {
        if (c.isSpace())
            return ParsedInt();
    }
    return cLocaleInt(text);
}

QDate isoDate(QStringView text)
{
    // Ten characters, punctuation at 4 and 7.
    if (text.size() != 10 || !text.at(4).isPunct() || !text.at(7).isPunct())
        return QDate();
    const ParsedInt year = readInt(text.mid(0, 4));
    const ParsedInt month = readInt(text.mid(5, 2));
    const ParsedInt day = readInt(text.mid(8, 2));
    if (!year.ok || year.value <= 0 || !month.ok || !day.ok)
        return QDate();
    return QDate(year.value, month.value, day.value);
}

// "+HH:mm", "+HHmm" or "+HH", or with '-'; seconds east of UTC.
bool isoOffset(QStringView text, int *offset)
{
    if (text.size() < 2 || text.size() > 6)
        return false;
    int sign;
    if (text.front() == QLatin1Char('+'))
        sign = 1;
    else if (text.front() == QLatin1Char('-'))
        sign = -1;
    else
        return false;
    const QStringView time = text.mid(1);
    qsizetype hourLength = time.indexOf(QLatin1Char(':'));
    qsizetype minuteIndex;
    if (hourLength < 0)
        minuteIndex = hourLength = 2;
    else
        minuteIndex = hourLength + 1;
    const ParsedInt hour = cLocaleInt(time.left(std::min(hourLength, time.size())));
    if (!hour.ok || hour.value > 23)
        return false;
    const QStringView minuteText = time.mid(std::min(minuteIndex, time.size()));
    ParsedInt minute;
    minute.ok = true;
    if (!minuteText.isEmpty())
        minute = cLocaleInt(minuteText);
    if (!minute.ok || minute.value < 0 || minute.value > 59)
        return false;
    *offset = sign * (hour.value * 60 + minute.value) * 60;
    return true;
}

QTime isoTime(QStringView text, bool *isMidnight24)
{
    *isMidnight24 = false;
    const qsizetype size = text.size();
    if (size < 5 || text.at(2) != QLatin1Char(':'))
        return QTime();
    ParsedInt hour = readInt(text.mid(0, 2));
    const ParsedInt minute = readInt(text.mid(3, 2));
    if (!hour.ok || !minute.ok)
        return QTime();

    int second = 0;
    int msec = 0;
    if (size == 5) {
        // HH:mm
    } else if (text.at(5) == QLatin1Char(',') || text.at(5) == QLatin1Char('.')) {
        // HH:mm and a fraction of the minute, of which five digits count.
        const QStringView digits = text.mid(6, std::min(qsizetype(5), size - 6));
        const ParsedInt fraction = readInt(digits);
        if (!fraction.ok)
            return QTime();
        const float minuteFraction = float(double(fraction.value) / std::pow(10.0, double(digits.size())));
        const float secondWithMs = minuteFraction * 60;
        const float secondNoMs = std::floor(secondWithMs);
        const float secondFraction = secondWithMs - secondNoMs;
        second = int(secondNoMs);
        msec = std::min(qRound(secondFraction * 1000.0), 999);
    } else if (text.at(5) == QLatin1Char(':')) {
        // HH:mm:ss, and a fraction of the second of which four characters count.
        const ParsedInt seconds = readInt(text.mid(6, std::min(qsizetype(2), size - 6)));
        if (!seconds.ok)
            return QTime();
        second = seconds.value;
        if (size > 8 && (text.at(8) == QLatin1Char(',') || text.at(8) == QLatin1Char('.'))) {
            QStringView digits = text.mid(9, std::min(qsizetype(4), size - 9));
            // White space may follow the digits, but not lead them.
            if (!digits.isEmpty() && !digits.front().isDigit())
                return QTime();
            digits = digits.trimmed();
            int value = 0;
            if (!digits.isEmpty()) {
                const ParsedInt parsed = cLocaleInt(digits);
                if (!parsed.ok)
                    return QTime();
                value = parsed.value;
            }
            const double secondFraction = value / std::pow(10.0, double(digits.size()));
            msec = std::min(qRound(secondFraction * 1000.0), 999);
        }
        // Anything else after the seconds is let be.
    } else {
        return QTime();
    }

    // 24:00 is the end of the day, which is the start of the next one.
    if (hour.value == 24 && minute.value == 0 && second == 0 && msec == 0) {
        *isMidnight24 = true;
        hour.value = 0;
    }
    return QTime(hour.value, minute.value, second, msec);
}

} // namespace

QDateTime parseIsoDateTime(const QString &text)
{
    const QStringView all(text);
    if (all.size() < 10)
        return QDateTime();
    QDate date = isoDate(all.left(10));
    if (!date.isValid())
        return QDateTime();
    if (all.size() == 10)
        return QDateTime(date, QTime(0, 0));

    QStringView rest = all.mid(10);
    if (rest.size() < 2
        || !(rest.front() == QLatin1Char('T') || rest.front() == QLatin1Char('t') || rest.front() == QLatin1Char(' ')))
        return QDateTime();
    rest = rest.mid(1);

    Qt::TimeSpec spec = Qt::LocalTime;
    int offset = 0;
    if (rest.endsWith(QLatin1Char('Z'), Qt::CaseInsensitive)) {
        spec = Qt::UTC;
        rest.chop(1);
    } else {
        // The last sign starts the offset.
        qsizetype sign = rest.size() - 1;
        while (sign >= 0 && rest.at(sign) != QLatin1Char('+') && rest.at(sign) != QLatin1Char('-'))
            --sign;
        if (sign >= 0) {
            if (!isoOffset(rest.mid(sign), &offset))
                return QDateTime();
            rest = rest.left(sign);
            spec = Qt::OffsetFromUTC;
        }
    }

    bool isMidnight24 = false;
    const QTime time = isoTime(rest, &isMidnight24);
    if (!time.isValid())
        return QDateTime();
    if (isMidnight24)
        date = date.addDays(1);
    return QDateTime(date, time, spec, offset);
}

} // namespace Tolvane
