#ifndef TOLVANE_PASS_H
#define TOLVANE_PASS_H

#include <tolvane/tolvane_export.h>

#include <QtCore/QDateTime>
#include <QtCore/QJsonObject>
#include <QtCore/QObject>
#include <QtCore/QStringList>
#include <QtCore/QUrl>
#include <QtCore/QVariant>
#include <QtCore/QVector>
#include <QtGui/QColor>
#include <QtGui/QImage>

#include <memory>

namespace Tolvane {

class Barcode;
class Field;
class Location;
class PassPrivate;
class RelevantDate;
class SemanticTags;
class UpcomingPassInformationEntry;

/**
 * One loaded pass package. It never changes after loading; every accessor reads it afresh.
 *
 * A package is untrusted input, so the library bounds what it builds from one; each
 * limit lies far above what real passes use, and a package that reaches one gets a
 * warning in the "tolvane" category that names it:
 * - pass.json of more than 1 MiB (1048576 bytes) refuses the package;
 * - a catalog (xx.lproj/pass.strings) of more than 1 MiB is ignored, as if absent;
 * - of a field section, the first 256 fields count; of "barcodes" the first 64, of
 *   "locations" the first 100: the rest are left out of every list and lookup;
 * - a change message longer than 65536 characters, before or with every "%@" filled,
 *   is given unfilled;
 * - an image is decoded only when it is a PNG or a JPEG (whatever its name says) of at
 *   most 2048 by 2048 pixels (4194304), stored or deflated, whose file holds at most 16
 *   bytes a pixel and 1 MiB more (a JPEG's frame header within that MiB), else it is a
 *   null image; its file is inflated no further than that.
 * No call throws: when memory runs out, a call gives its empty result.
 */
class TOLVANE_EXPORT Pass : public QObject
{
    Q_OBJECT
    Q_PROPERTY(Type type READ type CONSTANT)
    Q_PROPERTY(QString description READ description CONSTANT)
    Q_PROPERTY(QString organizationName READ organizationName CONSTANT)
    Q_PROPERTY(QString passTypeIdentifier READ passTypeIdentifier CONSTANT)
    Q_PROPERTY(QString serialNumber READ serialNumber CONSTANT)
    Q_PROPERTY(QDateTime expirationDate READ expirationDate CONSTANT)
    Q_PROPERTY(bool isVoided READ isVoided CONSTANT)
    Q_PROPERTY(QDateTime relevantDate READ relevantDate CONSTANT)
    Q_PROPERTY(QColor backgroundColor READ backgroundColor CONSTANT)
    Q_PROPERTY(QColor foregroundColor READ foregroundColor CONSTANT)
    Q_PROPERTY(QString groupingIdentifier READ groupingIdentifier CONSTANT)
    Q_PROPERTY(QColor labelColor READ labelColor CONSTANT)
    Q_PROPERTY(QString logoText READ logoText CONSTANT)
    Q_PROPERTY(bool hasIcon READ hasIcon CONSTANT)
    Q_PROPERTY(bool hasLogo READ hasLogo CONSTANT)
    Q_PROPERTY(bool hasStrip READ hasStrip CONSTANT)
    Q_PROPERTY(bool hasBackground READ hasBackground CONSTANT)
    Q_PROPERTY(bool hasFooter READ hasFooter CONSTANT)
    Q_PROPERTY(bool hasThumbnail READ hasThumbnail CONSTANT)
    Q_PROPERTY(QVariantList barcodes READ barcodesVariant CONSTANT)
    Q_PROPERTY(QVariantList auxiliaryFields READ auxiliaryFieldsVariant CONSTANT)
    Q_PROPERTY(QVariantList backFields READ backFieldsVariant CONSTANT)
    Q_PROPERTY(QVariantList headerFields READ headerFieldsVariant CONSTANT)
    Q_PROPERTY(QVariantList primaryFields READ primaryFieldsVariant CONSTANT)
    Q_PROPERTY(QVariantList secondaryFields READ secondaryFieldsVariant CONSTANT)
    Q_PROPERTY(QVariantList locations READ locationsVariant CONSTANT)
    Q_PROPERTY(QVariantMap field READ fieldsVariantMap
                   CONSTANT) ///< Read-only; the fields by key, of fields sharing a key the last (unlike field())

public:
    /** The pass style, from the one style key of pass.json. */
    enum Type {
        BoardingPass, ///< "boardingPass"; the object is a Tolvane::BoardingPass
        Coupon,       ///< "coupon"
        EventTicket,  ///< "eventTicket"
        Generic,      ///< "generic"
        StoreCard     ///< "storeCard"
    };
    Q_ENUM(Type)

    ~Pass() override;

    /**
     * Null when the package is refused; the reason is logged in the "tolvane" category.
     * Only a regular file is opened: a FIFO, a directory or a device is refused unopened,
     * so that the call never waits; so is a file whose reading fails while it loads.
     */
    static Pass *fromFile(const QString &fileName, QObject *parent = nullptr);
    /** Null when the package is refused. The bytes are shared, not copied. */
    static Pass *fromData(const QByteArray &data, QObject *parent = nullptr);

    Type type() const;          ///< the style the package was loaded as
    QByteArray rawData() const; ///< the whole package as given; empty when it cannot be read or held
    /**
     * The root object of pass.json as read, repaired where it had to be, for the keys the
     * model does not cover; it holds the authenticationToken too.
     */
    QJsonObject passJson() const;

    QString description() const;         ///< translated when loaded with LocalizedTexts; empty when missing
    QString organizationName() const;    ///< translated when loaded with LocalizedTexts; empty when missing
    QString passTypeIdentifier() const;  ///< empty when missing
    QString serialNumber() const;        ///< empty when missing
    QString groupingIdentifier() const;  ///< empty when missing
    QString authenticationToken() const; ///< empty when missing; a secret, do not log it
    QDateTime expirationDate() const;    ///< invalid when missing or malformed
    QDateTime relevantDate() const;      ///< invalid when missing or malformed
    bool isVoided() const;               ///< true for true or "true" only
    int maximumDistance() const;         ///< 500 unless a whole number is given
    QColor backgroundColor() const;      ///< invalid when missing or unreadable
    QColor foregroundColor() const;      ///< invalid when missing or unreadable
    QColor labelColor() const;           ///< the foreground colour when missing or unreadable
    QString logoText() const;            ///< translated; empty when missing
    QUrl webServiceUrl() const;          ///< empty when missing
    QUrl passUpdateUrl() const;          ///< empty unless the web service address is valid
    /**
     * The readable entries of "relevantDates" in their order; without any, the one single
     * date of relevantDate(); empty when neither is readable.
     */
    QVector<RelevantDate> relevantDates() const;
    /**
     * The user-interface language whose catalog translates the pass, as Qt names it in
     * QLocale::uiLanguages() ("de-DE"); "en" when the English catalog was read because no
     * language of the user's has one; empty when the package has no catalog that was read.
     */
    QString catalogLanguage() const;

    // Loaded with LocalizedImages, the images are looked for in the language directory of
    // the catalog (or, without a catalog, the one a catalog would come from) and then at
    // the root: "the root" below means both.
    /**
     * True when the root holds an entry named base.png, base.*.png or base@*.png, an image
     * or not; image() can then still be null, since it reads only base.png and base@Nx.png.
     */
    bool hasImage(const QString &baseName) const;
    /**
     * The densest base@Nx.png with N up to devicePixelRatio, else base.png; null when the
     * one picked is missing, too large, neither a PNG nor a JPEG, or does not decode (no
     * other is tried). Of two files of one name, the language directory's is picked.
     */
    QImage image(const QString &baseName, unsigned int devicePixelRatio = 1) const;
    /** The file image() picks, as named in the package ("de.lproj/logo@2x.png"); empty when none. */
    QString imageFileName(const QString &baseName, unsigned int devicePixelRatio = 1) const;
    /**
     * The bytes of the file image() picks, exactly as the package holds them (a JPEG stays
     * one under its PNG name), for a caller that keeps or passes on the file rather than
     * its pixels. Empty when image() refuses the file by its size or its header: missing,
     * neither stored nor deflated, neither a PNG nor a JPEG, of more pixels than the limit,
     * or larger than an image of its size may be (see the class). The pixels are never
     * decoded, so bytes whose header is sound but whose data is damaged are given although
     * image() is null.
     */
    QByteArray imageData(const QString &baseName, unsigned int devicePixelRatio = 1) const;
    /**
     * The base names of the six images a pass may hold, in the order of the accessors
     * below: "icon", "logo", "strip", "background", "footer" and "thumbnail".
     */
    static QStringList imageKinds();
    /** @name The six images
     * hasImage() for "icon", "logo", "strip", "background", "footer" and "thumbnail". */
    ///@{
    /** hasImage() of one of the six images a pass may hold, named as the function is. */
    bool hasIcon() const;
    bool hasLogo() const;
    bool hasStrip() const;
    bool hasBackground() const;
    bool hasFooter() const;
    bool hasThumbnail() const;
    ///@}
    /** @name The six images' pixels
     * image() for "icon", "logo", "strip", "background", "footer" and "thumbnail". */
    ///@{
    /** image() of one of the six images a pass may hold, named as the function is. */
    QImage icon(unsigned int devicePixelRatio = 1) const;
    QImage logo(unsigned int devicePixelRatio = 1) const;
    QImage strip(unsigned int devicePixelRatio = 1) const;
    QImage background(unsigned int devicePixelRatio = 1) const;
    QImage footer(unsigned int devicePixelRatio = 1) const;
    QImage thumbnail(unsigned int devicePixelRatio = 1) const;
    ///@}

    /** @name The field sections */
    ///@{
    /** The section named as the function is: its first 256 fields; empty when missing or not a list. */
    QVector<Field> auxiliaryFields() const;
    QVector<Field> backFields() const;
    QVector<Field> headerFields() const;
    QVector<Field> primaryFields() const;
    QVector<Field> secondaryFields() const;
    ///@}
    QVector<Field> fields() const; ///< all five sections, in that order
    /** The first field with that key, where the "field" property keeps the last; a default Field when none. */
    Field field(const QString &key) const;

    /** The first 64 of "barcodes", else the single legacy "barcode"; empty when neither. */
    QVector<Barcode> barcodes() const;
    QVector<Location> locations() const; ///< the first 100; empty when missing or not a list

    // What the pass means, and the root keys that came after the classic set. Texts are
    // empty, lists empty and flags false when missing or of another type.
    /** The root "semantics", translated as field labels are; empty when missing or not an object. */
    SemanticTags semantics() const;
    QString teamIdentifier() const; ///< of the issuer's Apple developer team
    bool sharingProhibited() const; ///< true when the issuer asks to hide the share button (a JSON true only)
    /** The layouts to try in order ("posterEventTicket", "semanticBoardingPass" ...), as written. */
    QStringList preferredStyleSchemes() const;
    /** The further events the ticket admits to, in order; entries that are not objects left out. */
    QVector<UpcomingPassInformationEntry> upcomingPassInformation() const;
    QString eventLogoText() const;        ///< the text beside a poster ticket's logo; translated
    QColor footerBackgroundColor() const; ///< by the rule of the other colours; invalid when missing or unreadable
    QUrl appLaunchURL() const;            ///< passed to the issuer's app when it opens from the pass
    /** The App Store ids of the issuer's apps, in order; entries that are not whole numbers left out. */
    QVector<qint64> associatedStoreIdentifiers() const;
    QJsonObject userInfo() const; ///< the issuer's own data for its app, as written
    /** Whether "nfc" gives a message for a contactless reader; the message and key are not exposed. */
    bool hasNfcPayload() const;

protected:
    /** For BoardingPass, which the loader makes; a pass is loaded, never built by hand. */
    explicit Pass(Type passType, QObject *parent = nullptr);

private:
    QVariantList barcodesVariant() const;
    QVariantList auxiliaryFieldsVariant() const;
    QVariantList backFieldsVariant() const;
    QVariantList headerFieldsVariant() const;
    QVariantList primaryFieldsVariant() const;
    QVariantList secondaryFieldsVariant() const;
    QVariantList locationsVariant() const;
    QVariantMap fieldsVariantMap() const; ///< by key; of fields sharing a key the last, unlike field(key)

    Q_DECLARE_PRIVATE(Pass)
    std::unique_ptr<PassPrivate> d_ptr;
};

} // namespace Tolvane

#endif // TOLVANE_PASS_H
