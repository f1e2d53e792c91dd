// Pass's accessors for what a pass means: its semantic tags and the root keys that came
// after the classic set.

#include "nothrow_p.h"
#include "pass_p.h"

#include "color_p.h"

#include <tolvane/semantictags.h>
#include <tolvane/upcomingpassinformationentry.h>

#include <QtCore/QJsonArray>

#include <cmath>

namespace Tolvane {

namespace {

const QLatin1String AppLaunchUrlKey("appLaunchURL");
const QLatin1String AssociatedStoreIdentifiersKey("associatedStoreIdentifiers");
const QLatin1String EventLogoTextKey("eventLogoText");
const QLatin1String FooterBackgroundColorKey("footerBackgroundColor");
const QLatin1String NfcKey("nfc");
const QLatin1String NfcMessageKey("message");
const QLatin1String PreferredStyleSchemesKey("preferredStyleSchemes");
const QLatin1String SemanticsKey("semantics");
const QLatin1String SharingProhibitedKey("sharingProhibited");
const QLatin1String TeamIdentifierKey("teamIdentifier");
const QLatin1String UpcomingPassInformationKey("upcomingPassInformation");
const QLatin1String UserInfoKey("userInfo");

// App Store ids are below 2^53, where a double holds every whole number exactly.
constexpr double LargestExactWholeNumber = 9007199254740992.0;

} // namespace

// toObject() gives an empty object when the key is missing or holds another type, so the tags are
// then made from an object without keys.
SemanticTags Pass::semantics() const
{
    Q_D(const Pass);
    return noThrow([&] { return SemanticTags(d->passObj.value(SemanticsKey).toObject(), this); });
}

QString Pass::teamIdentifier() const
{
    Q_D(const Pass);
    return noThrow([&] { return d->passObj.value(TeamIdentifierKey).toString(); });
}

// Only a JSON true counts; the string "true" or the number 1 gives false. The second false is the
// answer when memory runs out.
bool Pass::sharingProhibited() const
{
    Q_D(const Pass);
    return noThrow([&] { return d->passObj.value(SharingProhibitedKey).toBool(false); }, false);
}

// Keeps the order of the array and skips what is not a string: ["a", 1, "b"] gives "a" and "b". A
// value that is no array reads as an empty one.
QStringList Pass::preferredStyleSchemes() const
{
    Q_D(const Pass);
    return noThrow([&] {
        const QJsonArray array = d->passObj.value(PreferredStyleSchemesKey).toArray();
        QStringList schemes;
        for (const QJsonValue &scheme : array) {
            if (scheme.isString())
                schemes.append(scheme.toString());
        }
        return schemes;
    });
}

// Elements that are not objects are skipped, so an index in the result need not be the index in
// the JSON array.
QVector<UpcomingPassInformationEntry> Pass::upcomingPassInformation() const
{
    Q_D(const Pass);
    return noThrow([&] {
        const QJsonArray array = d->passObj.value(UpcomingPassInformationKey).toArray();
        QVector<UpcomingPassInformationEntry> entries;
        for (const QJsonValue &entry : array) {
            if (entry.isObject())
                entries.append(UpcomingPassInformationEntry(entry.toObject(), this));
        }
        return entries;
    });
}

// Goes through message(), unlike teamIdentifier(), which returns the string just as pass.json has
// it.
QString Pass::eventLogoText() const
{
    Q_D(const Pass);
    return noThrow([&] { return d->message(d->passObj.value(EventLogoTextKey).toString()); });
}

// A missing key reaches parseColor() as an empty string.
QColor Pass::footerBackgroundColor() const
{
    Q_D(const Pass);
    return noThrow([&] { return parseColor(d->passObj.value(FooterBackgroundColorKey).toString()); });
}

// TolerantMode lets QUrl mend small mistakes, such as a space that should be percent-encoded,
// where StrictMode would give an invalid URL.
QUrl Pass::appLaunchURL() const
{
    Q_D(const Pass);
    return noThrow([&] { return QUrl(d->passObj.value(AppLaunchUrlKey).toString(), QUrl::TolerantMode); });
}

QVector<qint64> Pass::associatedStoreIdentifiers() const
{
    Q_D(const Pass);
    return noThrow([&] {
        const QJsonArray array = d->passObj.value(AssociatedStoreIdentifiersKey).toArray();
        QVector<qint64> identifiers;
        for (const QJsonValue &identifier : array) {
            // The default of -1 makes anything that is not a number fail the same test as a
            // negative one. So 1234 is kept, while "1234", -5 and 12.5 are dropped, the last
            // because its floor is 12.
            const double number = identifier.toDouble(-1);
            // The upper bound has to be tested before the cast: converting a double such as 1e300
            // to qint64 is undefined.
            if (number >= 0 && number <= LargestExactWholeNumber && number == std::floor(number))
                identifiers.append(qint64(number));
        }
        return identifiers;
    });
}

// An array or a string under this key is valid JSON but not an object, and comes back empty.
QJsonObject Pass::userInfo() const
{
    Q_D(const Pass);
    return noThrow([&] { return d->passObj.value(UserInfoKey).toObject(); });
}

// Each step of the chain yields an empty value for a missing key or a wrong type, so no step needs
// a test of its own. A message that is a number counts as none.
bool Pass::hasNfcPayload() const
{
    Q_D(const Pass);
    return noThrow([&] { return !d->passObj.value(NfcKey).toObject().value(NfcMessageKey).toString().isEmpty(); },
                   false);
}

} // namespace Tolvane
