#ifndef TOLVANE_CERTIFICATE_H
#define TOLVANE_CERTIFICATE_H

#include <tolvane/tolvane_export.h>

#include <QtCore/QByteArray>
#include <QtCore/QDateTime>
#include <QtCore/QMetaType>
#include <QtCore/QString>
#include <QtCore/QVector>

#include <memory>
#include <utility>

namespace Tolvane {

class CertificatePrivate;

/**
 * An X.509 certificate as a pass signature uses it: the signer's Pass Type ID certificate,
 * Apple's WWDR intermediates and roots. Only read, never checked by itself (PassVerifier
 * checks chains). Copies share one private that never changes.
 */
class TOLVANE_EXPORT Certificate
{
    Q_GADGET
    Q_PROPERTY(bool isNull READ isNull CONSTANT)
    Q_PROPERTY(QString commonName READ commonName CONSTANT)
    Q_PROPERTY(QString organization READ organization CONSTANT)
    Q_PROPERTY(QString passTypeIdentifier READ passTypeIdentifier CONSTANT)
    Q_PROPERTY(QString teamIdentifier READ teamIdentifier CONSTANT)
    Q_PROPERTY(QString issuerCommonName READ issuerCommonName CONSTANT)
    Q_PROPERTY(QString serialNumber READ serialNumber CONSTANT)
    Q_PROPERTY(QDateTime notBefore READ notBefore CONSTANT)
    Q_PROPERTY(QDateTime notAfter READ notAfter CONSTANT)
    Q_PROPERTY(bool hasPassTypeExtension READ hasPassTypeExtension CONSTANT)
    Q_PROPERTY(QByteArray sha256Fingerprint READ sha256Fingerprint CONSTANT)

public:
    Certificate();
    /** The certificate that these DER bytes hold, all of them; null when they hold none. */
    explicit Certificate(const QByteArray &der);
    ~Certificate();

    /**
     * Every certificate of data: PEM text with any number of "CERTIFICATE" blocks (other
     * blocks are skipped), or DER, one certificate or several one after another. Empty
     * when there is none; reading stops at the first DER certificate that does not read.
     */
    static QVector<Certificate> fromData(const QByteArray &data);

    bool isNull() const;                ///< true when no certificate was read
    QString commonName() const;         ///< subject CN ("Pass Type ID: pass.com.example"); empty when missing
    QString organization() const;       ///< subject O, the developer's legal name; empty when missing
    QString passTypeIdentifier() const; ///< subject UID, a Pass Type ID's identifier; empty when missing (a CA's)
    QString teamIdentifier() const;     ///< subject OU: a Pass Type ID's team, a CA's unit ("G4"); empty when missing
    QString issuerCommonName() const;   ///< issuer CN; empty when missing
    QString serialNumber() const;       ///< upper-case hex without separators; empty for a null certificate
    QDateTime notBefore() const;        ///< UTC; invalid for a null certificate
    QDateTime notAfter() const;         ///< UTC; invalid for a null certificate
    /** Whether it carries Apple's Pass Type ID marker, extension 1.2.840.113635.100.6.1.16. */
    bool hasPassTypeExtension() const;
    QByteArray sha256Fingerprint() const; ///< of the DER bytes; empty for a null certificate
    QByteArray toDer() const;             ///< empty for a null certificate

    /** Same DER bytes. */
    bool operator==(const Certificate &other) const;
    bool operator!=(const Certificate &other) const { return !(*this == other); } ///< other DER bytes

private:
    friend class CertificatePrivate;
    // Inline, so that no exported symbol names the private class.
    explicit Certificate(std::shared_ptr<const CertificatePrivate> read) : d(std::move(read)) { }

    std::shared_ptr<const CertificatePrivate> d;
};

} // namespace Tolvane

Q_DECLARE_METATYPE(Tolvane::Certificate)

#endif // TOLVANE_CERTIFICATE_H
