#ifndef TOLVANE_SEMANTICTAGS_H
#define TOLVANE_SEMANTICTAGS_H

#include <tolvane/tolvane_export.h>

#include <tolvane/currencyamount.h>
#include <tolvane/eventdateinfo.h>
#include <tolvane/location.h>
#include <tolvane/personname.h>

#include <QtCore/QDateTime>
#include <QtCore/QJsonObject>
#include <QtCore/QMetaType>
#include <QtCore/QString>
#include <QtCore/QStringList>
#include <QtCore/QVariant>
#include <QtCore/QVector>

#include <memory>

namespace Tolvane {

class Pass;
class Seat;
class SemanticTagsPrivate;
class WifiNetwork;

/**
 * What a pass means, as its "semantics" object (or a field's) tells it to machines: the
 * event, the journey, the seats. Copies share one private that never changes; it outlives
 * its pass and keeps its translations.
 *
 * Each property and accessor is named after the key it reads. Nothing is checked beyond
 * its JSON type, and a member of another type reads as missing. Texts that the issuer may
 * localize are translated through the catalog of the pass given at construction, as field
 * labels are; codes, time zones and eventType are not. Every other member, and every
 * member as written, is in json().
 */
class TOLVANE_EXPORT SemanticTags
{
    Q_GADGET
    // The event.
    Q_PROPERTY(QString eventName READ eventName CONSTANT)
    Q_PROPERTY(QString eventType READ eventType CONSTANT)
    Q_PROPERTY(QDateTime eventStartDate READ eventStartDate CONSTANT)
    Q_PROPERTY(QDateTime eventEndDate READ eventEndDate CONSTANT)
    Q_PROPERTY(Tolvane::EventDateInfo eventStartDateInfo READ eventStartDateInfo CONSTANT)
    Q_PROPERTY(QString venueName READ venueName CONSTANT)
    Q_PROPERTY(Tolvane::Location venueLocation READ venueLocation CONSTANT)
    Q_PROPERTY(QString venueRoom READ venueRoom CONSTANT)
    Q_PROPERTY(QString venueEntrance READ venueEntrance CONSTANT)
    Q_PROPERTY(QStringList performerNames READ performerNames CONSTANT)
    Q_PROPERTY(QVariantList seats READ seatsVariant CONSTANT)
    Q_PROPERTY(QString attendeeName READ attendeeName CONSTANT)
    Q_PROPERTY(QString admissionLevel READ admissionLevel CONSTANT)
    Q_PROPERTY(QString entranceDescription READ entranceDescription CONSTANT)
    Q_PROPERTY(Tolvane::CurrencyAmount totalPrice READ totalPrice CONSTANT)
    // Sports.
    Q_PROPERTY(QString homeTeamName READ homeTeamName CONSTANT)
    Q_PROPERTY(QString homeTeamAbbreviation READ homeTeamAbbreviation CONSTANT)
    Q_PROPERTY(QString awayTeamName READ awayTeamName CONSTANT)
    Q_PROPERTY(QString awayTeamAbbreviation READ awayTeamAbbreviation CONSTANT)
    Q_PROPERTY(QString sportName READ sportName CONSTANT)
    Q_PROPERTY(QString leagueName READ leagueName CONSTANT)
    Q_PROPERTY(QString leagueAbbreviation READ leagueAbbreviation CONSTANT)
    // The journey.
    Q_PROPERTY(QString airlineCode READ airlineCode CONSTANT)
    Q_PROPERTY(QString flightCode READ flightCode CONSTANT)
    Q_PROPERTY(int flightNumber READ flightNumber CONSTANT)
    Q_PROPERTY(QString departureAirportCode READ departureAirportCode CONSTANT)
    Q_PROPERTY(QString departureAirportName READ departureAirportName CONSTANT)
    Q_PROPERTY(QString departureCityName READ departureCityName CONSTANT)
    Q_PROPERTY(QString departureGate READ departureGate CONSTANT)
    Q_PROPERTY(QString departureTerminal READ departureTerminal CONSTANT)
    Q_PROPERTY(QString departurePlatform READ departurePlatform CONSTANT)
    Q_PROPERTY(QString departureStationName READ departureStationName CONSTANT)
    Q_PROPERTY(Tolvane::Location departureLocation READ departureLocation CONSTANT)
    Q_PROPERTY(QString departureLocationTimeZone READ departureLocationTimeZone CONSTANT)
    Q_PROPERTY(QString destinationAirportCode READ destinationAirportCode CONSTANT)
    Q_PROPERTY(QString destinationAirportName READ destinationAirportName CONSTANT)
    Q_PROPERTY(QString destinationCityName READ destinationCityName CONSTANT)
    Q_PROPERTY(QString destinationGate READ destinationGate CONSTANT)
    Q_PROPERTY(QString destinationTerminal READ destinationTerminal CONSTANT)
    Q_PROPERTY(QString destinationPlatform READ destinationPlatform CONSTANT)
    Q_PROPERTY(QString destinationStationName READ destinationStationName CONSTANT)
    Q_PROPERTY(Tolvane::Location destinationLocation READ destinationLocation CONSTANT)
    Q_PROPERTY(QString destinationLocationTimeZone READ destinationLocationTimeZone CONSTANT)
    Q_PROPERTY(QDateTime originalDepartureDate READ originalDepartureDate CONSTANT)
    Q_PROPERTY(QDateTime currentDepartureDate READ currentDepartureDate CONSTANT)
    Q_PROPERTY(QDateTime originalArrivalDate READ originalArrivalDate CONSTANT)
    Q_PROPERTY(QDateTime currentArrivalDate READ currentArrivalDate CONSTANT)
    Q_PROPERTY(QDateTime originalBoardingDate READ originalBoardingDate CONSTANT)
    Q_PROPERTY(QDateTime currentBoardingDate READ currentBoardingDate CONSTANT)
    Q_PROPERTY(QString boardingGroup READ boardingGroup CONSTANT)
    Q_PROPERTY(QString boardingSequenceNumber READ boardingSequenceNumber CONSTANT)
    Q_PROPERTY(QString boardingZone READ boardingZone CONSTANT)
    Q_PROPERTY(QString confirmationNumber READ confirmationNumber CONSTANT)
    Q_PROPERTY(Tolvane::PersonName passengerName READ passengerName CONSTANT)
    Q_PROPERTY(QString transitProvider READ transitProvider CONSTANT)
    Q_PROPERTY(QString transitStatus READ transitStatus CONSTANT)
    Q_PROPERTY(QString transitStatusReason READ transitStatusReason CONSTANT)
    Q_PROPERTY(QString vehicleName READ vehicleName CONSTANT)
    Q_PROPERTY(QString vehicleNumber READ vehicleNumber CONSTANT)
    Q_PROPERTY(QString vehicleType READ vehicleType CONSTANT)
    Q_PROPERTY(QString carNumber READ carNumber CONSTANT)
    Q_PROPERTY(QString membershipProgramName READ membershipProgramName CONSTANT)
    Q_PROPERTY(QString membershipProgramNumber READ membershipProgramNumber CONSTANT)
    Q_PROPERTY(QString priorityStatus READ priorityStatus CONSTANT)
    Q_PROPERTY(QString securityScreening READ securityScreening CONSTANT)
    // Any pass.
    Q_PROPERTY(double duration READ duration CONSTANT)
    Q_PROPERTY(Tolvane::CurrencyAmount balance READ balance CONSTANT)
    Q_PROPERTY(QVariantList wifiAccess READ wifiAccessVariant CONSTANT)
    Q_PROPERTY(bool isEmpty READ isEmpty CONSTANT)
    Q_PROPERTY(QJsonObject json READ json CONSTANT)

public:
    SemanticTags();
    /**
     * Reads obj, a "semantics" object; its texts are translated through the catalog of
     * pass, which may be null (then they are not).
     */
    explicit SemanticTags(const QJsonObject &obj, const Pass *pass = nullptr);
    ~SemanticTags();

    // Texts are empty, dates invalid, locations NaN and amounts, names and date
    // information empty when missing or of another type.

    QString eventName() const; ///< the event's full name (a film's title); translated
    /** As written, untranslated: "PKEventTypeSports", "PKEventTypeLivePerformance" and others. */
    QString eventType() const;
    QDateTime eventStartDate() const;         ///< by the pass's date rule
    QDateTime eventEndDate() const;           ///< by the pass's date rule
    EventDateInfo eventStartDateInfo() const; ///< the start with how to show it
    QString venueName() const;                ///< translated
    Location venueLocation() const;           ///< latitude and longitude of the venue
    QString venueRoom() const;                ///< translated
    QString venueEntrance() const;            ///< translated
    QStringList performerNames() const;       ///< headliner first; each translated; other than texts left out
    QVector<Seat> seats() const;              ///< texts translated; other than objects left out
    QString attendeeName() const;             ///< translated
    QString admissionLevel() const;           ///< translated
    QString entranceDescription() const;      ///< translated
    CurrencyAmount totalPrice() const;        ///< the price of the pass

    QString homeTeamName() const;         ///< translated
    QString homeTeamAbbreviation() const; ///< translated
    QString awayTeamName() const;         ///< translated
    QString awayTeamAbbreviation() const; ///< translated
    QString sportName() const;            ///< translated
    QString leagueName() const;           ///< translated
    QString leagueAbbreviation() const;   ///< translated

    QString airlineCode() const;          ///< the IATA designator ("EX"); translated
    QString flightCode() const;           ///< the IATA flight code ("EX123"); translated
    int flightNumber() const;             ///< its number (123); 0 when missing or not a whole number
    QString departureAirportCode() const; ///< translated
    QString departureAirportName() const; ///< translated
    QString departureCityName() const;    ///< translated
    QString departureGate() const;        ///< translated
    QString departureTerminal() const;    ///< translated
    QString departurePlatform() const;    ///< translated
    QString departureStationName() const; ///< translated
    Location departureLocation() const;   ///< latitude and longitude of the departure
    /** An IANA zone id as written; else "departureAirportTimeZone", Apple's pass builder's name for it. */
    QString departureLocationTimeZone() const;
    QString destinationAirportCode() const; ///< translated
    QString destinationAirportName() const; ///< translated
    QString destinationCityName() const;    ///< translated
    QString destinationGate() const;        ///< translated
    QString destinationTerminal() const;    ///< translated
    QString destinationPlatform() const;    ///< translated
    QString destinationStationName() const; ///< translated
    Location destinationLocation() const;   ///< latitude and longitude of the destination
    /** An IANA zone id as written; else "destinationAirportTimeZone". */
    QString destinationLocationTimeZone() const;
    QDateTime originalDepartureDate() const; ///< the scheduled departure
    QDateTime currentDepartureDate() const;  ///< the revised departure
    QDateTime originalArrivalDate() const;   ///< the scheduled arrival
    QDateTime currentArrivalDate() const;    ///< the revised arrival
    QDateTime originalBoardingDate() const;  ///< the scheduled boarding
    QDateTime currentBoardingDate() const;   ///< the revised boarding
    QString boardingGroup() const;           ///< translated
    QString boardingSequenceNumber() const;  ///< translated
    QString boardingZone() const;            ///< translated
    QString confirmationNumber() const;      ///< translated
    PersonName passengerName() const;        ///< never translated
    QString transitProvider() const;         ///< translated
    QString transitStatus() const;           ///< translated
    QString transitStatusReason() const;     ///< translated
    QString vehicleName() const;             ///< translated
    QString vehicleNumber() const;           ///< translated
    QString vehicleType() const;             ///< translated
    QString carNumber() const;               ///< translated
    QString membershipProgramName() const;   ///< translated
    QString membershipProgramNumber() const; ///< translated
    QString priorityStatus() const;          ///< translated
    QString securityScreening() const;       ///< translated

    double duration() const;                 ///< of the event or journey, in seconds; NaN when missing or not a number
    CurrencyAmount balance() const;          ///< what is left to spend
    QVector<WifiNetwork> wifiAccess() const; ///< other than objects left out

    bool isEmpty() const;     ///< true when the object has no member at all
    QJsonObject json() const; ///< the object as written, untranslated

private:
    QVariantList seatsVariant() const;
    QVariantList wifiAccessVariant() const;

    std::shared_ptr<const SemanticTagsPrivate> d;
};

} // namespace Tolvane

Q_DECLARE_METATYPE(Tolvane::SemanticTags)

#endif // TOLVANE_SEMANTICTAGS_H
