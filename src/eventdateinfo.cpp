/*
 * Answers questions about an event's date from a JSON object held unchanged. The getters look up
 * their key when called: the flags share one helper, while the date goes through the ISO 8601
 * parser. The time zone is handed out as plain text and is not applied to the date.
 */
#include <tolvane/eventdateinfo.h>

#include "isodate_p.h"
#include "sharedprivate_p.h"

#include <QtCore/QJsonObject>

namespace Tolvane {

namespace {

const QLatin1String DateKey("date");
const QLatin1String IgnoreTimeComponentsKey("ignoreTimeComponents");
const QLatin1String TimeZoneKey("timeZone");
const QLatin1String UnannouncedKey("unannounced");
const QLatin1String UndeterminedKey("undetermined");

} // namespace

class EventDateInfoPrivate
{
public:
    explicit EventDateInfoPrivate(const QJsonObject &o = QJsonObject()) : obj(o) { }

    // Only a JSON true counts; a missing key, the string "true" or the number 1 reads as false.
    bool flag(QLatin1String key) const
    {
        return noThrow([&] { return obj.value(key).toBool(false); }, false);
    }

    const QJsonObject obj;
};

EventDateInfo::EventDateInfo() : d(makePrivate<EventDateInfoPrivate>()) { }

EventDateInfo::EventDateInfo(const QJsonObject &obj) : d(makePrivate<EventDateInfoPrivate>(obj)) { }

EventDateInfo::~EventDateInfo() = default;

// A text without an offset is taken as local time, so "2024-07-03" gives local midnight; a missing
// or malformed one gives an invalid date-time.
QDateTime EventDateInfo::date() const
{
    return noThrow([&] { return parseIsoDateTime(d->obj.value(DateKey).toString()); });
}

bool EventDateInfo::ignoreTimeComponents() const
{
    return d->flag(IgnoreTimeComponentsKey);
}

QString EventDateInfo::timeZone() const
{
    return noThrow([&] { return d->obj.value(TimeZoneKey).toString(); });
}

bool EventDateInfo::unannounced() const
{
    return d->flag(UnannouncedKey);
}

bool EventDateInfo::undetermined() const
{
    return d->flag(UndeterminedKey);
}

} // namespace Tolvane
