/*
 * Compares two versions of a pass and returns the differences as a list of changes, each with a
 * before and an after text to show. compare() collects field changes first and then appends the
 * pass-level ones, so that order holds in the result. notifications() takes such a list and keeps
 * the messages of the changes that have one. Each change reads its data through a shared pointer
 * to a const private, which is filled before it is handed over. Both static functions do their
 * work inside noThrow().
 */
#include <tolvane/passchange.h>

#include <tolvane/barcode.h>
#include <tolvane/field.h>
#include <tolvane/location.h>
#include <tolvane/pass.h>
#include <tolvane/relevantdate.h>

#include "pass_p.h"

#include <QtCore/QHash>
#include <QtCore/QLocale>
#include <QtCore/QVariant>

#include <cmath>

namespace Tolvane {

class PassChangePrivate
{
public:
    // Fills the private while it is still mutable, then moves it into a change, whose pointer sees
    // it as const. The change's own default private is dropped at that point.
    static PassChange make(PassChange::Kind kind, PassChange::Section section, const QString &key, const QString &label,
                           const QString &oldValue, const QString &newValue, const QString &message)
    {
        auto d = std::make_shared<PassChangePrivate>();
        d->kind = kind;
        d->section = section;
        d->key = key;
        d->label = label;
        d->oldValue = oldValue;
        d->newValue = newValue;
        d->message = message;
        PassChange change;
        change.d = std::move(d);
        return change;
    }

    // The private a change falls back to when memory runs out while it is made.
    static const std::shared_ptr<const PassChangePrivate> &empty()
    {
        static const PassChangePrivate instance;
        // Built with an empty owner, so the pointer needs no allocation and never deletes the
        // static instance it points to. That is what makes it usable once memory has run out.
        static const std::shared_ptr<const PassChangePrivate> shared(std::shared_ptr<const PassChangePrivate>(),
                                                                     &instance);
        return shared;
    }

    PassChange::Kind kind = PassChange::FieldChanged;
    PassChange::Section section = PassChange::NoSection;
    QString key;
    QString label;
    QString oldValue;
    QString newValue;
    QString message;
};

namespace {

// Keeps the section beside its field, because the comparison works on one flat list and still has
// to report where a field stood.
struct SectionedField
{
    PassChange::Section section;
    Field field;
};

// The order of the calls to add() matters: it sets the order of the reported changes and decides
// which occurrence of a repeated key counts as the first.
QVector<SectionedField> sectionedFields(const Pass &pass)
{
    QVector<SectionedField> all;
    const auto add = [&all](PassChange::Section section, const QVector<Field> &fields) {
        for (const Field &field : fields)
            all.append({section, field});
    };
    add(PassChange::HeaderFields, pass.headerFields());
    add(PassChange::PrimaryFields, pass.primaryFields());
    add(PassChange::SecondaryFields, pass.secondaryFields());
    add(PassChange::AuxiliaryFields, pass.auxiliaryFields());
    add(PassChange::BackFields, pass.backFields());
    return all;
}

// The text follows the default locale and the local time zone; an invalid date gives an empty
// string.
QString dateText(const QDateTime &dateTime)
{
    return dateTime.isValid() ? QLocale().toString(dateTime.toLocalTime(), QLocale::ShortFormat) : QString();
}

QString relevantDatesText(const QVector<RelevantDate> &dates)
{
    QStringList entries;
    for (const RelevantDate &date : dates) {
        if (date.endDate().isValid())
            entries.append(dateText(date.startDate()) + QStringLiteral(" – ") + dateText(date.endDate()));
        else
            entries.append(dateText(date.startDate()));
    }
    return entries.join(QLatin1String("; "));
}

// Fixed notation with the fewest digits that read back as the same double: 0.00001 stays "0.00001"
// rather than "1e-05". The decimal sign is a point in every locale, so it can't be confused with
// the comma between coordinates.
QString number(double value)
{
    return QString::number(value, 'f', QLocale::FloatingPointShortest);
}

// NaN is unequal to itself, so without the second test a location holding NaN would count as
// changed even against an identical one.
bool sameNumber(double a, double b)
{
    return a == b || (std::isnan(a) && std::isnan(b));
}

// Compares position by position, so the same locations in another order count as a change. The
// size check also keeps b[i] in range.
bool sameLocations(const QVector<Location> &a, const QVector<Location> &b)
{
    if (a.size() != b.size())
        return false;
    for (int i = 0; i < a.size(); ++i) {
        if (!sameNumber(a[i].latitude(), b[i].latitude()) || !sameNumber(a[i].longitude(), b[i].longitude())
            || !sameNumber(a[i].altitude(), b[i].altitude()) || a[i].relevantText() != b[i].relevantText())
            return false;
    }
    return true;
}

// Latitude 52.5, longitude 13.25 and the text "Gate" give "52.5, 13.25 – Gate". Altitude is
// compared by sameLocations() but not written here.
QString locationsText(const QVector<Location> &locations)
{
    QStringList entries;
    for (const Location &location : locations) {
        QString entry = number(location.latitude()) + QStringLiteral(", ") + number(location.longitude());
        if (!location.relevantText().isEmpty())
            entry += QStringLiteral(" – ") + location.relevantText();
        entries.append(entry);
    }
    return entries.join(QLatin1String("; "));
}

QString voidedText(bool voided)
{
    return voided ? QStringLiteral("true") : QStringLiteral("false");
}

// Pairs the nth occurrence of a key in the new pass with its nth in the old, whatever the
// sections. With old keys A, A, B and new keys A, C, the first A is paired, C is added, and the
// second A and B are removed.
QVector<PassChange> compareFields(const Pass &oldPass, const Pass &newPass)
{
    QVector<PassChange> changes;
    const QVector<SectionedField> oldFields = sectionedFields(oldPass);
    const QVector<SectionedField> newFields = sectionedFields(newPass);

    // Each key's occurrences in the old version, in order; a hostile pass may repeat a key,
    // and pairing occurrence by occurrence keeps the work linear in the fields.
    QHash<QString, QVector<int>> oldByKey;
    for (int i = 0; i < oldFields.size(); ++i)
        oldByKey[oldFields[i].field.key()].append(i);
    // How many old occurrences of each key are already paired; a key seen for the first time
    // starts at 0.
    QHash<QString, int> taken;
    // Sized by resize(): Qt 6's sized constructor fills memory it asked for without
    // looking whether it got it.
    QVector<bool> matched;
    matched.resize(oldFields.size());

    for (const SectionedField &entry : newFields) {
        const Field &field = entry.field;
        const QString key = field.key();
        const QVector<int> candidates = oldByKey.value(key);
        int &next = taken[key];
        const QString newDisplay = field.valueDisplayString();
        // Also true for a key the old pass lacks, since its candidate list is then empty.
        if (next >= candidates.size()) {
            changes.append(PassChangePrivate::make(PassChange::FieldAdded, entry.section, key, field.label(), QString(),
                                                   newDisplay, field.changeMessage()));
            continue;
        }
        // Advances the count in the hash through the reference, so the next field with this key
        // gets the next old occurrence.
        const int index = candidates[next++];
        matched[index] = true;
        const Field &old = oldFields[index].field;
        const QString oldDisplay = old.valueDisplayString();
        const QVariant oldValue = old.value();
        const QVariant newValue = field.value();
        // Qt 5's QVariant takes the number 100 and the text "100" for equal; Qt 6's does not.
        if (oldDisplay == newDisplay && oldValue.userType() == newValue.userType() && oldValue == newValue)
            continue;
        // Section, label and message come from the new version; a difference in those alone is not
        // reported.
        changes.append(PassChangePrivate::make(PassChange::FieldChanged, entry.section, key, field.label(), oldDisplay,
                                               newDisplay, field.changeMessage()));
    }
    for (int i = 0; i < oldFields.size(); ++i) {
        if (matched[i])
            continue;
        const Field &old = oldFields[i].field;
        // The empty message makes a removal silent.
        changes.append(PassChangePrivate::make(PassChange::FieldRemoved, oldFields[i].section, old.key(), old.label(),
                                               old.valueDisplayString(), QString(), QString()));
    }
    return changes;
}

// These changes carry a fixed key, no section, and neither label nor message, so notifications()
// skips them.
void comparePass(const Pass &oldPass, const Pass &newPass, QVector<PassChange> &changes)
{
    const auto add
        = [&changes](PassChange::Kind kind, const char *key, const QString &oldValue, const QString &newValue) {
              changes.append(PassChangePrivate::make(kind, PassChange::NoSection, QLatin1String(key), QString(),
                                                     oldValue, newValue, QString()));
          };
    if (oldPass.isVoided() != newPass.isVoided())
        add(PassChange::VoidedChanged, "voided", voidedText(oldPass.isVoided()), voidedText(newPass.isVoided()));

    const QVector<RelevantDate> oldDates = oldPass.relevantDates();
    const QVector<RelevantDate> newDates = newPass.relevantDates();
    if (oldDates != newDates)
        add(PassChange::RelevantDatesChanged, "relevantDates", relevantDatesText(oldDates),
            relevantDatesText(newDates));

    const QDateTime oldExpiration = oldPass.expirationDate();
    const QDateTime newExpiration = newPass.expirationDate();
    if (oldExpiration != newExpiration)
        add(PassChange::ExpirationDateChanged, "expirationDate", dateText(oldExpiration), dateText(newExpiration));

    // Only the first barcode is compared. value(0) yields a default-constructed one for an empty
    // list, so no separate check is needed.
    const Barcode oldBarcode = oldPass.barcodes().value(0);
    const Barcode newBarcode = newPass.barcodes().value(0);
    if (oldBarcode.message() != newBarcode.message() || oldBarcode.format() != newBarcode.format())
        add(PassChange::BarcodeChanged, "barcodes", oldBarcode.message(), newBarcode.message());

    const QVector<Location> oldLocations = oldPass.locations();
    const QVector<Location> newLocations = newPass.locations();
    if (!sameLocations(oldLocations, newLocations))
        add(PassChange::LocationsChanged, "locations", locationsText(oldLocations), locationsText(newLocations));
}

} // namespace

// Falls back to the shared empty private, so the getters can dereference d without a null check.
PassChange::PassChange()
    : d(noThrow([] { return std::shared_ptr<const PassChangePrivate>(std::make_shared<const PassChangePrivate>()); },
                PassChangePrivate::empty()))
{
}

PassChange::~PassChange() = default;

PassChange::Kind PassChange::kind() const
{
    return d->kind;
}

PassChange::Section PassChange::section() const
{
    return d->section;
}

QString PassChange::key() const
{
    return d->key;
}

QString PassChange::label() const
{
    return d->label;
}

QString PassChange::oldValue() const
{
    return d->oldValue;
}

QString PassChange::newValue() const
{
    return d->newValue;
}

QString PassChange::message() const
{
    return d->message;
}

bool PassChange::isSilent() const
{
    return d->message.isEmpty();
}

QVector<PassChange> PassChange::compare(const Pass &oldPass, const Pass &newPass)
{
    return noThrow([&] {
        QVector<PassChange> changes = compareFields(oldPass, newPass);
        comparePass(oldPass, newPass, changes);
        return changes;
    });
}

// Keeps the order of the changes and does not merge equal messages: two fields with the same text
// give two entries.
QStringList PassChange::notifications(const QVector<PassChange> &changes)
{
    return noThrow([&] {
        QStringList messages;
        for (const PassChange &change : changes) {
            if (!change.isSilent())
                messages.append(change.message());
        }
        return messages;
    });
}

} // namespace Tolvane
