/*
 * Describes one upcoming entry of a pass, read from its JSON object. What needs the pass, namely
 * the name, the semantics and the two field lists, is worked out in the private's constructor,
 * while the pass is at hand. The remaining accessors look their value up in the stored objects
 * when called. The variant accessors at the end repackage the links and fields as QVariant
 * containers.
 */
#include <tolvane/upcomingpassinformationentry.h>

#include <tolvane/field.h>

#include "isodate_p.h"
#include "sharedprivate_p.h"

#include <QtCore/QJsonArray>

namespace Tolvane {

namespace {

const QLatin1String AdditionalInfoFieldsKey("additionalInfoFields");
const QLatin1String BackFieldsKey("backFields");
const QLatin1String DateInformationKey("dateInformation");
const QLatin1String IdentifierKey("identifier");
const QLatin1String IsActiveKey("isActive");
const QLatin1String NameKey("name");
const QLatin1String SemanticsKey("semantics");
const QLatin1String TypeKey("type");
const QLatin1String UrlsKey("URLs");
// Apple's pass builder writes the links' object in lower case.
const QLatin1String LowerCaseUrlsKey("urls");

// Members of "dateInformation".
const QLatin1String DateKey("date");
const QLatin1String IgnoreTimeComponentsKey("ignoreTimeComponents");
const QLatin1String IsAllDayKey("isAllDay");
const QLatin1String IsUnannouncedKey("isUnannounced");
const QLatin1String IsUndeterminedKey("isUndetermined");
const QLatin1String TimeZoneKey("timeZone");

// The section's fields, each made by the pass, so that it translates while the pass lives.
QVector<Field> fieldsOf(const QJsonObject &obj, QLatin1String key, const Pass *pass)
{
    // A missing key or a value that is not an array gives an empty array here, and so no fields.
    const QJsonArray array = obj.value(key).toArray();
    QVector<Field> fields;
    fields.reserve(array.size());
    // No element is skipped, unlike in the lists of SemanticTags: one that is not an object
    // becomes a Field made from an empty object. [{"key": "a"}, 5] gives two fields, in the
    // array's order.
    for (const QJsonValue &field : array)
        fields.append(Field(field.toObject(), pass));
    return fields;
}

} // namespace

class UpcomingPassInformationEntryPrivate
{
public:
    UpcomingPassInformationEntryPrivate() = default;
    // The initialisers read the parameter o and not the member obj, so they do not depend on the
    // order in which the members are declared. With a null pass the name stays as the JSON has it.
    // Running out of memory in here is handled by makePrivate(), which then hands out the empty
    // entry.
    UpcomingPassInformationEntryPrivate(const QJsonObject &o, const Pass *pass)
        : obj(o),
          dateInformation(o.value(DateInformationKey).toObject()),
          name(pass ? PassPrivate::get(pass)->message(o.value(NameKey).toString()) : o.value(NameKey).toString()),
          semantics(o.value(SemanticsKey).toObject(), pass),
          additionalInfoFields(fieldsOf(o, AdditionalInfoFieldsKey, pass)),
          backFields(fieldsOf(o, BackFieldsKey, pass))
    {
    }

    // Only a JSON true counts: 1 and "true" give false, as does a missing key. Without a
    // "dateInformation" object all the flags are false.
    bool flag(QLatin1String key) const
    {
        return noThrow([&] { return dateInformation.value(key).toBool(false); }, false);
    }

    const QJsonObject obj;
    // Taken out of obj once, as the date, the time zone and the four flags are looked up in it.
    const QJsonObject dateInformation;
    const QString name;
    const SemanticTags semantics;
    // Made with the pass at once: a field made later, when the pass may be gone, would
    // answer nothing at all.
    const QVector<Field> additionalInfoFields{};
    const QVector<Field> backFields{};
};

UpcomingPassInformationEntry::UpcomingPassInformationEntry() : d(makePrivate<UpcomingPassInformationEntryPrivate>()) { }

UpcomingPassInformationEntry::UpcomingPassInformationEntry(const QJsonObject &obj, const Pass *pass)
    : d(makePrivate<UpcomingPassInformationEntryPrivate>(obj, pass))
{
}

UpcomingPassInformationEntry::~UpcomingPassInformationEntry() = default;

QString UpcomingPassInformationEntry::identifier() const
{
    return noThrow([&] { return d->obj.value(IdentifierKey).toString(); });
}

QString UpcomingPassInformationEntry::name() const
{
    return d->name;
}

QString UpcomingPassInformationEntry::type() const
{
    return noThrow([&] { return d->obj.value(TypeKey).toString(); });
}

// An entry that does not say whether it is active counts as inactive.
bool UpcomingPassInformationEntry::isActive() const
{
    return noThrow([&] { return d->obj.value(IsActiveKey).toBool(false); }, false);
}

// The flags are not applied to the result: with isAllDay or ignoreTimeComponents set, the date
// still carries whatever time was parsed, and the caller has to check them.
QDateTime UpcomingPassInformationEntry::date() const
{
    return noThrow([&] { return parseIsoDateTime(d->dateInformation.value(DateKey).toString()); });
}

bool UpcomingPassInformationEntry::ignoreTimeComponents() const
{
    return d->flag(IgnoreTimeComponentsKey);
}

bool UpcomingPassInformationEntry::isAllDay() const
{
    return d->flag(IsAllDayKey);
}

bool UpcomingPassInformationEntry::isUnannounced() const
{
    return d->flag(IsUnannouncedKey);
}

bool UpcomingPassInformationEntry::isUndetermined() const
{
    return d->flag(IsUndeterminedKey);
}

QString UpcomingPassInformationEntry::timeZone() const
{
    return noThrow([&] { return d->dateInformation.value(TimeZoneKey).toString(); });
}

SemanticTags UpcomingPassInformationEntry::semantics() const
{
    return d->semantics;
}

QMap<QString, QString> UpcomingPassInformationEntry::urls() const
{
    return noThrow([&] {
        const QJsonValue upper = d->obj.value(UrlsKey);
        // The upper-case key wins whenever it holds an object, even an empty one: {"URLs": {},
        // "urls": {"a": "x"}} gives no links. The two objects are never merged.
        const QJsonObject links = upper.isObject() ? upper.toObject() : d->obj.value(LowerCaseUrlsKey).toObject();
        QMap<QString, QString> urls;
        for (auto it = links.constBegin(); it != links.constEnd(); ++it) {
            // Links whose value is not a string are left out, so that no key appears with an empty
            // text in place of a wrong type.
            if (it.value().isString())
                urls.insert(it.key(), it.value().toString());
        }
        return urls;
    });
}

// Hands out the list made at construction. QVector is implicitly shared, so returning it copies no
// field.
QVector<Field> UpcomingPassInformationEntry::additionalInfoFields() const
{
    return d->additionalInfoFields;
}

QVector<Field> UpcomingPassInformationEntry::backFields() const
{
    return d->backFields;
}

QJsonObject UpcomingPassInformationEntry::json() const
{
    return d->obj;
}

namespace {

// Wraps each Field whole, so that a receiver gets it back with value<Field>(). The list allocates,
// and the callers put the call inside noThrow().
QVariantList fieldVariants(const QVector<Field> &fields)
{
    QVariantList list;
    list.reserve(fields.size());
    for (const Field &field : fields)
        list.append(QVariant::fromValue(field));
    return list;
}

} // namespace

// Built from urls(), so it follows the same choice of key and leaves out the same values.
QVariantMap UpcomingPassInformationEntry::urlsVariant() const
{
    return noThrow([&] {
        const QMap<QString, QString> links = urls();
        QVariantMap map;
        for (auto it = links.constBegin(); it != links.constEnd(); ++it)
            map.insert(it.key(), it.value());
        return map;
    });
}

QVariantList UpcomingPassInformationEntry::additionalInfoFieldsVariant() const
{
    return noThrow([&] { return fieldVariants(d->additionalInfoFields); });
}

QVariantList UpcomingPassInformationEntry::backFieldsVariant() const
{
    return noThrow([&] { return fieldVariants(d->backFields); });
}

} // namespace Tolvane
