#ifndef TOLVANE_AUTHENTICITY_H
#define TOLVANE_AUTHENTICITY_H

#include <tolvane/tolvane_export.h>

#include <tolvane/certificate.h>
#include <tolvane/manifestproblem.h>

#include <QtCore/QDateTime>
#include <QtCore/QMetaType>
#include <QtCore/QString>
#include <QtCore/QVariant>
#include <QtCore/QVector>

#include <memory>
#include <utility>

namespace Tolvane {

class AuthenticityPrivate;

/**
 * Whether a pass is what its issuer signed, as PassVerifier::verify() found it: the
 * manifest, the signature and its signer, each on its own, and one verdict over them.
 * Copies share one private that never changes; it outlives its pass.
 */
class TOLVANE_EXPORT Authenticity
{
    Q_GADGET
    Q_PROPERTY(Verdict verdict READ verdict CONSTANT)
    Q_PROPERTY(ManifestState manifestState READ manifestState CONSTANT)
    Q_PROPERTY(QVariantList manifestProblems READ manifestProblemsVariant CONSTANT)
    Q_PROPERTY(SignatureState signatureState READ signatureState CONSTANT)
    Q_PROPERTY(DigestAlgorithm digestAlgorithm READ digestAlgorithm CONSTANT)
    Q_PROPERTY(QDateTime signingTime READ signingTime CONSTANT)
    Q_PROPERTY(Tolvane::Certificate signer READ signer CONSTANT)
    Q_PROPERTY(bool identityMatches READ identityMatches CONSTANT)
    Q_PROPERTY(bool expiredNow READ isExpiredNow CONSTANT)
    Q_PROPERTY(QVariantList chain READ chainVariant CONSTANT)
    Q_PROPERTY(QVariantList addedIntermediates READ addedIntermediatesVariant CONSTANT)
    Q_PROPERTY(QString errorString READ errorString CONSTANT)

public:
    /** What an application can branch on; the first that applies, in this order after Unverified. */
    enum Verdict {
        Unverified, ///< no check was made: a default value, or no pass was given
        /**
         * Somebody changed the package: a manifest problem, a manifest.json that does not
         * read, a signature over other content than manifest.json (SignatureDigestMismatch),
         * or a signature without a manifest.json
         */
        Tampered,
        Unsigned,  ///< no signature file, and a manifest without problems or none
        Untrusted, ///< signed, but not provably by the issuer that pass.json names
        Authentic  ///< manifest without problems, signature valid at its signing time, identity matches
    };
    Q_ENUM(Verdict)

    /** What the check of manifest.json found. */
    enum ManifestState {
        ManifestAbsent,     ///< no manifest.json at the package's root
        ManifestUnreadable, ///< not a JSON object whose values are SHA-1 or SHA-256 hex digests, or over 1 MiB
        ManifestOk,         ///< every file listed with its hash, every listed file there
        ManifestHasProblems ///< checked; manifestProblems() lists what differs
    };
    Q_ENUM(ManifestState)

    /** What the check of the signature file and its signer's chain found. */
    enum SignatureState {
        SignatureAbsent, ///< no signature file at the package's root
        /**
         * Not a CMS signature with one signer, SHA-1 or SHA-256 and signed attributes; over
         * 1 MiB; or carrying more than 16 certificates (real ones carry two or three)
         */
        SignatureUnparseable,
        /**
         * The digest the signer signed is not that of manifest.json (or there is no
         * manifest.json), or the signature does not verify over its signed attributes
         */
        SignatureDigestMismatch,
        SignerMissing,      ///< the signature carries no certificate that its signer info names
        SignatureUntrusted, ///< the chain ends at no trusted root, or fails at the signing time (self-signed, expired
                            ///< then, signed in the future ...)
        ChainIncomplete, ///< an issuer on the way to a root is neither carried nor among the verifier's intermediates
        SignatureValid   ///< made by the signer over manifest.json, chained to a trusted root at the signing time
    };
    Q_ENUM(SignatureState)

    /** The digest the signer signed with. */
    enum DigestAlgorithm {
        NoDigest, ///< no signature that reads
        Sha1,     ///< SHA-1
        Sha256    ///< SHA-256
    };
    Q_ENUM(DigestAlgorithm)

    Authenticity();
    ~Authenticity();

    Verdict verdict() const;             ///< Unverified for a default value
    ManifestState manifestState() const; ///< ManifestAbsent for a default value
    /** In archive order, then the missing files by name; empty unless ManifestHasProblems. */
    QVector<ManifestProblem> manifestProblems() const;
    SignatureState signatureState() const;   ///< SignatureAbsent for a default value
    DigestAlgorithm digestAlgorithm() const; ///< the signer's; NoDigest when the signature does not read
    /** The signed signingTime attribute, UTC; invalid when the signature has none or does not read. */
    QDateTime signingTime() const;
    /** The certificate the signer info names; null when the signature does not read or carries none. */
    Certificate signer() const;
    /**
     * Whether the signer's passTypeIdentifier() (subject UID) and teamIdentifier() (subject
     * OU) are pass.json's "passTypeIdentifier" and "teamIdentifier"; false without a signer.
     */
    bool identityMatches() const;
    /** Whether the signer's certificate has expired by the verifier's now; false without a signer. */
    bool isExpiredNow() const;
    /** From the signer to the root, as far as it was built; empty when no chain was looked for. */
    QVector<Certificate> chain() const;
    /** The certificates of chain() between the signer and the root that the signature did not carry. */
    QVector<Certificate> addedIntermediates() const;
    /** A sentence for the user on why the verdict is not Authentic; empty when it is. */
    QString errorString() const;

private:
    friend class AuthenticityPrivate;
    // Inline, so that no exported symbol names the private class.
    explicit Authenticity(std::shared_ptr<const AuthenticityPrivate> found) : d(std::move(found)) { }

    QVariantList manifestProblemsVariant() const;
    QVariantList chainVariant() const;
    QVariantList addedIntermediatesVariant() const;

    std::shared_ptr<const AuthenticityPrivate> d;
};

} // namespace Tolvane

Q_DECLARE_METATYPE(Tolvane::Authenticity)

#endif // TOLVANE_AUTHENTICITY_H
