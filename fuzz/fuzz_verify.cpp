// Arbitrary bytes as the signature and manifest.json of a package that is sound otherwise,
// so that the CMS parser, the certificate chain and the manifest check are reached without
// learning ZIP. The input is the signature, then Separator and manifest.json; without
// the separator the manifest is the true one of the package's files, so that a signature
// is checked against a digest that can match. Aborts when the verdict does not follow from
// what it rests on, or when the check writes a message.
#include "exercise.h"

#include <tolvane/authenticity.h>
#include <tolvane/pass.h>
#include <tolvane/passverifier.h>

#include <QtCore/QCryptographicHash>

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <memory>

namespace {

const QByteArray Separator("\n--manifest.json--\n");

// Apple's sample passes are signed for this identity: their seeds can match it.
const QByteArray PassJson = R"({"formatVersion": 1, "passTypeIdentifier": "pass.com.apple.devpubs.example",
    "teamIdentifier": "A93A5CM278", "serialNumber": "1", "generic": {}})";
const QByteArray Icon("\x89PNG not really", 15);

QByteArray trueManifest;
std::unique_ptr<Tolvane::PassVerifier> verifier;
volatile unsigned int sink;

[[noreturn]] void fail(const char *what)
{
    std::fprintf(stderr, "invariant broken: %s\n", what);
    std::abort();
}

void consume(const Tolvane::Certificate &certificate)
{
    sink = sink
        + unsigned(certificate.commonName().size() + certificate.organization().size()
                   + certificate.passTypeIdentifier().size() + certificate.teamIdentifier().size()
                   + certificate.issuerCommonName().size() + certificate.serialNumber().size()
                   + certificate.sha256Fingerprint().size() + certificate.toDer().size())
        + unsigned(certificate.notBefore().isValid()) + unsigned(certificate.notAfter().isValid())
        + unsigned(certificate.hasPassTypeExtension());
}

} // namespace

extern "C" int LLVMFuzzerInitialize(int *argc, char ***argv)
{
    Fuzz::initialize(argc, argv);
    trueManifest = R"({"pass.json": ")" + QCryptographicHash::hash(PassJson, QCryptographicHash::Sha1).toHex()
        + R"(", "icon.png": ")" + QCryptographicHash::hash(Icon, QCryptographicHash::Sha1).toHex() + "\"}";
    verifier = std::make_unique<Tolvane::PassVerifier>();
    // A fixed now, so that an input means the same on every run.
    verifier->setCurrentTime(QDateTime(QDate(2026, 1, 1), QTime(0, 0), Qt::UTC));
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size)
{
    using Tolvane::Authenticity;
    const QByteArray input(reinterpret_cast<const char *>(data), int(size));
    const int split = input.indexOf(Separator);
    const QByteArray signature = split < 0 ? input : input.left(split);
    const QByteArray manifest = split < 0 ? trueManifest : input.mid(split + Separator.size());
    const std::unique_ptr<Tolvane::Pass> pass(
        Tolvane::Pass::fromData(Fuzz::storedPackage(PassJson,
                                                    {{QStringLiteral("icon.png"), Icon},
                                                     {QStringLiteral("manifest.json"), manifest},
                                                     {QStringLiteral("signature"), signature}})));
    if (!pass)
        fail("a sound package was refused");

    const Authenticity found = verifier->verify(pass.get());
    const bool manifestFails = found.manifestState() == Authenticity::ManifestUnreadable
        || found.manifestState() == Authenticity::ManifestHasProblems;
    switch (found.verdict()) {
    case Authenticity::Unverified:
    case Authenticity::Unsigned:
        fail("a signed pass was not checked, or called unsigned");
    case Authenticity::Tampered:
        if (!manifestFails && found.signatureState() != Authenticity::SignatureDigestMismatch)
            fail("tampered without a manifest problem or a mismatched digest");
        break;
    case Authenticity::Untrusted:
        if (manifestFails || found.signatureState() == Authenticity::SignatureDigestMismatch)
            fail("untrusted where it is tampered");
        if (found.signatureState() == Authenticity::SignatureValid && found.identityMatches())
            fail("untrusted with a valid signature of this pass's identity");
        break;
    case Authenticity::Authentic:
        if (manifestFails || found.signatureState() != Authenticity::SignatureValid || !found.identityMatches())
            fail("authentic without all it rests on");
        break;
    }
    if (found.signatureState() == Authenticity::SignatureAbsent)
        fail("the signature went unseen");
    if (found.errorString().isEmpty() != (found.verdict() == Authenticity::Authentic))
        fail("a reason for an authentic pass, or none for another");
    if (found.signer().isNull() && (found.identityMatches() || found.isExpiredNow()))
        fail("an identity or an expiry without a signer");
    if (found.signatureState() == Authenticity::SignatureValid && found.chain().isEmpty())
        fail("a valid signature without a chain");
    if (found.chain().size() > 6 || found.addedIntermediates().size() > found.chain().size())
        fail("a chain longer than the verifier follows");
    if (found.manifestState() != Authenticity::ManifestHasProblems && !found.manifestProblems().isEmpty())
        fail("problems of a manifest without problems");
    consume(found.signer());
    const QVector<Tolvane::Certificate> chain = found.chain();
    for (const Tolvane::Certificate &certificate : chain)
        consume(certificate);
    sink = sink + unsigned(found.signingTime().isValid()) + unsigned(found.digestAlgorithm());
    return 0;
}
