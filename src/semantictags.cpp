/*
 * Offers a pass's semantic tags as typed accessors over one JSON object, which is kept whole and
 * decoded on each call. Most accessors are generated by macros and go through the helpers of
 * SemanticTagsPrivate, which look up a key and convert its value. Texts are translated with the
 * catalog taken from the pass at construction. Lists and nested objects are read as JSON first and
 * then wrapped in their value types.
 */
#include <tolvane/semantictags.h>

#include <tolvane/seat.h>
#include <tolvane/wifinetwork.h>

#include "isodate_p.h"
#include "seat_p.h"
#include "sharedprivate_p.h"
#include "translation_p.h"
#include "variantlist_p.h"

#include <QtCore/QHash>
#include <QtCore/QJsonArray>

#include <limits>

namespace Tolvane {

namespace {

// Stands for a duration that is missing or not a number, which keeps it apart from a real 0. NaN
// does not equal itself, so a caller has to test for it with qIsNaN(), not with ==.
constexpr double NaN = std::numeric_limits<double>::quiet_NaN();

const QLatin1String PerformerNamesKey("performerNames");
const QLatin1String SeatsKey("seats");
const QLatin1String WifiAccessKey("wifiAccess");
// Apple's pass builder spells the two zones so.
const QLatin1String DepartureAirportTimeZoneKey("departureAirportTimeZone");
const QLatin1String DestinationAirportTimeZoneKey("destinationAirportTimeZone");

} // namespace

// The constant state behind the tags, with a reading helper for each kind of value. The JSON
// conversions do not turn one type into another, so a missing key and a value of the wrong type
// look the same: both come back empty.
class SemanticTagsPrivate
{
public:
    SemanticTagsPrivate() = default;
    SemanticTagsPrivate(const QJsonObject &o, const MessageCatalog &c) : obj(o), catalog(c) { }

    // Takes a text rather than a key, so that performerNames() can use it on array elements. It
    // has no noThrow() of its own; its callers here run it inside theirs.
    QString translated(const QString &text) const { return translatedText(catalog, text); }

    QString text(QLatin1String key) const
    {
        return noThrow([&] { return translated(obj.value(key).toString()); });
    }
    // Leaves the catalog out, for the event type and the time zones, which programs compare rather
    // than show. An entry for "Europe/Paris" would otherwise turn a zone identifier into display
    // text.
    QString untranslated(QLatin1String key) const
    {
        return noThrow([&] { return obj.value(key).toString(); });
    }
    QDateTime date(QLatin1String key) const
    {
        return noThrow([&] { return parseIsoDateTime(obj.value(key).toString()); });
    }
    QJsonObject object(QLatin1String key) const
    {
        return noThrow([&] { return obj.value(key).toObject(); });
    }
    QJsonArray array(QLatin1String key) const
    {
        return noThrow([&] { return obj.value(key).toArray(); });
    }

    const QJsonObject obj;
    const MessageCatalog catalog{};
};

SemanticTags::SemanticTags() : d(makePrivate<SemanticTagsPrivate>()) { }

// The pass is only read here, for its messages, and the pointer is not stored. The tags therefore
// translate with the messages the pass had at this moment. Without a pass the catalog is empty and
// texts come back as they stand in the JSON.
SemanticTags::SemanticTags(const QJsonObject &obj, const Pass *pass)
    : d(makePrivate<SemanticTagsPrivate>(obj, pass ? PassPrivate::get(pass)->messages : MessageCatalog()))
{
}

SemanticTags::~SemanticTags() = default;

// Each accessor reads the key it is named after; spelt once, as the accessor's name, the
// two cannot drift apart.
#define TOLVANE_TRANSLATED_TAG(name) \
    QString SemanticTags::name() const \
    { \
        return d->text(QLatin1String(#name)); \
    }
// The string goes to the parser as the JSON has it, past the catalog.
#define TOLVANE_DATE_TAG(name) \
    QDateTime SemanticTags::name() const \
    { \
        return d->date(QLatin1String(#name)); \
    }
// A missing or wrongly typed value still makes a Location, from an empty object, so the caller has
// to ask the result whether it holds anything.
#define TOLVANE_LOCATION_TAG(name) \
    Location SemanticTags::name() const \
    { \
        return Location(d->object(QLatin1String(#name))); \
    }
#define TOLVANE_AMOUNT_TAG(name) \
    CurrencyAmount SemanticTags::name() const \
    { \
        return CurrencyAmount(d->object(QLatin1String(#name))); \
    }

// Expands to SemanticTags::eventName(), which returns d->text(QLatin1String("eventName")).
// Renaming an accessor in this list also changes the JSON key it reads. Translated tags must be
// strings in the JSON: {"carNumber": 7} gives "".
TOLVANE_TRANSLATED_TAG(eventName)
TOLVANE_DATE_TAG(eventStartDate)
TOLVANE_DATE_TAG(eventEndDate)
TOLVANE_TRANSLATED_TAG(venueName)
TOLVANE_LOCATION_TAG(venueLocation)
TOLVANE_TRANSLATED_TAG(venueRoom)
TOLVANE_TRANSLATED_TAG(venueEntrance)
TOLVANE_TRANSLATED_TAG(attendeeName)
TOLVANE_TRANSLATED_TAG(admissionLevel)
TOLVANE_TRANSLATED_TAG(entranceDescription)
TOLVANE_AMOUNT_TAG(totalPrice)

TOLVANE_TRANSLATED_TAG(homeTeamName)
TOLVANE_TRANSLATED_TAG(homeTeamAbbreviation)
TOLVANE_TRANSLATED_TAG(awayTeamName)
TOLVANE_TRANSLATED_TAG(awayTeamAbbreviation)
TOLVANE_TRANSLATED_TAG(sportName)
TOLVANE_TRANSLATED_TAG(leagueName)
TOLVANE_TRANSLATED_TAG(leagueAbbreviation)

TOLVANE_TRANSLATED_TAG(airlineCode)
TOLVANE_TRANSLATED_TAG(flightCode)
TOLVANE_TRANSLATED_TAG(departureAirportCode)
TOLVANE_TRANSLATED_TAG(departureAirportName)
TOLVANE_TRANSLATED_TAG(departureCityName)
TOLVANE_TRANSLATED_TAG(departureGate)
TOLVANE_TRANSLATED_TAG(departureTerminal)
TOLVANE_TRANSLATED_TAG(departurePlatform)
TOLVANE_TRANSLATED_TAG(departureStationName)
TOLVANE_LOCATION_TAG(departureLocation)
TOLVANE_TRANSLATED_TAG(destinationAirportCode)
TOLVANE_TRANSLATED_TAG(destinationAirportName)
TOLVANE_TRANSLATED_TAG(destinationCityName)
TOLVANE_TRANSLATED_TAG(destinationGate)
TOLVANE_TRANSLATED_TAG(destinationTerminal)
TOLVANE_TRANSLATED_TAG(destinationPlatform)
TOLVANE_TRANSLATED_TAG(destinationStationName)
TOLVANE_LOCATION_TAG(destinationLocation)
TOLVANE_DATE_TAG(originalDepartureDate)
TOLVANE_DATE_TAG(currentDepartureDate)
TOLVANE_DATE_TAG(originalArrivalDate)
TOLVANE_DATE_TAG(currentArrivalDate)
TOLVANE_DATE_TAG(originalBoardingDate)
TOLVANE_DATE_TAG(currentBoardingDate)
TOLVANE_TRANSLATED_TAG(boardingGroup)
TOLVANE_TRANSLATED_TAG(boardingSequenceNumber)
TOLVANE_TRANSLATED_TAG(boardingZone)
TOLVANE_TRANSLATED_TAG(confirmationNumber)
TOLVANE_TRANSLATED_TAG(transitProvider)
TOLVANE_TRANSLATED_TAG(transitStatus)
TOLVANE_TRANSLATED_TAG(transitStatusReason)
TOLVANE_TRANSLATED_TAG(vehicleName)
TOLVANE_TRANSLATED_TAG(vehicleNumber)
TOLVANE_TRANSLATED_TAG(vehicleType)
TOLVANE_TRANSLATED_TAG(carNumber)
TOLVANE_TRANSLATED_TAG(membershipProgramName)
TOLVANE_TRANSLATED_TAG(membershipProgramNumber)
TOLVANE_TRANSLATED_TAG(priorityStatus)
TOLVANE_TRANSLATED_TAG(securityScreening)

TOLVANE_AMOUNT_TAG(balance)

#undef TOLVANE_TRANSLATED_TAG
#undef TOLVANE_DATE_TAG
#undef TOLVANE_LOCATION_TAG
#undef TOLVANE_AMOUNT_TAG

QString SemanticTags::eventType() const
{
    return d->untranslated(QLatin1String("eventType"));
}

EventDateInfo SemanticTags::eventStartDateInfo() const
{
    return EventDateInfo(d->object(QLatin1String("eventStartDateInfo")));
}

// Elements that are not strings are dropped, while empty strings stay: ["Band A", 3, ""] gives
// "Band A" and "". Positions in the result therefore need not match those in the JSON array, whose
// size is only the upper bound to reserve.
QStringList SemanticTags::performerNames() const
{
    return noThrow([&] {
        const QJsonArray array = d->array(PerformerNamesKey);
        QStringList names;
        names.reserve(array.size());
        for (const QJsonValue &name : array) {
            if (name.isString())
                names.append(d->translated(name.toString()));
        }
        return names;
    });
}

// Each seat gets the object and the tags' catalog, so it goes on translating after these tags are
// gone. Elements that are not objects are skipped.
QVector<Seat> SemanticTags::seats() const
{
    return noThrow([&] {
        const QJsonArray array = d->array(SeatsKey);
        QVector<Seat> seats;
        seats.reserve(array.size());
        for (const QJsonValue &element : array) {
            // Translated as they are read: a catalog entry of a MiB, written into each of
            // a few hundred thousand seats, would take gigabytes.
            if (element.isObject())
                seats.append(SeatPrivate::create(element.toObject(), d->catalog));
        }
        return seats;
    });
}

// Only a whole JSON number counts: 815 gives 815, but "815" and 81.5 give 0. A result of 0 can
// thus also mean that the tag is missing.
int SemanticTags::flightNumber() const
{
    return noThrow([&] { return d->obj.value(QLatin1String("flightNumber")).toInt(0); }, 0);
}

// The key named like the accessor wins, and the airport spelling is read only when that one gives
// an empty text. An empty string under the first key falls through just as a missing key does.
QString SemanticTags::departureLocationTimeZone() const
{
    return noThrow([&] {
        const QString zone = d->untranslated(QLatin1String("departureLocationTimeZone"));
        return zone.isEmpty() ? d->untranslated(DepartureAirportTimeZoneKey) : zone;
    });
}

QString SemanticTags::destinationLocationTimeZone() const
{
    return noThrow([&] {
        const QString zone = d->untranslated(QLatin1String("destinationLocationTimeZone"));
        return zone.isEmpty() ? d->untranslated(DestinationAirportTimeZoneKey) : zone;
    });
}

// PersonName receives the bare object without the catalog, so the parts of this name stay
// untranslated, unlike attendeeName().
PersonName SemanticTags::passengerName() const
{
    return PersonName(d->object(QLatin1String("passengerName")));
}

// A number is returned as it is, and a string such as "5400" gives NaN, not 5400.
double SemanticTags::duration() const
{
    return noThrow([&] { return d->obj.value(QLatin1String("duration")).toDouble(NaN); }, NaN);
}

QVector<WifiNetwork> SemanticTags::wifiAccess() const
{
    return noThrow([&] {
        const QJsonArray array = d->array(WifiAccessKey);
        QVector<WifiNetwork> networks;
        networks.reserve(array.size());
        for (const QJsonValue &element : array) {
            if (element.isObject())
                networks.append(WifiNetwork(element.toObject()));
        }
        return networks;
    });
}

// True only for an object without members. {"seats": []} is not empty, nor is an object whose keys
// no accessor reads.
bool SemanticTags::isEmpty() const
{
    return d->obj.isEmpty();
}

QJsonObject SemanticTags::json() const
{
    return d->obj;
}

// Builds the whole list anew through seats() on each call, so a caller that loops over it does
// better to keep the result.
QVariantList SemanticTags::seatsVariant() const
{
    return noThrow([&] { return toVariantList(seats()); });
}

QVariantList SemanticTags::wifiAccessVariant() const
{
    return noThrow([&] { return toVariantList(wifiAccess()); });
}

} // namespace Tolvane
