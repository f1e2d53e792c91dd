#ifndef TOLVANE_PASSCHANGE_H
#define TOLVANE_PASSCHANGE_H

#include <tolvane/tolvane_export.h>

#include <QtCore/QMetaType>
#include <QtCore/QString>
#include <QtCore/QStringList>
#include <QtCore/QVector>

#include <memory>

namespace Tolvane {

class Pass;
class PassChangePrivate;

/**
 * One difference between two versions of a pass that a wallet shows its user: a field whose
 * value changed, a field added or removed, or a change of the voided flag, the relevant
 * dates, the expiration date, the barcode or the locations. Copies share one private that
 * never changes; a change outlives both passes.
 *
 * Texts come from the passes as they were loaded: labels, values and messages translated
 * through each pass's catalog, values in the wallet's styles when it was loaded with
 * PassLoader::WalletFormatting. A default PassChange is a FieldChanged with every text empty.
 */
class TOLVANE_EXPORT PassChange
{
    Q_GADGET
    Q_PROPERTY(Kind kind READ kind CONSTANT)
    Q_PROPERTY(Section section READ section CONSTANT)
    Q_PROPERTY(QString key READ key CONSTANT)
    Q_PROPERTY(QString label READ label CONSTANT)
    Q_PROPERTY(QString oldValue READ oldValue CONSTANT)
    Q_PROPERTY(QString newValue READ newValue CONSTANT)
    Q_PROPERTY(QString message READ message CONSTANT)
    Q_PROPERTY(bool silent READ isSilent CONSTANT)

public:
    /** What differs between the two versions. */
    enum Kind {
        FieldChanged,          ///< a field of one key in both versions shows another value
        FieldAdded,            ///< a key only the new version has
        FieldRemoved,          ///< a key only the old version has
        VoidedChanged,         ///< the pass was voided, or (rarely) made valid again
        RelevantDatesChanged,  ///< Pass::relevantDates() differ
        ExpirationDateChanged, ///< Pass::expirationDate() differs
        BarcodeChanged,        ///< the barcode a wallet shows (the first) has another message or format
        LocationsChanged       ///< Pass::locations() differ in a place or its text
    };
    Q_ENUM(Kind)

    /** Where a field lies; the pass-level kinds have NoSection. */
    enum Section { NoSection, HeaderFields, PrimaryFields, SecondaryFields, AuxiliaryFields, BackFields };
    Q_ENUM(Section)

    PassChange(); ///< a FieldChanged with every text empty
    ~PassChange();

    Kind kind() const; ///< what changed
    /** The new version's section; the old one's for FieldRemoved; NoSection for the pass-level kinds. */
    Section section() const;
    /**
     * The field's key; for the pass-level kinds the pass.json member: "voided",
     * "relevantDates", "expirationDate", "barcodes" or "locations".
     */
    QString key() const;
    /** The field's label (the old version's for FieldRemoved); empty for the pass-level kinds. */
    QString label() const;
    /**
     * What the old version showed: a field's display value; "true" or "false" for the voided
     * flag; a date in the default locale's short format in the device's time zone (intervals
     * "start – end", entries joined by "; "); the first barcode's message; each location's
     * "latitude, longitude" (with " – relevant text" when it has one) joined by "; ". Empty
     * for FieldAdded and for what the old version did not have.
     */
    QString oldValue() const;
    QString newValue() const; ///< as oldValue(), for the new version; empty for FieldRemoved
    /**
     * The notification a wallet shows: the new field's change message, translated, each
     * "%@" filled with newValue(). Only FieldChanged and FieldAdded carry one; empty when the
     * field has no change message, which Wallet then changes silently.
     */
    QString message() const;
    bool isSilent() const; ///< true when message() is empty

    /**
     * What changed from oldPass to newPass, in this order: fields changed or added, in the
     * new version's order of sections and fields; fields removed, in the old version's order;
     * then voided, relevant dates, expiration date, barcode and locations. Fields are matched
     * by key (a key used twice is matched occurrence by occurrence, in order); a field has
     * changed when its display value or the instant, number or text it holds differs, so a
     * date written in another offset for the same instant is no change unless it shows
     * differently. Empty when nothing a wallet shows differs. The passes need not be of one
     * serial number: PassUpdater checks that itself.
     */
    static QVector<PassChange> compare(const Pass &oldPass, const Pass &newPass);
    /** The messages of the changes that carry one, in their order: what a wallet would notify. */
    static QStringList notifications(const QVector<PassChange> &changes);

private:
    friend class PassChangePrivate;
    std::shared_ptr<const PassChangePrivate> d;
};

} // namespace Tolvane

Q_DECLARE_METATYPE(Tolvane::PassChange)

#endif // TOLVANE_PASSCHANGE_H
