#ifndef TOLVANE_UPCOMINGPASSINFORMATIONENTRY_H
#define TOLVANE_UPCOMINGPASSINFORMATIONENTRY_H

#include <tolvane/tolvane_export.h>

#include <tolvane/semantictags.h>

#include <QtCore/QDateTime>
#include <QtCore/QJsonObject>
#include <QtCore/QMap>
#include <QtCore/QMetaType>
#include <QtCore/QString>
#include <QtCore/QVariant>
#include <QtCore/QVector>

#include <memory>

namespace Tolvane {

class Field;
class Pass;
class UpcomingPassInformationEntryPrivate;

/**
 * A further event that one ticket admits to (a season ticket's next match, a festival's
 * next night): an entry of "upcomingPassInformation". Copies share one private that never
 * changes; it outlives its pass, its name and semantics translated, its fields as fields
 * are (translated while the pass lives). The date members are those of its
 * "dateInformation" object.
 */
class TOLVANE_EXPORT UpcomingPassInformationEntry
{
    Q_GADGET
    Q_PROPERTY(QString identifier READ identifier CONSTANT)
    Q_PROPERTY(QString name READ name CONSTANT)
    Q_PROPERTY(QString type READ type CONSTANT)
    Q_PROPERTY(bool isActive READ isActive CONSTANT)
    Q_PROPERTY(QDateTime date READ date CONSTANT)
    Q_PROPERTY(bool ignoreTimeComponents READ ignoreTimeComponents CONSTANT)
    Q_PROPERTY(bool isAllDay READ isAllDay CONSTANT)
    Q_PROPERTY(bool isUnannounced READ isUnannounced CONSTANT)
    Q_PROPERTY(bool isUndetermined READ isUndetermined CONSTANT)
    Q_PROPERTY(QString timeZone READ timeZone CONSTANT)
    Q_PROPERTY(Tolvane::SemanticTags semantics READ semantics CONSTANT)
    Q_PROPERTY(QVariantMap urls READ urlsVariant CONSTANT)
    Q_PROPERTY(QVariantList additionalInfoFields READ additionalInfoFieldsVariant CONSTANT)
    Q_PROPERTY(QVariantList backFields READ backFieldsVariant CONSTANT)
    Q_PROPERTY(QJsonObject json READ json CONSTANT)

public:
    UpcomingPassInformationEntry();
    /** Reads obj, an entry; its texts are translated through the catalog of pass, which may be null. */
    explicit UpcomingPassInformationEntry(const QJsonObject &obj, const Pass *pass = nullptr);
    ~UpcomingPassInformationEntry();

    // Texts are empty and dates invalid when missing or of another type; each flag is
    // true for a JSON true only.

    QString identifier() const;        ///< unique among the pass's entries
    QString name() const;              ///< the event's name; translated
    QString type() const;              ///< as written; "event" is the only kind so far
    bool isActive() const;             ///< whether the entry is the one now under way
    QDateTime date() const;            ///< when it starts, by the pass's date rule; invalid means "to be decided"
    bool ignoreTimeComponents() const; ///< show the date alone
    bool isAllDay() const;             ///< lasts the whole day; the time means nothing
    bool isUnannounced() const;        ///< the time is not announced yet ("TBA")
    bool isUndetermined() const;       ///< the time is not fixed yet ("TBD")
    QString timeZone() const;          ///< an IANA zone id to show the date in; empty for the device's
    SemanticTags semantics() const;    ///< the entry's own tags, "venuePlaceID" among them in json()
    /**
     * The event-guide links by key ("merchandiseURL", "contactVenueEmail" ...) as written,
     * from "URLs" or else the lower-case "urls" that Apple's pass builder writes; members
     * other than texts are left out.
     */
    QMap<QString, QString> urls() const;
    QVector<Field> additionalInfoFields() const; ///< empty when missing or not a list
    QVector<Field> backFields() const;           ///< empty when missing or not a list
    QJsonObject json() const;                    ///< the entry as written, untranslated

private:
    QVariantMap urlsVariant() const;
    QVariantList additionalInfoFieldsVariant() const;
    QVariantList backFieldsVariant() const;

    std::shared_ptr<const UpcomingPassInformationEntryPrivate> d;
};

} // namespace Tolvane

Q_DECLARE_METATYPE(Tolvane::UpcomingPassInformationEntry)

#endif // TOLVANE_UPCOMINGPASSINFORMATIONENTRY_H
