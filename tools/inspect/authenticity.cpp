/*
 * Turns an authenticity result into the two forms the inspector prints: a JSON object for scripts
 * and a label with one line for a card. Both read the same result and share the certificate
 * naming, but only the JSON form charges its texts to an output budget, in the order in which they
 * are added. Fixed names, dates and flags are added without a charge. The small helpers map
 * enumerators to stable words and bring dates to UTC, so neither form depends on the local time
 * zone.
 */
#include "authenticity.h"

#include <tolvane/certificate.h>
#include <tolvane/manifestproblem.h>

#include <QtCore/QJsonArray>
#include <QtCore/QStringList>

namespace Inspect {

namespace {

using Tolvane::Authenticity;
using Tolvane::Certificate;
using Tolvane::ManifestProblem;

// The names scripts read; they are the inspector's contract, not the enumerators'.
QString verdictName(Authenticity::Verdict verdict)
{
    // With no default label here or in the three switches below, a compiler can warn when a new
    // enumerator has no name yet. A value outside the enumeration falls through to a null QString,
    // which JSON shows as an empty string, not as null.
    switch (verdict) {
    case Authenticity::Unverified:
        return QStringLiteral("unverified");
    case Authenticity::Tampered:
        return QStringLiteral("tampered");
    case Authenticity::Unsigned:
        return QStringLiteral("unsigned");
    case Authenticity::Untrusted:
        return QStringLiteral("untrusted");
    case Authenticity::Authentic:
        return QStringLiteral("authentic");
    }
    return QString();
}

QString manifestName(Authenticity::ManifestState state)
{
    switch (state) {
    case Authenticity::ManifestAbsent:
        return QStringLiteral("absent");
    case Authenticity::ManifestUnreadable:
        return QStringLiteral("unreadable");
    case Authenticity::ManifestOk:
        return QStringLiteral("ok");
    case Authenticity::ManifestHasProblems:
        return QStringLiteral("problems");
    }
    return QString();
}

QString problemName(ManifestProblem::Kind kind)
{
    switch (kind) {
    case ManifestProblem::HashMismatch:
        return QStringLiteral("hash-mismatch");
    case ManifestProblem::NotInManifest:
        return QStringLiteral("not-in-manifest");
    case ManifestProblem::MissingFile:
        return QStringLiteral("missing-file");
    case ManifestProblem::UnreadableFile:
        return QStringLiteral("unreadable-file");
    }
    return QString();
}

QString signatureName(Authenticity::SignatureState state)
{
    switch (state) {
    case Authenticity::SignatureAbsent:
        return QStringLiteral("absent");
    case Authenticity::SignatureUnparseable:
        return QStringLiteral("unparseable");
    case Authenticity::SignatureDigestMismatch:
        return QStringLiteral("digest-mismatch");
    case Authenticity::SignerMissing:
        return QStringLiteral("signer-missing");
    case Authenticity::SignatureUntrusted:
        return QStringLiteral("untrusted");
    case Authenticity::ChainIncomplete:
        return QStringLiteral("incomplete-chain");
    case Authenticity::SignatureValid:
        return QStringLiteral("valid");
    }
    return QString();
}

// Returns a QJsonValue where the other name helpers return a QString, because having no digest
// must be written as JSON null and a QString cannot express that.
QJsonValue digestName(Authenticity::DigestAlgorithm digest)
{
    switch (digest) {
    case Authenticity::Sha1:
        return QStringLiteral("sha1");
    case Authenticity::Sha256:
        return QStringLiteral("sha256");
    case Authenticity::NoDigest:
        break;
    }
    return QJsonValue::Null;
}

QJsonValue utcDate(const QDateTime &dateTime)
{
    // An invalid date would format as an empty string, so it is turned into null first. A valid
    // one is converted before formatting: 10:00 at offset +02:00 is written as 08:00 with a
    // trailing Z.
    return dateTime.isValid() ? QJsonValue(dateTime.toUTC().toString(Qt::ISODate)) : QJsonValue(QJsonValue::Null);
}

// The calendar day in UTC, which can differ from the local one: 00:30 on 1 May at offset +02:00
// gives 30 April. An invalid date gives empty text.
QString day(const QDateTime &dateTime)
{
    return dateTime.toUTC().date().toString(Qt::ISODate);
}

// "Apple Worldwide Developer Relations Certification Authority G4"
QString certificateName(const Certificate &certificate)
{
    // Certificates that share a common name are told apart by this second part, "G4" in the
    // example above. Without one, the common name stands alone, with no trailing space.
    const QString unit = certificate.teamIdentifier();
    return unit.isEmpty() ? certificate.commonName() : certificate.commonName() + QLatin1Char(' ') + unit;
}

} // namespace

// Builds the object from top to bottom, and that order decides who gets the budget: problems
// first, then the signer's texts, the intermediates and the reason. QJsonObject sorts its keys, so
// moving an insert does not change where a member is printed, but it can change which texts are
// shortened.
QJsonObject authenticityObject(const Authenticity &authenticity, OutputBudget *budget)
{
    QJsonObject object;
    object.insert(QStringLiteral("verdict"), verdictName(authenticity.verdict()));
    object.insert(QStringLiteral("manifest"), manifestName(authenticity.manifestState()));
    QJsonArray problems;
    const QVector<ManifestProblem> found = authenticity.manifestProblems();
    // Stopping at the cut keeps a package with very many problems from growing the array without
    // bound. The entry that causes the cut is still appended, so the last file name may be
    // shortened or empty.
    for (auto it = found.cbegin(); it != found.cend() && !budget->isCut(); ++it) {
        const ManifestProblem &problem = *it;
        QJsonObject entry;
        entry.insert(QStringLiteral("file"), budget->jsonText(problem.fileName()));
        entry.insert(QStringLiteral("problem"), problemName(problem.kind()));
        problems.append(entry);
    }
    object.insert(QStringLiteral("manifestProblems"), problems);
    object.insert(QStringLiteral("signature"), signatureName(authenticity.signatureState()));
    object.insert(QStringLiteral("digestAlgorithm"), digestName(authenticity.digestAlgorithm()));
    object.insert(QStringLiteral("signingTime"), utcDate(authenticity.signingTime()));
    const Certificate signer = authenticity.signer();
    // A missing signer is written as null instead of an object of empty texts, so scripts can test
    // this one member.
    if (signer.isNull()) {
        object.insert(QStringLiteral("signer"), QJsonValue::Null);
    } else {
        QJsonObject certificate;
        certificate.insert(QStringLiteral("passTypeIdentifier"), budget->jsonText(signer.passTypeIdentifier()));
        certificate.insert(QStringLiteral("teamIdentifier"), budget->jsonText(signer.teamIdentifier()));
        certificate.insert(QStringLiteral("organization"), budget->jsonText(signer.organization()));
        certificate.insert(QStringLiteral("commonName"), budget->jsonText(signer.commonName()));
        certificate.insert(QStringLiteral("notBefore"), utcDate(signer.notBefore()));
        certificate.insert(QStringLiteral("notAfter"), utcDate(signer.notAfter()));
        certificate.insert(QStringLiteral("passTypeExtension"), signer.hasPassTypeExtension());
        object.insert(QStringLiteral("signer"), certificate);
    }
    object.insert(QStringLiteral("identityMatches"), authenticity.identityMatches());
    object.insert(QStringLiteral("expiredNow"), authenticity.isExpiredNow());
    QJsonArray added;
    const QVector<Certificate> intermediates = authenticity.addedIntermediates();
    // After a cut jsonText() returns empty text, so the array still has one element for each
    // intermediate.
    for (const Certificate &intermediate : intermediates)
        added.append(budget->jsonText(certificateName(intermediate)));
    object.insert(QStringLiteral("chainCompletedBy"), added);
    const QString reason = authenticity.errorString();
    // An empty reason becomes null and costs nothing, whereas jsonText() would charge even an
    // empty text its line overhead: 39 bytes and 2 for quotes, 41 in all. A reason that comes
    // after the cut is an empty string, so null still means that there was none.
    object.insert(QStringLiteral("reason"),
                  reason.isEmpty() ? QJsonValue(QJsonValue::Null) : QJsonValue(budget->jsonText(reason)));
    return object;
}

// The verdict alone picks the label and the wording. Tampered and Untrusted are labels of their
// own, with the library's error text as the line; the other verdicts share the label "Signature".
QPair<QString, QString> authenticityRow(const Authenticity &authenticity)
{
    switch (authenticity.verdict()) {
    case Authenticity::Authentic: {
        const Certificate signer = authenticity.signer();
        // This arg() overload fills all five markers in one pass, so a common name that itself
        // contains "%3" is left as it is; chained calls would substitute inside it. The fourth
        // argument only chooses the words before the last date: "certificate expired 2025-05-01"
        // or "certificate valid until 2025-05-01".
        QString line = QStringLiteral("valid, signed %1 by %2 (team %3); certificate %4 %5")
                           .arg(day(authenticity.signingTime()), signer.commonName(), signer.teamIdentifier(),
                                authenticity.isExpiredNow() ? QStringLiteral("expired") : QStringLiteral("valid until"),
                                day(signer.notAfter()));
        const QVector<Certificate> added = authenticity.addedIntermediates();
        for (const Certificate &intermediate : added)
            line += QStringLiteral("; chain completed with ") + certificateName(intermediate);
        return {QStringLiteral("Signature"), line};
    }
    case Authenticity::Unsigned:
        return {QStringLiteral("Signature"), QStringLiteral("none")};
    case Authenticity::Tampered:
        return {QStringLiteral("Tampered"), authenticity.errorString()};
    case Authenticity::Untrusted:
        return {QStringLiteral("Untrusted"), authenticity.errorString()};
    case Authenticity::Unverified:
        // Leaves the switch for the shared return below, which also covers a value outside the
        // enumeration.
        break;
    }
    return {QStringLiteral("Signature"), QStringLiteral("not checked")};
}

} // namespace Inspect
