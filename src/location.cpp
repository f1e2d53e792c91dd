#include <tolvane/location.h>

#include <QtCore/QJsonObject>

#include <limits>

namespace Tolvane {

namespace {

const QLatin1String AltitudeKey("altitude");
const QLatin1String LatitudeKey("latitude");
const QLatin1String LongitudeKey("longitude");
const QLatin1String RelevantTextKey("relevantText");

constexpr double NaN = std::numeric_limits<double>::quiet_NaN();

} // namespace

class LocationPrivate
{
public:
    explicit LocationPrivate(const QJsonObject &o) : obj(o) { }

    const QJsonObject obj;
};

Location::Location() : d(std::make_shared<LocationPrivate>(QJsonObject())) { }

Location::Location(const QJsonObject &obj) : d(std::make_shared<LocationPrivate>(obj)) { }

Location::~Location() = default;

double Location::altitude() const
{
    return d->obj.value(AltitudeKey).toDouble(NaN);
}

double Location::latitude() const
{
    return d->obj.value(LatitudeKey).toDouble(NaN);
}

double Location::longitude() const
{
    return d->obj.value(LongitudeKey).toDouble(NaN);
}

QString Location::relevantText() const
{
    return d->obj.value(RelevantTextKey).toString();
}

} // namespace Tolvane
