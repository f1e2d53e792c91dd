#ifndef TOLVANE_BARCODE_H
#define TOLVANE_BARCODE_H

#include <tolvane/tolvane_export.h>

#include <QtCore/QByteArray>
#include <QtCore/QMetaType>
#include <QtCore/QString>

#include <memory>

QT_BEGIN_NAMESPACE
class QJsonObject;
QT_END_NAMESPACE

namespace Tolvane {

class BarcodePrivate;
class Pass;

/**
 * A barcode a pass asks to show. Copies share one private that never changes. A barcode
 * may outlive the pass that made it; alternativeText() then answers untranslated.
 */
class TOLVANE_EXPORT Barcode
{
    Q_GADGET
    Q_PROPERTY(QString alternativeText READ alternativeText CONSTANT)
    Q_PROPERTY(Format format READ format CONSTANT)
    Q_PROPERTY(QString message READ message CONSTANT)
    Q_PROPERTY(QString messageEncoding READ messageEncoding CONSTANT)

public:
    /** The symbology of "format". */
    enum Format {
        Invalid, ///< missing or not one of the four below
        QR,      ///< "PKBarcodeFormatQR"
        PDF417,  ///< "PKBarcodeFormatPDF417"
        Aztec,   ///< "PKBarcodeFormatAztec"
        Code128  ///< "PKBarcodeFormatCode128"
    };
    Q_ENUM(Format)

    Barcode();
    /** An entry of "barcodes"; texts are translated with the catalog of pass (none when null). */
    Barcode(const QJsonObject &obj, const Pass *pass);
    ~Barcode();

    QString alternativeText() const; ///< translated; empty when missing, a null string without a pass
    Format format() const;           ///< Invalid when missing or unrecognised
    QString message() const;         ///< as stored; empty when missing
    QString messageEncoding() const; ///< as stored; empty when missing
    /**
     * The message as the bytes the symbol carries, in messageEncoding(), an IANA name
     * (ISO-8859-1 when empty). Known are UTF-8, UTF-16 (big-endian), UTF-16BE, UTF-16LE,
     * ISO-8859-1, ISO-8859-15, Windows-1252 and US-ASCII, without a byte-order mark.
     * Under any other name, or for a message the named encoding cannot hold: ISO-8859-1
     * when the message fits it, else UTF-8. Empty when the message is; needs no pass.
     */
    QByteArray messageData() const;

private:
    std::shared_ptr<const BarcodePrivate> d;
};

} // namespace Tolvane

Q_DECLARE_METATYPE(Tolvane::Barcode)

#endif // TOLVANE_BARCODE_H
