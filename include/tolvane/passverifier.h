#ifndef TOLVANE_PASSVERIFIER_H
#define TOLVANE_PASSVERIFIER_H

#include <tolvane/tolvane_export.h>

#include <tolvane/authenticity.h>
#include <tolvane/certificate.h>

#include <QtCore/QDateTime>
#include <QtCore/QVector>

#include <memory>

namespace Tolvane {

class Pass;
class PassVerifierPrivate;

/**
 * Checks whether a loaded pass is what its issuer signed: every file against manifest.json,
 * the CMS signature in "signature" against manifest.json's bytes, and the signer's
 * certificate chain as of the signature's signing time. Loading never checks: verify()
 * reads every file of the package, so an application asks for it.
 *
 * By default the bundled Apple roots are the only trust anchors and the bundled WWDR
 * intermediates help to complete chains whose signature leaves theirs out (or carries the
 * wrong one); an application may replace or add either, for a test root or a private
 * issuer. Bounds: a signature or a manifest.json of more than 1 MiB is not read (the
 * result says so), and one check inflates at most MaxHashedSize bytes of the package.
 * verify() never warns and never throws; what it finds is in its result.
 */
class TOLVANE_EXPORT PassVerifier
{
public:
    /** A "signature" file larger than this is not read: 2000 times a real one. */
    static constexpr qint64 MaxSignatureSize = 1024 * 1024;
    /** A "manifest.json" larger than this is not read: a thousand times a real one. */
    static constexpr qint64 MaxManifestSize = 1024 * 1024;
    /** The most bytes one check inflates of a package to hash them; as much as one entry may hold. */
    static constexpr qint64 MaxHashedSize = 64 * 1024 * 1024;

    /** Trusts the bundled roots, with the bundled intermediates as helpers, at the system clock's time. */
    PassVerifier();
    ~PassVerifier();
    PassVerifier(const PassVerifier &) = delete;
    PassVerifier &operator=(const PassVerifier &) = delete;

    /** Apple Root CA, Apple Root CA - G2 and - G3, as shipped in the library. */
    static QVector<Certificate> bundledTrustAnchors();
    /** Apple's WWDR intermediates G1 (2008 and 2013 issues), G3, G4, G5 and G6, as shipped. */
    static QVector<Certificate> bundledIntermediates();

    QVector<Certificate> trustAnchors() const; ///< the bundled roots unless set; in the order given
    /** What a chain must end at, roots or not; null certificates are left out. Empty: nothing is trusted. */
    void setTrustAnchors(const QVector<Certificate> &anchors);
    void addTrustAnchors(const QVector<Certificate> &anchors); ///< appends those not already trusted, but null ones
    QVector<Certificate> intermediates() const; ///< the bundled intermediates unless set; in the order given
    /** Certificates offered, untrusted, to complete a chain besides those the signature carries. */
    void setIntermediates(const QVector<Certificate> &intermediates);
    void
    addIntermediates(const QVector<Certificate> &intermediates); ///< appends those not already offered, but null ones

    /** The moment taken as now; invalid (the default) for the system clock at each check. */
    QDateTime currentTime() const;
    /** Now decides isExpiredNow(), and a signing time after it is refused. */
    void setCurrentTime(const QDateTime &now);

    /** Unverified for a null pass. Reads the pass's package; as thread-safe as the pass's accessors. */
    Authenticity verify(const Pass *pass) const;

private:
    std::unique_ptr<PassVerifierPrivate> d;
};

} // namespace Tolvane

#endif // TOLVANE_PASSVERIFIER_H
