/*
 * Reads the parts of a person's name out of a JSON object that is kept whole and searched on each
 * call. Each accessor hands its key to PersonNamePrivate::text(), and isEmpty() asks the same
 * function, so both agree on what counts as missing.
 */
#include <tolvane/personname.h>

#include "sharedprivate_p.h"

#include <QtCore/QJsonObject>

namespace Tolvane {

namespace {

const QLatin1String FamilyNameKey("familyName");
const QLatin1String GivenNameKey("givenName");
const QLatin1String MiddleNameKey("middleName");
const QLatin1String NamePrefixKey("namePrefix");
const QLatin1String NameSuffixKey("nameSuffix");
const QLatin1String NicknameKey("nickname");
const QLatin1String PhoneticRepresentationKey("phoneticRepresentation");

} // namespace

class PersonNamePrivate
{
public:
    explicit PersonNamePrivate(const QJsonObject &o = QJsonObject()) : obj(o) { }

    // A missing key and a value that is not a string both give an empty string, as toString()
    // converts no other type: {"givenName": 5} reads as "".
    QString text(QLatin1String key) const
    {
        return noThrow([&] { return obj.value(key).toString(); });
    }

    const QJsonObject obj;
};

PersonName::PersonName() : d(makePrivate<PersonNamePrivate>()) { }

PersonName::PersonName(const QJsonObject &obj) : d(makePrivate<PersonNamePrivate>(obj)) { }

PersonName::~PersonName() = default;

QString PersonName::namePrefix() const
{
    return d->text(NamePrefixKey);
}

QString PersonName::givenName() const
{
    return d->text(GivenNameKey);
}

QString PersonName::middleName() const
{
    return d->text(MiddleNameKey);
}

QString PersonName::familyName() const
{
    return d->text(FamilyNameKey);
}

QString PersonName::nameSuffix() const
{
    return d->text(NameSuffixKey);
}

QString PersonName::nickname() const
{
    return d->text(NicknameKey);
}

QString PersonName::phoneticRepresentation() const
{
    return d->text(PhoneticRepresentationKey);
}

// Judges the texts, not the object: {"nickname": ""} is empty here although it has a member. A new
// accessor's key has to join this list, or a name with that part alone would count as empty.
bool PersonName::isEmpty() const
{
    for (QLatin1String key : {NamePrefixKey, GivenNameKey, MiddleNameKey, FamilyNameKey, NameSuffixKey, NicknameKey,
                              PhoneticRepresentationKey}) {
        if (!d->text(key).isEmpty())
            return false;
    }
    return true;
}

} // namespace Tolvane
