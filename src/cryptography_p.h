#ifndef TOLVANE_CRYPTOGRAPHY_P_H
#define TOLVANE_CRYPTOGRAPHY_P_H

#include <tolvane/authenticity.h>

#include <QtCore/QByteArray>
#include <QtCore/QDateTime>
#include <QtCore/QString>
#include <QtCore/QVector>

#include <memory>

// The one unit that sees OpenSSL's libcrypto: certificates, digests and CMS signatures.
// Every call leaves the thread's OpenSSL error queue as it found it, since Qt's TLS and
// the application read the same queue.

namespace Tolvane {

/** What a certificate says, read once from its DER bytes. */
struct CertificateFields
{
    QByteArray der;
    QString commonName;
    QString organization;
    QString userId;
    QString organizationalUnit;
    QString issuerCommonName;
    QString serialNumber;
    QDateTime notBefore;
    QDateTime notAfter;
    bool passTypeExtension = false;
    QByteArray sha256;
};

/** False, fields untouched, unless der is one certificate and nothing else. */
bool readCertificate(const QByteArray &der, CertificateFields *fields);
/** The DER bytes of each certificate in PEM text or in DER one after another. */
QVector<QByteArray> splitCertificates(const QByteArray &data);

/** A SHA-1 or SHA-256 digest of bytes given piece by piece. */
class Hasher
{
public:
    explicit Hasher(Authenticity::DigestAlgorithm algorithm);
    ~Hasher();
    Hasher(const Hasher &) = delete;
    Hasher &operator=(const Hasher &) = delete;

    void add(const char *data, qint64 size);
    QByteArray result(); ///< empty when hashing failed; the hasher is spent

private:
    struct Context;
    std::unique_ptr<Context> d;
};

/** Trust anchors and untrusted intermediates, read once for many checks. */
class TrustStore
{
public:
    TrustStore(const QVector<QByteArray> &anchors, const QVector<QByteArray> &intermediates);
    ~TrustStore();
    TrustStore(const TrustStore &) = delete;
    TrustStore &operator=(const TrustStore &) = delete;

    struct Handles; // OpenSSL's, named only in the unit
    const Handles &handles() const { return *d; }

private:
    std::unique_ptr<Handles> d;
};

/** What the signature file says about manifest.json and its signer. */
struct SignatureCheck
{
    /** Why the state is what it is, finer than the state. */
    enum Detail {
        Valid,
        NotSignedData,       // not a CMS SignedData structure
        TooManyCertificates, // argument: the most it may carry
        SignerCount,         // argument: how many signer infos it has (a pass has one)
        UnsupportedDigest,   // argument: the algorithm's name
        NoSignedAttributes,  // nothing signed but the content: no signing time, no digest to read
        NoSignerCertificate,
        NoManifest,
        ContentDiffers, // the signature embeds other content than manifest.json
        DigestDiffers,
        SignatureFails, // the signed attributes do not verify with the signer's key
        SignedInFuture,
        ChainFails,    // argument: OpenSSL's reason
        IssuerNotFound // argument: the issuer's name
    };

    Authenticity::SignatureState state = Authenticity::SignatureUnparseable;
    Detail detail = NotSignedData;
    QString argument;
    Authenticity::DigestAlgorithm digest = Authenticity::NoDigest;
    QDateTime signingTime;
    CertificateFields signer;         ///< its der is empty when none was found
    QVector<CertificateFields> chain; ///< from the signer on, as far as it was built
    QVector<bool> added;              ///< per chain entry: an intermediate of the store, not carried by the signature
};

/**
 * Checks a detached CMS signature over manifest (null when the package holds none): the
 * signer, the digest and signature over the signed attributes, then the chain through
 * trust at the signing time (now when the signature gives none).
 */
SignatureCheck checkSignature(const QByteArray &signature, const QByteArray *manifest, const TrustStore &trust,
                              const QDateTime &now);

} // namespace Tolvane

#endif // TOLVANE_CRYPTOGRAPHY_P_H
