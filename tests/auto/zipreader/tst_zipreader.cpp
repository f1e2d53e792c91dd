/*
 * Builds small ZIP archives in memory and checks which of them the reader opens, how it lists and
 * finds their names, and what bytes it hands back for healthy, damaged, oversized or deliberately
 * misdeclared entries. An archive usually comes from ZipBuilder, whose entries are altered by
 * reference before build() writes them, and reaches the reader through a QBuffer or through one of
 * the devices defined here that refuse or fail. Content is taken along two routes: createDevice(),
 * where a failure shows as an empty read, and fileContent(), which also reports why nothing came
 * back. Most slots are paired with a _data slot that supplies their rows. The judge functions talk
 * to the tests through two globals, which have to be set or cleared before the read that uses
 * them.
 */
#include "zipreader_p.h"

#include "zipbuilder.h"

#include <QtCore/QBuffer>
#include <QtCore/QPointer>
#include <QtCore/QtEndian>
#include <QtTest/QtTest>

#include <cstring>
#include <functional>
#include <memory>
#include <utility>

#ifdef Q_OS_LINUX
#include <sys/resource.h>
#endif

#if defined(__has_feature)
#if __has_feature(address_sanitizer)
// Nested inside the defined() test because a compiler without __has_feature could not parse the
// call if both stood in a single condition.
#define TOLVANE_HAS_ASAN 1
#endif
#endif
#ifndef TOLVANE_HAS_ASAN
// The fallback makes the macro a number in every build, so it can stand in an #if next to
// __SANITIZE_ADDRESS__, the macro GCC sets for the same purpose.
#define TOLVANE_HAS_ASAN 0
#endif

using namespace Tolvane;

namespace {

// The rows around the cap are computed from this constant, so they follow when the reader's limit
// changes. The 192 MiB bound in inflationBombStaysBounded() is a plain number and has to be
// reconsidered by hand.
constexpr qint64 Cap = ZipReader::MaxContentSize;
constexpr qint64 MiB = 1024 * 1024;

// What content() gives when the path names no file, so that "absent" and "empty" differ
// in a failure message.
const QByteArray NoFile = QByteArrayLiteral("<no such file>");

/** A reader over an in-memory archive, opened as the loader opens it. */
class Archive
{
public:
    // The reader is handed the address of a member, so device has to be constructed before it and
    // outlive it. The declaration order below provides both. The buffer is filled and opened
    // before reader.open(), since the reader does not open a device itself.
    explicit Archive(const QByteArray &bytes) : reader(&device)
    {
        device.setData(bytes);
        device.open(QIODevice::ReadOnly);
        // The result is kept rather than checked here, because many tests expect the refusal.
        opened = reader.open();
    }

    // Walks a '/'-separated path with entry lookups, as the catalog code walks "de.lproj".
    const ZipFile *file(const QString &path) const
    {
        // For "a/b/c" the parts are a, b and c: the loop descends through a and b, and c is looked
        // up as a file in the last directory. A path without a slash skips the loop and is looked
        // up in the root.
        const QStringList parts = path.split(QLatin1Char('/'));
        const ZipDirectory *dir = reader.rootDirectory();
        for (int i = 0; i + 1 < parts.size(); ++i) {
            const ZipEntry *entry = dir->entry(parts.at(i));
            // The check has to come before the cast below: entry() also returns files, and a file
            // treated as a directory would be undefined behaviour.
            if (!entry || !entry->isDirectory())
                return nullptr;
            dir = static_cast<const ZipDirectory *>(entry);
        }
        return dir->file(parts.last());
    }

    // A file that exists but cannot be read gives an empty array, while a path that leads to no
    // file gives NoFile. The tests of damaged entries rely on that difference. The device is a
    // temporary that lives until readAll() has returned its bytes.
    QByteArray content(const QString &path) const
    {
        const ZipFile *f = file(path);
        return f ? reader.createDevice(f)->readAll() : NoFile;
    }

    // Declared ahead of reader on purpose: members are destroyed in reverse order, so the reader
    // goes first and does not outlive the device it points to.
    QBuffer device;
    ZipReader reader;
    bool opened = false;
};

// Turns name and content pairs into an archive, keeping their order. A name that ends in a slash
// becomes an explicit directory entry and its content is ignored; a slash elsewhere in a name
// merely implies a directory.
QByteArray archiveOf(const QVector<QPair<QString, QByteArray>> &files)
{
    ZipBuilder zip;
    for (const auto &file : files) {
        if (file.first.endsWith(QLatin1Char('/')))
            zip.addDirectory(file.first);
        else
            zip.addFile(file.first, file.second);
    }
    return zip.build();
}

// The smallest archive with more than one entry. Tests that cut or patch it depend on its first
// name being nine characters long and on it having no archive comment.
QByteArray sampleArchive()
{
    return archiveOf({{QStringLiteral("pass.json"), "{}"}, {QStringLiteral("icon.png"), "png"}});
}

#ifdef Q_OS_LINUX
// On Linux ru_maxrss is in KiB. It is a high-water mark that does not fall when memory is freed,
// so a difference of two calls shows growth only where it exceeds everything the process held
// before.
qint64 peakResidentKiB()
{
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    return usage.ru_maxrss;
}
#endif

/** A device that cannot seek, as a socket or a pipe would be. */
class SequentialDevice : public QIODevice
{
public:
    // The one property that matters here: the directory of a ZIP file lies at its end, so a reader
    // has to be able to seek.
    bool isSequential() const override { return true; }

protected:
    qint64 readData(char *, qint64) override { return -1; }
    qint64 writeData(const char *, qint64) override { return -1; }
};

/**
 * The bytes of an archive through a device on which reading a few bytes from a given
 * offset fails, as a bad sector of a disk or a vanished network share does.
 */
class FailingDevice : public QIODevice
{
public:
    FailingDevice(const QByteArray &bytes, qint64 badFrom) : m_bytes(bytes), m_badFrom(badFrom)
    {
        // Unbuffered, because QIODevice would otherwise read ahead in larger blocks. Requests
        // would then touch the bad range without the reader having asked for it, and the delivered
        // count would measure the buffer instead of the reader.
        open(QIODevice::ReadOnly | QIODevice::Unbuffered);
    }
    qint64 size() const override { return m_bytes.size(); }

protected:
    qint64 readData(char *data, qint64 maxSize) override
    {
        // With buffering off, pos() is still the start of the current request here; QIODevice
        // advances it after this function returns.
        const qint64 at = pos();
        const qint64 count = std::min(maxSize, qint64(m_bytes.size()) - at);
        // Fails when the request overlaps the bad range, and delivers nothing of it. With badFrom
        // 100, fifty bytes from 90 fail, while a hundred bytes from 0 end just before the range
        // and succeed, as does a read that starts at 116. A badFrom equal to the size is out of
        // reach, which makes a healthy device.
        if (at < m_badFrom + BadBytes && at + count > m_badFrom)
            return -1;
        std::memcpy(data, m_bytes.constData() + at, size_t(count));
        // Counted after the check, so failed requests add nothing.
        m_delivered += count;
        return count;
    }
    qint64 writeData(const char *, qint64) override { return -1; }

public:
    // Returns the count and sets it back to zero in one step, so a test can throw away what open()
    // read and then measure a single call.
    qint64 takeDelivered() { return std::exchange(m_delivered, 0); } ///< bytes read since the last call

private:
    // The range is short so that what lies behind it stays readable: a reader that skipped over
    // the failure would carry on, and the test would notice.
    static constexpr qint64 BadBytes = 16;
    QByteArray m_bytes;
    qint64 m_badFrom;
    qint64 m_delivered = 0;
};

// Judges for the reads that ask a file's first bytes how long it may be. What they are
// shown is kept, and what the one that decides at once answers is set by the test.
QVector<QPair<int, bool>> shownHeads;
// The limit judgeAtOnce() will return. A positive value is the longest content accepted, and 0
// refuses the file. It keeps its value between tests, so each test that uses that judge sets it
// first.
qint64 judgedLimit = 0;

// Decides on the first head it is shown, whatever that holds, so the outcome depends on
// judgedLimit alone.
qint64 judgeAtOnce(const QByteArray &head, bool complete)
{
    shownHeads.append({head.size(), complete});
    return judgedLimit;
}

// Answers -1, "cannot tell yet", until it has seen 1000 bytes or the whole file, and then allows 1
// MiB. With heads of 64, 256 and 1024 bytes it decides on the third; a file of 600 bytes is
// decided when it arrives complete.
qint64 judgeAfterAKiB(const QByteArray &head, bool complete)
{
    shownHeads.append({head.size(), complete});
    return head.size() >= 1000 || complete ? 1024 * 1024 : -1;
}

// Stays undecided even when the file is complete, which the reader has to treat as a refusal
// rather than ask for more.
qint64 judgeNever(const QByteArray &head, bool complete)
{
    shownHeads.append({head.size(), complete});
    return -1;
}

// The offset of the end of central directory record that ZipBuilder writes last.
int endRecordOf(const QByteArray &zip)
{
    return zip.size() - 22;
}

// The names in the root, or "refused" when the archive does not open.
QString listing(const QByteArray &bytes)
{
    const Archive archive(bytes);
    return archive.opened ? archive.reader.rootDirectory()->entryNames().join(QLatin1Char(','))
                          : QStringLiteral("refused");
}

} // namespace

// Qt Test runs the private slots in the order of declaration, and calls a slot named with _data
// before the test of the same name to fetch its rows. Moving a declaration therefore changes when
// the test runs, which matters for the first one.
class tst_ZipReader : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    // First, while the peak resident size of the process is still small.
    void inflationBombStaysBounded();

    void refusesNonArchives_data();
    void refusesNonArchives();
    void refusesTruncatedArchives_data();
    void refusesTruncatedArchives();
    void refusesUnusableDevices();
    void leavesDeviceToCaller();

    void lookups_data();
    void lookups();
    void directories_data();
    void directories();
    void repeatedNames_data();
    void repeatedNames();
    void directoryNamedLikeAFile();
    void rootLookups_data();
    void rootLookups();

    void contentDevice_data();
    void contentDevice();
    void contentDevicesAreIndependent();
    void damagedContent_data();
    void damagedContent();
    void contentCap_data();
    void contentCap();
    void contentLimit_data();
    void contentLimit();
    void judgedContent_data();
    void judgedContent();
    void judgeSeesTheHeadFirst_data();
    void judgeSeesTheHeadFirst();
    void refusedContentIsNotInflated();
    void deviceFailure_data();
    void deviceFailure();
    void endRecords_data();
    void endRecords();
    void endRecordSignatures_data();
    void endRecordSignatures();
};

void tst_ZipReader::inflationBombStaysBounded()
{
#ifndef Q_OS_LINUX
    QSKIP("the peak resident size is read with getrusage, which reports it only on Linux");
#else
    // 320 MiB of zeros that deflate to about a third of a MiB, under a declared size that
    // lies, so that only counting while inflating can stop it.
    ZipBuilder zip;
    // addZeros() returns a reference to the entry, and the false size is written over the true one
    // before build() produces the headers.
    zip.addZeros(QStringLiteral("bomb"), 320 * MiB).uncompressedSize = 1000;
    zip.addFile(QStringLiteral("after"), "still readable");
    const QByteArray bytes = zip.build();
    // Shows that the zeros really were deflated, and keeps the archive's own copies too small to
    // disturb the measurement below.
    QVERIFY(bytes.size() < 4 * MiB);

    // Taken after the archive is built, so that whatever the builder needed is already part of the
    // peak and is not charged to the reader.
    const qint64 before = peakResidentKiB();
    {
        Archive archive(bytes);
        QVERIFY(archive.opened);
        // Empty, not NoFile: the entry is still listed and found, and just its content is
        // withheld. Reading the second file afterwards shows that the abandoned inflation left the
        // reader usable.
        QCOMPARE(archive.content(QStringLiteral("bomb")), QByteArray());
        QCOMPARE(archive.content(QStringLiteral("after")), QByteArray("still readable"));
    }
    // The cap is 64 MiB; growing the buffer may briefly hold it one and a half times.
    // Reading the bomb whole would add 320 MiB.
    const qint64 grownMiB = (peakResidentKiB() - before) / 1024;
#if defined(__SANITIZE_ADDRESS__) || TOLVANE_HAS_ASAN
    // AddressSanitizer keeps freed blocks in quarantine and adds its shadow memory, so the
    // peak says nothing about what the reader holds; the plain build checks it.
    Q_UNUSED(grownMiB);
#else
    // The bound lies between the roughly 96 MiB that a reader stopping at the cap may hold for a
    // moment and the 320 MiB that one reading on would need, with room on both sides for the
    // allocator.
    QVERIFY2(grownMiB < 192, qPrintable(QStringLiteral("peak grew by %1 MiB").arg(grownMiB)));
#endif
#endif
}

void tst_ZipReader::refusesNonArchives_data()
{
    QTest::addColumn<QByteArray>("bytes");

    QTest::newRow("no bytes") << QByteArray();
    QTest::newRow("a line of text") << QByteArray("fail\n");
    QTest::newRow("a PNG image") << pngBytes(4, 4);
    QTest::newRow("zeros") << QByteArray(4096, '\0');

    // An end record alone is a valid empty archive; these ones point at nothing.
    QByteArray endRecord = QByteArray::fromHex("504b0506"
                                               "0000"
                                               "0000"
                                               "0100"
                                               "0100"
                                               "2e000000"
                                               "00100000"
                                               "0000");
    QTest::newRow("end record pointing past the data") << endRecord;
    QTest::newRow("end record pointing at garbage") << QByteArray(4096, 'x') + endRecord;

    // libzip takes method 99 for WinZip AES and refuses an archive whose entry lacks
    // the AES header: the whole archive, not just that entry.
    ZipBuilder aes;
    aes.addFile(QStringLiteral("pass.json"), "{}");
    // The entry is written as Stored, and then its method number alone is replaced, so nothing
    // else about the archive is unusual.
    aes.addFile(QStringLiteral("icon.png"), "png", ZipBuilder::Stored).method = 99;
    QTest::newRow("method 99 without its encryption header") << aes.build();
}

void tst_ZipReader::refusesNonArchives()
{
    QFETCH(QByteArray, bytes);
    Archive archive(bytes);
    QVERIFY(!archive.opened);
}

void tst_ZipReader::refusesTruncatedArchives_data()
{
    // The first rows count from the front: a local header takes 30 bytes and the name pass.json
    // nine more, so 20 ends inside the header and 40 just past the name. The later rows count back
    // from the end, where the last 22 bytes are the end record and the central directory lies
    // directly before it.
    QTest::addColumn<int>("length");

    const QByteArray whole = sampleArchive();
    QTest::newRow("signature only") << 4;
    QTest::newRow("inside the first local header") << 20;
    QTest::newRow("inside the first entry's data") << 40;
    QTest::newRow("half") << whole.size() / 2;
    QTest::newRow("inside the central directory") << whole.size() - 22 - 10;
    QTest::newRow("without the end record") << whole.size() - 22;
    QTest::newRow("inside the end record") << whole.size() - 10;
    QTest::newRow("last byte missing") << whole.size() - 1;
}

void tst_ZipReader::refusesTruncatedArchives()
{
    QFETCH(int, length);
    const QByteArray whole = sampleArchive();
    // Proves that the uncut archive opens, so that a refusal below can only come from the missing
    // bytes.
    QVERIFY(Archive(whole).opened);
    Archive archive(whole.left(length));
    QVERIFY(!archive.opened);
}

void tst_ZipReader::refusesUnusableDevices()
{
    const QByteArray bytes = sampleArchive();

    // Left unopened on purpose: the reader has to refuse it instead of opening it on the caller's
    // behalf.
    QBuffer closed;
    closed.setData(bytes);
    QVERIFY(!ZipReader(&closed).open());

    // QBuffer works on the array it is given a pointer to, so it gets a copy that may be written
    // to.
    QByteArray target = bytes;
    QBuffer writeOnly(&target);
    writeOnly.open(QIODevice::WriteOnly);
    QVERIFY(!ZipReader(&writeOnly).open());

    SequentialDevice sequential;
    sequential.open(QIODevice::ReadOnly);
    QVERIFY(!ZipReader(&sequential).open());

    QVERIFY(!ZipReader(nullptr).open());
}

void tst_ZipReader::leavesDeviceToCaller()
{
    // One archive that opens and one that does not: the device has to come back untouched on the
    // path of failure as well.
    for (const QByteArray &bytes : {sampleArchive(), QByteArray("not an archive")}) {
        auto device = std::make_unique<QBuffer>();
        // A QPointer turns null when its object is deleted, so it can be tested below without
        // touching memory that may be gone.
        QPointer<QBuffer> watch(device.get());
        device->setData(bytes);
        // The block ends the reader's life before the checks, because its destructor is the place
        // where a device could be closed or deleted.
        device->open(QIODevice::ReadOnly);
        {
            ZipReader reader(device.get());
            reader.open();
            // Also reached after a refused open(), so rootDirectory() has to return a directory
            // even then, one in which the lookup finds nothing.
            if (const ZipFile *file = reader.rootDirectory()->file(QStringLiteral("pass.json")))
                QCOMPARE(reader.createDevice(file)->readAll(), QByteArray("{}"));
        }
        QVERIFY(watch);
        QVERIFY(device->isOpen());
        // The reader may leave the position anywhere; what is promised is a device that is still
        // open and can be rewound, with its bytes unchanged.
        QVERIFY(device->seek(0));
        QCOMPARE(device->readAll(), bytes);
    }
}

void tst_ZipReader::lookups_data()
{
    // isEntry is true for files and directories alike. isDirectory is compared just in rows that
    // have an entry; in the others its value is a placeholder.
    QTest::addColumn<QString>("name");
    QTest::addColumn<bool>("isFile");
    QTest::addColumn<bool>("isEntry");
    QTest::addColumn<bool>("isDirectory");

    QTest::newRow("file") << QStringLiteral("pass.json") << true << true << false;
    QTest::newRow("file in other letter case") << QStringLiteral("Pass.json") << false << false << false;
    QTest::newRow("file with a capital") << QStringLiteral("Logo.png") << true << true << false;
    QTest::newRow("that file in lower case") << QStringLiteral("logo.png") << false << false << false;
    QTest::newRow("implied directory") << QStringLiteral("de.lproj") << false << true << true;
    QTest::newRow("implied directory in other case") << QStringLiteral("DE.lproj") << false << false << false;
    QTest::newRow("explicit directory") << QStringLiteral("fr.lproj") << false << true << true;
    // Directories are stored under their bare name. Neither the trailing slash nor a whole path is
    // split by the lookup, so a caller has to walk the levels itself, as Archive::file() does.
    QTest::newRow("directory with its slash") << QStringLiteral("de.lproj/") << false << false << false;
    QTest::newRow("path instead of a plain name") << QStringLiteral("de.lproj/pass.strings") << false << false << false;
    QTest::newRow("file that lies only in a directory") << QStringLiteral("pass.strings") << false << false << false;
    QTest::newRow("directory below a directory") << QStringLiteral("deeper") << false << false << false;
    QTest::newRow("outer of nested directories") << QStringLiteral("nested") << false << true << true;
    QTest::newRow("name with a leading space") << QStringLiteral(" pass.json") << false << false << false;
    QTest::newRow("empty name") << QString() << false << false << false;
}

void tst_ZipReader::lookups()
{
    QFETCH(QString, name);
    QFETCH(bool, isFile);
    QFETCH(bool, isEntry);
    QFETCH(bool, isDirectory);

    Archive archive(archiveOf({{QStringLiteral("pass.json"), "{}"},
                               {QStringLiteral("Logo.png"), "png"},
                               {QStringLiteral("de.lproj/pass.strings"), "\"a\" = \"b\";"},
                               {QStringLiteral("fr.lproj/"), {}},
                               {QStringLiteral("nested/deeper/file.txt"), "deep"}}));
    QVERIFY(archive.opened);
    const ZipDirectory *root = archive.reader.rootDirectory();
    QVERIFY(root);
    // The pointer is reduced to a bool, so that the row can state presence without naming an
    // object.
    QCOMPARE(root->file(name) != nullptr, isFile);
    const ZipEntry *entry = root->entry(name);
    QCOMPARE(entry != nullptr, isEntry);
    if (entry) {
        QCOMPARE(entry->isDirectory(), isDirectory);
        QCOMPARE(entry->name(), name);
    }
    // Both lookups have to lead to the same object. The cast goes to the base class, so the two
    // pointers are compared as one type.
    if (isFile)
        QCOMPARE(static_cast<const ZipEntry *>(root->file(name)), entry);
}

void tst_ZipReader::directories_data()
{
    // rootNames are the names expected in the root, directoryNames those inside de.lproj, and
    // catalog is the content of de.lproj/pass.strings, or NoFile.
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<QStringList>("rootNames");
    QTest::addColumn<QStringList>("directoryNames");
    QTest::addColumn<QByteArray>("catalog");

    const QString strings = QStringLiteral("de.lproj/pass.strings");
    const QString dir = QStringLiteral("de.lproj/");
    const QByteArray text = "\"a\" = \"b\";";
    const QStringList justDe{QStringLiteral("de.lproj")};
    const QStringList justStrings{QStringLiteral("pass.strings")};

    QTest::newRow("implied by a file's name") << archiveOf({{strings, text}}) << justDe << justStrings << text;
    QTest::newRow("explicit entry before the file")
        << archiveOf({{dir, {}}, {strings, text}}) << justDe << justStrings << text;
    QTest::newRow("explicit entry after the file")
        << archiveOf({{strings, text}, {dir, {}}}) << justDe << justStrings << text;
    // The directory exists but is empty, so the walk gets as far as de.lproj and finds no file
    // there.
    QTest::newRow("explicit entry alone") << archiveOf({{dir, {}}}) << justDe << QStringList() << NoFile;
    // The root holds nothing but "a". There is no de.lproj at this level, so the empty list of
    // directory names is not compared, and the catalog path fails at its first step.
    QTest::newRow("three levels deep") << archiveOf({{QStringLiteral("a/b/de.lproj/pass.strings"), text}})
                                       << QStringList{QStringLiteral("a")} << QStringList() << NoFile;
    QTest::newRow("root names in archive order, without paths")
        << archiveOf({{QStringLiteral("pass.json"), "{}"},
                      {QStringLiteral("icon.png"), "png"},
                      {strings, text},
                      {QStringLiteral("de.lproj/logo.png"), "png"},
                      {QStringLiteral("icon@2x.png"), "png"},
                      {QStringLiteral("fr.lproj/"), {}}})
        << QStringList{QStringLiteral("pass.json"), QStringLiteral("icon.png"), QStringLiteral("de.lproj"),
                       QStringLiteral("icon@2x.png"), QStringLiteral("fr.lproj")}
        << QStringList{QStringLiteral("pass.strings"), QStringLiteral("logo.png")} << text;
    // Each name goes to its own directory, however alike the names of the one before.
    QTest::newRow("directories interleaved, names alike")
        << archiveOf({{strings, text},
                      {QStringLiteral("de.lproj2/logo.png"), "png"},
                      {QStringLiteral("de.lproj/logo.png"), "png"},
                      {QStringLiteral("de.lpro/icon.png"), "png"},
                      {QStringLiteral("fr.lproj/logo.png"), "png"},
                      {QStringLiteral("de.lproj/icon.png"), "png"},
                      {QStringLiteral("de.lproj"), "a file named like the directory"},
                      {QStringLiteral("de.lproj/strip.png"), "png"}})
        << QStringList{QStringLiteral("de.lproj"), QStringLiteral("de.lproj2"), QStringLiteral("de.lpro"),
                       QStringLiteral("fr.lproj")}
        << QStringList{QStringLiteral("pass.strings"), QStringLiteral("logo.png"), QStringLiteral("icon.png"),
                       QStringLiteral("strip.png")}
        << text;
}

void tst_ZipReader::directories()
{
    QFETCH(QByteArray, bytes);
    QFETCH(QStringList, rootNames);
    QFETCH(QStringList, directoryNames);
    QFETCH(QByteArray, catalog);

    Archive archive(bytes);
    QVERIFY(archive.opened);
    QCOMPARE(archive.reader.rootDirectory()->entryNames(), rootNames);
    // Skipped for the archive whose root has no de.lproj; there the root names and the catalog
    // lookup carry the test.
    if (const ZipEntry *entry = archive.reader.rootDirectory()->entry(QStringLiteral("de.lproj"))) {
        QVERIFY(entry->isDirectory());
        QCOMPARE(static_cast<const ZipDirectory *>(entry)->entryNames(), directoryNames);
    }
    QCOMPARE(archive.content(QStringLiteral("de.lproj/pass.strings")), catalog);
}

void tst_ZipReader::directoryNamedLikeAFile()
{
    // The only "pass.json" of this archive is a directory: a file lookup must not find it.
    Archive archive(archiveOf({{QStringLiteral("pass.json/"), {}}, {QStringLiteral("pass.json/inner"), "{}"}}));
    QVERIFY(archive.opened);
    const ZipDirectory *root = archive.reader.rootDirectory();
    QCOMPARE(root->file(QStringLiteral("pass.json")), nullptr);
    // The general lookup does find the name, so the null above is due to the kind of entry and not
    // to a name that was lost.
    QVERIFY(root->entry(QStringLiteral("pass.json")));
    QVERIFY(root->entry(QStringLiteral("pass.json"))->isDirectory());
    QCOMPARE(archive.content(QStringLiteral("pass.json/inner")), QByteArray("{}"));
}

void tst_ZipReader::rootLookups_data()
{
    // Names are raw bytes because some of them are not valid text. The entry's number is its
    // content, so a row can tell which of several equal names was found. queries and found run in
    // parallel and need the same length.
    QTest::addColumn<QVector<QByteArray>>("names"); // as stored; entry i holds "#i"
    QTest::addColumn<QStringList>("queries");
    QTest::addColumn<QStringList>("found"); // content of each query's file, or NoFile
    QTest::addColumn<QStringList>("rootNames");

    const QString none = QString::fromLatin1(NoFile);
    // 304 characters. The queries beside it differ by one character, dropped at the front or added
    // at the end, so they miss by length alone.
    const QString longName = QString(300, QLatin1Char('x')) + QStringLiteral(".png");
    // Built separately, because a NUL inside a literal would end the string at the conversion to
    // QByteArray.
    const QByteArray nul(1, '\0');

    QTest::newRow("plain names") << QVector<QByteArray>{"pass.json", "logo.png", "icon@2x.png"}
                                 << QStringList{QStringLiteral("pass.json"), QStringLiteral("icon@2x.png"),
                                                QStringLiteral("Logo.png"),  QStringLiteral("pass.json "),
                                                QStringLiteral("pass"),      QString()}
                                 << QStringList{QStringLiteral("#0"), QStringLiteral("#2"), none, none, none, none}
                                 << QStringList{QStringLiteral("pass.json"), QStringLiteral("logo.png"),
                                                QStringLiteral("icon@2x.png")};
    QTest::newRow("the first of two equal names")
        << QVector<QByteArray>{"pass.json", "logo.png", "pass.json", "logo.png"}
        << QStringList{QStringLiteral("pass.json"), QStringLiteral("logo.png")}
        << QStringList{QStringLiteral("#0"), QStringLiteral("#1")}
        << QStringList{QStringLiteral("pass.json"), QStringLiteral("logo.png")};
    // A null QString compares equal to an empty one, so the empty query has to find the entry that
    // is stored without a name.
    QTest::newRow("an empty name") << QVector<QByteArray>{"", "pass.json"}
                                   << QStringList{QString(), QStringLiteral("pass.json")}
                                   << QStringList{QStringLiteral("#0"), QStringLiteral("#1")}
                                   << QStringList{QString(), QStringLiteral("pass.json")};
    QTest::newRow("names that differ in letter case")
        << QVector<QByteArray>{"a.png", "A.png"} << QStringList{QStringLiteral("A.png"), QStringLiteral("a.png")}
        << QStringList{QStringLiteral("#1"), QStringLiteral("#0")}
        << QStringList{QStringLiteral("a.png"), QStringLiteral("A.png")};
    QTest::newRow("a long name") << QVector<QByteArray>{longName.toLatin1()}
                                 << QStringList{longName, longName.mid(1), longName + QLatin1Char('x')}
                                 << QStringList{QStringLiteral("#0"), none, none} << QStringList{longName};
    // QString keeps a NUL as an ordinary character. A comparison that stopped at it, as C strings
    // do, would take "pass.json", NUL, "x" for pass.json.
    QTest::newRow("a NUL in the query") << QVector<QByteArray>{"pass.json"}
                                        << QStringList{QStringLiteral("pass.json") + QChar(0) + QLatin1Char('x'),
                                                       QChar(0) + QStringLiteral("pass.json")}
                                        << QStringList{none, none} << QStringList{QStringLiteral("pass.json")};
    QTest::newRow("backslashes and spaces")
        << QVector<QByteArray>{"a\\b.png", " x.png", "x.png"}
        << QStringList{QStringLiteral("a\\b.png"), QStringLiteral(" x.png"), QStringLiteral("b.png")}
        << QStringList{QStringLiteral("#0"), QStringLiteral("#1"), none}
        << QStringList{QStringLiteral("a\\b.png"), QStringLiteral(" x.png"), QStringLiteral("x.png")};
    // The bytes c3 a9 are U+00E9 in UTF-8. The name has seven bytes but six characters, so
    // comparing lengths before decoding would miss it.
    QTest::newRow("UTF-8 names") << QVector<QByteArray>{"d\xc3\xa9.png", "de.png"}
                                 << QStringList{QStringLiteral("d\u00e9.png"), QStringLiteral("de.png")}
                                 << QStringList{QStringLiteral("#0"), QStringLiteral("#1")}
                                 << QStringList{QStringLiteral("d\u00e9.png"), QStringLiteral("de.png")};
    // Not UTF-8, so taken for code page 437, in which 0x81 is a u with two dots.
    QTest::newRow("a name that is no UTF-8")
        << QVector<QByteArray>{"\x81.png", "pass.json"}
        << QStringList{QStringLiteral("\u00fc.png"), QStringLiteral("\ufffd.png"), QStringLiteral("pass.json")}
        << QStringList{QStringLiteral("#0"), none, QStringLiteral("#1")}
        << QStringList{QStringLiteral("\u00fc.png"), QStringLiteral("pass.json")};
    // libzip reads it as a space.
    QTest::newRow("a NUL in a stored name") << QVector<QByteArray>{"logo.png" + nul + "x", "logo.png"}
                                            << QStringList{QStringLiteral("logo.png x"), QStringLiteral("logo.png")}
                                            << QStringList{QStringLiteral("#0"), QStringLiteral("#1")}
                                            << QStringList{QStringLiteral("logo.png x"), QStringLiteral("logo.png")};
}

void tst_ZipReader::rootLookups()
{
    QFETCH(QVector<QByteArray>, names);
    QFETCH(QStringList, queries);
    QFETCH(QStringList, found);
    QFETCH(QStringList, rootNames);

    // An archive with no directory is looked up otherwise than one with: both must agree.
    for (const bool withDirectory : {false, true}) {
        ZipBuilder zip;
        // addFile() is given a valid name first and the stored bytes are then overwritten, which
        // allows names that a QString could not express, such as a lone 0x81.
        for (int i = 0; i < names.size(); ++i)
            zip.addFile(QStringLiteral("placeholder"), "#" + QByteArray::number(i)).name = names.at(i);
        // Added last, so the directory zz comes at the end of the expected names and leaves the
        // numbers of the other entries as they are.
        if (withDirectory)
            zip.addFile(QStringLiteral("zz/inner"), "inner");
        Archive archive(zip.build());
        QVERIFY(archive.opened);
        const ZipDirectory *root = archive.reader.rootDirectory();
        QCOMPARE(root->entryNames(), withDirectory ? rootNames + QStringList{QStringLiteral("zz")} : rootNames);
        for (int i = 0; i < queries.size(); ++i) {
            const QString &query = queries.at(i);
            const ZipFile *file = root->file(query);
            QCOMPARE(file ? QString::fromLatin1(archive.reader.createDevice(file)->readAll())
                          : QString::fromLatin1(NoFile),
                     found.at(i));
            const ZipEntry *entry = root->entry(query);
            // With files alone among the queried names, both lookups have to give the same
            // pointer, and null for the same queries. This is where two separate ways of searching
            // would show a disagreement.
            QCOMPARE(entry, static_cast<const ZipEntry *>(file));
            if (entry)
                QCOMPARE(entry->name(), query);
        }
    }
}

void tst_ZipReader::contentDevice_data()
{
    QTest::addColumn<QByteArray>("data");
    QTest::addColumn<int>("method");

    QByteArray everyByte;
    for (int i = 0; i < 256; ++i)
        everyByte.append(char(i));
    QByteArray large;
    // The numbers follow a fixed formula, so the data is the same in each run, yet it is neither
    // constant nor a short repeating pattern: 0, 7919, 15838 and so on, wrapping to 2944 at the
    // fourteenth. The loop stops at the first length of 3 MiB or more, so the result may be a few
    // bytes longer.
    for (qint64 i = 0; large.size() < 3 * MiB; ++i)
        large.append(QByteArray::number(i * 7919 % 100003)).append(' ');

    QTest::newRow("stored text") << QByteArray("{\"formatVersion\":1}") << int(ZipBuilder::Stored);
    QTest::newRow("deflated text") << QByteArray("{\"formatVersion\":1}") << int(ZipBuilder::Deflated);
    QTest::newRow("stored, empty") << QByteArray() << int(ZipBuilder::Stored);
    QTest::newRow("deflated, empty") << QByteArray() << int(ZipBuilder::Deflated);
    QTest::newRow("every byte value, stored") << everyByte << int(ZipBuilder::Stored);
    QTest::newRow("every byte value, deflated") << everyByte << int(ZipBuilder::Deflated);
    // Long enough that the inflated data cannot come from one small buffer, so the joins between
    // blocks are tested as well.
    QTest::newRow("three MiB, deflated") << large << int(ZipBuilder::Deflated);
}

void tst_ZipReader::contentDevice()
{
    QFETCH(QByteArray, data);
    QFETCH(int, method);

    // The entry lies between two others, so that reading from a wrong offset or past its end would
    // bring in bytes of a neighbour.
    ZipBuilder zip;
    zip.addFile(QStringLiteral("before"), "x");
    zip.addFile(QStringLiteral("entry"), data, ZipBuilder::Method(method));
    zip.addFile(QStringLiteral("after"), "y");
    Archive archive(zip.build());
    QVERIFY(archive.opened);
    const ZipFile *file = archive.reader.rootDirectory()->file(QStringLiteral("entry"));
    QVERIFY(file);

    // Someone else moving the input device (rawData() does) must not matter.
    archive.device.seek(archive.device.size() / 2);
    std::unique_ptr<QIODevice> device = archive.reader.createDevice(file);
    QVERIFY(device);
    QVERIFY(device->isOpen());
    QVERIFY(device->isReadable());
    // The new device starts at its own beginning, although the input device was just left in the
    // middle of the archive.
    QCOMPARE(device->pos(), qint64(0));
    QCOMPARE(device->readAll(), data);
    QCOMPARE(archive.content(QStringLiteral("after")), QByteArray("y"));
}

void tst_ZipReader::contentDevicesAreIndependent()
{
    Archive archive(archiveOf({{QStringLiteral("pass.json"), "0123456789"}}));
    const ZipFile *file = archive.reader.rootDirectory()->file(QStringLiteral("pass.json"));
    QVERIFY(file);
    // The first device is read in two parts, with a complete read through the second in between.
    // If they shared a position, the last comparison would find nothing left instead of "456789".
    std::unique_ptr<QIODevice> first = archive.reader.createDevice(file);
    QCOMPARE(first->read(4), QByteArray("0123"));
    std::unique_ptr<QIODevice> second = archive.reader.createDevice(file);
    QCOMPARE(second->pos(), qint64(0));
    QCOMPARE(second->readAll(), QByteArray("0123456789"));
    QCOMPARE(first->readAll(), QByteArray("456789"));
}

void tst_ZipReader::damagedContent_data()
{
    // expected is the whole text where the content can still be vouched for and empty otherwise.
    // There is no row that expects part of the text.
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<QByteArray>("expected");

    const QByteArray text = "hello world, hello world, hello world";
    // Builds an archive whose first entry is changed by the given function, followed by an
    // untouched sibling. The function receives the builder's own entry, so what it sets is what
    // build() writes.
    const auto archive = [&](ZipBuilder::Method method, const std::function<void(ZipBuilder::Entry &)> &damage) {
        ZipBuilder zip;
        damage(zip.addFile(QStringLiteral("entry"), text, method));
        zip.addFile(QStringLiteral("sibling"), "intact");
        return zip.build();
    };
    // The text has 37 bytes, so the false sizes are 32 and 137, both far below the cap.
    const quint32 smaller = quint32(text.size() - 5);
    const quint32 larger = quint32(text.size() + 100);

    QTest::newRow("CRC mismatch, deflated")
        << archive(ZipBuilder::Deflated, [](ZipBuilder::Entry &e) { e.crc = 0x12345678; }) << QByteArray();
    QTest::newRow("CRC mismatch, stored")
        << archive(ZipBuilder::Stored, [](ZipBuilder::Entry &e) { e.crc = 0x12345678; }) << QByteArray();
    QTest::newRow("encrypted flag, deflated")
        << archive(ZipBuilder::Deflated, [](ZipBuilder::Entry &e) { e.flags = 1; }) << QByteArray();
    QTest::newRow("encrypted flag, stored")
        << archive(ZipBuilder::Stored, [](ZipBuilder::Entry &e) { e.flags = 1; }) << QByteArray();
    QTest::newRow("implode method, which libzip cannot read")
        << archive(ZipBuilder::Stored, [](ZipBuilder::Entry &e) { e.method = 6; }) << QByteArray();
    // libzip can, but no pass is written so, and bzip2 makes the densest bombs.
    QTest::newRow("bzip2 method, which passes never use")
        << archive(ZipBuilder::Bzip2, [](ZipBuilder::Entry &) {}) << QByteArray();
    // The payload is replaced while the other fields stay as they were, so the entry is listed
    // normally and the failure appears at the time of reading.
    QTest::newRow("deflate stream of garbage")
        << archive(ZipBuilder::Deflated, [](ZipBuilder::Entry &e) { e.payload = QByteArray("\xff\xfe garbage"); })
        << QByteArray();
    // Ten bytes are a valid beginning without an end: inflating starts well and then runs out of
    // input. What was produced up to that point must not be returned.
    QTest::newRow("deflate stream cut short") << archive(ZipBuilder::Deflated, [&](ZipBuilder::Entry &e) {
        e.payload = ZipBuilder::rawDeflate(text).left(10);
    }) << QByteArray();
    // Deflate knows where its data ends, and the CRC vouches for it, whatever size the
    // headers claim.
    QTest::newRow("declared size too small, deflated")
        << archive(ZipBuilder::Deflated, [&](ZipBuilder::Entry &e) { e.uncompressedSize = smaller; }) << text;
    QTest::newRow("declared size too large, deflated")
        << archive(ZipBuilder::Deflated, [&](ZipBuilder::Entry &e) { e.uncompressedSize = larger; }) << text;
    QTest::newRow("declared size zero, deflated")
        << archive(ZipBuilder::Deflated, [&](ZipBuilder::Entry &e) { e.uncompressedSize = 0; }) << text;
    // A stored entry has only the declared size to go by, and then the CRC fails.
    QTest::newRow("declared size too small, stored")
        << archive(ZipBuilder::Stored, [&](ZipBuilder::Entry &e) { e.uncompressedSize = smaller; }) << QByteArray();
    QTest::newRow("declared size too large, stored")
        << archive(ZipBuilder::Stored, [&](ZipBuilder::Entry &e) { e.uncompressedSize = larger; }) << QByteArray();
    // The real content is still 37 bytes. Unlike the rows with a size that is merely wrong, a
    // claim above the cap is enough to refuse the entry.
    QTest::newRow("declared size above the cap")
        << archive(ZipBuilder::Deflated, [](ZipBuilder::Entry &e) { e.uncompressedSize = quint32(Cap + 1); })
        << QByteArray();
    // One below 0xFFFFFFFF, the value that ZIP64 reserves to say that the size is given elsewhere,
    // so this is taken as a plain size.
    QTest::newRow("declared size of 4 GiB")
        << archive(ZipBuilder::Deflated, [](ZipBuilder::Entry &e) { e.uncompressedSize = 0xFFFFFFFE; }) << QByteArray();
}

void tst_ZipReader::damagedContent()
{
    QFETCH(QByteArray, bytes);
    QFETCH(QByteArray, expected);

    Archive archive(bytes);
    QVERIFY(archive.opened);
    const ZipFile *file = archive.reader.rootDirectory()->file(QStringLiteral("entry"));
    QVERIFY(file);
    std::unique_ptr<QIODevice> device = archive.reader.createDevice(file);
    // Damage does not show as a null or closed device. A caller that only reads cannot tell it
    // from an empty file, and has to use fileContent() to learn the difference.
    QVERIFY(device);
    QVERIFY(device->isOpen());
    QCOMPARE(device->readAll(), expected);
    QCOMPARE(archive.content(QStringLiteral("sibling")), QByteArray("intact"));
}

void tst_ZipReader::contentCap_data()
{
    // Both sides of the boundary, each with a true and a false size. The true size lets the reader
    // refuse from the header; with the false one it has to count what it inflates.
    QTest::addColumn<qint64>("count");
    QTest::addColumn<bool>("declaredSizeLies");
    QTest::addColumn<qint64>("expectedSize");

    QTest::newRow("exactly the cap") << Cap << false << Cap;
    QTest::newRow("exactly the cap, declared as tiny") << Cap << true << Cap;
    QTest::newRow("one byte over the cap") << Cap + 1 << false << qint64(0);
    QTest::newRow("one byte over the cap, declared as tiny") << Cap + 1 << true << qint64(0);
}

void tst_ZipReader::contentCap()
{
    QFETCH(qint64, count);
    QFETCH(bool, declaredSizeLies);
    QFETCH(qint64, expectedSize);

    ZipBuilder zip;
    // The reference is last used before another entry is added, so the test does not depend on it
    // staying valid after that.
    ZipBuilder::Entry &entry = zip.addZeros(QStringLiteral("zeros"), count);
    if (declaredSizeLies)
        entry.uncompressedSize = 16;
    zip.addFile(QStringLiteral("sibling"), "intact");
    Archive archive(zip.build());
    QVERIFY(archive.opened);
    const QByteArray content = archive.content(QStringLiteral("zeros"));
    QCOMPARE(qint64(content.size()), expectedSize);
    // Size and number of zero bytes both have to match, which catches a buffer that was enlarged
    // to the right length but not filled.
    QCOMPARE(qint64(content.count('\0')), expectedSize);
    QCOMPARE(archive.content(QStringLiteral("sibling")), QByteArray("intact"));
}

void tst_ZipReader::contentLimit_data()
{
    QTest::addColumn<qint64>("count");
    QTest::addColumn<bool>("declaredSizeLies");
    // Stored as int, because Qt Test columns need a registered type; the tests convert the enum
    // value in the same way.
    QTest::addColumn<int>("read"); // ZipReader::Read
    QTest::addColumn<qint64>("expectedSize");

    // Has to equal the limit that contentLimit() passes to fileContent(), where it is written out
    // again.
    const qint64 limit = 1024 * 1024;
    const int whole = int(ZipReader::Read::Whole);
    const int tooLarge = int(ZipReader::Read::TooLarge);
    QTest::newRow("exactly the limit") << limit << false << whole << limit;
    QTest::newRow("exactly the limit, declared as tiny") << limit << true << whole << limit;
    QTest::newRow("one byte over the limit") << limit + 1 << false << tooLarge << qint64(0);
    QTest::newRow("one byte over the limit, declared as tiny") << limit + 1 << true << tooLarge << qint64(0);
    // Declared as tiny, a bomb is read no further than the limit and a byte.
    QTest::newRow("a GiB, declared as tiny") << 1024 * MiB << true << tooLarge << qint64(0);
}

// A caller's limit below the cap is kept as the cap is, and tells a file too large
// from one that is damaged.
void tst_ZipReader::contentLimit()
{
    QFETCH(qint64, count);
    QFETCH(bool, declaredSizeLies);
    QFETCH(int, read);
    QFETCH(qint64, expectedSize);

    ZipBuilder zip;
    ZipBuilder::Entry &entry = zip.addZeros(QStringLiteral("zeros"), count);
    if (declaredSizeLies)
        entry.uncompressedSize = 16;
    // A wrong checksum on a file of four bytes: far below the limit, so it can only fail as
    // damaged.
    zip.addFile(QStringLiteral("damaged"), "text").crc = 1;
    Archive archive(zip.build());
    QVERIFY(archive.opened);
    ZipReader::Read result = ZipReader::Read::Whole;
    const QByteArray content = archive.reader.fileContent(archive.file(QStringLiteral("zeros")), 1024 * 1024, &result);
    QCOMPARE(int(result), read);
    QCOMPARE(qint64(content.size()), expectedSize);
    // Stopping at a limit is the reader's own decision and must not be blamed on the device.
    QVERIFY(!archive.reader.deviceFailed());

    // Reuses result, so Failed has to replace the value left by the call before.
    QVERIFY(archive.reader.fileContent(archive.file(QStringLiteral("damaged")), 1024 * 1024, &result).isEmpty());
    QCOMPARE(result, ZipReader::Read::Failed);
}

void tst_ZipReader::judgedContent_data()
{
    QTest::addColumn<qint64>("count");
    QTest::addColumn<bool>("declaredSizeLies");
    QTest::addColumn<qint64>("limit"); // what the judge answers on seeing the head
    QTest::addColumn<int>("read");     // ZipReader::Read
    QTest::addColumn<qint64>("expectedSize");

    const int whole = int(ZipReader::Read::Whole);
    const int tooLarge = int(ZipReader::Read::TooLarge);
    const int refused = int(ZipReader::Read::Refused);
    QTest::newRow("exactly the limit") << qint64(1000) << false << qint64(1000) << whole << qint64(1000);
    QTest::newRow("exactly the limit, declared as tiny")
        << qint64(1000) << true << qint64(1000) << whole << qint64(1000);
    QTest::newRow("a byte over the limit") << qint64(1001) << false << qint64(1000) << tooLarge << qint64(0);
    QTest::newRow("a byte over the limit, declared as tiny")
        << qint64(1001) << true << qint64(1000) << tooLarge << qint64(0);
    // The judge has already seen 64 bytes when it answers 10. The bytes inflated for the head must
    // not be returned: the outcome is TooLarge with empty content.
    QTest::newRow("over a limit smaller than the head") << qint64(5000) << true << qint64(10) << tooLarge << qint64(0);
    QTest::newRow("shorter than the head") << qint64(10) << false << qint64(10) << whole << qint64(10);
    // An empty file is still put to the judge, and a positive limit makes it Whole. Empty content
    // by itself therefore does not mean that anything failed.
    QTest::newRow("empty") << qint64(0) << false << qint64(10) << whole << qint64(0);
    // A limit of 0 is a refusal and is reported as Refused, not as a file too large for a limit of
    // nothing.
    QTest::newRow("refused") << qint64(1000) << false << qint64(0) << refused << qint64(0);
    // The limit never lifts the cap.
    QTest::newRow("past the cap, declared as tiny") << Cap + 1 << true << 2 * Cap << tooLarge << qint64(0);
}

void tst_ZipReader::judgedContent()
{
    QFETCH(qint64, count);
    QFETCH(bool, declaredSizeLies);
    QFETCH(qint64, limit);
    QFETCH(int, read);
    QFETCH(qint64, expectedSize);

    ZipBuilder zip;
    ZipBuilder::Entry &entry = zip.addZeros(QStringLiteral("zeros"), count);
    if (declaredSizeLies)
        entry.uncompressedSize = 16;
    Archive archive(zip.build());
    QVERIFY(archive.opened);
    // Set before the call, because the judge reads it while fileContent() is running.
    judgedLimit = limit;
    // Starts with a value that no row expects, so a call that left it unset would be noticed.
    ZipReader::Read result = ZipReader::Read::Failed;
    const QByteArray content = archive.reader.fileContent(archive.file(QStringLiteral("zeros")), judgeAtOnce, &result);
    QCOMPARE(int(result), read);
    QCOMPARE(qint64(content.size()), expectedSize);
    QCOMPARE(qint64(content.count('\0')), expectedSize);
}

void tst_ZipReader::judgeSeesTheHeadFirst_data()
{
    QTest::addColumn<int>("count");
    QTest::addColumn<bool>("decides");  // after a KiB, or never
    QTest::addColumn<QString>("shown"); // the heads the judge saw, "+" marking a whole file
    QTest::addColumn<int>("read");      // ZipReader::Read

    // Worked through for 5000 bytes: the heads are 64, 256, 1024 and 4096, and four times that
    // would be 16384, so the whole file is shown instead, marked with "+". The judge is not asked
    // again after a complete file; still undecided, it counts as a refusal.
    const int whole = int(ZipReader::Read::Whole);
    const int refused = int(ZipReader::Read::Refused);
    QTest::newRow("decides after a KiB") << 10000 << true << QStringLiteral("64 256 1024") << whole;
    QTest::newRow("file shorter than the head") << 30 << true << QStringLiteral("30+") << whole;
    QTest::newRow("file ends before the judge decides") << 600 << true << QStringLiteral("64 256 600+") << whole;
    QTest::newRow("never decides") << 5000 << false << QStringLiteral("64 256 1024 4096 5000+") << refused;
}

// The judge is shown the first 64 bytes, then four times as many each time it cannot
// tell, until the file ends.
void tst_ZipReader::judgeSeesTheHeadFirst()
{
    QFETCH(int, count);
    QFETCH(bool, decides);
    QFETCH(QString, shown);
    QFETCH(int, read);

    QByteArray text(count, Qt::Uninitialized);
    // The letters repeat every 26 bytes, which does not divide 64. Byte 64 is an "m", so a read
    // that started over from "a" after the first head, or dropped a piece, would give a different
    // text.
    for (int i = 0; i < count; ++i)
        text[i] = char('a' + i % 26);
    const Archive archive(archiveOf({{QStringLiteral("text"), text}}));
    QVERIFY(archive.opened);
    // The list is global and still holds the heads of earlier rows and tests.
    shownHeads.clear();
    ZipReader::Read result = ZipReader::Read::Failed;
    const QByteArray content = archive.reader.fileContent(archive.file(QStringLiteral("text")),
                                                          decides ? judgeAfterAKiB : judgeNever, &result);
    QStringList heads;
    for (const auto &head : qAsConst(shownHeads))
        heads.append(QString::number(head.first) + (head.second ? QStringLiteral("+") : QString()));
    QCOMPARE(heads.join(QLatin1Char(' ')), shown);
    QCOMPARE(int(result), read);
    // A refused file gives nothing back, although the judge was shown all of its 5000 bytes.
    QCOMPARE(content, read == int(ZipReader::Read::Whole) ? text : QByteArray());
}

// A file refused by its head is inflated no further: of a bomb, the reader takes from the
// device only what the head was inflated from.
void tst_ZipReader::refusedContentIsNotInflated()
{
    ZipBuilder zip;
    // One byte below the cap, so the full read at the end is allowed, while the file is still as
    // large as a test can make it.
    zip.addZeros(QStringLiteral("zeros"), Cap - 1);
    const QByteArray bytes = zip.build();
    // The first local header begins at offset 0, and its field at 18 is the compressed size,
    // stored low byte first.
    const qint64 compressed = qFromLittleEndian<quint32>(bytes.constData() + 18);
    // Deflate shrinks zeros at best about 1032 to 1, which leaves some 65000 bytes of 64 MiB. The
    // check makes sure there is enough input for the quarter below to mean something.
    QVERIFY(compressed > 60000);
    FailingDevice device(bytes, bytes.size()); // never fails; counts what is read
    ZipReader reader(&device);
    QVERIFY(reader.open());
    const ZipFile *file = reader.rootDirectory()->file(QStringLiteral("zeros"));
    QVERIFY(file);

    judgedLimit = 0;
    // Drops what open() read while looking for the directory, so that the next count belongs to
    // fileContent() alone.
    device.takeDelivered();
    ZipReader::Read result = ZipReader::Read::Whole;
    QVERIFY(reader.fileContent(file, judgeAtOnce, &result).isNull());
    QCOMPARE(result, ZipReader::Read::Refused);
    const qint64 refusedReads = device.takeDelivered();
    // A quarter leaves room for the headers and for reading the input in blocks, yet is far from
    // what inflating the whole file would take.
    QVERIFY2(refusedReads < compressed / 4, qPrintable(QString::number(refusedReads)));

    // Read whole, the same file takes all of its compressed bytes.
    QCOMPARE(reader.fileContent(file).size(), int(Cap - 1));
    // At least, rather than exactly: headers may be read along with the data. It also shows that
    // the counter does register a full read, without which the small number above would prove
    // nothing.
    QVERIFY(device.takeDelivered() >= compressed);
}

void tst_ZipReader::deviceFailure_data()
{
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<qint64>("failFrom");
    QTest::addColumn<bool>("opens");

    ZipBuilder zip;
    // Larger than the window at the end in which the end record is looked for.
    zip.addFile(QStringLiteral("first"), QByteArray(128 * 1024, 'a'), ZipBuilder::Stored);
    zip.addFile(QStringLiteral("second"), "b");
    const QByteArray bytes = zip.build();
    // The field at 16 of the end record is the offset at which the central directory begins.
    const qint64 central = qFromLittleEndian<quint32>(bytes.constData() + endRecordOf(bytes) + 16);
    QTest::newRow("fails in the end record") << bytes << qint64(endRecordOf(bytes) + 4) << false;
    QTest::newRow("fails in the central directory") << bytes << central + 10 << false;
    // The header takes 30 bytes and the name "first" five, so the data starts at 35 and offset 100
    // lies well inside it. Opening succeeds because it reads the end of the archive and not this
    // part.
    QTest::newRow("fails in the first file's data") << bytes << qint64(100) << true;
}

// A device that fails is told apart from an archive that is damaged: the loader refuses
// the one with a warning and the other without.
void tst_ZipReader::deviceFailure()
{
    QFETCH(QByteArray, bytes);
    QFETCH(qint64, failFrom);
    QFETCH(bool, opens);

    FailingDevice device(bytes, failFrom);
    ZipReader reader(&device);
    QCOMPARE(reader.open(), opens);
    // The failure has to be reported exactly when open() was refused. In the row that opens, the
    // bad range has not been touched yet.
    QVERIFY(reader.deviceFailed() != opens);
    if (opens) {
        ZipReader::Read result = ZipReader::Read::Whole;
        // The first file covers the bad range, so its read fails as a whole, and deviceFailed()
        // changes from false to true after a successful open.
        QVERIFY(reader.fileContent(reader.rootDirectory()->file(QStringLiteral("first")), Cap, &result).isEmpty());
        QCOMPARE(result, ZipReader::Read::Failed);
        QVERIFY(reader.deviceFailed());
    }

    // The same bytes on a device that works, to show that the archive itself is sound and the
    // failures above came from the device.
    FailingDevice healthy(bytes, bytes.size());
    ZipReader whole(&healthy);
    QVERIFY(whole.open());
    QCOMPARE(whole.fileContent(whole.rootDirectory()->file(QStringLiteral("first"))), QByteArray(128 * 1024, 'a'));
    QVERIFY(!whole.deviceFailed());
}

void tst_ZipReader::endRecords_data()
{
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<QString>("expected");

    const QByteArray plain = sampleArchive();
    const QString names = QStringLiteral("pass.json,icon.png");
    QByteArray withComment = plain;
    // The field at 20 is the length of the comment, and has to agree with the seven bytes appended
    // next.
    qToLittleEndian(quint16(7), withComment.data() + endRecordOf(plain) + 20);
    withComment += "comment";
    // The complete record, 22 bytes with a comment length of 0, used below as a template to alter.
    const QByteArray record = plain.mid(endRecordOf(plain));

    QTest::newRow("one end record") << plain << names;
    QTest::newRow("with a comment") << withComment << names;
    // libzip reads past a record without a comment whatever follows it.
    QTest::newRow("followed by bytes it does not account for") << plain + QByteArray(100, 'j') << names;
    // The seven bytes of the comment give way to a copy of the record. The copy points at the same
    // directory as the original, so either leads to the same two names.
    QTest::newRow("a copy of the record in its comment") << withComment.left(withComment.size() - 7) + record << names;
    QByteArray commentTooLong = plain;
    // Claims eight bytes where seven follow, so the record reaches beyond the end of the data. No
    // other record is there to fall back on.
    qToLittleEndian(quint16(8), commentTooLong.data() + endRecordOf(plain) + 20);
    QTest::newRow("a comment longer than what follows") << commentTooLong + "comment" << QStringLiteral("refused");

    // Records planted after the real one, each refused by what it claims, are passed over.
    QByteArray planted = plain;
    // Four records of 22 bytes follow, so the real one declares a comment of 88 bytes that covers
    // them.
    qToLittleEndian(quint16(22 * 4), planted.data() + endRecordOf(plain) + 20);
    QByteArray otherDisk = record;
    // The field at 4 is the number of this disk; anything but 0 describes an archive split into
    // several parts.
    qToLittleEndian(quint16(1), otherDisk.data() + 4);
    QByteArray noRoom = record;
    // The fields at 8 and 10 count the entries on this disk and in total. 65535 entries of at
    // least 46 bytes each cannot fit into the directory size that the record still gives.
    qToLittleEndian(quint16(0xFFFF), noRoom.data() + 8);
    qToLittleEndian(quint16(0xFFFF), noRoom.data() + 10);
    QByteArray pastItself = record;
    // Moves the directory to an offset of nearly 2 GiB, far behind the record that claims it.
    qToLittleEndian(quint32(0x7FFFFFF0), pastItself.data() + 16);
    QByteArray unequalCounts = record;
    // One entry on this disk, while the total still says two.
    qToLittleEndian(quint16(1), unequalCounts.data() + 8);
    QTest::newRow("records planted after it") << planted + otherDisk + noRoom + pastItself + unequalCounts << names;

    // A record hidden in the last file's data, claiming the whole of what lies before it.
    ZipBuilder hidden;
    hidden.addFile(QStringLiteral("pass.json"), "{}");
    QByteArray fake = record;
    qToLittleEndian(quint16(1), fake.data() + 8);
    qToLittleEndian(quint16(1), fake.data() + 10);
    // A directory of 46 bytes is the least that one entry can take. Together with the counts set
    // to 1 this makes the record consistent in itself, so it cannot be dismissed by its numbers
    // alone.
    qToLittleEndian(quint32(46), fake.data() + 12);
    // Stored, so that the 64 copies appear unchanged in the archive, where a search for the
    // signature meets them. Deflated, they would not be visible.
    hidden.addFile(QStringLiteral("pad"), fake.repeated(64), ZipBuilder::Stored);
    QTest::newRow("records hidden in a file's data") << hidden.build() << QStringLiteral("pass.json,pad");
}

void tst_ZipReader::repeatedNames_data()
{
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<QString>("expected");

    // A name given again is listed once, where it first appears, and names its first
    // entry; in archives of a few entries and of many alike.
    QTest::newRow("a name twice, another thrice") << archiveOf({{QStringLiteral("pass.json"), "first"},
                                                                {QStringLiteral("logo.png"), "png"},
                                                                {QStringLiteral("pass.json"), "second"},
                                                                {QStringLiteral("logo@2x.png"), "png"},
                                                                {QStringLiteral("logo.png"), "png"},
                                                                {QStringLiteral("logo.png"), "png"}})
                                                  << QStringLiteral("pass.json,logo.png,logo@2x.png");
    QTest::newRow("names alike but for their ends") << archiveOf({{QStringLiteral("pass.json"), "first"},
                                                                  {QStringLiteral("pass.jso"), "x"},
                                                                  {QStringLiteral("pass.json2"), "x"},
                                                                  {QStringLiteral("Pass.json"), "x"}})
                                                    << QStringLiteral("pass.json,pass.jso,pass.json2,Pass.json");
    QVector<QPair<QString, QByteArray>> many{{QStringLiteral("pass.json"), "first"}};
    QStringList manyNames{QStringLiteral("pass.json")};
    // Runs twice through file0 to file19: i of 0 and of 20 both give file0. With pass.json at both
    // ends that makes 1 + 40 + 1 entries and 1 + 20 names.
    for (int i = 0; i < 40; ++i) {
        many.append({QStringLiteral("file%1").arg(i % 20), "x"});
        if (i < 20)
            manyNames.append(QStringLiteral("file%1").arg(i));
    }
    many.append({QStringLiteral("pass.json"), "second"});
    QTest::newRow("42 entries, 21 names") << archiveOf(many) << manyNames.join(QLatin1Char(','));
}

void tst_ZipReader::repeatedNames()
{
    QFETCH(QByteArray, bytes);
    QFETCH(QString, expected);

    Archive archive(bytes);
    QVERIFY(archive.opened);
    QCOMPARE(archive.reader.rootDirectory()->entryNames().join(QLatin1Char(',')), expected);
    // The first pass.json in each row holds "first" and any later one something else, so this
    // shows which of them the name leads to.
    QCOMPARE(archive.content(QStringLiteral("pass.json")), QByteArray("first"));
}

// libzip looks at every end record signature near the end; the reader picks the last one
// libzip would take, and libzip sees only that one.
void tst_ZipReader::endRecords()
{
    QFETCH(QByteArray, bytes);
    QFETCH(QString, expected);
    QCOMPARE(listing(bytes), expected);
}

void tst_ZipReader::endRecordSignatures_data()
{
    // The filler is repeated to fill the buffer around the signatures. None of them contains a
    // whole signature, nor forms one when repeated.
    QTest::addColumn<QByteArray>("filler");

    // Near misses everywhere: the search must not stop at a 'P', nor at a "PK", as found.
    QTest::newRow("zero bytes") << QByteArray(1, '\0');
    QTest::newRow("letters P") << QByteArray(1, 'P');
    QTest::newRow("pairs PK") << QByteArray("PK");
    QTest::newRow("local headers") << QByteArray("PK\x03\x04");
    QTest::newRow("records cut short") << QByteArray("PK\x05");
    QTest::newRow("record and a wrong byte") << QByteArray("PK\x05\x05");
}

// The signature search reads blocks where the processor can and bytes elsewhere: a
// signature at any offset of buffers of any length, one cut off by the end, and two, are
// counted alike whichever part of the search meets them.
void tst_ZipReader::endRecordSignatures()
{
    QFETCH(QByteArray, filler);
    const QByteArray signature("PK\x05\x06");
    const auto count = [](const QByteArray &bytes, int atMost) {
        // A buffer of exactly this size, so that a sanitizer sees a read past it.
        const auto copy = std::make_unique<char[]>(std::size_t(bytes.size()) + 1);
        std::memcpy(copy.get(), bytes.constData(), std::size_t(bytes.size()));
        return countEndRecordSignatures(copy.get(), bytes.size(), atMost);
    };
    // The lengths cluster around 4, the size of a signature, and around 128 and 256, where a
    // search in blocks hands over to the bytes that remain. A block search usually goes wrong one
    // to three bytes past such a boundary.
    for (int size : {0, 3, 4, 5, 127, 128, 129, 130, 131, 132, 133, 255, 256, 257, 258, 259, 300, 600}) {
        // Repeated once more than the length needs and then cut: five bytes of "PK" come from
        // three copies, giving PKPKP. The added copy also covers lengths that are not a multiple
        // of the filler.
        const QByteArray plain = filler.repeated(size / filler.size() + 1).left(size);
        QCOMPARE(count(plain, 2), 0);
        for (int at = 0; at + 4 <= size; ++at) {
            QByteArray one = plain;
            one.replace(at, 4, signature);
            // Compared by hand rather than with QCOMPARE, so that a failure names the offset and
            // length. The message is put together just when it is needed.
            if (count(one, 2) != 1)
                QFAIL(qPrintable(QStringLiteral("one signature at %1 of %2 bytes").arg(at).arg(size)));
            // Cut off by the end of the buffer.
            if (count(one.left(at + 3), 2) != 0)
                QFAIL(qPrintable(QStringLiteral("a signature cut short at %1 of %2 bytes").arg(at).arg(size)));
            // The second signature first follows directly on the first and then moves on in steps
            // of 61. That number is odd, so successive positions fall differently within blocks
            // whose size is a power of two, without trying every pair.
            for (int second = at + 4; second + 4 <= size; second += 61) {
                QByteArray two = one;
                two.replace(second, 4, signature);
                // With two present, a maximum of 1 has to give 1: the count stops at the number
                // asked for, also when both signatures lie in the same block.
                if (count(two, 2) != 2 || count(two, 1) != 1)
                    QFAIL(qPrintable(
                        QStringLiteral("signatures at %1 and %2 of %3 bytes").arg(at).arg(second).arg(size)));
            }
        }
    }
    // Overlapping their own beginnings.
    QCOMPARE(count(QByteArray("PKPK\x05\x06"), 2), 1);
    // Two hundred candidates for the first byte lead up to the signature at offset 200, and as
    // many for the second byte follow it. Just the one place where all four bytes agree may count.
    QCOMPARE(count(QByteArray(200, 'P') + "PK\x05\x06" + QByteArray(200, 'K'), 2), 1);
}

// Creates a QCoreApplication and no graphical one, so the test runs without a display. The moc
// output is included after it because the class with Q_OBJECT is declared in a source file rather
// than in a header.
QTEST_GUILESS_MAIN(tst_ZipReader)
#include "tst_zipreader.moc"
