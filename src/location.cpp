/*
 * Wraps one JSON object as a location whose getters look their member up afresh at each call, so a
 * missing or mistyped member shows only when it is asked for. The constructors go through madeOr()
 * and the getters through noThrow(), so memory running out gives an empty location or answer, not
 * an exception.
 */
#include <tolvane/location.h>

#include "nothrow_p.h"

#include <QtCore/QJsonObject>

#include <limits>

namespace Tolvane {

namespace {

const QLatin1String AltitudeKey("altitude");
const QLatin1String LatitudeKey("latitude");
const QLatin1String LongitudeKey("longitude");
const QLatin1String RelevantTextKey("relevantText");

// Zero is a real coordinate, so absence needs NaN; it is unequal even to itself, so test for it
// with std::isnan().
constexpr double NaN = std::numeric_limits<double>::quiet_NaN();

} // namespace

class LocationPrivate
{
public:
    explicit LocationPrivate(const QJsonObject &o) : obj(o) { }

    // The private a location falls back to when memory runs out while it is made.
    static const std::shared_ptr<const LocationPrivate> &empty()
    {
        static const LocationPrivate instance{QJsonObject()};
        // Built from an empty owner, this allocates no control block and never deletes the static,
        // yet is not null.
        static const std::shared_ptr<const LocationPrivate> shared(std::shared_ptr<const LocationPrivate>(), &instance);
        return shared;
    }

    const QJsonObject obj;
};

Location::Location()
    : d(madeOr(
        [] { return std::shared_ptr<const LocationPrivate>(std::make_shared<const LocationPrivate>(QJsonObject())); },
        LocationPrivate::empty()))
{
}

Location::Location(const QJsonObject &obj)
    : d(madeOr([&] { return std::shared_ptr<const LocationPrivate>(std::make_shared<const LocationPrivate>(obj)); },
               LocationPrivate::empty()))
{
}

Location::~Location() = default;

double Location::altitude() const
{
    return noThrow([&] { return d->obj.value(AltitudeKey).toDouble(NaN); }, NaN);
}

double Location::latitude() const
{
    // A latitude written as the string "48.1" is not converted and gives NaN.
    return noThrow([&] { return d->obj.value(LatitudeKey).toDouble(NaN); }, NaN);
}

double Location::longitude() const
{
    return noThrow([&] { return d->obj.value(LongitudeKey).toDouble(NaN); }, NaN);
}

QString Location::relevantText() const
{
    return noThrow([&] { return d->obj.value(RelevantTextKey).toString(); });
}

} // namespace Tolvane
