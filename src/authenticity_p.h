#ifndef TOLVANE_AUTHENTICITY_P_H
#define TOLVANE_AUTHENTICITY_P_H

#include <tolvane/authenticity.h>

#include <memory>

namespace Tolvane {

/** What PassVerifier found, filled in by it and then frozen in an Authenticity. */
class AuthenticityPrivate
{
public:
    /** The value that shares this private; Unverified's when memory runs out. */
    static Authenticity wrap(AuthenticityPrivate found);
    static const std::shared_ptr<const AuthenticityPrivate> &empty();

    Authenticity::Verdict verdict = Authenticity::Unverified;
    Authenticity::ManifestState manifestState = Authenticity::ManifestAbsent;
    QVector<ManifestProblem> manifestProblems;
    Authenticity::SignatureState signatureState = Authenticity::SignatureAbsent;
    Authenticity::DigestAlgorithm digestAlgorithm = Authenticity::NoDigest;
    QDateTime signingTime;
    Certificate signer;
    bool identityMatches = false;
    bool expiredNow = false;
    QVector<Certificate> chain;
    QVector<Certificate> addedIntermediates;
    QString errorString;
};

} // namespace Tolvane

#endif // TOLVANE_AUTHENTICITY_P_H
