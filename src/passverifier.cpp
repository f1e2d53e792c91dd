/*
 * Decides whether a package is what its signer made: the files are compared with manifest.json,
 * the signature is checked over the manifest's bytes, and the signer's identity is compared with
 * what the pass says of itself. These findings are gathered in an AuthenticityPrivate and reduced
 * to one verdict, with a sentence unless the pass is authentic. A verifier keeps its anchors and
 * intermediates as lists, and each change to them builds a new TrustStore, which is what verify()
 * consults. Without a store nothing is checked, and a default Authenticity comes back.
 */
#include <tolvane/passverifier.h>

#include "authenticity_p.h"
#include "certificate_p.h"
#include "cryptography_p.h"
#include "pass_p.h"
#include "zipreader_p.h"

#include <tolvane/pass.h>

#include <QtCore/QCoreApplication>
#include <QtCore/QFile>
#include <QtCore/QHash>
#include <QtCore/QJsonDocument>
#include <QtCore/QJsonObject>
#include <QtCore/QSet>

#include <algorithm>
#include <new>

namespace Tolvane {

namespace {

const QLatin1String ManifestName("manifest.json");
const QLatin1String SignatureName("signature");
const QLatin1String TeamIdentifierKey("teamIdentifier");

// Shipped inside the library (certificates.qrc), from data/certs/apple/.
const char *const BundledAnchorFiles[] = {"apple-root-ca.pem", "apple-root-ca-g2.pem", "apple-root-ca-g3.pem"};
const char *const BundledIntermediateFiles[]
    = {"wwdr-g1-2008.pem", "wwdr-g1.pem", "wwdr-g3.pem", "wwdr-g4.pem", "wwdr-g5.pem", "wwdr-g6.pem"};

// Appends all certificates a file yields, in the order of the names. It throws instead of
// returning a shorter list, because a list that lacks an anchor would look complete to its
// callers.
template<std::size_t N> QVector<Certificate> readBundled(const char *const (&names)[N])
{
    QVector<Certificate> certificates;
    for (const char *name : names) {
        // Shipped inside the library: one that does not open is memory that ran out.
        QFile file(QStringLiteral(":/tolvane/certificates/") + QLatin1String(name));
        if (!file.open(QIODevice::ReadOnly))
            throw std::bad_alloc();
        certificates += Certificate::fromData(file.readAll());
    }
    return certificates;
}

QVector<QByteArray> derOf(const QVector<Certificate> &certificates)
{
    QVector<QByteArray> ders;
    ders.reserve(certificates.size());
    for (const Certificate &certificate : certificates)
        ders.append(certificate.toDer());
    return ders;
}

// Compares with the list as it grows, so a certificate given twice in one call is added once too.
// The order of first appearance is kept and null certificates are dropped.
void addNew(QVector<Certificate> *to, const QVector<Certificate> &certificates)
{
    for (const Certificate &certificate : certificates) {
        if (!certificate.isNull() && !to->contains(certificate))
            to->append(certificate);
    }
}

// Needed because QByteArray::fromHex() skips characters that are not hex digits and would quietly
// make a shorter digest. The ranges are spelled out since QChar::isDigit() also accepts digits of
// other scripts. An empty text passes, so callers have to test the length.
bool isHexDigits(const QString &text)
{
    return std::all_of(text.cbegin(), text.cend(), [](QChar c) {
        return (c >= QLatin1Char('0') && c <= QLatin1Char('9')) || (c >= QLatin1Char('a') && c <= QLatin1Char('f'))
            || (c >= QLatin1Char('A') && c <= QLatin1Char('F'));
    });
}

// The digest of every file manifest.json lists, by its name as decoded from JSON; false
// when it is anything but an object whose values are 40 (SHA-1) or 64 (SHA-256) hex digits.
bool readManifest(const QByteArray &json, QHash<QString, QByteArray> *digests)
{
    QJsonParseError error;
    const QJsonDocument document = QJsonDocument::fromJson(json, &error);
    if (error.error != QJsonParseError::NoError || !document.isObject())
        return false;
    const QJsonObject object = document.object();
    // When this returns false the hash may already hold some digests, so it may be used only after
    // true. An empty object is accepted: the package's files are then all reported as not listed.
    digests->reserve(int(object.size()));
    for (auto it = object.constBegin(); it != object.constEnd(); ++it) {
        // A value that is not a string becomes an empty one and fails the length test. 40 digits
        // decode to 20 bytes and 64 to 32, and verify() later picks the digest by that size.
        const QString hex = it.value().toString();
        if ((hex.size() != 40 && hex.size() != 64) || !isHexDigits(hex))
            return false;
        digests->insert(it.key(), QByteArray::fromHex(hex.toLatin1()));
    }
    return true;
}

// Gives all sentences here the one translation context of PassVerifier.
QString tr(const char *text)
{
    return QCoreApplication::translate("Tolvane::PassVerifier", text);
}

// The list must not be empty, as its first problem is read at once. Only that one is named; with
// three problems the sentence ends in "3 files in all do not match it."
QString problemSentence(const QVector<ManifestProblem> &problems)
{
    const ManifestProblem &first = problems.constFirst();
    QString sentence;
    switch (first.kind()) {
    case ManifestProblem::HashMismatch:
        sentence = tr("%1 differs from its manifest.");
        break;
    case ManifestProblem::NotInManifest:
        sentence = tr("%1 is not listed in its manifest.");
        break;
    case ManifestProblem::MissingFile:
        sentence = tr("%1 is listed in its manifest but missing.");
        break;
    case ManifestProblem::UnreadableFile:
        sentence = tr("%1 cannot be read to compare it with its manifest.");
        break;
    }
    // The name is filled in before the count is appended, and the count fills a %1 of its own, so
    // a file name that itself contains "%1" is left as it is.
    sentence = sentence.arg(first.fileName());
    // Appended only when there are several, so that the words need no singular.
    if (problems.size() > 1)
        sentence += QLatin1Char(' ') + tr("%1 files in all do not match it.").arg(problems.size());
    return sentence;
}

QString signatureSentence(const SignatureCheck &check, bool tooLarge)
{
    // Asked first, because a signature that is too large is never handed to checkSignature(), and
    // check then holds nothing but its defaults.
    if (tooLarge)
        return tr("Its signature is larger than the %1 MiB a signature can have.")
            .arg(PassVerifier::MaxSignatureSize / (1024 * 1024));
    switch (check.detail) {
    case SignatureCheck::Valid:
        return QString();
    case SignatureCheck::NotSignedData:
        return tr("Its signature cannot be read.");
    case SignatureCheck::TooManyCertificates:
        return tr("Its signature carries more than %1 certificates, where a pass signature carries a few.")
            .arg(check.argument);
    case SignatureCheck::SignerCount:
        return tr("Its signature has %1 signers, where a pass has one.").arg(check.argument);
    case SignatureCheck::UnsupportedDigest:
        return tr("Its signature uses the digest %1, not SHA-1 or SHA-256.").arg(check.argument);
    case SignatureCheck::NoSignedAttributes:
        return tr("Its signature signs no attributes, so it gives no signing time.");
    case SignatureCheck::NoSignerCertificate:
        return tr("Its signature does not carry the signer's certificate.");
    case SignatureCheck::NoManifest:
        return tr("It has a signature but no manifest.json.");
    case SignatureCheck::ContentDiffers:
    case SignatureCheck::DigestDiffers:
        return tr("Its signature was made for another manifest.json.");
    case SignatureCheck::SignatureFails:
        return tr("Its signature does not verify with the signer's certificate.");
    case SignatureCheck::SignedInFuture:
        return tr("Its signing time, %1, lies in the future.").arg(check.signingTime.toString(Qt::ISODate));
    case SignatureCheck::ChainFails:
        return tr("The signer's certificate is not trusted: %1.").arg(check.argument);
    case SignatureCheck::IssuerNotFound:
        // The issuer's name may be unknown; the words "its issuer" then take its place, so that
        // the sentence does not end in a gap.
        return tr("The signer's certificate chain is incomplete: there is no certificate of %1.")
            .arg(check.argument.isEmpty() ? tr("its issuer") : check.argument);
    }
    return QString();
}

} // namespace

// Keeps the lists and the store that was built from them. Whoever changes a list has to call
// rebuild() afterwards, since verify() reads only the store and would go on trusting the old list.
class PassVerifierPrivate
{
public:
    // Makes a new store instead of changing the present one, which other verifiers may share.
    void rebuild() { store = std::make_shared<const TrustStore>(derOf(anchors), derOf(intermediates)); }
    // A verifier whose lists could not be made whole, or whose store could not be built of
    // them, trusts nothing and checks nothing: verify() gives Unverified until a later
    // setter succeeds, never a verdict of a store that lacks an anchor.
    // Emptied by assignment: clear() detaches a list shared with the caller's first.
    void breakDown() noexcept
    {
        anchors = QVector<Certificate>();
        intermediates = QVector<Certificate>();
        store.reset();
    }
    Authenticity verify(const Pass *pass) const;

    QVector<Certificate> anchors;
    QVector<Certificate> intermediates;
    // Shared by every verifier that trusts what the library ships, which reads it once.
    std::shared_ptr<const TrustStore> store;
    // While this is invalid the system's clock is used.
    QDateTime now;
};

// Works in a fixed order: the manifest and the files it lists, the signature, the signer's
// identity, then the verdict. Problems do not end it early, so a tampered package still gets its
// signer and chain reported.
Authenticity PassVerifierPrivate::verify(const Pass *pass) const
{
    AuthenticityPrivate found;
    const PassPrivate *passPrivate = pass ? PassPrivate::get(pass) : nullptr;
    if (!passPrivate || !passPrivate->zip)
        return AuthenticityPrivate::wrap(std::move(found));
    const ZipReader &zip = *passPrivate->zip;
    // Taken once, so that the signing time and the expiry are judged against the same moment.
    const QDateTime current = now.isValid() ? now.toUTC() : QDateTime::currentDateTimeUtc();

    // Only the first entry of each name at the root is the package's manifest or
    // signature; another of that name is a file like any other, which no manifest lists.
    const ZipDirectory *root = zip.rootDirectory();
    const ZipFile *manifestFile = root->file(ManifestName);
    const ZipFile *signatureFile = root->file(SignatureName);

    QByteArray manifest;
    bool manifestRead = false;
    bool manifestTooLarge = false;
    QHash<QString, QByteArray> digests;
    if (manifestFile) {
        ZipReader::Read read;
        manifest = zip.fileContent(manifestFile, PassVerifier::MaxManifestSize, &read);
        // Kept apart from the manifest's state: bytes that were read whole but are no list of
        // hashes can still be what was signed, and the signature is checked over them.
        manifestRead = read == ZipReader::Read::Whole;
        manifestTooLarge = read == ZipReader::Read::TooLarge;
        found.manifestState = manifestRead && readManifest(manifest, &digests) ? Authenticity::ManifestOk
                                                                               : Authenticity::ManifestUnreadable;
    }

    if (found.manifestState == Authenticity::ManifestOk) {
        // The loop below skips these two files, so a manifest that lists them would have them
        // reported as missing. With the names gone, a second entry called "signature" is reported
        // as not listed.
        digests.remove(ManifestName);
        digests.remove(SignatureName);
        QSet<QString> reported;
        QSet<QString> present;
        const auto report = [&](const QString &name, ManifestProblem::Kind kind) {
            // One problem is kept for each kind and name, so two entries of the same name that
            // both differ are reported once. The number ends at the first colon, so a name with
            // colons in it cannot be mistaken for another key.
            const QString key = QString::number(int(kind)) + QLatin1Char(':') + name;
            if (!reported.contains(key)) {
                reported.insert(key);
                found.manifestProblems.append(ManifestProblem(name, kind));
            }
        };
        // Each entry is read once and at most MaxHashedSize bytes are inflated in all, so a
        // package of many entries that each inflate far beyond their size ends soon.
        qint64 budget = PassVerifier::MaxHashedSize;
        const std::vector<ZipFile> files = zip.allFiles();
        for (const ZipFile &file : files) {
            // Compared by index, not by name, so that only the very entries used as manifest and
            // signature are passed over.
            if ((manifestFile && file.index() == manifestFile->index())
                || (signatureFile && file.index() == signatureFile->index()))
                continue;
            const auto listed = digests.constFind(file.name());
            if (listed == digests.constEnd()) {
                report(file.name(), ManifestProblem::NotInManifest);
                continue;
            }
            // Noted before the file is read, so that one that cannot be unpacked is reported as
            // unreadable and not as missing too.
            present.insert(file.name());
            // The manifest does not name its digest; the length decides, 20 bytes for SHA-1 and
            // otherwise the 32 of SHA-256, the only other size readManifest() lets through.
            Hasher hasher(listed.value().size() == 20 ? Authenticity::Sha1 : Authenticity::Sha256);
            qint64 inflated = 0;
            // The content goes to the hasher piece by piece, so a large file need not be held in
            // memory whole.
            const ZipReader::Read read = zip.streamContent(
                &file, budget, [&hasher](const char *data, qint64 size) { hasher.add(data, size); }, &inflated);
            // What was inflated is spent even when reading failed. With 100 bytes left, a file of
            // 30 leaves 70, and one that does not fit leaves 0. The minimum keeps the budget from
            // turning negative.
            budget = read == ZipReader::Read::TooLarge ? 0 : budget - std::min(inflated, budget);
            if (read != ZipReader::Read::Whole)
                report(file.name(), ManifestProblem::UnreadableFile);
            else if (hasher.result() != listed.value())
                report(file.name(), ManifestProblem::HashMismatch);
        }
        // Appended one by one: Qt 6's QHash::keys() builds its list from a range in memory
        // it asked for without looking whether it got it.
        QStringList listedNames;
        for (auto it = digests.cbegin(); it != digests.cend(); ++it)
            listedNames.append(it.key());
        // A QHash has no fixed order. Sorting makes the missing files, and with them the one the
        // sentence may name, come out the same on every run.
        std::sort(listedNames.begin(), listedNames.end());
        for (const QString &name : qAsConst(listedNames)) {
            if (!present.contains(name))
                report(name, ManifestProblem::MissingFile);
        }
        if (!found.manifestProblems.isEmpty())
            found.manifestState = Authenticity::ManifestHasProblems;
    }

    // Keeps its defaults when the signature is absent or could not be read whole; in the second
    // case those defaults are what is copied into the findings below.
    SignatureCheck check;
    bool signatureTooLarge = false;
    if (signatureFile) {
        ZipReader::Read read;
        const QByteArray signature = zip.fileContent(signatureFile, PassVerifier::MaxSignatureSize, &read);
        signatureTooLarge = read == ZipReader::Read::TooLarge;
        // The manifest is passed as a pointer so that null can say there were no bytes to check
        // against, which an empty array could not tell from an empty manifest.
        if (read == ZipReader::Read::Whole)
            check = checkSignature(signature, manifestRead ? &manifest : nullptr, *store, current);
        found.signatureState = check.state;
        found.digestAlgorithm = check.digest;
        found.signingTime = check.signingTime;
        if (!check.signer.der.isEmpty())
            found.signer = CertificatePrivate::wrap(check.signer);
        for (int i = 0; i < check.chain.size(); ++i) {
            // The first certificate of the chain is the signer's, so the one already wrapped is
            // used again.
            const Certificate certificate = i == 0 ? found.signer : CertificatePrivate::wrap(check.chain.at(i));
            found.chain.append(certificate);
            // value() gives a default beyond the end, so the list of marks may be shorter than the
            // chain.
            if (check.added.value(i))
                found.addedIntermediates.append(certificate);
        }
    }

    if (!found.signer.isNull()) {
        // Empty identifiers are ruled out first: a certificate without one and a pass without one
        // would otherwise compare equal and count as a match.
        found.identityMatches = !found.signer.passTypeIdentifier().isEmpty()
            && found.signer.passTypeIdentifier() == pass->passTypeIdentifier()
            && !found.signer.teamIdentifier().isEmpty()
            && found.signer.teamIdentifier() == pass->passJson().value(TeamIdentifierKey).toString();
        // Only recorded: none of the branches below looks at it, so a pass whose signer's
        // certificate has expired by now can still be found authentic.
        found.expiredNow = found.signer.notAfter().isValid() && found.signer.notAfter() < current;
    }

    const bool manifestFails = found.manifestState == Authenticity::ManifestUnreadable
        || found.manifestState == Authenticity::ManifestHasProblems;
    // Tampering is decided before the lack of a signature, so an unsigned package whose files
    // differ from its manifest is Tampered, not Unsigned. A signature without a manifest belongs
    // here too, while a package that has neither file falls to the next branch.
    if (manifestFails || found.signatureState == Authenticity::SignatureDigestMismatch
        || (signatureFile && !manifestFile)) {
        found.verdict = Authenticity::Tampered;
        if (found.manifestState == Authenticity::ManifestUnreadable)
            found.errorString = manifestTooLarge
                ? tr("Its manifest.json is larger than the %1 MiB a manifest can have.")
                      .arg(PassVerifier::MaxManifestSize / (1024 * 1024))
                : tr("Its manifest.json is not a list of file hashes.");
        else if (found.manifestState == Authenticity::ManifestHasProblems)
            found.errorString = problemSentence(found.manifestProblems);
        else if (!manifestFile)
            found.errorString = tr("It has a signature but no manifest.json.");
        else
            found.errorString = signatureSentence(check, false);
    } else if (!signatureFile) {
        found.verdict = Authenticity::Unsigned;
        found.errorString = tr("It is not signed.");
    } else if (found.signatureState != Authenticity::SignatureValid) {
        found.verdict = Authenticity::Untrusted;
        found.errorString = signatureSentence(check, signatureTooLarge);
    } else if (!found.identityMatches) {
        found.verdict = Authenticity::Untrusted;
        // All four texts go into one arg() call, which replaces the markers in a single pass.
        // Chained calls would also replace a marker that one of the inserted names happens to
        // contain.
        found.errorString = tr("It is signed for %1 (team %2), not for its own %3 (team %4).")
                                .arg(found.signer.passTypeIdentifier(), found.signer.teamIdentifier(),
                                     pass->passTypeIdentifier(), pass->passJson().value(TeamIdentifierKey).toString());
    } else {
        found.verdict = Authenticity::Authentic;
    }
    return AuthenticityPrivate::wrap(std::move(found));
}

// Starts with what the library ships. If any step runs out of memory, lists and store are emptied
// together, so the verifier does not keep anchors that no store was built from.
PassVerifier::PassVerifier() : d(noThrow([] { return std::make_unique<PassVerifierPrivate>(); }))
{
    if (!d)
        return;
    noThrowOrTell(
        [&] {
            // Built by the first verifier and shared by later ones. If building throws, the static
            // remains uninitialised and the next verifier tries again.
            static const std::shared_ptr<const TrustStore> bundled = wholeOrThrow([] {
                return std::make_shared<const TrustStore>(derOf(bundledTrustAnchors()), derOf(bundledIntermediates()));
            });
            d->anchors = bundledTrustAnchors();
            d->intermediates = bundledIntermediates();
            d->store = bundled;
            return true;
        },
        [&] { d->breakDown(); });
}

PassVerifier::~PassVerifier() = default;

// The static is filled once, and callers get copies that share its data until one of them is
// changed. A failed first read is not remembered, since a static whose initialiser throws is
// initialised anew on the next call.
QVector<Certificate> PassVerifier::bundledTrustAnchors()
{
    return noThrow([] {
        static const QVector<Certificate> anchors = wholeOrThrow([] { return readBundled(BundledAnchorFiles); });
        return anchors;
    });
}

QVector<Certificate> PassVerifier::bundledIntermediates()
{
    return noThrow([] {
        static const QVector<Certificate> intermediates
            = wholeOrThrow([] { return readBundled(BundledIntermediateFiles); });
        return intermediates;
    });
}

QVector<Certificate> PassVerifier::trustAnchors() const
{
    return d ? d->anchors : QVector<Certificate>();
}

// Replaces the list by emptying it and adding to it, which also drops nulls and duplicates. An
// empty argument still rebuilds the store, which then has no anchors.
void PassVerifier::setTrustAnchors(const QVector<Certificate> &anchors)
{
    if (!d)
        return;
    d->anchors = QVector<Certificate>();
    addTrustAnchors(anchors);
}

// The store is rebuilt even if no certificate was new. On failure the intermediates are lost along
// with the anchors, so a caller who goes on using this verifier has to set both again.
void PassVerifier::addTrustAnchors(const QVector<Certificate> &anchors)
{
    if (!d)
        return;
    noThrowOrTell(
        [&] {
            addNew(&d->anchors, anchors);
            d->rebuild();
            return true;
        },
        [&] { d->breakDown(); });
}

QVector<Certificate> PassVerifier::intermediates() const
{
    return d ? d->intermediates : QVector<Certificate>();
}

// Works as setTrustAnchors() does, but leaves the anchors as they are; the store is rebuilt from
// both lists.
void PassVerifier::setIntermediates(const QVector<Certificate> &intermediates)
{
    if (!d)
        return;
    d->intermediates = QVector<Certificate>();
    addIntermediates(intermediates);
}

void PassVerifier::addIntermediates(const QVector<Certificate> &intermediates)
{
    if (!d)
        return;
    noThrowOrTell(
        [&] {
            addNew(&d->intermediates, intermediates);
            d->rebuild();
            return true;
        },
        [&] { d->breakDown(); });
}

// An invalid time means that none was set, or that the verifier has no private to keep one.
QDateTime PassVerifier::currentTime() const
{
    return d ? d->now : QDateTime();
}

// Passing an invalid QDateTime returns to the system's clock. The store does not depend on the
// time, so nothing is rebuilt.
void PassVerifier::setCurrentTime(const QDateTime &now)
{
    if (d)
        d->now = now;
}

// The tests for the private and the store come first because the private's verify() dereferences
// the store without asking. When memory runs out midway, the findings so far are dropped and a
// default Authenticity is returned, so half a check cannot pass for a verdict.
Authenticity PassVerifier::verify(const Pass *pass) const
{
    if (!d || !d->store)
        return Authenticity();
    return noThrow([&] { return d->verify(pass); }, Authenticity());
}

} // namespace Tolvane
