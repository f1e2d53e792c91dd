/*
 * Checks PassVerifier from end to end: it obtains a signed package, verifies it and compares the
 * verdict, the states and the manifest problems with the expected ones. Packages come from the
 * corpus on disk, from corpus files altered in memory through entriesOf() and build(), or from
 * signing with the certificates of testChain(). Many data rows hold a PackageMaker closure, so the
 * package is built when the test function calls it, and verifyData() then turns the bytes into a
 * Pass and verifies that. Packages made here need configure() first, because they are signed in
 * 2029. init() and cleanup() wrap test functions in a WarningCatcher, so a test that provokes
 * loader messages has to clear it before it ends.
 */
#include <tolvane/authenticity.h>
#include <tolvane/certificate.h>
#include <tolvane/manifestproblem.h>
#include <tolvane/pass.h>
#include <tolvane/passloader.h>
#include <tolvane/passverifier.h>

#include "zipreader_p.h"

#include "testpki.h"
#include "warningcatcher.h"
#include "zipbuilder.h"

#include <QtCore/QBuffer>
#include <QtCore/QCryptographicHash>
#include <QtCore/QDir>
#include <QtCore/QJsonDocument>
#include <QtCore/QJsonObject>
#include <QtCore/QMetaProperty>
#include <QtCore/QRegularExpression>
#include <QtCore/QStandardPaths>
#include <QtCore/QTemporaryDir>
#include <QtTest/QtTest>

#include <openssl/err.h>

#include <functional>
#include <memory>
#include <vector>

#include <fcntl.h>
#include <sys/wait.h>
#include <unistd.h>

using namespace Tolvane;
using TestPki::Identity;
using TestPki::manyDigestAlgorithms;
using Files = QVector<QPair<QString, QByteArray>>;
using PackageMaker = std::function<QByteArray()>;

// QTest keeps row values by metatype, so a std::function needs this declaration before
// addColumn<PackageMaker>() is used. The macro specialises a Qt template and therefore has to
// stand at global scope, outside the unnamed namespace.
Q_DECLARE_METATYPE(PackageMaker)

namespace {

// Both constants go into pass.json through passJson() and into the leaf of testChain(), which is
// what makes identityMatches() true by default. The sentences in errorStrings_data() spell the
// values out, so a change here has to be made there too.
const QString PassType = QStringLiteral("pass.org.tolvane.test");
const QString Team = QStringLiteral("TOLVANE123");
// The verifier's now for packages made here, and when they were signed.
const QDateTime Now(QDate(2030, 6, 1), QTime(12, 0), Qt::UTC);
// One year before Now, which leaves room for a leaf that was valid when it signed and has expired
// by the time of the check.
const QDateTime SigningTime(QDate(2029, 6, 1), QTime(8, 30), Qt::UTC);

// The seat "12A" is also what bundleMembers() replaces to tamper with a pass, so it has to stay in
// this text.
QByteArray passJson(const QString &passType = PassType, const QString &team = Team)
{
    // The two-argument arg() fills both places in one pass, so a '%' sequence inside passType
    // would not be taken for a place marker.
    return QStringLiteral(R"({"formatVersion": 1, "passTypeIdentifier": "%1", "teamIdentifier": "%2",
        "serialNumber": "1", "organizationName": "Tolvane", "description": "A signed pass",
        "generic": {"primaryFields": [{"key": "k", "label": "Seat", "value": "12A"}]}})")
        .arg(passType, team)
        .toUtf8();
}

// Callers address these files by position: index 0 is pass.json and index 1 is icon.png. A new
// file belongs at the end, or the rows that edit files[0] or files[1] would change the wrong one.
Files passFiles()
{
    // Two pixels by two. Rows that need an image with other bytes call pngBytes() with other
    // dimensions.
    return {{QStringLiteral("pass.json"), passJson()}, {QStringLiteral("icon.png"), pngBytes(2, 2)}};
}

// Hashes by Qt's own code, apart from the OpenSSL that the library hashes with.
QByteArray manifestOf(const Files &files, QCryptographicHash::Algorithm algorithm = QCryptographicHash::Sha1)
{
    // A JSON object holds one value for a name, so of two files with the same name the later one's
    // hash would remain.
    QJsonObject manifest;
    for (const auto &file : files)
        manifest.insert(file.first, QString::fromLatin1(QCryptographicHash::hash(file.second, algorithm).toHex()));
    // The bytes returned here are what gets signed. Callers have to pack this same array, because
    // writing the object again in another format would change the digest.
    return QJsonDocument(manifest).toJson(QJsonDocument::Compact);
}

// The files, then manifest.json and signature unless they are null.
QByteArray package(const Files &files, const QByteArray &manifest, const QByteArray &signature)
{
    ZipBuilder zip;
    for (const auto &file : files)
        zip.addFile(file.first, file.second);
    // The test is for null and not for empty: QByteArray() leaves the entry out, while
    // QByteArray("") adds an entry of no bytes. The verifier tells an absent signature from an
    // empty one.
    if (!manifest.isNull())
        zip.addFile(QStringLiteral("manifest.json"), manifest);
    if (!signature.isNull())
        zip.addFile(QStringLiteral("signature"), signature);
    return zip.build();
}

// A test root, an intermediate it issued, and a Pass Type ID leaf for PassType and Team.
struct Chain
{
    Identity root;
    Identity intermediate;
    Identity leaf;
};

// The organization is fixed, so two calls with the same name and unit give the same subject name
// whatever key is used. The impostors of hostileSignatures_data() rely on this to look like the
// real intermediate.
TestPki::Subject caSubject(const QString &commonName, const QString &unit = QString())
{
    TestPki::Subject subject;
    subject.commonName = commonName;
    subject.organizationalUnit = unit;
    subject.organization = QStringLiteral("Tolvane Test Authority");
    subject.ca = true;
    return subject;
}

// Built by the first call and kept until the program ends, so the reference stays valid in
// closures that run after the data function which made them has returned.
const Chain &testChain()
{
    static const Chain chain = [] {
        Chain made;
        // The order matters: the root has to exist before it can issue the intermediate, and the
        // intermediate before it can issue the leaf.
        made.root = TestPki::selfSigned(caSubject(QStringLiteral("Tolvane Test Root")), TestPki::Key::ec());
        // The unit "T1" is what an error sentence shows in brackets after the name of a missing
        // issuer.
        made.intermediate
            = TestPki::issued(caSubject(QStringLiteral("Tolvane Test Intermediate"), QStringLiteral("T1")),
                              TestPki::Key::ec(), made.root);
        made.leaf = TestPki::issued(TestPki::passTypeSubject(PassType, Team), TestPki::Key::rsa(), made.intermediate);
        return made;
    }();
    return chain;
}

// Returns a fresh object, so a caller may change its options without affecting other rows.
TestPki::SignOptions signedAsUsual()
{
    TestPki::SignOptions options;
    options.signingTime = SigningTime;
    // The signature carries the intermediate but not the root. The root has to come from the
    // verifier's trust anchors, and without it the chain stays incomplete.
    options.certificates = {testChain().intermediate.der};
    return options;
}

// The default arguments are evaluated at each call, not once. The manifest is made from the files
// as given, so a caller that edits pass.json beforehand still gets matching hashes; to provoke a
// mismatch, make the manifest first and call package() directly.
QByteArray signedPackage(const Files &files, const TestPki::SignOptions &options = signedAsUsual(),
                         const Identity &signer = testChain().leaf)
{
    const QByteArray manifest = manifestOf(files);
    return package(files, manifest, TestPki::sign(manifest, signer, options));
}

// Chooses what configure() hands to the verifier. The same package can be authentic under one
// value and untrusted under another.
enum class Trust {
    TestRoot,                // the test root alone, no intermediates
    TestRootAndIntermediate, // and the test intermediate offered
    Bundled                  // the library's default: Apple's roots and intermediates
};

} // namespace

// The unnamed namespace is closed just before and opened again just after, because this macro has
// to stand at global scope while Trust itself stays local to this unit.
Q_DECLARE_METATYPE(Trust)

namespace {

// Expects a freshly constructed verifier: for Trust::Bundled it sets the clock and leaves anchors
// and intermediates as they are, so it would not undo an earlier configuration.
void configure(PassVerifier &verifier, Trust trust)
{
    // Set for each kind of trust, before the early return. By the system clock a signature of 2029
    // could count as made in the future.
    verifier.setCurrentTime(Now);
    if (trust == Trust::Bundled)
        return;
    // Replaces the bundled roots instead of adding to them, so a chain that verifies here has to
    // end at the test root.
    verifier.setTrustAnchors({Certificate(testChain().root.der)});
    // The empty vector is a real setting: it takes the bundled intermediates away, which leaves
    // the certificates carried in the signature as the sole helpers.
    verifier.setIntermediates(trust == Trust::TestRootAndIntermediate
                                  ? QVector<Certificate>{Certificate(testChain().intermediate.der)}
                                  : QVector<Certificate>());
}

// A package that cannot be loaded gives a null pass. verify() answers null with Unverified, so
// such a row fails on its verdict and does not crash.
Authenticity verifyData(const QByteArray &bytes, const PassVerifier &verifier)
{
    // The pass has to live until verify() returns. The result is returned by value and is used
    // after the pass is gone.
    const std::unique_ptr<Pass> pass(Pass::fromData(bytes));
    return verifier.verify(pass.get());
}

// Gives lines such as "HashMismatch pass.json". The order of the problems is kept, so the expected
// lists fix the order in which the verifier reports them as well as their content.
QStringList problemTexts(const Authenticity &authenticity)
{
    QStringList texts;
    // A const local keeps the list alive during the loop and spares the detaching copy that a
    // range loop over a non-const Qt container can make.
    const QVector<ManifestProblem> problems = authenticity.manifestProblems();
    for (const ManifestProblem &problem : problems)
        texts.append(QString::fromLatin1(QMetaEnum::fromType<ManifestProblem::Kind>().valueToKey(problem.kind()))
                     + QLatin1Char(' ') + problem.fileName());
    return texts;
}

// QProcess starts children in a way that qemu-user does not emulate, and a cross-built
// suite runs under it; plain fork and exec work everywhere. Output and errors go to
// outputPath, then into *output.
bool runProgram(const QString &program, const QStringList &arguments, const QString &outputPath,
                QByteArray *output = nullptr)
{
    // Owns the encoded words that argv points into, so it must neither change nor go away before
    // execv().
    std::vector<QByteArray> words{QFile::encodeName(program)};
    for (const QString &argument : arguments)
        words.push_back(QFile::encodeName(argument));
    // Filled after words is complete. data() also detaches each array, which gives execv() the
    // writable pointers its signature asks for.
    std::vector<char *> argv;
    for (QByteArray &word : words)
        argv.push_back(word.data());
    // execv() finds the end of the arguments by this null pointer, not by a count.
    argv.push_back(nullptr);
    // Encoded before the fork, so that the child need not allocate memory.
    const QByteArray path = QFile::encodeName(outputPath);
    const pid_t pid = fork();
    // Between fork and exec the child keeps to open, dup2, execv and _exit, which POSIX allows
    // even when another thread held a lock at the moment of the fork.
    if (pid == 0) {
        // With /dev/null as its input, the program cannot stop to wait for someone to type.
        const int in = ::open("/dev/null", O_RDONLY);
        const int out = ::open(path.constData(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
        // Standard output and errors share one descriptor, so the two end up in the file in the
        // order they were written. A failure here leaves with 126, which the parent sees as an
        // ordinary failure.
        if (in < 0 || out < 0 || dup2(in, 0) < 0 || dup2(out, 1) < 0 || dup2(out, 2) < 0)
            _exit(126);
        // execv() does not search PATH, so program has to be a path already, as
        // QStandardPaths::findExecutable() returns it.
        execv(argv[0], argv.data());
        // Reached just when execv() failed, since it does not return otherwise. _exit() skips the
        // exit handlers and buffered output that the child inherited from the test process and
        // that would otherwise run or appear twice.
        _exit(127);
    }
    int status = 0;
    // When the fork failed, the first condition ends the test before waitpid(), for which a pid of
    // -1 would mean any child.
    if (pid < 0 || waitpid(pid, &status, 0) != pid)
        return false;
    // Filled whatever the exit status was, because callers need the text of a failed run too:
    // corpusAgreesWithOpenSsl() looks for error numbers in it.
    if (output) {
        QFile file(outputPath);
        *output = file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
    }
    // A program ended by a signal counts as failed, as does an exit status of 126 or 127 from the
    // child branch above.
    return WIFEXITED(status) && WEXITSTATUS(status) == 0;
}

// Joins the names without looking at the disk. The test functions check that the corpus exists and
// skip when it does not.
QString corpusPath(const QString &name)
{
    return QDir(QStringLiteral(TOLVANE_CORPUS_DIR)).filePath(name);
}

// A file that cannot be opened gives an empty array, just as an empty file does, so a caller that
// cares about the difference has to check first.
QByteArray readFile(const QString &path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// Every entry of an archive, in its order, read by the library's own reader.
Files entriesOf(const QByteArray &bytes)
{
    // Declared before the reader, which reads through it without owning it, and therefore
    // destroyed after it.
    QBuffer buffer;
    buffer.setData(bytes);
    buffer.open(QIODevice::ReadOnly);
    ZipReader reader(&buffer);
    Files entries;
    // Bytes that are no readable archive give an empty list, not an error.
    if (!reader.open())
        return entries;
    const std::vector<ZipFile> files = reader.allFiles();
    // The content is fetched by the index inside ZipFile and not by name, so the second of two
    // entries with one name gives its own bytes. An entry that cannot be read is still listed,
    // with empty content. Directory entries are not in the list, so a package rebuilt from it has
    // none.
    for (const ZipFile &file : files)
        entries.append({file.name(), reader.fileContent(&file)});
    return entries;
}

// Gives the first entry of that name, which is also the one the loader reads. An absent name gives
// a null array, so callers can ask isNull() whether a package has a signature or a manifest at
// all.
QByteArray entry(const Files &files, const QString &name)
{
    for (const auto &file : files) {
        if (file.first == name)
            return file.second;
    }
    return QByteArray();
}

// Removes every entry of that name, not just the first. The list is taken by value, so the
// caller's own stays whole.
Files without(Files files, const QString &name)
{
    files.erase(std::remove_if(files.begin(), files.end(), [&](const auto &file) { return file.first == name; }),
                files.end());
    return files;
}

// Changes every entry of that name in place, which keeps the archive order. A name that is not in
// the list changes nothing and adds nothing.
Files replaced(Files files, const QString &name, const QByteArray &content)
{
    for (auto &file : files) {
        if (file.first == name)
            file.second = content;
    }
    return files;
}

// Unlike package(), this adds no manifest and no signature: what the list holds is written as it
// stands, duplicates included. That lets a tampered package keep the original signature bytes.
QByteArray build(const Files &files)
{
    ZipBuilder zip;
    for (const auto &file : files)
        zip.addFile(file.first, file.second);
    return zip.build();
}

// An authentic corpus pass that carries its own WWDR G4, and one signed by another issuer.
const QString AuthenticCorpusPass = QStringLiteral("ueman-cinema.pkpass");
// Supplies a well-formed signature made over another manifest, for the row that swaps signatures.
const QString OtherCorpusPass = QStringLiteral("pkpassvalidator-good.pkpass");

// The fingerprints of data/certs/apple/README.md, which two public sources each confirmed.
const char *const BundledFingerprints[] = {
    "B0:B1:73:0E:CB:C7:FF:45:05:14:2C:49:F1:29:5E:6E:DA:6B:CA:ED:7E:2C:68:C5:BE:91:B5:A1:10:01:F0:24",
    "C2:B9:B0:42:DD:57:83:0E:7D:11:7D:AC:55:AC:8A:E1:94:07:D3:8E:41:D8:8F:32:15:BC:3A:89:04:44:A0:50",
    "63:34:3A:BF:B8:9A:6A:03:EB:B5:7E:9B:3F:5F:A7:BE:7C:4F:5C:75:6F:30:17:B3:A8:C4:88:C3:65:3E:91:79",
    "64:B3:02:91:3F:11:CA:1B:68:06:09:3B:76:CA:DE:7F:7B:12:3B:E0:C0:49:24:FD:A8:7F:5F:4E:86:47:F0:51",
    "CE:05:76:91:D7:30:F8:9C:A2:5E:91:6F:73:35:F4:C8:A1:57:13:DC:D2:73:A6:58:C0:24:02:3F:8E:B8:09:C2",
    "DC:F2:18:78:C7:7F:41:98:E4:B4:61:4F:03:D6:96:D8:9C:66:C6:60:08:D4:24:4E:1B:99:16:1A:AC:91:60:1F",
    "EA:47:57:88:55:38:DD:8C:B5:9F:F4:55:6F:67:60:87:D8:3C:85:E7:09:02:C1:22:E4:2C:08:08:B5:BC:E1:4C",
    "53:FD:00:82:78:E5:A5:95:FE:1E:90:8A:E9:C5:E5:67:5F:26:24:32:64:A5:A6:43:8C:02:3E:3C:E2:87:07:60",
    "BD:D4:ED:6E:74:69:1F:0C:2B:FD:01:BE:02:96:19:7A:F1:37:9E:04:18:E2:D3:00:EF:A9:C3:BE:F6:42:CA:30",
};

} // namespace

// QtTest pairs the slots by name: a function ending in _data fills the table, and the function
// without the suffix runs once for each row. A new slot has to keep to that naming to get its
// rows.
class tst_Authenticity : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase();
    void init();
    void cleanup();

    void corpus_data();
    void corpus();
    void corpusAgreesWithOpenSsl_data();
    void corpusAgreesWithOpenSsl();
    void corpusTampered_data();
    void corpusTampered();
    void madeHere_data();
    void madeHere();
    void errorStrings_data();
    void errorStrings();
    void hostileSignatures_data();
    void hostileSignatures();
    void hashingBudget_data();
    void hashingBudget();
    void bundleMembers();
    void trustConfiguration();
    void bundledCertificates();
    void certificateFromData_data();
    void certificateFromData();
    void certificateFields();
    void expiredNowFollowsTheClock();
    void nothingVerified();
    void propertiesForQml();
    void openSslErrorQueueUntouched();
    void archiveListing();

private:
    // Exists from init() to cleanup(). A test calls clear() on it to drop messages it expects, and
    // whatever is left at the end makes cleanup() fail.
    std::unique_ptr<WarningCatcher> m_warnings;
};

// The first call to testChain() happens here. If the chain cannot be made, QtTest runs none of the
// test functions, which beats a failure in each row.
void tst_Authenticity::initTestCase()
{
    // Keys and the chain once, before any row: under emulation an RSA key takes seconds.
    QVERIFY(!testChain().leaf.der.isEmpty());
}

// Verifying never writes a message: what it finds is in its result.
void tst_Authenticity::init()
{
    // A new catcher each time, so that no message carries over from one row to the next.
    m_warnings = std::make_unique<WarningCatcher>();
}

void tst_Authenticity::cleanup()
{
    // The messages are copied and the catcher is released before the comparison, because a failing
    // QCOMPARE returns from the function at once and would leave the catcher in place.
    const QStringList messages = m_warnings->messages();
    m_warnings.reset();
    QCOMPARE(messages, QStringList());
}

void tst_Authenticity::corpus_data()
{
    // The row lambda below streams its values in this column order, while corpus() fetches them by
    // name. A new column has to be added in all three places.
    QTest::addColumn<QString>("file");
    QTest::addColumn<Authenticity::Verdict>("verdict");
    QTest::addColumn<Authenticity::ManifestState>("manifest");
    QTest::addColumn<Authenticity::SignatureState>("signature");
    QTest::addColumn<Authenticity::DigestAlgorithm>("digest");
    QTest::addColumn<QString>("signingTime");
    QTest::addColumn<QString>("passType");
    QTest::addColumn<QString>("team");
    QTest::addColumn<QStringList>("problems");
    QTest::addColumn<QStringList>("added"); // the units of the intermediates the verifier had to add

    using A = Authenticity;
    // The file name doubles as the row name, so a single corpus pass can be run from the command
    // line. Problems and added units default to none, which fits an untouched pass.
    const auto row = [](const char *file, A::Verdict verdict, A::ManifestState manifest, A::SignatureState signature,
                        A::DigestAlgorithm digest, const char *signingTime, const char *passType, const char *team,
                        const QStringList &problems = {}, const QStringList &added = {}) {
        QTest::newRow(file) << QString::fromLatin1(file) << verdict << manifest << signature << digest
                            << QString::fromLatin1(signingTime) << QString::fromLatin1(passType)
                            << QString::fromLatin1(team) << problems << added;
    };
    // The empty pass type is more than a blank: corpus() takes it as the sign that there is no
    // signer and expects the identity, expiry and extension checks to be false.
    const auto unsigned_ = [&](const char *file) {
        row(file, A::Unsigned, A::ManifestAbsent, A::SignatureAbsent, A::NoDigest, "", "", "");
    };

    // Signed, untouched since, each checked at its own signing time.
    row("darkraha-brand_card2.pkpass", A::Authentic, A::ManifestOk, A::SignatureValid, A::Sha1, "2015-04-16T14:02:16Z",
        "pass.com.kudit.temp8", "3QPV894C33");
    row("nscoconut-BoardingPass.pkpass", A::Authentic, A::ManifestOk, A::SignatureValid, A::Sha1,
        "2016-06-10T07:44:38Z", "pass.com.sebastiandobrincu.BoardingPass", "AHV753G6S7");
    row("passkitsharp-aaa.pkpass", A::Authentic, A::ManifestOk, A::SignatureValid, A::Sha1, "2012-10-11T16:06:57Z",
        "pass.com.kudit.generic", "3QPV894C33");
    row("passkitsharp-bestbuy.pkpass", A::Authentic, A::ManifestOk, A::SignatureValid, A::Sha1, "2012-10-11T16:07:14Z",
        "pass.com.kudit.generic", "3QPV894C33");
    row("passkitsharp-blockbuster.pkpass", A::Authentic, A::ManifestOk, A::SignatureValid, A::Sha1,
        "2012-10-11T16:07:46Z", "pass.com.kudit.temp5", "3QPV894C33");
    row("passkitsharp-lafitness.pkpass", A::Authentic, A::ManifestOk, A::SignatureValid, A::Sha1,
        "2012-10-11T16:08:22Z", "pass.com.kudit.temp3", "3QPV894C33");
    // SHA-256 signed attributes over a leaf signed with SHA-1.
    row("pkpassvalidator-good.pkpass", A::Authentic, A::ManifestOk, A::SignatureValid, A::Sha256,
        "2020-02-04T21:08:20Z", "pass.fr.avomark.lerendezvous", "Q4KXHCF368");
    // Apple's samples: BER with indefinite lengths.
    for (const char *file : {"ueman-BoardingPass.pkpass", "ueman-Coupon.pkpass", "ueman-Event.pkpass",
                             "ueman-Generic.pkpass", "ueman-StoreCard.pkpass"}) {
        // Times are looked up by file name because they differ while the other values of these
        // passes agree. A file added to the loop without an entry here would get an empty time and
        // fail its comparison.
        static const QHash<QString, QString> times
            = {{QStringLiteral("ueman-BoardingPass.pkpass"), QStringLiteral("2015-07-21T23:16:14Z")},
               {QStringLiteral("ueman-Coupon.pkpass"), QStringLiteral("2015-07-21T23:16:30Z")},
               {QStringLiteral("ueman-Event.pkpass"), QStringLiteral("2015-07-23T18:34:42Z")},
               {QStringLiteral("ueman-Generic.pkpass"), QStringLiteral("2015-07-21T23:16:52Z")},
               {QStringLiteral("ueman-StoreCard.pkpass"), QStringLiteral("2015-07-23T18:35:34Z")}};
        // The temporary behind qPrintable() lives until the end of this full expression, and row()
        // has copied the text into a QString by then.
        row(file, A::Authentic, A::ManifestOk, A::SignatureValid, A::Sha1, qPrintable(times.value(QLatin1String(file))),
            "pass.com.apple.devpubs.example", "A93A5CM278");
    }
    // The signer named by subject key identifier.
    row("ueman-cinema.pkpass", A::Authentic, A::ManifestOk, A::SignatureValid, A::Sha256, "2024-06-27T18:06:53Z",
        "pass.express.kinotickets.pass.ticket", "ATN8PB95XQ");
    // Leaves issued by G4, signatures that carry the expired G1 instead: only the bundled G4 completes them.
    row("ueman-coffee_club.pkpass", A::Authentic, A::ManifestOk, A::SignatureValid, A::Sha256, "2024-07-21T10:02:05Z",
        "pass.com.kudit.temp4", "3QPV894C33", {}, {QStringLiteral("G4")});
    row("uemanui-boarding_pass.pkpass", A::Authentic, A::ManifestOk, A::SignatureValid, A::Sha256,
        "2022-12-01T16:56:46Z", "pass.com.kudit.generic", "3QPV894C33", {}, {QStringLiteral("G4")});
    row("uemanui-coupon.pkpass", A::Authentic, A::ManifestOk, A::SignatureValid, A::Sha256, "2023-08-27T16:59:30Z",
        "pass.com.kudit.generic", "3QPV894C33", {}, {QStringLiteral("G4")});

    // Redacted copies whose manifest was written anew: only the signature notices.
    row("catima-DCBLN24-QLUKT-1-passbook.pkpass", A::Tampered, A::ManifestOk, A::SignatureDigestMismatch, A::Sha256,
        "2024-06-09T11:44:58Z", "pass.eu.pretix.ticket", "6U994M44MG");
    row("catima-Eurowings.pkpass", A::Tampered, A::ManifestOk, A::SignatureDigestMismatch, A::Sha1,
        "2019-09-07T14:12:57Z", "pass.wings.boardingpass", "M2DAP2XTGE");
    row("catima-Eurowings_fake_no_barcode_for_gh_issue_2503.pkpass", A::Tampered, A::ManifestHasProblems,
        A::SignatureDigestMismatch, A::Sha1, "2019-09-07T14:12:57Z", "pass.wings.boardingpass", "M2DAP2XTGE",
        {QStringLiteral("HashMismatch pass.json")});
    row("ueman-generic_with_missing_checksum.pkpass", A::Tampered, A::ManifestHasProblems, A::SignatureDigestMismatch,
        A::Sha1, "2015-07-21T23:16:52Z", "pass.com.apple.devpubs.example", "A93A5CM278",
        {QStringLiteral("NotInManifest thumbnail@2x.png"), QStringLiteral("HashMismatch pass.json")});
    // Valid signatures over manifests that the files no longer match.
    row("keefmoon-Pass-Example-Generic.pkpass", A::Tampered, A::ManifestHasProblems, A::SignatureValid, A::Sha1,
        "2013-03-05T23:00:57Z", "pass.keefmoon.example-generic", "YAXJZJ267E",
        {QStringLiteral("NotInManifest __MACOSX/._icon.png"), QStringLiteral("NotInManifest __MACOSX/._icon@2x.png"),
         QStringLiteral("NotInManifest __MACOSX/._manifest.json"),
         QStringLiteral("NotInManifest __MACOSX/._pass.json")});
    row("passandroid-special.pkpass", A::Tampered, A::ManifestHasProblems, A::SignatureValid, A::Sha1,
        "2014-06-24T14:48:09Z", "pass.at.westbahn.ticket", "87SZ489599",
        {QStringLiteral("MissingFile icon.png"), QStringLiteral("MissingFile icon@2x.png"),
         QStringLiteral("MissingFile logo.png"), QStringLiteral("MissingFile logo@2x.png")});
    row("ueman-BoardingPass_unsigned.pkpass", A::Tampered, A::ManifestHasProblems, A::SignatureValid, A::Sha1,
        "2015-07-21T23:16:14Z", "pass.com.apple.devpubs.example", "A93A5CM278",
        {QStringLiteral("HashMismatch pass.json")});
    row("ueman-generic_with_invalid_checksum.pkpass", A::Tampered, A::ManifestHasProblems, A::SignatureValid, A::Sha1,
        "2015-07-21T23:16:52Z", "pass.com.apple.devpubs.example", "A93A5CM278",
        {QStringLiteral("HashMismatch pass.json")});
    // Four bytes of signature and no manifest at all.
    row("qlpkpass-Skyline-BoardingPass.pkpass", A::Tampered, A::ManifestAbsent, A::SignatureUnparseable, A::NoDigest,
        "", "", "");

    // These carry neither a manifest nor a signature, so both states are Absent. One of the two
    // alone would give another verdict, as the row with four bytes of signature shows.
    for (const char *file : {"d3sox-sample-event.pkpass", "fosswallet-eurostar.pkpass", "fosswallet-oeat.pkpass",
                             "passjs-BoardingPass.pkpass", "pd95-example-pass-multilang.pkpass",
                             "pkgen-exampleBooking.pkpass", "pkgen-examplePass.pkpass", "pkgen-glowTime.pkpass",
                             "pkgen-posterEventTicketWithUpcomingEvents.pkpass", "pkgen-semanticBoardingPass.pkpass"})
        unsigned_(file);
}

// Loads a corpus pass, verifies it with a default verifier and compares the result. What does not
// vary on its own, such as identity and expiry, is derived from the columns instead of being
// listed in the rows.
void tst_Authenticity::corpus()
{
    QFETCH(QString, file);
    QFETCH(Authenticity::Verdict, verdict);
    QFETCH(Authenticity::ManifestState, manifest);
    QFETCH(Authenticity::SignatureState, signature);
    QFETCH(Authenticity::DigestAlgorithm, digest);
    QFETCH(QString, signingTime);
    QFETCH(QString, passType);
    QFETCH(QString, team);
    QFETCH(QStringList, problems);
    QFETCH(QStringList, added);

    const QString path = corpusPath(file);
    // A missing corpus skips the row and does not fail it, so the suite can run where the passes
    // are not installed.
    if (!QFileInfo::exists(path))
        QSKIP(qPrintable(QStringLiteral("the corpus is not in %1").arg(QStringLiteral(TOLVANE_CORPUS_DIR))));
    PassLoader loader(PassLoader::WalletOptions);
    const std::unique_ptr<Pass> pass(loader.load(path));
    QVERIFY(pass);
    m_warnings->clear(); // several corpus passes need the loader's repairs, which it tells

    // Uses the bundled roots and the system clock. The corpus certificates have expired since, so
    // an Authentic verdict shows that the chain is judged at the signing time.
    const PassVerifier verifier;
    const Authenticity found = verifier.verify(pass.get());
    QCOMPARE(found.verdict(), verdict);
    QCOMPARE(found.manifestState(), manifest);
    QCOMPARE(found.signatureState(), signature);
    QCOMPARE(found.digestAlgorithm(), digest);
    // An invalid time turns into an empty string, which is what the rows without a readable
    // signature expect. A UTC time ends in "Z", so a result in local time would fail here.
    QCOMPARE(found.signingTime().toString(Qt::ISODate), signingTime);
    QCOMPARE(found.signer().passTypeIdentifier(), passType);
    QCOMPARE(found.signer().teamIdentifier(), team);
    QCOMPARE(problemTexts(found), problems);
    // For a certificate authority, teamIdentifier() gives its organizational unit, so the bundled
    // intermediate appears as "G4" in this list.
    QStringList addedUnits;
    const QVector<Certificate> addedIntermediates = found.addedIntermediates();
    for (const Certificate &certificate : addedIntermediates)
        addedUnits.append(certificate.teamIdentifier());
    QCOMPARE(addedUnits, added);
    // Every corpus signer carries Apple's marker, and has expired since it signed.
    QCOMPARE(found.signer().hasPassTypeExtension(), !passType.isEmpty());
    // isExpiredNow() may be true beside an Authentic verdict: it describes the certificate today,
    // and the verdict depends on the time of signing.
    QCOMPARE(found.isExpiredNow(), !passType.isEmpty());
    QCOMPARE(found.identityMatches(), !passType.isEmpty());
    // The sentence is empty for Authentic alone. Unsigned, Tampered and Untrusted passes have to
    // give a reason.
    QCOMPARE(found.errorString().isEmpty(), verdict == Authenticity::Authentic);
    // A valid signature means a full chain of leaf, intermediate and root, with the root last. The
    // other states promise no chain, so none is checked for them.
    if (signature == Authenticity::SignatureValid) {
        QCOMPARE(found.chain().size(), 3);
        QCOMPARE(found.chain().constLast().commonName(), QStringLiteral("Apple Root CA"));
    }
}

// The openssl command line, told what a pass verifier would be told, must agree with every
// signature state of the corpus: "cms -verify" on the digest and the signed attributes,
// "verify -attime" at the signing time that "cms -print" shows on the chain, with the
// signature's certificates alone and with the bundled intermediates added.
void tst_Authenticity::corpusAgreesWithOpenSsl_data()
{
    QTest::addColumn<QString>("file");
    const QDir corpus(QStringLiteral(TOLVANE_CORPUS_DIR));
    // Rows come from what is in the directory, not from a fixed list, so a pass added to the
    // corpus is compared with OpenSSL without a change here.
    const QStringList files = corpus.entryList({QStringLiteral("*.pkpass")}, QDir::Files, QDir::Name);
    for (const QString &file : files) {
        // Those the library loads: a package it refuses has no pass to verify.
        const WarningCatcher loaderWarnings;
        // The same options as in the test function, so a pass that gets a row here will load there
        // too.
        PassLoader loader(PassLoader::WalletOptions);
        const std::unique_ptr<Pass> pass(loader.load(corpus.filePath(file)));
        if (pass && !entry(entriesOf(readFile(corpus.filePath(file))), QStringLiteral("signature")).isNull())
            QTest::newRow(qPrintable(file)) << file;
    }
    // A placeholder row: its empty file name makes the test function skip and tell why.
    if (files.isEmpty())
        QTest::newRow("no corpus") << QString();
}

// Asks the command line in three steps: can the signature be parsed, does it hold for the
// manifest, does the chain hold at the signing time. The first step that fails decides the
// expected state and ends the test, so the later steps may count on the files written by the
// earlier ones.
void tst_Authenticity::corpusAgreesWithOpenSsl()
{
    QFETCH(QString, file);
    if (file.isEmpty())
        QSKIP(qPrintable(QStringLiteral("the corpus is not in %1").arg(QStringLiteral(TOLVANE_CORPUS_DIR))));
    const QString openssl = QStandardPaths::findExecutable(QStringLiteral("openssl"));
    if (openssl.isEmpty())
        QSKIP("the openssl command line is not installed (Debian: openssl)");

    // The directory and what was written to it are removed when this goes out of scope, on an
    // early return or a failed check as well.
    QTemporaryDir work;
    QVERIFY(work.isValid());
    // A short write counts as a failure, so openssl is not run on half a file.
    const auto write = [&](const QString &name, const QByteArray &bytes) {
        QFile out(work.filePath(name));
        return out.open(QIODevice::WriteOnly) && out.write(bytes) == bytes.size();
    };
    // The runs share one output file, which each run empties first. Text that is needed later has
    // to be taken through the output argument.
    const auto run = [&](const QStringList &arguments, QByteArray *output = nullptr) {
        return runProgram(openssl, arguments, work.filePath(QStringLiteral("output")), output);
    };

    const QByteArray bytes = readFile(corpusPath(file));
    const Files files = entriesOf(bytes);
    const QByteArray manifest = entry(files, QStringLiteral("manifest.json"));
    QVERIFY(write(QStringLiteral("signature"), entry(files, QStringLiteral("signature"))));
    QVERIFY(write(QStringLiteral("manifest.json"), manifest));
    QByteArray roots;
    // PEM blocks can simply be joined, and openssl reads each of them from the one file.
    for (const Certificate &root : PassVerifier::bundledTrustAnchors())
        roots += TestPki::pem(root.toDer()).toLatin1();
    QByteArray intermediates;
    for (const Certificate &intermediate : PassVerifier::bundledIntermediates())
        intermediates += TestPki::pem(intermediate.toDer()).toLatin1();
    QVERIFY(write(QStringLiteral("roots.pem"), roots));

    PassLoader loader(PassLoader::WalletOptions);
    const std::unique_ptr<Pass> pass(loader.load(corpusPath(file)));
    // Cleared before the check on the pass, since a failing QVERIFY leaves the function and
    // cleanup() would then report the repairs as a second failure.
    m_warnings->clear(); // the loader's, about repairs
    QVERIFY(pass);
    // A default verifier, so both sides judge by the same bundled certificates that are written
    // out for openssl above.
    const Authenticity found = PassVerifier().verify(pass.get());

    const QStringList cms = {QStringLiteral("cms"), QStringLiteral("-inform"), QStringLiteral("DER"),
                             QStringLiteral("-in"), work.filePath(QStringLiteral("signature"))};
    QByteArray printed;
    // Printing needs no manifest and no certificates, so a failure here means that the signature
    // cannot be parsed. The printed text is kept for the signing time below.
    if (!run(cms + QStringList{QStringLiteral("-cmsout"), QStringLiteral("-print")}, &printed)) {
        QCOMPARE(found.signatureState(), Authenticity::SignatureUnparseable);
        return;
    }
    // -noverify leaves the chain out of this step, and -binary stops the conversion of line ends
    // that would change the digest. -signer writes the signer's certificate to leaf.pem, which the
    // chain check needs later. Without a manifest there is nothing to check the signature against,
    // and openssl is not run.
    const bool signatureHolds = !manifest.isNull()
        && run(cms
               + QStringList{QStringLiteral("-verify"), QStringLiteral("-binary"), QStringLiteral("-noverify"),
                             QStringLiteral("-content"), work.filePath(QStringLiteral("manifest.json")),
                             QStringLiteral("-signer"), work.filePath(QStringLiteral("leaf.pem")),
                             QStringLiteral("-out"), work.filePath(QStringLiteral("content"))});
    // A signature that parses but does not hold for these bytes has to be a digest mismatch for
    // the verifier too, the absent manifest included.
    if (!signatureHolds) {
        QCOMPARE(found.signatureState(), Authenticity::SignatureDigestMismatch);
        return;
    }

    // "signingTime: ... UTCTIME:Jun 27 18:06:53 2024 GMT"
    const QRegularExpression timeLine(
        QStringLiteral(R"(signingTime[^\n]*\n(?:[^\n]*\n){0,3}?\s*UTCTIME:([^\n]+) GMT)"));
    // The pattern allows up to three lines between the attribute's name and its value, and
    // captures for example "Jun 27 18:06:53 2024" without the zone.
    const QRegularExpressionMatch time = timeLine.match(QString::fromLatin1(printed));
    QVERIFY2(time.hasMatch(), printed.constData());
    // A day of one digit is padded with a second space, which simplified() folds so that "MMM d"
    // matches. The C locale makes the month names English whatever the system's language is.
    const QDateTime signingTime
        = QLocale::c().toDateTime(time.captured(1).simplified(), QStringLiteral("MMM d HH:mm:ss yyyy"));
    QVERIFY(signingTime.isValid());
    // The parsed value has no zone and counts as local time. Its date and time are put together
    // again as UTC, because the printed time was GMT.
    QCOMPARE(found.signingTime(), QDateTime(signingTime.date(), signingTime.time(), Qt::UTC));

    // -certsout writes the certificates that the signature itself carries. The signature goes to a
    // file of its own through -out, which keeps the DER bytes out of the captured output.
    QVERIFY(run(cms
                + QStringList{QStringLiteral("-cmsout"), QStringLiteral("-certsout"),
                              work.filePath(QStringLiteral("carried.pem")), QStringLiteral("-out"),
                              work.filePath(QStringLiteral("copy"))}));
    // The carried certificates together with the bundled intermediates: everything the verifier
    // could build a chain from, apart from the roots.
    QVERIFY(
        write(QStringLiteral("helpers.pem"), readFile(work.filePath(QStringLiteral("carried.pem"))) + intermediates));
    // Returns "OK" or what openssl said, so that the caller can read the reason out of the text.
    // -attime takes seconds since 1970, and -purpose any keeps the check from asking for a
    // particular use of the leaf.
    const auto chainHolds = [&](const QString &untrusted) {
        QByteArray said;
        const bool ok
            = run({QStringLiteral("verify"), QStringLiteral("-attime"),
                   QString::number(QDateTime(signingTime.date(), signingTime.time(), Qt::UTC).toSecsSinceEpoch()),
                   QStringLiteral("-purpose"), QStringLiteral("any"), QStringLiteral("-CAfile"),
                   work.filePath(QStringLiteral("roots.pem")), QStringLiteral("-untrusted"), work.filePath(untrusted),
                   work.filePath(QStringLiteral("leaf.pem"))},
                  &said);
        return ok ? QByteArray("OK") : said;
    };
    // The chain is tried twice, so the difference between the two results shows whether the
    // bundled intermediates were needed.
    const QByteArray alone = chainHolds(QStringLiteral("carried.pem"));
    const QByteArray helped = chainHolds(QStringLiteral("helpers.pem"));
    // Errors 20 and 2 are OpenSSL's two ways to say that an issuer's certificate was not found.
    // The space after the number matters: without it, "error 2" would also match "error 20" and
    // other codes that begin with 2.
    if (helped == "OK")
        QCOMPARE(found.signatureState(), Authenticity::SignatureValid);
    else if (helped.contains("error 20 ") || helped.contains("error 2 "))
        QCOMPARE(found.signatureState(), Authenticity::ChainIncomplete);
    else
        QCOMPARE(found.signatureState(), Authenticity::SignatureUntrusted);
    // The verifier may report added intermediates just when the chain fails with the carried
    // certificates and holds with the bundled ones. The passes expected to add "G4" in
    // corpus_data() are such a case.
    QCOMPARE(!found.addedIntermediates().isEmpty(), helped == "OK" && alone != "OK");
}

// Tampering with a signed corpus pass, as an attacker would.
void tst_Authenticity::corpusTampered_data()
{
    QTest::addColumn<PackageMaker>("make");
    QTest::addColumn<Authenticity::Verdict>("verdict");
    QTest::addColumn<Authenticity::ManifestState>("manifest");
    QTest::addColumn<Authenticity::SignatureState>("signature");
    QTest::addColumn<QStringList>("problems");

    // Reads the pass again at each call and is called from inside the closures, so filling the
    // table works without the corpus.
    const auto original = [] { return entriesOf(readFile(corpusPath(AuthenticCorpusPass))); };
    // One byte: the film is on another day.
    const auto editedPassJson = [](Files files) {
        // The replacement has the same length, so the size of pass.json gives nothing away. If the
        // text were missing, the package would stay authentic and the rows that use this would
        // fail.
        QByteArray json = entry(files, QStringLiteral("pass.json"));
        json.replace("(28.07.2024", "(29.07.2024");
        return replaced(files, QStringLiteral("pass.json"), json);
    };
    using A = Authenticity;

    QTest::newRow("untouched") << PackageMaker([=] { return build(original()); }) << A::Authentic << A::ManifestOk
                               << A::SignatureValid << QStringList();
    QTest::newRow("one byte of pass.json changed")
        << PackageMaker([=] { return build(editedPassJson(original())); }) << A::Tampered << A::ManifestHasProblems
        << A::SignatureValid << QStringList{QStringLiteral("HashMismatch pass.json")};
    // The added file has no hash in the manifest. The signature stays valid, because it covers the
    // manifest and not the files.
    QTest::newRow("a file added") << PackageMaker([=] {
        Files files = original();
        files.insert(2, {QStringLiteral("strip.png"), pngBytes(3, 3)});
        return build(files);
    }) << A::Tampered << A::ManifestHasProblems
                                  << A::SignatureValid << QStringList{QStringLiteral("NotInManifest strip.png")};
    QTest::newRow("a file removed") << PackageMaker([=] {
        return build(without(original(), QStringLiteral("logo.png")));
    }) << A::Tampered << A::ManifestHasProblems
                                    << A::SignatureValid << QStringList{QStringLiteral("MissingFile logo.png")};
    QTest::newRow("the manifest rewritten to match an edited pass.json") << PackageMaker([=] {
        Files files = editedPassJson(original());
        // The manifest and the signature are left out of the new hashes, as a manifest lists
        // neither. The new manifest then matches the files, so the signature over the old one is
        // all that gives the edit away.
        const Files content = without(without(files, QStringLiteral("manifest.json")), QStringLiteral("signature"));
        return build(replaced(files, QStringLiteral("manifest.json"), manifestOf(content)));
    }) << A::Tampered << A::ManifestOk << A::SignatureDigestMismatch << QStringList();
    // This signature is sound in itself, but its digest belongs to the other pass's manifest. The
    // result is the same as for an edited manifest.
    QTest::newRow("the signature of another pass") << PackageMaker([=] {
        const QByteArray other = entry(entriesOf(readFile(corpusPath(OtherCorpusPass))), QStringLiteral("signature"));
        return build(replaced(original(), QStringLiteral("signature"), other));
    }) << A::Tampered << A::ManifestOk << A::SignatureDigestMismatch
                                                   << QStringList();
    QTest::newRow("the intermediates stripped") << PackageMaker([=] {
        // Re-signing is impossible without the issuer's key; the signature of a pass that
        // carries the wrong intermediate stands in, with its own manifest and files.
        return readFile(corpusPath(QStringLiteral("uemanui-coupon.pkpass")));
    }) << A::Authentic << A::ManifestOk << A::SignatureValid
                                                << QStringList();
    // The first 600 bytes keep a proper beginning whose stated length runs past the end. With a
    // manifest that matches, this is Untrusted; the corpus pass with an unparseable signature and
    // no manifest is Tampered.
    QTest::newRow("the signature truncated") << PackageMaker([=] {
        const Files files = original();
        return build(replaced(files, QStringLiteral("signature"), entry(files, QStringLiteral("signature")).left(600)));
    }) << A::Untrusted << A::ManifestOk << A::SignatureUnparseable
                                             << QStringList();
    // QByteArray("") is empty but not null. The entry stays in the archive, so the pass counts as
    // badly signed and not as unsigned.
    QTest::newRow("the signature empty") << PackageMaker(
        [=] { return build(replaced(original(), QStringLiteral("signature"), QByteArray(""))); })
                                         << A::Untrusted << A::ManifestOk << A::SignatureUnparseable << QStringList();
    QTest::newRow("the signature replaced by garbage") << PackageMaker([=] {
        return build(replaced(original(), QStringLiteral("signature"), QByteArray(2000, '\x5a')));
    }) << A::Untrusted << A::ManifestOk << A::SignatureUnparseable
                                                       << QStringList();
    // No problems are listed, because there is no readable list to compare the files with. The
    // signature fails as well, since the bytes it covers are different.
    QTest::newRow("a manifest that is not JSON") << PackageMaker([=] {
        return build(replaced(original(), QStringLiteral("manifest.json"), QByteArray("pass.json: 1234")));
    }) << A::Tampered << A::ManifestUnreadable << A::SignatureDigestMismatch
                                                 << QStringList();
    // The signature that is left behind shows that a manifest is missing, hence Tampered. Taking
    // both away, as in the next row, leaves no trace and gives Unsigned.
    QTest::newRow("the manifest removed")
        << PackageMaker([=] { return build(without(original(), QStringLiteral("manifest.json"))); }) << A::Tampered
        << A::ManifestAbsent << A::SignatureDigestMismatch << QStringList();
    QTest::newRow("manifest and signature removed") << PackageMaker([=] {
        return build(without(without(original(), QStringLiteral("manifest.json")), QStringLiteral("signature")));
    }) << A::Unsigned << A::ManifestAbsent << A::SignatureAbsent
                                                    << QStringList();
    // The loader reads the first of two entries of one name; a second one is no part of
    // what the signature covers.
    QTest::newRow("a second pass.json of other bytes") << PackageMaker([=] {
        Files files = original();
        // The edited copy goes to the end, so the first entry still matches its hash. The single
        // problem comes from the second one, which shows that entries are checked one by one and
        // not name by name.
        files.append({QStringLiteral("pass.json"), entry(editedPassJson(files), QStringLiteral("pass.json"))});
        return build(files);
    }) << A::Tampered << A::ManifestHasProblems << A::SignatureValid
                                                       << QStringList{QStringLiteral("HashMismatch pass.json")};
    QTest::newRow("a second manifest.json") << PackageMaker([=] {
        Files files = original();
        // The first manifest.json is the one that is read and checked against the signature. The
        // second counts as an ordinary file, and the manifest does not list it.
        files.append({QStringLiteral("manifest.json"), QByteArray("{}")});
        return build(files);
    }) << A::Tampered << A::ManifestHasProblems
                                            << A::SignatureValid
                                            << QStringList{QStringLiteral("NotInManifest manifest.json")};
}

void tst_Authenticity::corpusTampered()
{
    // The closure is only fetched here. It reads the corpus when called, so the check for the
    // corpus has to come before the call.
    QFETCH(PackageMaker, make);
    QFETCH(Authenticity::Verdict, verdict);
    QFETCH(Authenticity::ManifestState, manifest);
    QFETCH(Authenticity::SignatureState, signature);
    QFETCH(QStringList, problems);
    if (!QFileInfo::exists(corpusPath(AuthenticCorpusPass)))
        QSKIP(qPrintable(QStringLiteral("the corpus is not in %1").arg(QStringLiteral(TOLVANE_CORPUS_DIR))));

    const Authenticity found = verifyData(make(), PassVerifier());
    QCOMPARE(found.verdict(), verdict);
    QCOMPARE(found.manifestState(), manifest);
    QCOMPARE(found.signatureState(), signature);
    QCOMPARE(problemTexts(found), problems);
}

// Packages signed here, with certificates made here, checked against the test root (or,
// for impostors of Apple, against the bundled roots).
void tst_Authenticity::madeHere_data()
{
    QTest::addColumn<PackageMaker>("make");
    QTest::addColumn<Trust>("trust");
    QTest::addColumn<Authenticity::Verdict>("verdict");
    QTest::addColumn<Authenticity::SignatureState>("signature");
    QTest::addColumn<QStringList>("problems");
    QTest::addColumn<bool>("identityMatches");
    QTest::addColumn<int>("added");

    using A = Authenticity;
    // Refers to the static object of testChain(). The closures run after this function has
    // returned, so what leafValid captures by reference has to outlive it, which a local variable
    // would not.
    const Chain &chain = testChain();
    // Makes a leaf with the usual identity and issuer but with the validity given, so the dates
    // are the one thing that can change the result.
    const auto leafValid = [&](const QDateTime &from, const QDateTime &until) {
        TestPki::Subject subject = TestPki::passTypeSubject(PassType, Team);
        subject.notBefore = from;
        subject.notAfter = until;
        return TestPki::issued(subject, TestPki::Key::rsa(), chain.intermediate, 7);
    };
    // Wraps a small change to the usual options into a package maker. The change is copied into
    // the closure and applied to fresh options, so rows cannot influence each other.
    const auto withOptions = [](const std::function<void(TestPki::SignOptions &)> &change) {
        return PackageMaker([=] {
            TestPki::SignOptions options = signedAsUsual();
            change(options);
            return signedPackage(passFiles(), options);
        });
    };

    // The baseline for the rows below: the signature carries the intermediate, the verifier has
    // the root, and nothing has to be added.
    QTest::newRow("signed as Apple's tools sign")
        << PackageMaker([] { return signedPackage(passFiles()); }) << Trust::TestRoot << A::Authentic
        << A::SignatureValid << QStringList() << true << 0;
    QTest::newRow("signer named by subject key identifier")
        << withOptions([](TestPki::SignOptions &o) { o.keyIdentifier = true; }) << Trust::TestRoot << A::Authentic
        << A::SignatureValid << QStringList() << true << 0;
    QTest::newRow("BER of indefinite lengths")
        << withOptions([](TestPki::SignOptions &o) { o.indefiniteLengths = true; }) << Trust::TestRoot << A::Authentic
        << A::SignatureValid << QStringList() << true << 0;
    QTest::newRow("SHA-1") << withOptions([](TestPki::SignOptions &o) { o.digest = TestPki::Digest::Sha1; })
                           << Trust::TestRoot << A::Authentic << A::SignatureValid << QStringList() << true << 0;
    QTest::newRow("the content kept inside the signature")
        << withOptions([](TestPki::SignOptions &o) { o.embedContent = true; }) << Trust::TestRoot << A::Authentic
        << A::SignatureValid << QStringList() << true << 0;
    // With no certificates listed, the signature carries just the signer's own. The verifier finds
    // the issuer among its intermediates and reports that one as added.
    QTest::newRow("the intermediate left out, the verifier has it")
        << withOptions([](TestPki::SignOptions &o) { o.certificates.clear(); }) << Trust::TestRootAndIntermediate
        << A::Authentic << A::SignatureValid << QStringList() << true << 1;
    // The same package as in the row above, with a verifier that has no intermediates. The missing
    // link makes the pass Untrusted, not Tampered, since its files are as they were signed.
    QTest::newRow("the intermediate left out, nobody has it")
        << withOptions([](TestPki::SignOptions &o) { o.certificates.clear(); }) << Trust::TestRoot << A::Untrusted
        << A::ChainIncomplete << QStringList() << true << 0;
    // The leaf is valid from 2 May 2029 to 31 May 2030. That covers the signing on 1 June 2029 and
    // ends the day before Now, so a check against Now would reject it.
    QTest::newRow("the leaf expired since it signed") << PackageMaker([=] {
        return signedPackage(passFiles(), signedAsUsual(), leafValid(SigningTime.addDays(-30), Now.addDays(-1)));
    }) << Trust::TestRoot << A::Authentic << A::SignatureValid
                                                      << QStringList() << true << 0;

    // Files and names.
    QTest::newRow("files in directories, one four deep") << PackageMaker([] {
        Files files = passFiles();
        files.append({QStringLiteral("de.lproj/pass.strings"), QByteArray("\"Seat\" = \"Platz\";")});
        // The directory tree leaves out paths this deep. The row passes because the check walks
        // the flat list of files, which has them.
        files.append({QStringLiteral("a/b/c/deep.txt"), QByteArray("deep")});
        return signedPackage(files);
    }) << Trust::TestRoot << A::Authentic << A::SignatureValid
                                                         << QStringList() << true << 0;
    QTest::newRow("directory entries beside the files") << PackageMaker([] {
        const Files files = passFiles();
        const QByteArray manifest = manifestOf(files);
        ZipBuilder zip;
        // The manifest says nothing of this entry. It causes no NotInManifest problem, because
        // directory entries are not counted as files.
        zip.addDirectory(QStringLiteral("en.lproj"));
        for (const auto &file : files)
            zip.addFile(file.first, file.second);
        zip.addFile(QStringLiteral("manifest.json"), manifest);
        zip.addFile(QStringLiteral("signature"), TestPki::sign(manifest, testChain().leaf, signedAsUsual()));
        return zip.build();
    }) << Trust::TestRoot << A::Authentic << A::SignatureValid
                                                        << QStringList() << true << 0;
    QTest::newRow("SHA-256 digests in upper case, a slash escaped") << PackageMaker([] {
        Files files = passFiles();
        files.append({QStringLiteral("en.lproj/logo.png"), pngBytes(4, 4)});
        // Digests in upper case have to compare equal to the lower case that a hash function
        // usually prints.
        QJsonObject digests;
        for (const auto &file : files)
            digests.insert(file.first,
                           QString::fromLatin1(
                               QCryptographicHash::hash(file.second, QCryptographicHash::Sha256).toHex().toUpper()));
        // As Apple's own example writes it.
        const QByteArray manifest = QJsonDocument(digests).toJson().replace("en.lproj/logo.png", "en.lproj\\/logo.png");
        // Signed after the slashes were escaped, over exactly the bytes that are packed. The
        // escape changes the digest of the manifest but not the name that a JSON parser reads from
        // it.
        return package(files, manifest, TestPki::sign(manifest, testChain().leaf, signedAsUsual()));
    }) << Trust::TestRoot << A::Authentic << A::SignatureValid << QStringList()
                                                                    << true << 0;
    QTest::newRow("names compare case by case")
        << PackageMaker([] {
               Files files = passFiles();
               // Renaming one entry gives two problems: icon.png is in the archive without being
               // listed, and Icon.png is listed without being there. The file from the archive is
               // reported first.
               const QByteArray manifest = manifestOf({files.at(0), {QStringLiteral("Icon.png"), files.at(1).second}});
               return package(files, manifest, TestPki::sign(manifest, testChain().leaf, signedAsUsual()));
           })
        << Trust::TestRoot << A::Tampered << A::SignatureValid
        << QStringList{QStringLiteral("NotInManifest icon.png"), QStringLiteral("MissingFile Icon.png")} << true << 0;
    QTest::newRow("an entry that fails its CRC") << PackageMaker([] {
        const Files files = passFiles();
        const QByteArray manifest = manifestOf(files);
        ZipBuilder zip;
        zip.addFile(files.at(0).first, files.at(0).second);
        // addFile() returns the entry, so its CRC can be overwritten after the data is set. The
        // content still matches the manifest, but the reader refuses it, so the problem is
        // UnreadableFile and not HashMismatch.
        zip.addFile(files.at(1).first, files.at(1).second).crc = 0x12345678;
        zip.addFile(QStringLiteral("manifest.json"), manifest);
        zip.addFile(QStringLiteral("signature"), TestPki::sign(manifest, testChain().leaf, signedAsUsual()));
        return zip.build();
    }) << Trust::TestRoot << A::Tampered << A::SignatureValid
                                                 << QStringList{QStringLiteral("UnreadableFile icon.png")} << true << 0;
    QTest::newRow("a manifest.json over 1 MiB") << PackageMaker([] {
        const Files files = passFiles();
        // JSON allows trailing spaces, so the size is the one thing wrong here. The manifest
        // exceeds the limit by its own length without the padding.
        const QByteArray manifest = manifestOf(files) + QByteArray(PassVerifier::MaxManifestSize, ' ');
        // The signature covers the padded bytes and would hold for them. The mismatch therefore
        // comes from the verifier not taking the oversized manifest.
        return package(files, manifest, TestPki::sign(manifest, testChain().leaf, signedAsUsual()));
    }) << Trust::TestRoot << A::Tampered << A::SignatureDigestMismatch
                                                << QStringList() << true << 0;
    QTest::newRow("a manifest of other hashes") << PackageMaker([] {
        // The digest has 32 digits, where SHA-1 has 40 and SHA-256 has 64. The signature over this
        // manifest is valid and no single file is named as a problem, yet the verdict is Tampered.
        const QByteArray manifest = R"({"pass.json": "0123456789abcdef0123456789abcdef"})";
        return package(passFiles(), manifest, TestPki::sign(manifest, testChain().leaf, signedAsUsual()));
    }) << Trust::TestRoot << A::Tampered << A::SignatureValid
                                                << QStringList() << true << 0;

    // The identity the certificate gives against what pass.json says.
    QTest::newRow("signed for another pass type") << PackageMaker([] {
        Files files = passFiles();
        // Changed before signedPackage() makes the manifest, so hashes and signature are right.
        // What remains is that the certificate speaks for another pass type, and that makes the
        // pass Untrusted.
        files[0].second = passJson(QStringLiteral("pass.org.tolvane.other"));
        return signedPackage(files);
    }) << Trust::TestRoot << A::Untrusted << A::SignatureValid
                                                  << QStringList() << false << 0;
    QTest::newRow("signed for another team") << PackageMaker([] {
        Files files = passFiles();
        // The pass type still matches here, so this shows that the team is compared on its own.
        files[0].second = passJson(PassType, QStringLiteral("OTHERTEAM1"));
        return signedPackage(files);
    }) << Trust::TestRoot << A::Untrusted << A::SignatureValid
                                             << QStringList() << false << 0;

    // Time.
    QTest::newRow("signed before the leaf was valid") << PackageMaker([=] {
        // The leaf becomes valid one day after the signing and is valid at Now. A check against
        // the current time would let it through.
        return signedPackage(passFiles(), signedAsUsual(), leafValid(SigningTime.addDays(1), Now.addYears(1)));
    }) << Trust::TestRoot << A::Untrusted << A::SignatureUntrusted
                                                      << QStringList() << true << 0;
    QTest::newRow("signed after the leaf expired") << PackageMaker([=] {
        // The leaf expired the day before the signing. In the authentic row with an expired leaf,
        // the expiry came after the signing.
        return signedPackage(passFiles(), signedAsUsual(),
                             leafValid(SigningTime.addYears(-1), SigningTime.addDays(-1)));
    }) << Trust::TestRoot << A::Untrusted << A::SignatureUntrusted
                                                   << QStringList() << true << 0;
    // One day after the verifier's clock. The time is stated by the signer, so it is held against
    // the clock before the chain is judged by it.
    QTest::newRow("signed in the future")
        << withOptions([](TestPki::SignOptions &o) { o.signingTime = Now.addDays(1); }) << Trust::TestRoot
        << A::Untrusted << A::SignatureUntrusted << QStringList() << true << 0;

    // Signatures that are no pass signature.
    QTest::newRow("the signer's certificate left out")
        << withOptions([](TestPki::SignOptions &o) { o.withSignerCertificate = false; }) << Trust::TestRoot
        << A::Untrusted << A::SignerMissing << QStringList() << false << 0;
    QTest::newRow("two signers") << withOptions([](TestPki::SignOptions &o) {
        // The second signer has the same identity and issuer as the first, so neither would be
        // refused for its certificate. It is the number of signers that is not accepted.
        o.alsoSignedBy = {TestPki::issued(TestPki::passTypeSubject(PassType, Team), TestPki::Key::rsa(),
                                          testChain().intermediate, 11)};
    }) << Trust::TestRoot << A::Untrusted
                                 << A::SignatureUnparseable << QStringList() << false << 0;
    // A proper signature with a digest the verifier does not take. It counts as unparseable, and
    // the signer is then not looked at, so the identity stays unmatched.
    QTest::newRow("SHA-512") << withOptions([](TestPki::SignOptions &o) { o.digest = TestPki::Digest::Sha512; })
                             << Trust::TestRoot << A::Untrusted << A::SignatureUnparseable << QStringList() << false
                             << 0;
    // The signing time is one of the signed attributes. Without them there is no time at which the
    // chain could be judged.
    QTest::newRow("no signed attributes")
        << withOptions([](TestPki::SignOptions &o) { o.noAttributes = true; }) << Trust::TestRoot << A::Untrusted
        << A::SignatureUnparseable << QStringList() << false << 0;
    QTest::newRow("a signature over 1 MiB") << PackageMaker([] {
        const Files files = passFiles();
        const QByteArray manifest = manifestOf(files);
        const QByteArray signature = TestPki::sign(manifest, testChain().leaf, signedAsUsual());
        // Zero bytes after a complete signature push it over the limit by its own length. The
        // signature in front of them is the usual one.
        return package(files, manifest, signature + QByteArray(PassVerifier::MaxSignatureSize, '\0'));
    }) << Trust::TestRoot << A::Untrusted << A::SignatureUnparseable
                                            << QStringList() << false << 0;

    // Impostors: their own roots, by Apple's names or none.
    QTest::newRow("a self-signed leaf whose UID and OU match") << PackageMaker([] {
        const Identity self = TestPki::selfSigned(TestPki::passTypeSubject(PassType, Team), TestPki::Key::rsa());
        TestPki::SignOptions options = signedAsUsual();
        // The usual options would carry the test intermediate, which did not issue this
        // certificate.
        options.certificates.clear();
        // The identity matches although nothing is trusted: identityMatches() compares names alone
        // and must not be read as a statement about the signer.
        return signedPackage(passFiles(), options, self);
    }) << Trust::Bundled << A::Untrusted << A::SignatureUntrusted
                                                               << QStringList() << true << 0;
    QTest::newRow("a fake Apple Root CA and WWDR G4") << PackageMaker([] {
        TestPki::Subject rootSubject;
        rootSubject.commonName = QStringLiteral("Apple Root CA");
        rootSubject.organizationalUnit = QStringLiteral("Apple Certification Authority");
        rootSubject.organization = QStringLiteral("Apple Inc.");
        rootSubject.ca = true;
        const Identity root = TestPki::selfSigned(rootSubject, TestPki::Key::ec(2));
        // Copied from the root's subject, so the organization and the authority flag are the same
        // and just the name and the unit change.
        TestPki::Subject wwdrSubject = rootSubject;
        wwdrSubject.commonName = QStringLiteral("Apple Worldwide Developer Relations Certification Authority");
        wwdrSubject.organizationalUnit = QStringLiteral("G4");
        const Identity wwdr = TestPki::issued(wwdrSubject, TestPki::Key::ec(3), root);
        const Identity leaf = TestPki::issued(TestPki::passTypeSubject(PassType, Team), TestPki::Key::rsa(), wwdr);
        TestPki::SignOptions options = signedAsUsual();
        // The chain is complete and carries its own root, so it fails for the root's key and not
        // for a gap: SignatureUntrusted. The last row carries no root and gives ChainIncomplete.
        options.certificates = {wwdr.der, root.der};
        return signedPackage(passFiles(), options, leaf);
    }) << Trust::Bundled << A::Untrusted << A::SignatureUntrusted
                                                      << QStringList() << true << 0;
    QTest::newRow("the test chain under Apple's roots")
        << PackageMaker([] { return signedPackage(passFiles()); }) << Trust::Bundled << A::Untrusted
        << A::ChainIncomplete << QStringList() << true << 0;
}

void tst_Authenticity::madeHere()
{
    QFETCH(PackageMaker, make);
    QFETCH(Trust, trust);
    QFETCH(Authenticity::Verdict, verdict);
    QFETCH(Authenticity::SignatureState, signature);
    QFETCH(QStringList, problems);
    QFETCH(bool, identityMatches);
    QFETCH(int, added);

    const QByteArray bytes = make();
    // Stops at a builder that returned nothing, which would otherwise show up as a puzzling
    // verdict.
    QVERIFY(!bytes.isEmpty());
    PassVerifier verifier;
    configure(verifier, trust);
    const Authenticity found = verifyData(bytes, verifier);
    QCOMPARE(found.verdict(), verdict);
    QCOMPARE(found.signatureState(), signature);
    QCOMPARE(problemTexts(found), problems);
    QCOMPARE(found.identityMatches(), identityMatches);
    QCOMPARE(found.addedIntermediates().size(), added);
    // Taking the first element needs a list that is not empty, so this runs just for rows that
    // expect an addition. The size has been compared above.
    if (added)
        QCOMPARE(found.addedIntermediates().constFirst(), Certificate(testChain().intermediate.der));
    QCOMPARE(found.errorString().isEmpty(), verdict == Authenticity::Authentic);
}

// What an application shows: the first reason of the verdict, in words.
void tst_Authenticity::errorStrings_data()
{
    QTest::addColumn<PackageMaker>("make");
    QTest::addColumn<QString>("sentence");

    QTest::newRow("a hash differs") << PackageMaker([] {
        Files files = passFiles();
        // Made before icon.png is replaced, so it keeps the hash of the old image.
        const QByteArray manifest = manifestOf(files);
        files[1].second = pngBytes(3, 3);
        return package(files, manifest, TestPki::sign(manifest, testChain().leaf, signedAsUsual()));
    }) << QStringLiteral("icon.png differs from its manifest.");
    QTest::newRow("several problems") << PackageMaker([] {
        const Files files = passFiles();
        const QByteArray manifest = manifestOf(files);
        // Swapping icon.png for logo.png gives two problems: logo.png is not listed and icon.png
        // is missing. The sentence names the first and counts both.
        return package({files.at(0), {QStringLiteral("logo.png"), pngBytes(1, 1)}}, manifest,
                       TestPki::sign(manifest, testChain().leaf, signedAsUsual()));
    }) << QStringLiteral("logo.png is not listed in its manifest. 2 files in all do not match it.");
    QTest::newRow("no signature") << PackageMaker([] { return package(passFiles(), QByteArray(), QByteArray()); })
                                  << QStringLiteral("It is not signed.");
    QTest::newRow("a signature without manifest") << PackageMaker([] {
        // There is no manifest to sign, so the signature covers "{}". The sentence speaks of the
        // missing manifest and not of the signature.
        return package(passFiles(), QByteArray(), TestPki::sign("{}", testChain().leaf, signedAsUsual()));
    }) << QStringLiteral("It has a signature but no manifest.json.");
    QTest::newRow("signed in the future") << PackageMaker([] {
        TestPki::SignOptions options = signedAsUsual();
        // Each part of this date has a value of its own, so a swapped day and month or a shifted
        // hour would show in the sentence.
        options.signingTime = QDateTime(QDate(2031, 2, 3), QTime(4, 5, 6), Qt::UTC);
        return signedPackage(passFiles(), options);
    }) << QStringLiteral("Its signing time, 2031-02-03T04:05:06Z, lies in the future.");
    QTest::newRow("an incomplete chain")
        << PackageMaker([] {
               TestPki::SignOptions options = signedAsUsual();
               // The verifier of this test gets the root alone, so the gap is the intermediate.
               // The sentence takes its name from the issuer field of the leaf.
               options.certificates.clear();
               return signedPackage(passFiles(), options);
           })
        << QStringLiteral("The signer's certificate chain is incomplete: there is no certificate of "
                          "Tolvane Test Intermediate (T1).");
    QTest::newRow("another identity")
        << PackageMaker([] {
               Files files = passFiles();
               // Pass type and team both differ, so the sentence has to show all four values on
               // the right sides.
               files[0].second = passJson(QStringLiteral("pass.org.tolvane.other"), QStringLiteral("OTHERTEAM1"));
               return signedPackage(files);
           })
        << QStringLiteral("It is signed for pass.org.tolvane.test (team TOLVANE123), not for its own "
                          "pass.org.tolvane.other (team OTHERTEAM1).");
}

void tst_Authenticity::errorStrings()
{
    QFETCH(PackageMaker, make);
    QFETCH(QString, sentence);
    PassVerifier verifier;
    // The row with the incomplete chain depends on this choice: with the intermediate offered
    // there would be no sentence.
    configure(verifier, Trust::TestRoot);
    QCOMPARE(verifyData(make(), verifier).errorString(), sentence);
}

// Signatures made to cost the parser: each gets its verdict (the time they take is
// bench/bench_verify's to measure).
void tst_Authenticity::hostileSignatures_data()
{
    // These makers return the bytes of a signature and not a whole package, although the type is
    // the same. The test function packs them with the usual files.
    QTest::addColumn<PackageMaker>("signature");
    QTest::addColumn<Authenticity::SignatureState>("state");

    QTest::newRow("nested 400000 deep") << PackageMaker([] {
        QByteArray nested;
        // Two bytes open a sequence of indefinite length, and none of them is closed. That makes
        // 800000 bytes, below the size limit, so the parser has to cope with the depth itself.
        for (int i = 0; i < 400000; ++i)
            nested += "\x30\x80";
        return nested;
    }) << Authenticity::SignatureUnparseable;
    QTest::newRow("lengths of gigabytes") << PackageMaker([] {
        // The first length has the four bytes 80 00 00 00, which means 2147483648 bytes of
        // content, while the whole array has 29. A parser that allocated by the stated length
        // would ask for 2 GiB.
        return QByteArray::fromHex("308480000000"
                                   "06092a864886f70d010702"
                                   "a08480000000"
                                   "308480000000");
    }) << Authenticity::SignatureUnparseable;
    // This one can be parsed, so the result is SignerMissing and not SignatureUnparseable.
    QTest::newRow("90000 digest algorithms, no signer")
        << PackageMaker([] { return manyDigestAlgorithms(); }) << Authenticity::SignerMissing;
    QTest::newRow("17 certificates, the issuer's last") << PackageMaker([] {
        TestPki::SignOptions options = signedAsUsual();
        options.certificates.clear();
        // Has the same subject name as the real intermediate, so by name each of these
        // certificates could be the issuer of the leaf. The signature on the leaf tells them
        // apart.
        TestPki::Subject impostor = caSubject(QStringLiteral("Tolvane Test Intermediate"), QStringLiteral("T1"));
        const Identity other = TestPki::selfSigned(caSubject(QStringLiteral("Elsewhere")), TestPki::Key::ec(1));
        // 15 impostors, the real intermediate and the signer's own leaf make 17, one more than the
        // verifier accepts.
        for (int i = 0; i < 15; ++i)
            options.certificates.append(TestPki::issued(impostor, TestPki::Key::ec(1), other, 100 + i).der);
        options.certificates.append(testChain().intermediate.der);
        return TestPki::sign(manifestOf(passFiles()), testChain().leaf, options);
    }) << Authenticity::SignatureUnparseable;
    QTest::newRow("16 certificates, the issuer's last") << PackageMaker([] {
        TestPki::SignOptions options = signedAsUsual();
        options.certificates.clear();
        TestPki::Subject impostor = caSubject(QStringLiteral("Tolvane Test Intermediate"), QStringLiteral("T1"));
        const Identity other = TestPki::selfSigned(caSubject(QStringLiteral("Elsewhere")), TestPki::Key::ec(1));
        // 14 impostors, the real intermediate and the leaf make 16, which is the most that is
        // accepted. The real one comes after the impostors, so the search may not stop at the
        // first name that fits.
        for (int i = 0; i < 14; ++i)
            options.certificates.append(TestPki::issued(impostor, TestPki::Key::ec(1), other, 100 + i).der);
        options.certificates.append(testChain().intermediate.der);
        return TestPki::sign(manifestOf(passFiles()), testChain().leaf, options);
    }) << Authenticity::SignatureValid;
    QTest::newRow("17 certificates in BER of indefinite lengths") << PackageMaker([] {
        TestPki::SignOptions options = signedAsUsual();
        options.certificates.clear();
        TestPki::Subject impostor = caSubject(QStringLiteral("Tolvane Test Intermediate"), QStringLiteral("T1"));
        const Identity other = TestPki::selfSigned(caSubject(QStringLiteral("Elsewhere")), TestPki::Key::ec(1));
        // 16 here and the leaf make 17. With indefinite lengths the size of the set is not stated
        // in advance, and the limit has to hold all the same.
        for (int i = 0; i < 16; ++i)
            options.certificates.append(TestPki::issued(impostor, TestPki::Key::ec(1), other, 100 + i).der);
        options.indefiniteLengths = true;
        return TestPki::sign(manifestOf(passFiles()), testChain().leaf, options);
    }) << Authenticity::SignatureUnparseable;
    QTest::newRow("2000 certificates") << PackageMaker([] {
        // Each one a candidate issuer of the leaf, signed by a key that is not the issuer's.
        TestPki::SignOptions options = signedAsUsual();
        options.certificates.clear();
        TestPki::Subject impostor = caSubject(QStringLiteral("Tolvane Test Intermediate"), QStringLiteral("T1"));
        const Identity other = TestPki::selfSigned(caSubject(QStringLiteral("Elsewhere")), TestPki::Key::ec(1));
        // Far above the limit, so the signature is refused before 2000 candidates are tried
        // against the leaf.
        for (int i = 0; i < 2000; ++i)
            options.certificates.append(TestPki::issued(impostor, TestPki::Key::ec(1), other, 100 + i).der);
        return TestPki::sign(manifestOf(passFiles()), testChain().leaf, options);
    }) << Authenticity::SignatureUnparseable;
}

void tst_Authenticity::hostileSignatures()
{
    QFETCH(PackageMaker, signature);
    QFETCH(Authenticity::SignatureState, state);
    const QByteArray bytes = signature();
    // Keeps these rows meaningful: a signature above the size limit would be refused for its size,
    // before the parser sees what the row is about.
    QVERIFY(bytes.size() <= PassVerifier::MaxSignatureSize);
    PassVerifier verifier;
    configure(verifier, Trust::TestRoot);
    // The rows that sign do so over manifestOf(passFiles()), so this call has to give the same
    // bytes again. Otherwise the row with 16 certificates would report a digest mismatch.
    const Authenticity found = verifyData(package(passFiles(), manifestOf(passFiles()), bytes), verifier);
    QCOMPARE(found.signatureState(), state);
}

// One check inflates at most MaxHashedSize bytes of a package: a file that would take it
// further is not read, whatever its entry declares, and once the budget is spent no file
// after it is.
void tst_Authenticity::hashingBudget_data()
{
    QTest::addColumn<bool>("honestSize");
    QTest::addColumn<QStringList>("problems");
    QTest::newRow("sizes as they are") << true
                                       << QStringList{QStringLiteral("UnreadableFile second.bin"),
                                                      QStringLiteral("UnreadableFile after.txt")};
    QTest::newRow("the second saying it holds a byte")
        << false
        << QStringList{QStringLiteral("UnreadableFile second.bin"), QStringLiteral("UnreadableFile after.txt")};
}

void tst_Authenticity::hashingBudget()
{
    QFETCH(bool, honestSize);
    QFETCH(QStringList, problems);
    // Two files of this size exceed the budget by one or two bytes, while one alone leaves nearly
    // half of it.
    const qint64 half = PassVerifier::MaxHashedSize / 2 + 1;
    QByteArray zeros(int(half), '\0');
    const QString zerosHash = QString::fromLatin1(QCryptographicHash::hash(zeros, QCryptographicHash::Sha1).toHex());
    // Gives the memory back once the hash is known. The archive is built from a count of zeros and
    // does not need the array.
    zeros.clear();
    const QString afterHash = QString::fromLatin1(QCryptographicHash::hash("after", QCryptographicHash::Sha1).toHex());

    // Half the budget and a byte, twice: the first fits, the second does not.
    ZipBuilder zip;
    const Files files = passFiles();
    // Parsed back into an object so that the three extra files can be added to the hashes of the
    // usual ones.
    QJsonObject manifest = QJsonDocument::fromJson(manifestOf(files)).object();
    for (const auto &file : files)
        zip.addFile(file.first, file.second);
    zip.addZeros(QStringLiteral("first.bin"), half);
    // The reference is used before the next entry is added, so nothing depends on it surviving a
    // change of the builder.
    ZipBuilder::Entry &second = zip.addZeros(QStringLiteral("second.bin"), half);
    // The entry now claims one byte while its data still inflates to half the budget. The expected
    // problems are the same, so the stated size must not be what the budget trusts.
    if (!honestSize)
        second.uncompressedSize = 1;
    // Five bytes that would fit into what the first file left over. It is reported as unreadable
    // because the budget counts as spent once second.bin has gone past it.
    zip.addFile(QStringLiteral("after.txt"), QByteArray("after"));
    manifest.insert(QStringLiteral("first.bin"), zerosHash);
    // The hash of second.bin is correct. The problem is therefore that it was not read, and not
    // that it differs.
    manifest.insert(QStringLiteral("second.bin"), zerosHash);
    manifest.insert(QStringLiteral("after.txt"), afterHash);
    const QByteArray manifestBytes = QJsonDocument(manifest).toJson();
    zip.addFile(QStringLiteral("manifest.json"), manifestBytes);
    zip.addFile(QStringLiteral("signature"), TestPki::sign(manifestBytes, testChain().leaf, signedAsUsual()));

    PassVerifier verifier;
    configure(verifier, Trust::TestRoot);
    const Authenticity found = verifyData(zip.build(), verifier);
    QCOMPARE(found.verdict(), Authenticity::Tampered);
    // The archive is refused over its files, while the small manifest and its signature are
    // checked in full.
    QCOMPARE(found.signatureState(), Authenticity::SignatureValid);
    QCOMPARE(problemTexts(found), problems);
}

// Each pass of a bundle is checked as the pass it is.
void tst_Authenticity::bundleMembers()
{
    Files tamperedFiles = passFiles();
    // Taken before the edit below, so the tampered pass carries the hash and the signature of the
    // original.
    const QByteArray manifest = manifestOf(tamperedFiles);
    // Three characters for three, within the value of a field. The JSON stays valid and the pass
    // still loads.
    tamperedFiles[0].second.replace("12A", "1A ");
    ZipBuilder bundle;
    bundle.addFile(QStringLiteral("authentic.pkpass"), signedPackage(passFiles()));
    bundle.addFile(QStringLiteral("tampered.pkpass"),
                   package(tamperedFiles, manifest, TestPki::sign(manifest, testChain().leaf, signedAsUsual())));
    bundle.addFile(QStringLiteral("unsigned.pkpass"), package(passFiles(), QByteArray(), QByteArray()));

    PassLoader loader;
    const std::vector<PassLoader::BundleEntry> members = loader.loadBundleFromData(bundle.build());
    // Checked before the loop, so a member that failed to load shows as a wrong count. The
    // verdicts below are in the order in which the members were packed.
    QCOMPARE(int(members.size()), 3);
    PassVerifier verifier;
    configure(verifier, Trust::TestRoot);
    QVector<Authenticity::Verdict> verdicts;
    for (const PassLoader::BundleEntry &member : members)
        verdicts.append(verifier.verify(member.pass.get()).verdict());
    // The outer brackets keep the macro from taking the commas of the list for separators of its
    // own arguments.
    QCOMPARE(verdicts,
             (QVector<Authenticity::Verdict>{Authenticity::Authentic, Authenticity::Tampered, Authenticity::Unsigned}));
}

void tst_Authenticity::trustConfiguration()
{
    const QByteArray bytes = signedPackage(passFiles());
    PassVerifier verifier;
    // Sets just the clock, so the lists compared next are the defaults of a new verifier.
    verifier.setCurrentTime(Now);
    QCOMPARE(verifier.trustAnchors(), PassVerifier::bundledTrustAnchors());
    QCOMPARE(verifier.intermediates(), PassVerifier::bundledIntermediates());
    // The package carries its intermediate, but no bundled root issued that one, so the chain ends
    // in a gap.
    QCOMPARE(verifyData(bytes, verifier).signatureState(), Authenticity::ChainIncomplete);

    // A private issuer's root beside Apple's; a certificate given twice, or null, is kept once or not at all.
    const Certificate root(testChain().root.der);
    verifier.addTrustAnchors({root, root, Certificate()});
    // Three certificates are passed and the list grows by one: the repeated one and the null one
    // are dropped.
    QCOMPARE(verifier.trustAnchors().size(), PassVerifier::bundledTrustAnchors().size() + 1);
    QCOMPARE(verifier.trustAnchors().constLast(), root);
    QCOMPARE(verifyData(bytes, verifier).verdict(), Authenticity::Authentic);

    // Nothing trusted at all.
    verifier.setTrustAnchors({});
    QVERIFY(verifier.trustAnchors().isEmpty());
    // With no anchors the result is the same as with unrelated ones: an incomplete chain, not an
    // error.
    QCOMPARE(verifyData(bytes, verifier).signatureState(), Authenticity::ChainIncomplete);

    // The leaf itself as the anchor: a chain of one.
    verifier.setTrustAnchors({Certificate(testChain().leaf.der)});
    const Authenticity pinned = verifyData(bytes, verifier);
    QCOMPARE(pinned.verdict(), Authenticity::Authentic);
    // The leaf is trusted directly, so the chain stops there although the signature carries the
    // intermediate as well.
    QCOMPARE(pinned.chain().size(), 1);

    // Intermediates replaced, then added to.
    TestPki::SignOptions options = signedAsUsual();
    // No carried intermediate, so the result for this package depends on the verifier's list
    // alone.
    options.certificates.clear();
    const QByteArray bare = signedPackage(passFiles(), options);
    // Also takes the leaf off the anchors again. Left there, it would make the bare package
    // authentic without any intermediate.
    verifier.setTrustAnchors({root});
    verifier.setIntermediates({});
    QCOMPARE(verifyData(bare, verifier).signatureState(), Authenticity::ChainIncomplete);
    // Adds to the list that was just emptied, and the same package that failed above now verifies.
    verifier.addIntermediates({Certificate(testChain().intermediate.der)});
    QCOMPARE(verifyData(bare, verifier).verdict(), Authenticity::Authentic);
}

void tst_Authenticity::bundledCertificates()
{
    // Roots first, then intermediates, which is the order of BundledFingerprints. A certificate
    // added to the library needs its fingerprint at the matching place.
    QVector<Certificate> bundled = PassVerifier::bundledTrustAnchors() + PassVerifier::bundledIntermediates();
    QCOMPARE(PassVerifier::bundledTrustAnchors().size(), 3);
    // Compared before the loop, which would otherwise read past the end of the fingerprint array.
    QCOMPARE(bundled.size(), int(std::size(BundledFingerprints)));
    for (int i = 0; i < bundled.size(); ++i)
        QCOMPARE(bundled.at(i).sha256Fingerprint().toHex(':').toUpper(), QByteArray(BundledFingerprints[i]));

    // Found by its position: index 3 of the intermediates, after three roots, is entry 6 of the
    // fingerprints. Sorting the bundled list differently would bring up another certificate here.
    const Certificate g4 = PassVerifier::bundledIntermediates().at(3);
    QCOMPARE(g4.commonName(), QStringLiteral("Apple Worldwide Developer Relations Certification Authority"));
    QCOMPARE(g4.teamIdentifier(), QStringLiteral("G4"));
    QCOMPARE(g4.organization(), QStringLiteral("Apple Inc."));
    QCOMPARE(g4.issuerCommonName(), QStringLiteral("Apple Root CA"));
    QCOMPARE(g4.serialNumber(), QStringLiteral("13DC77955271E53DC632E8CCFFE521F3CCC5CED2"));
    QCOMPARE(g4.notBefore(), QDateTime(QDate(2020, 12, 16), QTime(19, 36, 4), Qt::UTC));
    QCOMPARE(g4.notAfter(), QDateTime(QDate(2030, 12, 10), QTime(0, 0), Qt::UTC));
    QVERIFY(!g4.hasPassTypeExtension());
    // The unit is reported by teamIdentifier() for an authority too, so a filled team is no sign
    // of a pass certificate. The empty pass type and the absent extension are.
    QVERIFY(g4.passTypeIdentifier().isEmpty());
}

void tst_Authenticity::certificateFromData_data()
{
    QTest::addColumn<QByteArray>("data");
    QTest::addColumn<QVector<Certificate>>("certificates");

    const Certificate root(testChain().root.der);
    const Certificate leaf(testChain().leaf.der);
    const QByteArray rootPem = TestPki::pem(testChain().root.der).toLatin1();
    const QByteArray leafPem = TestPki::pem(testChain().leaf.der).toLatin1();
    // A well-formed PEM block with another label. The parser has to step over it and still find
    // the certificate that follows.
    const QByteArray otherBlock
        = "-----BEGIN PUBLIC KEY-----\nMFkwEwYHKoZIzj0CAQYIKoZIzj0DAQc=\n-----END PUBLIC KEY-----\n";

    QTest::newRow("one PEM") << rootPem << QVector<Certificate>{root};
    QTest::newRow("two PEM, another block between, text around")
        << QByteArray("Root:\n" + rootPem + otherBlock + "Leaf:\n" + leafPem + "end\n")
        << QVector<Certificate>{root, leaf};
    QTest::newRow("one DER") << testChain().leaf.der << QVector<Certificate>{leaf};
    // Nothing separates the two, so the second can be found just by the length that the first one
    // states.
    QTest::newRow("two DER one after the other")
        << testChain().leaf.der + testChain().root.der << QVector<Certificate>{leaf, root};
    // The trailing bytes announce a sequence of three bytes and give two. What was read before
    // them is kept. The length 4 is passed along so that the array holds exactly these bytes.
    QTest::newRow("DER, then bytes that are none")
        << testChain().root.der + QByteArray("\x30\x03\x02\x01", 4) << QVector<Certificate>{root};
    QTest::newRow("empty") << QByteArray() << QVector<Certificate>();
    QTest::newRow("garbage") << QByteArray(300, '\x30') << QVector<Certificate>();
    // The frame is right and the content decodes, but not to a certificate, so nothing is
    // returned.
    QTest::newRow("a PEM block of other bytes")
        << QByteArray("-----BEGIN CERTIFICATE-----\nAAAA\n-----END CERTIFICATE-----\n") << QVector<Certificate>();
}

void tst_Authenticity::certificateFromData()
{
    QFETCH(QByteArray, data);
    QFETCH(QVector<Certificate>, certificates);
    // Compares the order as well: certificates come back in the order in which they stand in the
    // data.
    QCOMPARE(Certificate::fromData(data), certificates);
}

void tst_Authenticity::certificateFields()
{
    const Certificate root(testChain().root.der);
    const Certificate leaf(testChain().leaf.der);
    QCOMPARE(leaf.passTypeIdentifier(), PassType);
    QCOMPARE(leaf.teamIdentifier(), Team);
    QCOMPARE(leaf.commonName(), QStringLiteral("Pass Type ID: ") + PassType);
    QCOMPARE(leaf.organization(), QStringLiteral("Test Issuer Ltd"));
    QCOMPARE(leaf.issuerCommonName(), QStringLiteral("Tolvane Test Intermediate"));
    QVERIFY(leaf.hasPassTypeExtension());
    QVERIFY(!root.hasPassTypeExtension());
    // The bytes have to come back unchanged, since fingerprints and comparisons would break if the
    // certificate were encoded anew.
    QCOMPARE(leaf.toDer(), testChain().leaf.der);
    // The constructor is stricter than fromData(), which keeps the certificates it found before
    // bytes that are none.
    QCOMPARE(Certificate(testChain().leaf.der + "x").isNull(), true); // one certificate and nothing else
}

void tst_Authenticity::expiredNowFollowsTheClock()
{
    TestPki::Subject subject = TestPki::passTypeSubject(PassType, Team);
    // Lies between SigningTime and Now, so the signature was made in time and the certificate has
    // expired at the verifier's clock.
    subject.notAfter = QDateTime(QDate(2029, 12, 31), QTime(0, 0), Qt::UTC);
    const Identity leaf = TestPki::issued(subject, TestPki::Key::rsa(), testChain().intermediate, 9);
    const QByteArray bytes = signedPackage(passFiles(), signedAsUsual(), leaf);
    PassVerifier verifier;
    configure(verifier, Trust::TestRoot);
    QVERIFY(verifyData(bytes, verifier).isExpiredNow());
    // One second before the end, the certificate still counts as valid. The same package gives
    // both answers, and just the clock differs.
    verifier.setCurrentTime(subject.notAfter.addSecs(-1));
    QVERIFY(!verifyData(bytes, verifier).isExpiredNow());
    QCOMPARE(verifier.currentTime(), subject.notAfter.addSecs(-1));
    // The system clock's now, for certificates of this test: long before 2037.
    verifier.setCurrentTime(QDateTime());
    // The getter returns what was set, here an invalid time, and not the system's time that the
    // check then uses.
    QVERIFY(!verifier.currentTime().isValid());
    // Nothing but isExpiredNow() is asked: SigningTime lies in 2029, so whether the signature
    // counts as made in the future depends on the day the test runs.
    const Authenticity found = verifyData(signedPackage(passFiles()), verifier);
    QVERIFY(!found.isExpiredNow());
}

void tst_Authenticity::nothingVerified()
{
    const Authenticity none;
    // Unverified is a state of its own. It means that no check took place, whereas Unsigned is the
    // result of one, even though both report an absent signature.
    QCOMPARE(none.verdict(), Authenticity::Unverified);
    QCOMPARE(none.signatureState(), Authenticity::SignatureAbsent);
    QVERIFY(none.signer().isNull());
    QCOMPARE(PassVerifier().verify(nullptr).verdict(), Authenticity::Unverified);
    QVERIFY(Certificate().isNull());
    // Problems compare by value, which the comparison in propertiesForQml() relies on.
    QCOMPARE(ManifestProblem(QStringLiteral("a"), ManifestProblem::MissingFile),
             ManifestProblem(QStringLiteral("a"), ManifestProblem::MissingFile));
    QVERIFY(ManifestProblem(QStringLiteral("a"), ManifestProblem::MissingFile)
            != ManifestProblem(QStringLiteral("a"), ManifestProblem::HashMismatch));
}

// What QML reads: the properties, the lists as lists of gadgets.
void tst_Authenticity::propertiesForQml()
{
    Files files = passFiles();
    // Made before extra.txt is added, so exactly that file is missing from it.
    const QByteArray manifest = manifestOf(files);
    files.append({QStringLiteral("extra.txt"), QByteArray("x")});
    PassVerifier verifier;
    configure(verifier, Trust::TestRootAndIntermediate);
    const Authenticity found
        = verifyData(package(files, manifest, TestPki::sign(manifest, testChain().leaf, signedAsUsual())), verifier);

    const QMetaObject &meta = Authenticity::staticMetaObject;
    // Reads by name through the meta-object, as QML does. An unknown name reads as an invalid
    // QVariant, so the checks below cover the spelling of the names too.
    const auto read = [&](const char *name) { return meta.property(meta.indexOfProperty(name)).readOnGadget(&found); };
    QCOMPARE(read("verdict").toInt(), int(Authenticity::Tampered));
    QCOMPARE(read("signatureState").toInt(), int(Authenticity::SignatureValid));
    QCOMPARE(read("signingTime").toDateTime(), SigningTime);
    // QML cannot walk a QVector of gadgets in all its forms, so the property is a list of
    // variants, each of which holds a ManifestProblem.
    const QVariantList problems = read("manifestProblems").toList();
    QCOMPARE(problems.size(), 1);
    QCOMPARE(problems.constFirst().value<ManifestProblem>(),
             ManifestProblem(QStringLiteral("extra.txt"), ManifestProblem::NotInManifest));
    // A named copy, because readOnGadget() below needs the address of an object that is still
    // alive.
    const Certificate signer = read("signer").value<Certificate>();
    QCOMPARE(signer.passTypeIdentifier(), PassType);
    QCOMPARE(read("chain").toList().size(), 3);
    // The verifier was offered the intermediate, but the signature carries it already, so it does
    // not count as added.
    QCOMPARE(read("addedIntermediates").toList().size(), 0);
    const QMetaObject &certificateMeta = Certificate::staticMetaObject;
    QCOMPARE(
        certificateMeta.property(certificateMeta.indexOfProperty("teamIdentifier")).readOnGadget(&signer).toString(),
        Team);
    // Starts after inherited properties. A gadget has no change signals, so a property that is not
    // constant would make QML warn about bindings it cannot update.
    for (int i = meta.propertyOffset(); i < meta.propertyCount(); ++i)
        QVERIFY2(meta.property(i).isConstant() && !meta.property(i).isWritable(), meta.property(i).name());
}

// The thread's OpenSSL errors are the application's and Qt's: a check takes none of them
// and leaves none of its own, even when everything fails.
void tst_Authenticity::openSslErrorQueueUntouched()
{
    // Begins with an empty queue, so that the count at the end is about this test alone.
    ERR_clear_error();
    ERR_raise_data(ERR_LIB_USER, 42, "the application's own");
    PassVerifier verifier;
    configure(verifier, Trust::TestRoot);
    // Fails in the parser. The next check fails in the chain and the one after it in the PEM
    // decoding, so three kinds of failure pass over the one queued error.
    verifyData(package(passFiles(), manifestOf(passFiles()), QByteArray(100, '\x30')), verifier);
    TestPki::SignOptions options = signedAsUsual();
    options.certificates.clear();
    // Signing the package uses OpenSSL as well, in TestPki, so an error left behind by the helpers
    // would fail this test too.
    verifyData(signedPackage(passFiles(), options), verifier);
    Certificate::fromData("-----BEGIN CERTIFICATE-----\n!!\n-----END CERTIFICATE-----\n");
    // Looks at the newest error. If a check had left one of its own, that one would be on top of
    // 42.
    QCOMPARE(ERR_GET_REASON(ERR_peek_last_error()), 42);
    // Takes out the one error that was put in. An empty queue afterwards shows that nothing was
    // added below it or removed in exchange.
    ERR_get_error();
    QCOMPARE(ERR_peek_error(), 0UL);
}

// The reader's list of every file, which the check compares with the manifest.
void tst_Authenticity::archiveListing()
{
    ZipBuilder zip;
    zip.addFile(QStringLiteral("pass.json"), QByteArray("{}"));
    // Must not appear among the names below, because a name that ends in a slash is not a file.
    zip.addDirectory(QStringLiteral("a"));
    zip.addFile(QStringLiteral("a/b/c/d/e.txt"), QByteArray("deep"));
    zip.addFile(QStringLiteral("pass.json"), QByteArray("second"));
    zip.addFile(QStringLiteral("zeros"), QByteArray(100000, '\0'));
    QBuffer buffer;
    buffer.setData(zip.build());
    buffer.open(QIODevice::ReadOnly);
    // The buffer has to be open and has to outlive the reader, which neither opens nor owns it.
    ZipReader reader(&buffer);
    QVERIFY(reader.open());
    const std::vector<ZipFile> files = reader.allFiles();
    QStringList names;
    for (const ZipFile &file : files)
        names.append(file.name());
    QCOMPARE(names,
             (QStringList{QStringLiteral("pass.json"), QStringLiteral("a/b/c/d/e.txt"), QStringLiteral("pass.json"),
                          QStringLiteral("zeros")}));
    // Index 2 is the second pass.json. Reading by name would have given "{}", the content of the
    // first.
    QCOMPARE(reader.fileContent(&files.at(2)), QByteArray("second"));

    qint64 inflated = 0;
    QByteArray streamed;
    const auto sink = [&](const char *data, qint64 size) { streamed.append(data, int(size)); };
    // The limit equals the size of the file, which still counts as whole: a file may have as many
    // bytes as the limit says.
    QCOMPARE(reader.streamContent(&files.at(3), 100000, sink, &inflated), ZipReader::Read::Whole);
    QCOMPARE(streamed, QByteArray(100000, '\0'));
    QCOMPARE(inflated, 100000);
    streamed.clear();
    // One byte less, and the same file is too large. The sink may have received data by then, so a
    // caller must not use what it collected before it has seen the result.
    QCOMPARE(reader.streamContent(&files.at(3), 99999, sink, &inflated), ZipReader::Read::TooLarge);
    // The count may exceed the limit by one piece, but not by more than the file holds, which is
    // 100000 bytes.
    QVERIFY(inflated <= 100000);
    QCOMPARE(reader.streamContent(nullptr, 10, sink, &inflated), ZipReader::Read::Failed);
    // A null file fails without inflating anything, and the count is set to 0 instead of keeping
    // the value of the call before.
    QCOMPARE(inflated, 0);
}

// Runs with a QCoreApplication, so no display is needed. The moc file is included below because
// the class with Q_OBJECT is defined in this source file and not in a header.
QTEST_GUILESS_MAIN(tst_Authenticity)

#include "tst_authenticity.moc"
