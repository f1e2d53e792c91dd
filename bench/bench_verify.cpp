// The cost of checking a pass's manifest and signature (PassVerifier::verify) against the
// cost of loading it: every signed corpus package, a package of 5 MiB signed here, and
// signatures made to cost the parser.
#include "benchsupport.h"

#include <tolvane/pass.h>
#include <tolvane/passverifier.h>

#include "testpki.h"
#include "zipbuilder.h"

#include <QtCore/QCryptographicHash>
#include <QtCore/QJsonDocument>
#include <QtCore/QJsonObject>
#include <QtCore/QRandomGenerator>

#include <benchmark/benchmark.h>

#include <memory>

using namespace TolvaneBench;

namespace {

using Files = QVector<QPair<QString, QByteArray>>;

// Seconds per benchmark. Each corpus package gets two, a check and a load, so it takes at least
// 0.2 s of measuring.
constexpr double PerPackageMinTime = 0.1;
// A fixed clock for the packages signed here: the verifier takes it as the current time and
// signatures are dated one year earlier, 1 June 2029, so the day of the run plays no part in
// either.
const QDateTime Now(QDate(2030, 6, 1), QTime(12, 0), Qt::UTC);

QString benchName(const char *what, const QString &package)
{
    return QString::fromLatin1(what) + QLatin1Char('/') + package;
}

// A verifier and a pass it checks, made once, checked in the loop.
struct Subject
{
    // Shared ownership, because the registered lambda keeps a copy of the subject and runs after
    // registerAll has returned.
    std::shared_ptr<Tolvane::PassVerifier> verifier;
    std::shared_ptr<Tolvane::Pass> pass;
};

// The same pass object is checked in every iteration, so loading stays out of the figure. A
// minTime of 0 leaves the library's default measuring time in place.
void registerVerify(const QString &name, const Subject &subject, double minTime = 0)
{
    auto *b = benchmark::RegisterBenchmark(qPrintable(name), [subject](benchmark::State &state) {
        for (auto _ : state) {
            const Tolvane::Authenticity found = subject.verifier->verify(subject.pass.get());
            benchmark::DoNotOptimize(found.verdict());
        }
    });
    b->Unit(benchmark::kMicrosecond);
    if (minTime > 0)
        b->MinTime(minTime);
}

// Each iteration also destroys the pass it loaded, so the figure covers freeing it as well as
// parsing it.
void registerLoad(const QString &name, const QByteArray &bytes, double minTime = 0)
{
    auto *b = benchmark::RegisterBenchmark(qPrintable(name), [bytes](benchmark::State &state) {
        for (auto _ : state) {
            std::unique_ptr<Tolvane::Pass> pass(Tolvane::Pass::fromData(bytes));
            benchmark::DoNotOptimize(pass.get());
        }
    });
    b->Unit(benchmark::kMicrosecond);
    if (minTime > 0)
        b->MinTime(minTime);
}

// The test chain: a root trusted by the verifier, an intermediate the signature carries.
struct Chain
{
    TestPki::Identity root;
    TestPki::Identity intermediate;
    TestPki::Identity leaf;
};

// Made once and shared, because signedPackage and testVerifier must use the same chain: a second
// one would have other keys, and its root wouldn't vouch for the leaf.
const Chain &chain()
{
    static const Chain made = [] {
        Chain c;
        TestPki::Subject ca;
        ca.ca = true;
        ca.commonName = QStringLiteral("Bench Root");
        c.root = TestPki::selfSigned(ca, TestPki::Key::ec());
        ca.commonName = QStringLiteral("Bench Intermediate");
        c.intermediate = TestPki::issued(ca, TestPki::Key::ec(), c.root);
        // The pass type and team identifiers here must equal those in the pass.json of benchFiles.
        // Change them together, or the certificate will no longer name the pass it signs.
        c.leaf = TestPki::issued(
            TestPki::passTypeSubject(QStringLiteral("pass.org.tolvane.bench"), QStringLiteral("BENCH12345")),
            TestPki::Key::rsa(), c.intermediate);
        return c;
    }();
    return made;
}

// Writes the files, a manifest of their SHA-1 digests and a signature over that manifest. Only a
// null override asks for a real signature; an empty but non-null one would be written as it is.
QByteArray signedPackage(const Files &files, const QByteArray &signatureOverride = QByteArray())
{
    // QJsonObject keeps its keys sorted, so the manifest bytes depend on the names and contents of
    // the files but not on their order. The crowded signature in registerAll relies on this.
    QJsonObject digests;
    for (const auto &file : files)
        digests.insert(file.first,
                       QString::fromLatin1(QCryptographicHash::hash(file.second, QCryptographicHash::Sha1).toHex()));
    const QByteArray manifest = QJsonDocument(digests).toJson(QJsonDocument::Compact);
    TestPki::SignOptions options;
    options.signingTime = Now.addYears(-1);
    // The verifier is given only the root, so the signature has to bring the intermediate that
    // links the leaf to it.
    options.certificates = {chain().intermediate.der};
    ZipBuilder zip;
    // Stored without compression, so loading a large package isn't dominated by inflating it.
    for (const auto &file : files)
        zip.addFile(file.first, file.second, ZipBuilder::Stored);
    zip.addFile(QStringLiteral("manifest.json"), manifest);
    zip.addFile(QStringLiteral("signature"),
                signatureOverride.isNull() ? TestPki::sign(manifest, chain().leaf, options) : signatureOverride);
    return zip.build();
}

Files benchFiles()
{
    return {
        {QStringLiteral("pass.json"), QByteArray(R"({"formatVersion": 1, "passTypeIdentifier": "pass.org.tolvane.bench",
                 "teamIdentifier": "BENCH12345", "serialNumber": "1", "generic": {}})")},
        {QStringLiteral("icon.png"), pngBytes(29, 29)}};
}

// Trusts the bench root alone and uses the fixed clock, unlike the default verifier that checks
// the corpus.
std::shared_ptr<Tolvane::PassVerifier> testVerifier()
{
    auto verifier = std::make_shared<Tolvane::PassVerifier>();
    verifier->setTrustAnchors({Tolvane::Certificate(chain().root.der)});
    verifier->setCurrentTime(Now);
    return verifier;
}

void registerAll()
{
    const auto defaultVerifier = std::make_shared<Tolvane::PassVerifier>();
    const QVector<Package> corpus = corpusPackages();
    QStringList verifyNames;
    QStringList loadNames;
    for (const Package &package : corpus) {
        std::shared_ptr<Tolvane::Pass> pass(Tolvane::Pass::fromData(package.bytes));
        // Only unsigned passes and those that don't load are left out. A signed pass with any
        // other verdict is still measured, so the corpus figures aren't limited to authentic
        // passes.
        if (!pass || defaultVerifier->verify(pass.get()).verdict() == Tolvane::Authenticity::Unsigned)
            continue;
        // The two lists grow together, so the same index in both stands for the same package when
        // the ratios are taken.
        verifyNames.append(benchName("verify", package.name));
        loadNames.append(benchName("load", package.name));
        registerVerify(verifyNames.last(), {defaultVerifier, pass}, PerPackageMinTime);
        registerLoad(loadNames.last(), package.bytes, PerPackageMinTime);
    }
    if (verifyNames.isEmpty()) {
        addHeading(QStringLiteral("Corpus: not found at %1, skipped").arg(corpusDirectory()));
    } else {
        addHeading(QStringLiteral("Check of each signed corpus package that Pass::fromData loads"));
        addMedianTime(QStringLiteral("verify"), verifyNames);
        addMedianTime(QStringLiteral("load"), loadNames);
        addMedianRatio(QStringLiteral("verify / load"), verifyNames, loadNames);
    }

    // The hashing: 5 MiB that do not compress, signed as Apple's tools sign.
    Files large = benchFiles();
    // Left uninitialized because the generator overwrites it all: 5242880 bytes are exactly
    // 1310720 words of four bytes, with none left over. The fixed seed gives the same bytes in
    // every run.
    QByteArray noise(5 * 1024 * 1024, Qt::Uninitialized);
    QRandomGenerator generator(42);
    generator.fillRange(reinterpret_cast<quint32 *>(noise.data()), noise.size() / int(sizeof(quint32)));
    large.append({QStringLiteral("background@3x.png"), noise});
    const QByteArray largePackage = signedPackage(large);
    const std::shared_ptr<Tolvane::Pass> largePass(Tolvane::Pass::fromData(largePackage));
    const auto verifier = testVerifier();
    addHeading(QStringLiteral("A package of %1 bytes, signed here").arg(largePackage.size()));
    // The verdict is checked before measuring, since a check that fails might end early and its
    // time would say nothing about hashing 5 MiB.
    if (largePass && verifier->verify(largePass.get()).verdict() == Tolvane::Authenticity::Authentic) {
        registerVerify(QStringLiteral("verify/5 MiB"), {verifier, largePass});
        registerLoad(QStringLiteral("load/5 MiB"), largePackage);
        addMedianTime(QStringLiteral("verify"), {QStringLiteral("verify/5 MiB")});
        addRatio(QStringLiteral("verify / load"), {QStringLiteral("verify/5 MiB")}, {QStringLiteral("load/5 MiB")});
        // The same files without the noise, signed by the same chain. The two checks then differ
        // mainly in the 5 MiB to hash, which is what the figure per MiB rests on.
        const Files small = benchFiles();
        const std::shared_ptr<Tolvane::Pass> smallPass(Tolvane::Pass::fromData(signedPackage(small)));
        registerVerify(QStringLiteral("verify/small, signed here"), {verifier, smallPass});
        addPerUnit(QStringLiteral("hashing"), QStringLiteral("verify/5 MiB"),
                   QStringLiteral("verify/small, signed here"), 5, QStringLiteral("MiB"));
    } else {
        addNote(QStringLiteral("the 5 MiB package did not verify as authentic; not measured"));
    }

    // Signatures made to cost the parser; each must come back in well under a second.
    addHeading(QStringLiteral("Hostile signatures"));
    // 400000 repetitions of two bytes make a signature of 800000 bytes.
    QByteArray nested;
    for (int i = 0; i < 400000; ++i)
        nested += "\x30\x80";
    QVector<TestPki::Identity> impostors;
    TestPki::SignOptions options;
    options.signingTime = Now.addYears(-1);
    // These certificates bear the common name of the real intermediate but are issued by an
    // unrelated root, so the name alone can't tell them from the leaf's true issuer.
    TestPki::Subject impostor;
    impostor.ca = true;
    impostor.commonName = QStringLiteral("Bench Intermediate");
    TestPki::Subject elsewhere = impostor;
    elsewhere.commonName = QStringLiteral("Elsewhere");
    const TestPki::Identity other = TestPki::selfSigned(elsewhere, TestPki::Key::ec(1));
    // The last argument runs from 100 to 2098, a different number for each certificate.
    for (int i = 0; i < 1999; ++i)
        options.certificates.append(TestPki::issued(impostor, TestPki::Key::ec(1), other, 100 + i).der);
    // The real issuer goes in last, as number 2000, so a search in list order passes the 1999
    // others first.
    options.certificates.append(chain().intermediate.der);
    // This must build the manifest just as signedPackage does for benchFiles. The signature is
    // made over these bytes but stored beside the manifest written there, so any difference would
    // make it fail for the wrong reason.
    QJsonObject digests;
    for (const auto &file : benchFiles())
        digests.insert(file.first,
                       QString::fromLatin1(QCryptographicHash::hash(file.second, QCryptographicHash::Sha1).toHex()));
    const QByteArray manifest = QJsonDocument(digests).toJson(QJsonDocument::Compact);
    const QByteArray crowded = TestPki::sign(manifest, chain().leaf, options);
    // Each entry pairs a label with the bytes that replace the signature in an otherwise ordinary
    // small package. The last is as long as the verifier's own maximum signature size.
    const QVector<QPair<const char *, QByteArray>> hostile = {
        {"nested 400000 deep", nested},
        {"lengths of gigabytes",
         QByteArray::fromHex("308480000000"
                             "06092a864886f70d010702"
                             "a08480000000"
                             "308480000000")},
        {"2000 certificates, the issuer's last", crowded},
        {"90000 digest algorithms", TestPki::manyDigestAlgorithms()},
        {"1 MiB of garbage", QByteArray(int(Tolvane::PassVerifier::MaxSignatureSize), '\x30')},
    };
    QStringList hostileNames;
    // No verdict is checked here, and the time limit named above isn't enforced: a slow signature
    // shows up only in the printed figures.
    for (const auto &signature : hostile) {
        const std::shared_ptr<Tolvane::Pass> pass(
            Tolvane::Pass::fromData(signedPackage(benchFiles(), signature.second)));
        hostileNames.append(benchName("verify/hostile", QString::fromLatin1(signature.first)));
        registerVerify(hostileNames.last(), {verifier, pass});
        addMedianTime(QStringLiteral("%1 (%2 bytes)").arg(QLatin1String(signature.first)).arg(signature.second.size()),
                      {hostileNames.last()});
    }
}

} // namespace

int main(int argc, char **argv)
{
    return run(argc, argv, registerAll);
}
