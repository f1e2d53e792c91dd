#include <tolvane/seat.h>

#include "color_p.h"
#include "sharedprivate_p.h"

#include <QtCore/QJsonObject>

namespace Tolvane {

namespace {

const QLatin1String SeatAisleKey("seatAisle");
const QLatin1String SeatDescriptionKey("seatDescription");
const QLatin1String SeatIdentifierKey("seatIdentifier");
const QLatin1String SeatLevelKey("seatLevel");
const QLatin1String SeatNumberKey("seatNumber");
const QLatin1String SeatRowKey("seatRow");
const QLatin1String SeatSectionColorKey("seatSectionColor");
const QLatin1String SeatSectionKey("seatSection");
const QLatin1String SeatTypeKey("seatType");

} // namespace

class SeatPrivate
{
public:
    explicit SeatPrivate(const QJsonObject &o = QJsonObject()) : obj(o) { }

    QString text(QLatin1String key) const
    {
        return noThrow([&] { return obj.value(key).toString(); });
    }

    const QJsonObject obj;
};

Seat::Seat() : d(makePrivate<SeatPrivate>()) { }

Seat::Seat(const QJsonObject &obj) : d(makePrivate<SeatPrivate>(obj)) { }

Seat::~Seat() = default;

QString Seat::seatSection() const
{
    return d->text(SeatSectionKey);
}

QString Seat::seatRow() const
{
    return d->text(SeatRowKey);
}

QString Seat::seatNumber() const
{
    return d->text(SeatNumberKey);
}

QString Seat::seatIdentifier() const
{
    return d->text(SeatIdentifierKey);
}

QString Seat::seatType() const
{
    return d->text(SeatTypeKey);
}

QString Seat::seatDescription() const
{
    return d->text(SeatDescriptionKey);
}

QString Seat::seatAisle() const
{
    return d->text(SeatAisleKey);
}

QString Seat::seatLevel() const
{
    return d->text(SeatLevelKey);
}

QColor Seat::seatSectionColor() const
{
    return noThrow([&] { return parseColor(d->obj.value(SeatSectionColorKey).toString()); });
}

} // namespace Tolvane
