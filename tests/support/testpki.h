#ifndef TOLVANE_TESTS_TESTPKI_H
#define TOLVANE_TESTS_TESTPKI_H

#include <QtCore/QByteArray>
#include <QtCore/QDateTime>
#include <QtCore/QString>
#include <QtCore/QVector>

#include <memory>

/**
 * Certificates, keys and CMS signatures made at run time with OpenSSL, for tests and
 * benchmarks of signed passes: no private key is ever written down. Keys are made once
 * per process (RSA generation is slow under emulation) and shared by every certificate.
 */
namespace TestPki {

/** A private key; copies share it. */
class Key
{
public:
    static Key rsa();                            ///< the process's RSA-2048 key
    static Key ec(int which = 0);                ///< the process's P-256 key number which
    void *handle() const { return m_key.get(); } ///< an EVP_PKEY *

private:
    std::shared_ptr<void> m_key;
};

/** What a certificate made here says. Dates are UTC; a CA gets basicConstraints CA:TRUE. */
struct Subject
{
    QString commonName;
    QString organization;
    QString organizationalUnit;
    QString userId;
    QString country = QStringLiteral("US");
    bool ca = false;
    bool passTypeExtension = false;
    QDateTime notBefore = QDateTime(QDate(2020, 1, 1), QTime(0, 0), Qt::UTC);
    QDateTime notAfter = QDateTime(QDate(2037, 12, 31), QTime(0, 0), Qt::UTC);
};

/** A certificate and the key it certifies. */
struct Identity
{
    QByteArray der;
    Key key;
};

/** A self-signed certificate of key. */
Identity selfSigned(const Subject &subject, const Key &key);
/** A certificate of key issued by issuer; serial tells apart two of one subject. */
Identity issued(const Subject &subject, const Key &key, const Identity &issuer, long serial = 2);

/** A Pass Type ID leaf for the pass type and team, as Apple issues them. */
Subject passTypeSubject(const QString &passTypeIdentifier, const QString &teamIdentifier);

enum class Digest { Sha1, Sha256, Sha512 };

struct SignOptions
{
    Digest digest = Digest::Sha256;
    /** Written as the signingTime attribute; invalid: OpenSSL's now. */
    QDateTime signingTime;
    bool keyIdentifier = false; ///< name the signer by subject key identifier, not issuer and serial
    bool noAttributes = false;  ///< sign the content itself, without signed attributes
    bool withSignerCertificate = true;
    QVector<Identity> alsoSignedBy;   ///< more signers, each with its certificate
    QVector<QByteArray> certificates; ///< carried besides the signer's, in this order (DER)
    bool embedContent = false;        ///< keep the content inside instead of detached
    bool indefiniteLengths = false;   ///< BER with indefinite lengths, as streamed, like Apple's 2015 samples
};

/** A CMS signature of content by signer (DER); empty when OpenSSL refused. */
QByteArray sign(const QByteArray &content, const Identity &signer, const SignOptions &options = SignOptions());

/** DER of a certificate as PEM text. */
QString pem(const QByteArray &der);

/** A DER element of definite length: tag, length, content. */
QByteArray der(quint8 tag, const QByteArray &content);

/** SignedData with nearly 1 MiB of SHA-1 algorithm identifiers and nothing signed: costly to parse. */
QByteArray manyDigestAlgorithms();

} // namespace TestPki

#endif // TOLVANE_TESTS_TESTPKI_H
