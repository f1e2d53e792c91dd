/*
 * Gives read access to the result of a pass check. An Authenticity holds a shared pointer to a
 * const AuthenticityPrivate; wrap() moves a filled-in one onto the heap, and from then on the
 * getters only read it. Default-made values, and those for which wrap() runs out of memory, point
 * at one static private that says Unverified.
 */
#include <tolvane/authenticity.h>

#include "authenticity_p.h"
#include "pass_p.h"
#include "variantlist_p.h"

namespace Tolvane {

const std::shared_ptr<const AuthenticityPrivate> &AuthenticityPrivate::empty()
{
    static const AuthenticityPrivate instance;
    // The pointer is made from an empty owner and the address of a static object, so it allocates
    // no control block and never deletes the instance. That lets it serve as the fallback when
    // memory has run out.
    static const std::shared_ptr<const AuthenticityPrivate> shared(std::shared_ptr<const AuthenticityPrivate>(),
                                                                   &instance);
    return shared;
}

Authenticity AuthenticityPrivate::wrap(AuthenticityPrivate found)
{
    return Authenticity(madeOr(
        [&] {
            return std::shared_ptr<const AuthenticityPrivate>(
                std::make_shared<const AuthenticityPrivate>(std::move(found)));
        },
        empty()));
}

Authenticity::Authenticity() : d(AuthenticityPrivate::empty()) { }

Authenticity::~Authenticity() = default;

Authenticity::Verdict Authenticity::verdict() const
{
    return d->verdict;
}

Authenticity::ManifestState Authenticity::manifestState() const
{
    return d->manifestState;
}

QVector<ManifestProblem> Authenticity::manifestProblems() const
{
    return d->manifestProblems;
}

Authenticity::SignatureState Authenticity::signatureState() const
{
    return d->signatureState;
}

Authenticity::DigestAlgorithm Authenticity::digestAlgorithm() const
{
    return d->digestAlgorithm;
}

QDateTime Authenticity::signingTime() const
{
    return d->signingTime;
}

Certificate Authenticity::signer() const
{
    return d->signer;
}

bool Authenticity::identityMatches() const
{
    return d->identityMatches;
}

bool Authenticity::isExpiredNow() const
{
    return d->expiredNow;
}

QVector<Certificate> Authenticity::chain() const
{
    return d->chain;
}

QVector<Certificate> Authenticity::addedIntermediates() const
{
    return d->addedIntermediates;
}

QString Authenticity::errorString() const
{
    return d->errorString;
}

QVariantList Authenticity::manifestProblemsVariant() const
{
    // Builds a new list at each call, unlike manifestProblems(), which shares the stored one.
    return noThrow([&] { return toVariantList(d->manifestProblems); });
}

QVariantList Authenticity::chainVariant() const
{
    return noThrow([&] { return toVariantList(d->chain); });
}

QVariantList Authenticity::addedIntermediatesVariant() const
{
    return noThrow([&] { return toVariantList(d->addedIntermediates); });
}

} // namespace Tolvane
