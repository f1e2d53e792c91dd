/*
 * Gives typed access to a seat's JSON object, with the message catalog kept beside it. The text
 * accessors go through seatText(), which looks up and translates on each call, so no translated
 * text is stored in the seat.
 */
#include <tolvane/seat.h>

#include "seat_p.h"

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

// The seat's text for a key, translated: the issuer may localize all of them but the colour.
QString seatText(const SeatPrivate &d, QLatin1String key)
{
    // With {"seatRow": "ROW"} and a catalog entry "ROW" = "Row 5" this gives "Row 5", and without
    // the entry "ROW". A number in place of the string gives "".
    return noThrow([&] { return translatedText(d.catalog, d.obj.value(key).toString()); });
}

} // namespace

Seat SeatPrivate::create(const QJsonObject &obj, const MessageCatalog &catalog)
{
    // The seat starts on the shared empty private and then swaps it for its own. If memory runs
    // out, makePrivate() returns the empty one again, so d is not null.
    Seat seat;
    seat.d = makePrivate<SeatPrivate>(obj, catalog);
    return seat;
}

Seat::Seat() : d(makePrivate<SeatPrivate>()) { }

Seat::Seat(const QJsonObject &obj) : d(makePrivate<SeatPrivate>(obj, MessageCatalog())) { }

Seat::~Seat() = default;

QString Seat::seatSection() const
{
    return seatText(*d, SeatSectionKey);
}

QString Seat::seatRow() const
{
    return seatText(*d, SeatRowKey);
}

QString Seat::seatNumber() const
{
    return seatText(*d, SeatNumberKey);
}

QString Seat::seatIdentifier() const
{
    return seatText(*d, SeatIdentifierKey);
}

QString Seat::seatType() const
{
    return seatText(*d, SeatTypeKey);
}

QString Seat::seatDescription() const
{
    return seatText(*d, SeatDescriptionKey);
}

QString Seat::seatAisle() const
{
    return seatText(*d, SeatAisleKey);
}

QString Seat::seatLevel() const
{
    return seatText(*d, SeatLevelKey);
}

QColor Seat::seatSectionColor() const
{
    // The colour string goes to the parser without a look in the catalog.
    return noThrow([&] { return parseColor(d->obj.value(SeatSectionColorKey).toString()); });
}

} // namespace Tolvane
