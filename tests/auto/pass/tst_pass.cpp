/*
 * Checks how a pkpass package is loaded, from a file, from bytes and through PassLoader, by
 * comparing the type of the resulting pass and the exact list of warnings written on the way.
 * Packages are built in memory by helpers or taken from a corpus of third-party files; small
 * functions build the expected warning texts, so that tables of rows can state them briefly. A
 * WarningCatcher is created just before the loads it watches, and its list is compared whole, so a
 * surplus, absent or reordered warning fails a test. A refusal is a null pass, which the tables
 * write as -1.
 */
#include <tolvane/boardingpass.h>
#include <tolvane/passloader.h>

#include "pass_p.h"
#include "zipreader_p.h"

#include "passfixtures.h"
#include "warningcatcher.h"
#include "zipbuilder.h"

#include <QtCore/QBuffer>
#include <QtCore/QDir>
#include <QtCore/QFile>
#include <QtCore/QJsonDocument>
#include <QtCore/QLoggingCategory>
#include <QtCore/QPointer>
#include <QtCore/QTemporaryDir>
#include <QtTest/QtTest>

#include <cstring>
#include <functional>
#include <memory>

#ifdef Q_OS_UNIX
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>
#endif

using namespace Tolvane;

namespace {

#ifdef Q_OS_UNIX
// Leaves a Unix domain socket at path, which opens as no file at all (ENXIO).
bool bindSocket(const QString &path)
{
    // The socket interface takes the name as bytes in the file system's encoding, so the length
    // check below must count encoded bytes, not QString characters.
    const QByteArray name = QFile::encodeName(path);
    sockaddr_un address{};
    // The name has to leave one byte of sun_path for the terminating NUL: with an array of 108
    // bytes, names of up to 107 bytes pass. The NUL itself comes from the zeroed structure, as
    // memcpy() copies the name alone.
    if (name.size() >= int(sizeof address.sun_path))
        return false;
    address.sun_family = AF_UNIX;
    std::memcpy(address.sun_path, name.constData(), std::size_t(name.size()));
    const int fd = ::socket(AF_UNIX, SOCK_STREAM, 0);
    if (fd < 0)
        return false;
    // bind() is what creates the entry in the file system. Closing the descriptor afterwards does
    // not remove it, so the socket stays at path for the test to load.
    const bool bound = ::bind(fd, reinterpret_cast<const sockaddr *>(&address), sizeof address) == 0;
    ::close(fd);
    return bound;
}
#endif

// A refused package is written as -1 in the tables below.
constexpr int Refused = -1;

// The word before the first colon is the logging category, put in front of the message text; a
// message of Qt itself shows up with "default:" in fromFileFails_data(). Tests compare these
// strings in full, so a changed wording in the library has to be changed here too.
const QString NoTypeKey = QStringLiteral("tolvane: pkpass file has no pass data structure!");
const QString UnsupportedVersion = QStringLiteral("tolvane: pass.json has unsupported format version!");

// The warning of the first parse of pass.json. For "illegal value" and 0 it gives: tolvane: Error
// parsing pass.json: "illegal value" 0. The quotes belong to the expected text.
QString parseWarning(const char *error, int offset)
{
    return QStringLiteral("tolvane: Error parsing pass.json: \"%1\" %2").arg(QLatin1String(error)).arg(offset);
}

// The warning of the second parse, which runs on the repaired text. Its offset therefore counts in
// that text and can differ from the offset of the first warning.
QString repairWarning(const char *error, int offset)
{
    return QStringLiteral("tolvane: JSON syntax workarounds didn't help either: \"%1\" %2")
        .arg(QLatin1String(error))
        .arg(offset);
}

// Both warnings of a pass.json that neither parse could read, in the order they are written. It
// fits only where the repair left the error and its offset as they were; rows where they move call
// parseWarning() and repairWarning() separately.
QStringList failedParse(const char *error, int offset)
{
    return {parseWarning(error, offset), repairWarning(error, offset)};
}

// Folds a null pass and the type of a loaded one into a single int, so that one comparison covers
// both outcomes and a failure message shows which type came instead.
int typeOf(const Pass *pass)
{
    return pass ? int(pass->type()) : Refused;
}

// Gives an empty array when the file cannot be opened, without reporting it. Callers that need the
// file to exist have to check that themselves, as corpus() does.
QByteArray bytesOfFile(const QString &path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// Reaches into the private part of the pass for the device its archive is read from. The pass
// keeps ownership, so the pointer must not be deleted or used after the pass is gone.
QIODevice *inputDevice(const Pass *pass)
{
    return PassPrivate::get(pass)->buffer.get();
}

// With TolerantSyntax, a package loads as the classic loading has it unless the row says
// otherwise.
constexpr int AsClassic = -2;

// The packages of the third-party corpus, and what loading each of them gives. Three
// real passes end an array with a comma, which the syntax repair does not mend.
struct CorpusPackage
{
    // A plain C string, because it also serves as the row name, which QTest::newRow() takes as
    // const char *.
    const char *file;
    // An int and not Pass::Type, so that Refused fits in as well.
    int type;
    // What the classic loading writes, in order. A row with a tolerantType of its own needs at
    // least one entry here, because corpusWithTolerantSyntax_data() takes the first one over into
    // the tolerant list.
    QStringList warnings;
    PassLoader::Error error = PassLoader::NoError; // of the classic loading
    // AsClassic is -2 and so distinct from Refused (-1): a row can state a tolerant refusal apart
    // from "the same as classic". A row that sets a type here must also fill in repairs and
    // repairNames, from which the expected code and second warning are made.
    int tolerantType = AsClassic;                  // with TolerantSyntax
    PassLoader::Repairs repairs = PassLoader::NoRepairs;
    const char *repairNames = nullptr; // as the tolerant loading's second warning names them
};

const QVector<CorpusPackage> &corpusPackages()
{
    // Built on the first call and kept until the program ends, so the returned reference stays
    // valid for each test that walks over it.
    static const QVector<CorpusPackage> packages{
        {"catima-DCBLN24-QLUKT-1-passbook.pkpass", Pass::EventTicket, {}},
        {"catima-Eurowings.pkpass", Pass::BoardingPass, {}},
        {"catima-Eurowings_fake_empty_for_gh_issue_2317.pkpass",
         Refused,
         {NoTypeKey},
         PassLoader::MissingPassStyleError},
        {"catima-Eurowings_fake_no_barcode_for_gh_issue_2503.pkpass", Pass::BoardingPass, {}},
        {"d3sox-sample-event.pkpass", Pass::EventTicket, {}},
        {"darkraha-brand_card2.pkpass", Pass::StoreCard, {}},
        {"fosswallet-eurostar.pkpass", Pass::BoardingPass, {}},
        // Commas before "]" and after a string member, which only the tolerant syntax mends.
        {"fosswallet-oeat.pkpass", Refused, failedParse("object is missing after a comma", 828),
         PassLoader::PassJsonSyntaxError, Pass::StoreCard, PassLoader::TrailingCommas, "trailing commas"},
        {"keefmoon-Pass-Example-Generic.pkpass", Pass::Generic, {}},
        {"nscoconut-BoardingPass.pkpass", Refused, failedParse("object is missing after a comma", 1455),
         PassLoader::PassJsonSyntaxError, Pass::BoardingPass, PassLoader::TrailingCommas, "trailing commas"},
        // Five bytes of text, no ZIP archive: refused without a word.
        {"passandroid-fail.pkpass", Refused, {}, PassLoader::NotZipArchiveError},
        {"passandroid-special.pkpass", Pass::BoardingPass, {}},
        // A "//" comment line in pass.json.
        {"passjs-BoardingPass.pkpass", Refused, failedParse("unterminated object", 262),
         PassLoader::PassJsonSyntaxError, Pass::BoardingPass, PassLoader::Comments, "comments"},
        // pass.json lies in the subdirectory Generic/, not at the root: no option looks there.
        {"passjs-Generic.pkpass", Refused, {}, PassLoader::MissingPassJsonError},
        {"passkitsharp-aaa.pkpass", Pass::Generic, {}},
        {"passkitsharp-bestbuy.pkpass", Pass::Coupon, {}},
        {"passkitsharp-blockbuster.pkpass", Pass::StoreCard, {}},
        {"passkitsharp-lafitness.pkpass", Pass::Generic, {}},
        {"pd95-example-pass-multilang.pkpass", Pass::StoreCard, {}},
        {"pkgen-exampleBooking.pkpass", Pass::BoardingPass, {}},
        {"pkgen-examplePass.pkpass", Pass::EventTicket, {}},
        {"pkgen-glowTime.pkpass", Pass::EventTicket, {}},
        {"pkgen-posterEventTicketWithUpcomingEvents.pkpass", Pass::EventTicket, {}},
        {"pkgen-semanticBoardingPass.pkpass", Pass::BoardingPass, {}},
        {"pkpassvalidator-good.pkpass", Pass::StoreCard, {}},
        {"qlpkpass-Skyline-BoardingPass.pkpass", Pass::BoardingPass, {}},
        {"ueman-BoardingPass.pkpass", Refused, failedParse("object is missing after a comma", 1919),
         PassLoader::PassJsonSyntaxError, Pass::BoardingPass, PassLoader::TrailingCommas, "trailing commas"},
        {"ueman-BoardingPass_unsigned.pkpass", Pass::BoardingPass, {}},
        {"ueman-Coupon.pkpass", Pass::Coupon, {}},
        {"ueman-Event.pkpass", Pass::EventTicket, {}},
        {"ueman-Generic.pkpass", Pass::Generic, {}},
        {"ueman-StoreCard.pkpass", Pass::StoreCard, {}},
        {"ueman-cinema.pkpass", Pass::EventTicket, {}},
        {"ueman-coffee_club.pkpass", Pass::StoreCard, {}},
        {"ueman-generic_with_invalid_checksum.pkpass", Pass::Generic, {}},
        {"ueman-generic_with_missing_checksum.pkpass", Pass::Generic, {}},
        {"uemanui-boarding_pass.pkpass", Pass::BoardingPass, {}},
        {"uemanui-coupon.pkpass", Pass::Coupon, {}},
    };
    return packages;
}

} // namespace

// Qt Test runs the private slots in the order of their declaration and pairs them by name: a slot
// ending in _data fills the table, and the slot without that ending runs once for each row.
// Renaming one of a pair without the other separates them. The tests that write files make a
// temporary directory of their own, so none depends on what another left behind.
class tst_Pass : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void fromFile();
    void fromFileFails_data();
    void fromFileFails();
    void fromFileNeverWaitsOnAFifo();
    void refusedWithoutWarning_data();
    void refusedWithoutWarning();
    void syntaxRepair_data();
    void syntaxRepair();
    void formatVersion_data();
    void formatVersion();
    void typeKeys_data();
    void typeKeys();
    void damagedEntries_data();
    void damagedEntries();
    void rawData();
    void passJson_data();
    void passJson();
    void parentDeletesPass();
    void loggingCategory();
    void corpusListsEveryPackage();
    void corpus_data();
    void corpus();
    void corpusWithTolerantSyntax_data();
    void corpusWithTolerantSyntax();
};

// The round trip of a good package: written to disk, loaded, and compared with the same bytes
// loaded directly. The file name holds a space and letters beyond ASCII, so the name's encoding is
// exercised as well.
void tst_Pass::fromFile()
{
    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    const QByteArray bytes = passPackage(R"({"formatVersion":1,"description":"From a file","storeCard":{}})");
    const QString path = dir.filePath(QStringLiteral("Mitgliedskarte für Zürich.pkpass"));
    {
        // The inner block closes the file before the load. Without it the last bytes could still
        // sit in QFile's write buffer, and the loader would see a shorter package.
        QFile file(path);
        QVERIFY(file.open(QIODevice::WriteOnly));
        QCOMPARE(file.write(bytes), qint64(bytes.size()));
    }

    // Created after the set-up, so that only warnings of the loads can get into the list.
    WarningCatcher catcher;
    std::unique_ptr<Pass> pass(Pass::fromFile(path));
    QVERIFY(pass);
    QCOMPARE(pass->type(), Pass::StoreCard);
    QCOMPARE(pass->description(), QStringLiteral("From a file"));
    QCOMPARE(pass->rawData(), bytes);
    QCOMPARE(catcher.messages(), QStringList());

    // The same bytes given directly make the same pass.
    std::unique_ptr<Pass> fromBytes(Pass::fromData(bytes));
    QVERIFY(fromBytes);
    QCOMPARE(fromBytes->type(), Pass::StoreCard);
    QCOMPARE(fromBytes->description(), QStringLiteral("From a file"));
}

// The rows are made before the test's temporary directory exists, so the expected texts carry the
// placeholder %DIR%, which fromFileFails() replaces with the real path. Names refer to the entries
// that fromFileFails() puts there: folder.pkpass, link.pkpass and socket.pkpass.
void tst_Pass::fromFileFails_data()
{
    QTest::addColumn<QString>("name"); // relative to a fresh temporary directory
    QTest::addColumn<QStringList>("warnings");

    QTest::newRow("missing file") << QStringLiteral("missing.pkpass")
                                  << QStringList{QStringLiteral(
                                         "tolvane: Failed to open \"%DIR%/missing.pkpass\" : \"No such file or "
                                         "directory\"")};
    QTest::newRow("missing directory") << QStringLiteral("nowhere/missing.pkpass")
                                       << QStringList{QStringLiteral(
                                              "tolvane: Failed to open \"%DIR%/nowhere/missing.pkpass\" : \"No "
                                              "such file or directory\"")};
    // A directory is opened, and Qt's file engine says why it cannot be read, in its words.
    QTest::newRow("a directory") << QStringLiteral("folder.pkpass")
                                 << QStringList{QStringLiteral(
                                        "tolvane: Failed to open \"%DIR%/folder.pkpass\" : \"file to open is a "
                                        "directory\"")};
    // The link is followed, so the reason is the one for a directory, but the path quoted is the
    // link's own and not its target's.
    QTest::newRow("a link to a directory")
        << QStringLiteral("link.pkpass")
        << QStringList{QStringLiteral("tolvane: Failed to open \"%DIR%/link.pkpass\" : \"file to open is "
                                      "a directory\"")};
#ifdef Q_OS_UNIX
    // Other files that are not regular are never opened: a FIFO would wait for a writer.
    QTest::newRow("a character device") << QStringLiteral(
        "/dev/null") << QStringList{QStringLiteral("tolvane: Failed to open \"/dev/null\" : \"not a regular file\"")};
    QTest::newRow("a socket") << QStringLiteral("socket.pkpass")
                              << QStringList{QStringLiteral(
                                     "tolvane: Failed to open \"%DIR%/socket.pkpass\" : \"not a regular file\"")};
#endif
    // The name is quoted the way Qt's debug stream quotes: quotes, backslashes and control
    // characters escaped, other characters as they are.
    QTest::newRow("quote, backslash and tab in the name")
        << QStringLiteral("a\"b\\c\td.pkpass")
        << QStringList{QStringLiteral(
               "tolvane: Failed to open \"%DIR%/a\\\"b\\\\c\\td.pkpass\" : \"No such file or directory\"")};
    QTest::newRow("letters beyond ASCII in the name")
        << QStringLiteral("Flugschein Zürich €.pkpass")
        << QStringList{QStringLiteral(
               "tolvane: Failed to open \"%DIR%/Flugschein Zürich €.pkpass\" : \"No such file or directory\"")};
    // Qt's own file engine writes a warning of its own before ours; it is not the
    // library's, but it reaches the application all the same.
    QTest::newRow("empty name") << QString()
                                << QStringList{
                                       QStringLiteral("default: QFSFileEngine::open: No file name specified"),
                                       QStringLiteral("tolvane: Failed to open \"\" : \"No file name specified\"")};
}

// Each row has to give a null pass, exactly the listed warnings and nothing left under the parent.
// The directory is set up afresh for each row, with all the odd entries in it, whichever one the
// row uses.
void tst_Pass::fromFileFails()
{
    QFETCH(QString, name);
    QFETCH(QStringList, warnings);

    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    QVERIFY(QDir(dir.path()).mkdir(QStringLiteral("folder.pkpass")));
    QVERIFY(QFile::link(dir.filePath(QStringLiteral("folder.pkpass")), dir.filePath(QStringLiteral("link.pkpass"))));
#ifdef Q_OS_UNIX
    QVERIFY(bindSocket(dir.filePath(QStringLiteral("socket.pkpass"))));
#endif
    // The empty name is kept apart because joining it to the directory would give a path that is
    // no longer empty, and the row would then test something else.
    const QString path = name.isEmpty() ? QString() : QDir(dir.path()).filePath(name); // an absolute name as is
    // QFETCH made a local copy of the row's list, so replacing in place leaves the table
    // untouched.
    for (QString &warning : warnings)
        warning.replace(QLatin1String("%DIR%"), dir.path());

    WarningCatcher catcher;
    QObject parent;
    QCOMPARE(Pass::fromFile(path, &parent), nullptr);
    QCOMPARE(catcher.messages(), warnings);
    // A failed load must not leave an object behind in the parent, where it would stay until the
    // parent itself is deleted.
    QVERIFY(parent.children().isEmpty());
}

// A FIFO opened for reading waits until something opens it for writing: an attachment
// saved as one would hang the user interface for ever. It is refused unopened.
void tst_Pass::fromFileNeverWaitsOnAFifo()
{
#ifdef Q_OS_UNIX
    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    const QString path = dir.filePath(QStringLiteral("pipe.pkpass"));
    QCOMPARE(::mkfifo(QFile::encodeName(path).constData(), 0600), 0);

    WarningCatcher catcher;
    // Starts as a pointer that is not null, so that the comparison with nullptr below proves that
    // fromFile() returned null, and did not merely leave the variable alone. It must not be
    // dereferenced or deleted before the thread has assigned to it.
    Pass *pass = reinterpret_cast<Pass *>(quintptr(1));
    // The load runs in a thread of its own so that a blocking open() can be noticed instead of
    // hanging the whole test program. The lambda refers to local variables, so the thread has to
    // end before this function returns.
    std::unique_ptr<QThread> loader(QThread::create([&] { pass = Pass::fromFile(path); }));
    loader->start();
    // wait() returns false if the thread is still running after 20 seconds. The usual case returns
    // at once, so the long limit costs nothing and spares slow machines a false alarm.
    if (!loader->wait(20000)) {
        // Let it go: a writer that opens and closes the FIFO ends the wait.
        QFile writer(path);
        if (writer.open(QIODevice::WriteOnly))
            writer.close();
        // Only after this wait has pass been assigned, which is what makes the delete below valid.
        // Destroying a QThread that still runs would also abort the program.
        loader->wait();
        delete pass;
        QFAIL("fromFile() waited for a writer on a FIFO");
    }
    QCOMPARE(pass, nullptr);
    QCOMPARE(catcher.messages(),
             QStringList{QStringLiteral("tolvane: Failed to open \"%1\" : \"not a regular file\"").arg(path)});
#else
    QSKIP("FIFOs are a Unix thing");
#endif
}

// Input that is refused in silence: bytes that are no complete archive, or archives in which no
// entry of the root is a file named exactly pass.json. Trouble found inside a pass.json that does
// exist gives warnings instead and is covered by the other tables.
void tst_Pass::refusedWithoutWarning_data()
{
    QTest::addColumn<QByteArray>("bytes");

    const QByteArray good
        = passPackage(R"({"formatVersion":1,"generic":{}})", {{QStringLiteral("icon.png"), pngBytes(2, 2)}});
    // The truncated rows below are cut from a package that loads whole.
    QVERIFY(std::unique_ptr<Pass>(Pass::fromData(good)));

    QTest::newRow("no bytes") << QByteArray();
    QTest::newRow("a line of text") << QByteArray("fail\n");
    QTest::newRow("pass.json itself, not zipped") << QByteArray(R"({"formatVersion":1,"generic":{}})");
    QTest::newRow("a PNG image") << pngBytes(3, 3);
    // A builder without entries still writes a valid archive, so this row differs from "no bytes":
    // the archive can be opened, but there is nothing in it.
    QTest::newRow("an empty archive") << ZipBuilder().build();

    ZipBuilder imagesOnly;
    imagesOnly.addFile(QStringLiteral("icon.png"), pngBytes(2, 2));
    QTest::newRow("no pass.json") << imagesOnly.build();

    ZipBuilder nested;
    nested.addFile(QStringLiteral("Generic/pass.json"), R"({"formatVersion":1,"generic":{}})");
    nested.addFile(QStringLiteral("Generic/icon.png"), pngBytes(2, 2));
    QTest::newRow("pass.json only in a subdirectory") << nested.build();

    // The shadow file holds valid JSON on purpose: only its name and folder keep it from being
    // taken for the real pass.json. The rows with a subdirectory and with another letter case work
    // the same way.
    ZipBuilder appleDouble;
    appleDouble.addFile(QStringLiteral("__MACOSX/._pass.json"), R"({"formatVersion":1,"generic":{}})");
    QTest::newRow("pass.json only as a Finder shadow file") << appleDouble.build();

    // Two entries: the name pass.json belongs to a directory, and the valid JSON lies one level
    // below it. Finding an entry called pass.json is therefore not enough; it has to be a file.
    ZipBuilder directory;
    directory.addDirectory(QStringLiteral("pass.json"));
    directory.addFile(QStringLiteral("pass.json/pass.json"), R"({"formatVersion":1,"generic":{}})");
    QTest::newRow("pass.json is a directory") << directory.build();

    ZipBuilder otherCase;
    otherCase.addFile(QStringLiteral("Pass.json"), R"({"formatVersion":1,"generic":{}})");
    QTest::newRow("Pass.json in other letter case") << otherCase.build();

    QTest::newRow("cut to a quarter") << good.left(good.size() / 4);
    QTest::newRow("cut in half") << good.left(good.size() / 2);
    // The end record of a ZIP archive without a comment is 22 bytes long, so this cut removes
    // exactly that record and leaves the entries and the central directory complete. The next row
    // leaves 21 of its 22 bytes.
    QTest::newRow("cut before the end record") << good.left(good.size() - 22);
    QTest::newRow("last byte missing") << good.left(good.size() - 1);

    ZipBuilder aes;
    aes.addFile(QStringLiteral("pass.json"), R"({"formatVersion":1,"generic":{}})");
    // addFile() returns the entry, which can still be changed until build() writes the archive.
    // Here pass.json itself is sound, and the method of the other entry alone makes the package
    // refused.
    aes.addFile(QStringLiteral("icon.png"), pngBytes(2, 2), ZipBuilder::Stored).method = 99;
    QTest::newRow("an entry with method 99 but no encryption header") << aes.build();
}

void tst_Pass::refusedWithoutWarning()
{
    QFETCH(QByteArray, bytes);

    const QByteArray before = bytes;
    WarningCatcher catcher;
    QObject parent;
    QCOMPARE(Pass::fromData(bytes, &parent), nullptr);
    QCOMPARE(catcher.messages(), QStringList());
    QVERIFY(parent.children().isEmpty());
    QCOMPARE(bytes, before);
}

// Each row gives the text of pass.json, the warnings, the resulting type and the description. One
// parse warning with a type means that the repair helped; a parse warning followed by a repair
// warning means that it did not. An offset is the number of bytes the parser had taken when it
// gave up.
void tst_Pass::syntaxRepair_data()
{
    QTest::addColumn<QByteArray>("json");
    QTest::addColumn<QStringList>("warnings");
    QTest::addColumn<int>("type");
    QTest::addColumn<QString>("description");

    const char *missingObject = "object is missing after a comma";

    QTest::newRow("strict JSON") << QByteArray(R"({"description":"d","generic":{"a":{"b":1}}})") << QStringList()
                                 << int(Pass::Generic) << QStringLiteral("d");

    // Mended: a comma between a closing brace or bracket and a closing brace.
    QTest::newRow("comma after an object member")
        << QByteArray(R"({"description":"d","generic":{"a":{"b":1},}})") << QStringList{parseWarning(missingObject, 43)}
        << int(Pass::Generic) << QStringLiteral("d");
    // The offset 39 is made up of 29 bytes up to the colon after "generic", 5 for {"a":, 3 for
    // [1], one for the comma and one for the brace where an object member was expected.
    QTest::newRow("comma after an array member")
        << QByteArray(R"({"description":"d","generic":{"a":[1],}})") << QStringList{parseWarning(missingObject, 39)}
        << int(Pass::Generic) << QStringLiteral("d");
    // Here the comma stands at the top level: 28 bytes up to the colon after "coupon", 2 for {},
    // the comma and the last brace make 32.
    QTest::newRow("comma after the type member")
        << QByteArray(R"({"description":"d","coupon":{},})") << QStringList{parseWarning(missingObject, 32)}
        << int(Pass::Coupon) << QStringLiteral("d");
    QTest::newRow("white space and line breaks around the comma")
        << QByteArray("{\"description\":\"d\",\"generic\":{\"a\":[]\r\n\t ,\n  }}")
        << QStringList{parseWarning(missingObject, 45)} << int(Pass::Generic) << QStringLiteral("d");
    // Only the first faulty comma is reported, at 27, because the first parse stops there; the
    // second parse then finds neither of them. The comma between {} and "b" is followed by a key
    // and stays. The description is an object here, not a string, and so reads as empty.
    QTest::newRow("several commas, each mended")
        << QByteArray(R"({"generic":{"a":{},"b":[],},"description":{},})")
        << QStringList{parseWarning(missingObject, 27)} << int(Pass::Generic) << QString();
    // The repair works on raw text, so text inside a string changes too.
    QTest::newRow("matching text inside a string changes")
        << QByteArray(R"({"description":"x} , }y","generic":{"a":{},}})")
        << QStringList{parseWarning(missingObject, 44)} << int(Pass::Generic) << QStringLiteral("x}}y");
    // The repaired text is decoded up to its first NUL: whatever follows it is gone.
    QTest::newRow("garbage after a NUL") << QByteArray("{\"description\":\"d\",\"generic\":{}}\0trailing garbage", 49)
                                         << QStringList{parseWarning("garbage at the end of the document", 32)}
                                         << int(Pass::Generic) << QStringLiteral("d");
    QTest::newRow("invalid UTF-8, replaced by the decoding")
        << QByteArray("{\"description\":\"caf\xe9\",\"generic\":{}}")
        << QStringList{parseWarning("invalid UTF8 string", 19)} << int(Pass::Generic) << QStringLiteral("caf\uFFFD");

    // Not mended: two warnings, refused.
    QTest::newRow("comma before a closing bracket")
        << QByteArray(R"({"generic":{"a":[{},]}})") << failedParse(missingObject, 21) << Refused << QString();
    // This row and the three after it have no brace or bracket before the comma, so the repair
    // finds nothing to change. Both parses then fail at the same place, which is why failedParse()
    // fits.
    QTest::newRow("comma after a string member")
        << QByteArray(R"({"generic":{"a":"x",}})") << failedParse(missingObject, 21) << Refused << QString();
    QTest::newRow("comma after a number member")
        << QByteArray(R"({"generic":{"a":1,}})") << failedParse(missingObject, 19) << Refused << QString();
    QTest::newRow("comma after a boolean member")
        << QByteArray(R"({"generic":{"a":true,}})") << failedParse(missingObject, 22) << Refused << QString();
    QTest::newRow("comma after a null member")
        << QByteArray(R"({"generic":{"a":null,}})") << failedParse(missingObject, 22) << Refused << QString();
    // Matches may not overlap, so of "},},}" only the first comma goes.
    QTest::newRow("three closing braces, two commas")
        << QByteArray(R"({"generic":{"a":{"b":{},},}})")
        << QStringList{parseWarning(missingObject, 25), repairWarning(missingObject, 26)} << Refused << QString();
    QTest::newRow("comment line") << QByteArray("{\"generic\":{}\n// a comment\n}")
                                  << failedParse("unterminated object", 15) << Refused << QString();
    // The archive does hold a pass.json, only without content, and that sets this row apart from
    // the silent refusals: the loading gets as far as parsing and writes both warnings.
    QTest::newRow("empty pass.json") << QByteArray() << failedParse("illegal value", 0) << Refused << QString();
    // The parser skips both white space bytes before it finds no value, hence the offset 2.
    QTest::newRow("white space only") << QByteArray(" \n") << failedParse("illegal value", 2) << Refused << QString();
    // The length 15 has to be given, as a QByteArray made from the bare literal would end at the
    // leading NUL. The first parse fails on that NUL, at 1. The repaired text ends before it and
    // is thus empty, so the second parse fails at 0.
    QTest::newRow("NUL before the document")
        << QByteArray("\0{\"generic\":{}}", 15)
        << QStringList{parseWarning("illegal value", 1), repairWarning("illegal value", 0)} << Refused << QString();

    // Repaired, then refused for another reason: both reasons are written.
    QTest::newRow("repaired, then an unsupported version")
        << QByteArray(R"({"formatVersion":2,"generic":{"a":{},}})")
        << QStringList{parseWarning(missingObject, 38), UnsupportedVersion} << Refused << QString();
    QTest::newRow("repaired, then no type key")
        << QByteArray(R"({"other":{"a":{},}})") << QStringList{parseWarning(missingObject, 18), NoTypeKey} << Refused
        << QString();

    // An array is valid JSON, so no parse warning comes; it just has no type key at the top level,
    // though the object inside it has one. The bare string in the next row already fails in the
    // parser.
    QTest::newRow("top level is an array")
        << QByteArray(R"([{"formatVersion":1,"generic":{}}])") << QStringList{NoTypeKey} << Refused << QString();
    QTest::newRow("top level is a string")
        << QByteArray(R"("generic")") << failedParse("illegal value", 1) << Refused << QString();
}

// Runs a row's text through a complete package. The description is compared only for a loaded
// pass; for the refused rows it is an empty filler.
void tst_Pass::syntaxRepair()
{
    QFETCH(QByteArray, json);
    QFETCH(QStringList, warnings);
    QFETCH(int, type);
    QFETCH(QString, description);

    WarningCatcher catcher;
    std::unique_ptr<Pass> pass(Pass::fromData(passPackage(json)));
    QCOMPARE(catcher.messages(), warnings);
    QCOMPARE(typeOf(pass.get()), type);
    if (pass)
        QCOMPARE(pass->description(), description);
}

// Only a whole number above 1 that fits an int is refused, however it is spelled: 2, 2.0 and 2e0
// alike. Whatever does not read as such an int passes: 2.5, 3000000000, the string "2", null, or
// no member at all. The rows fix this leniency, so stricter checking would show up here.
void tst_Pass::formatVersion_data()
{
    QTest::addColumn<QByteArray>("version"); // the JSON text of the member; empty for none
    QTest::addColumn<bool>("accepted");

    QTest::newRow("1") << QByteArray("1") << true;
    QTest::newRow("2") << QByteArray("2") << false;
    QTest::newRow("3") << QByteArray("3") << false;
    QTest::newRow("largest int") << QByteArray("2147483647") << false;
    QTest::newRow("2.0, a whole number") << QByteArray("2.0") << false;
    QTest::newRow("2e0, a whole number") << QByteArray("2e0") << false;
    QTest::newRow("1.0") << QByteArray("1.0") << true;
    QTest::newRow("1.5, not whole") << QByteArray("1.5") << true;
    QTest::newRow("2.5, not whole") << QByteArray("2.5") << true;
    QTest::newRow("0") << QByteArray("0") << true;
    QTest::newRow("-1") << QByteArray("-1") << true;
    QTest::newRow("beyond int") << QByteArray("3000000000") << true;
    QTest::newRow("digit as a string") << QByteArray("\"2\"") << true;
    QTest::newRow("true") << QByteArray("true") << true;
    QTest::newRow("null") << QByteArray("null") << true;
    QTest::newRow("array holding 2") << QByteArray("[2]") << true;
    QTest::newRow("object") << QByteArray("{\"major\":2}") << true;
    QTest::newRow("missing") << QByteArray() << true;
}

void tst_Pass::formatVersion()
{
    QFETCH(QByteArray, version);
    QFETCH(bool, accepted);

    // An empty version leaves the member out altogether. Otherwise the text is inserted unquoted,
    // so a row decides for itself whether it is a number, a string or an array.
    const QByteArray json = version.isEmpty() ? QByteArray(R"({"eventTicket":{}})")
                                              : R"({"formatVersion":)" + version + R"(,"eventTicket":{}})";
    WarningCatcher catcher;
    std::unique_ptr<Pass> pass(Pass::fromData(passPackage(json)));
    QCOMPARE(typeOf(pass.get()), accepted ? int(Pass::EventTicket) : Refused);
    QCOMPARE(catcher.messages(), accepted ? QStringList() : QStringList{UnsupportedVersion});

    // The version is checked before the type: a pass with neither says only the first.
    if (!accepted) {
        // The list has to be emptied first, or the warning of the load above would be counted
        // again. The package built next has an unsupported version and no type key, and must give
        // one warning, not two.
        catcher.clear();
        QCOMPARE(Pass::fromData(passPackage(R"({"formatVersion":)" + version + '}')), nullptr);
        QCOMPARE(catcher.messages(), QStringList{UnsupportedVersion});
    }
}

// The rows fix the order in which the type keys are looked up: boardingPass, coupon, eventTicket,
// generic, storeCard. For {"storeCard":{},"coupon":{}} the result is a coupon, although storeCard
// comes first in the text. A key counts only at the top level and in its exact spelling.
void tst_Pass::typeKeys_data()
{
    QTest::addColumn<QByteArray>("json");
    QTest::addColumn<int>("type");

    QTest::newRow("boardingPass") << QByteArray(R"({"boardingPass":{}})") << int(Pass::BoardingPass);
    QTest::newRow("coupon") << QByteArray(R"({"coupon":{}})") << int(Pass::Coupon);
    QTest::newRow("eventTicket") << QByteArray(R"({"eventTicket":{}})") << int(Pass::EventTicket);
    QTest::newRow("generic") << QByteArray(R"({"generic":{}})") << int(Pass::Generic);
    QTest::newRow("storeCard") << QByteArray(R"({"storeCard":{}})") << int(Pass::StoreCard);

    // The table's order decides, not the order in the text.
    QTest::newRow("coupon and storeCard") << QByteArray(R"({"storeCard":{},"coupon":{}})") << int(Pass::Coupon);
    QTest::newRow("eventTicket and generic")
        << QByteArray(R"({"generic":{},"eventTicket":{}})") << int(Pass::EventTicket);
    QTest::newRow("generic and storeCard") << QByteArray(R"({"storeCard":{},"generic":{}})") << int(Pass::Generic);
    QTest::newRow("all five, last first")
        << QByteArray(R"({"storeCard":{},"generic":{},"eventTicket":{},"coupon":{},"boardingPass":{}})")
        << int(Pass::BoardingPass);

    // The member's value is not looked at.
    QTest::newRow("boardingPass is a number") << QByteArray(R"({"boardingPass":1})") << int(Pass::BoardingPass);
    QTest::newRow("boardingPass is a string") << QByteArray(R"({"boardingPass":"yes"})") << int(Pass::BoardingPass);
    QTest::newRow("boardingPass is null") << QByteArray(R"({"boardingPass":null})") << int(Pass::BoardingPass);
    QTest::newRow("boardingPass is an array") << QByteArray(R"({"boardingPass":[]})") << int(Pass::BoardingPass);
    QTest::newRow("null boardingPass before a coupon object")
        << QByteArray(R"({"coupon":{},"boardingPass":null})") << int(Pass::BoardingPass);
    QTest::newRow("storeCard is false") << QByteArray(R"({"storeCard":false})") << int(Pass::StoreCard);

    QTest::newRow("no type key") << QByteArray(R"({"formatVersion":1,"description":"d"})") << Refused;
    QTest::newRow("empty object") << QByteArray("{}") << Refused;
    QTest::newRow("key in other letter case") << QByteArray(R"({"BoardingPass":{},"StoreCard":{}})") << Refused;
    QTest::newRow("key with a trailing space") << QByteArray(R"({"generic ":{}})") << Refused;
    QTest::newRow("key only inside another member") << QByteArray(R"({"pass":{"generic":{}}})") << Refused;
    QTest::newRow("key only as a value") << QByteArray(R"({"style":"generic"})") << Refused;
}

// The expected warning follows from the type, so the table needs no column for it: a refusal here
// can only come from the absent type key, as the rows are valid JSON without an unsupported
// version.
void tst_Pass::typeKeys()
{
    QFETCH(QByteArray, json);
    QFETCH(int, type);

    WarningCatcher catcher;
    std::unique_ptr<Pass> pass(Pass::fromData(passPackage(json)));
    QCOMPARE(typeOf(pass.get()), type);
    QCOMPARE(catcher.messages(), type == Refused ? QStringList{NoTypeKey} : QStringList());
    // Exactly the boarding passes are BoardingPass objects.
    if (pass)
        QCOMPARE(qobject_cast<BoardingPass *>(pass.get()) != nullptr, type == Pass::BoardingPass);
}

void tst_Pass::damagedEntries_data()
{
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<QStringList>("warnings");
    QTest::addColumn<int>("type");

    const QByteArray json = R"({"formatVersion":1,"logoText":"Gate","generic":{}})";
    const QStringList unreadable = failedParse("illegal value", 0);
    // Builds a package with pass.json alone and hands its entry to the damage function before
    // build(), so the altered header or payload ends up in the archive as given.
    const auto package = [&](const std::function<void(ZipBuilder::Entry &)> &damage) {
        ZipBuilder zip;
        damage(zip.addFile(QStringLiteral("pass.json"), json));
        return zip.build();
    };

    // An unreadable pass.json reads as empty, and an empty pass.json fails both parses.
    QTest::newRow("pass.json fails its CRC")
        << package([](ZipBuilder::Entry &e) { e.crc = 0xdeadbeef; }) << unreadable << Refused;
    // Bit 0 of a ZIP entry's flags marks it as encrypted. The payload is left as it was, so it is
    // the flag alone that makes the entry unreadable.
    QTest::newRow("pass.json is encrypted")
        << package([](ZipBuilder::Entry &e) { e.flags = 1; }) << unreadable << Refused;
    QTest::newRow("pass.json uses an unknown method")
        << package([](ZipBuilder::Entry &e) { e.method = 6; }) << unreadable << Refused;
    QTest::newRow("pass.json is a broken deflate stream")
        << package([](ZipBuilder::Entry &e) { e.payload = QByteArray("\x01\x02 not deflate"); }) << unreadable
        << Refused;
    // The declared size is 3 while the JSON has 50 bytes. Cut to the declared size, the text would
    // be {"f and fail to parse; the row expects the whole text to be read and the pass to load
    // without a warning.
    QTest::newRow("pass.json's declared size lies")
        << package([](ZipBuilder::Entry &e) { e.uncompressedSize = 3; }) << QStringList() << int(Pass::Generic);

    // Valid JSON padded past the cap with white space: parsed whole, it would load.
    QByteArray padded(int(ZipReader::MaxContentSize) + 1, ' ');
    // Replaces as many blanks as the JSON has bytes, so the total stays at one byte above the
    // limit. The text remains valid JSON, which leaves its size as the only reason for refusing
    // it.
    padded.replace(0, json.size(), json);
    // The limit is written out as a number here, while the row's size comes from
    // ZipReader::MaxContentSize. Whoever changes the constant has to change this text too.
    const QStringList tooLarge{QStringLiteral("tolvane: pass.json is larger than the limit of 1048576 bytes")};
    QTest::newRow("pass.json inflates past the cap") << passPackage(padded) << tooLarge << Refused;

    // Damage elsewhere leaves a working pass.
    ZipBuilder badImage;
    badImage.addFile(QStringLiteral("pass.json"), json);
    badImage.addFile(QStringLiteral("icon.png"), pngBytes(3, 3)).crc = 1;
    QTest::newRow("image fails its CRC") << badImage.build() << QStringList() << int(Pass::Generic);
    ZipBuilder badCatalog;
    badCatalog.addFile(QStringLiteral("pass.json"), json);
    // The catalog would translate "Gate" to "Exit". As it is marked encrypted, damagedEntries()
    // expects logoText() to give the untranslated "Gate", with no warning.
    badCatalog.addFile(QStringLiteral("en.lproj/pass.strings"), "\"Gate\" = \"Exit\";").flags = 1;
    QTest::newRow("catalog is encrypted") << badCatalog.build() << QStringList() << int(Pass::Generic);
}

void tst_Pass::damagedEntries()
{
    QFETCH(QByteArray, bytes);
    QFETCH(QStringList, warnings);
    QFETCH(int, type);

    WarningCatcher catcher;
    std::unique_ptr<Pass> pass(Pass::fromData(bytes));
    QCOMPARE(typeOf(pass.get()), type);
    QCOMPARE(catcher.messages(), warnings);
    if (pass) {
        QCOMPARE(pass->logoText(), QStringLiteral("Gate"));
        // Holds for each row that loads: the package either has no icon at all or has the one with
        // the wrong CRC, and both give a null icon.
        QVERIFY(pass->icon().isNull());
        QCOMPARE(pass->rawData(), bytes);
    }
}

// rawData() must return the whole package wherever the input device stands, and must put the
// device back to that position. The device is shared with the archive reader, so a moved position
// that is not restored could disturb later reads.
void tst_Pass::rawData()
{
    const QByteArray bytes
        = passPackage(R"({"formatVersion":1,"boardingPass":{}})", {{QStringLiteral("icon.png"), pngBytes(5, 4)}});
    // This constructor copies the bytes into memory of its own. A plain assignment would share
    // them with the original, and a write into the shared memory would then go unnoticed in the
    // comparisons below.
    const QByteArray copy(bytes.constData(), bytes.size());

    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    const QString path = dir.filePath(QStringLiteral("pass.pkpass"));
    {
        QFile file(path);
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write(bytes);
    }

    WarningCatcher catcher;
    std::unique_ptr<Pass> fromData(Pass::fromData(bytes));
    std::unique_ptr<Pass> fromFile(Pass::fromFile(path));
    QVERIFY(fromData);
    QVERIFY(fromFile);

    // The caller's bytes are shared, not copied, and never changed.
    auto *buffer = qobject_cast<QBuffer *>(inputDevice(fromData.get()));
    QVERIFY(buffer);
    QVERIFY(buffer->data().isSharedWith(bytes));

    for (Pass *pass : {fromData.get(), fromFile.get()}) {
        QIODevice *device = inputDevice(pass);
        QVERIFY(device->isOpen());
        QVERIFY(!device->isWritable());
        // The start, a place near it, the middle and the end, where nothing is left to read.
        // rawData() is called twice at each position, since the first call could leave behind a
        // state that only the second one trips over.
        for (qint64 position : {qint64(0), qint64(7), qint64(bytes.size() / 2), qint64(bytes.size())}) {
            QVERIFY(device->seek(position));
            QCOMPARE(pass->rawData(), copy);
            QCOMPARE(device->pos(), position);
            QCOMPARE(pass->rawData(), copy);
            QCOMPARE(device->pos(), position);
            // The archive reads through the moved device all the same.
            QCOMPARE(pass->icon().size(), QSize(5, 4));
            // Called once more after icon(), which has read from the archive in between and may
            // have left the device elsewhere.
            QCOMPARE(pass->rawData(), copy);
        }
    }
    QCOMPARE(bytes, copy);
    QCOMPARE(bytesOfFile(path), copy);
    QCOMPARE(catcher.messages(), QStringList());
}

// passJson() has to give the root object complete, with members that have no accessor. The second
// column is the object after the repair, so the row "as repaired" lists the same members without
// the two surplus commas.
void tst_Pass::passJson_data()
{
    QTest::addColumn<QByteArray>("json");
    QTest::addColumn<QByteArray>("expected");  // the root object passJson() gives, as JSON text
    QTest::addColumn<QStringList>("warnings"); // of each load

    // The adjoining literals form one JSON text. It serves as input and as expected output, so a
    // member that were dropped or filtered on the way would make the two differ.
    const QByteArray wide = R"({"formatVersion":1,"teamIdentifier":"T1","authenticationToken":"s3cret",)"
                            R"("semantics":{"seats":[{"seatNumber":"12D"}]},"nfc":{"message":"m"},)"
                            R"("userInfo":{"tier":2},"eventTicket":{"primaryFields":[]}})";
    QTest::newRow("members beyond the model, the token among them") << wide << wide << QStringList();
    QTest::newRow("as repaired")
        << QByteArray(R"({"generic":{"a":{},},"upcomingPassInformation":[{"name":"n"}],"x":[1],})")
        << QByteArray(R"({"generic":{"a":{}},"upcomingPassInformation":[{"name":"n"}],"x":[1]})")
        << QStringList{parseWarning("object is missing after a comma", 20)};
    QTest::newRow("style key that is no object")
        << QByteArray(R"({"coupon":7})") << QByteArray(R"({"coupon":7})") << QStringList();
}

void tst_Pass::passJson()
{
    QFETCH(QByteArray, json);
    QFETCH(QByteArray, expected);
    QFETCH(QStringList, warnings);

    WarningCatcher catcher;
    std::unique_ptr<Pass> pass(Pass::fromData(passPackage(json)));
    QVERIFY(pass);
    // Both sides pass through the same compact writer, so differences in white space do not count
    // and a failure shows readable JSON.
    QCOMPARE(QJsonDocument(pass->passJson()).toJson(QJsonDocument::Compact),
             QJsonDocument::fromJson(expected).toJson(QJsonDocument::Compact));
    QCOMPARE(catcher.messages(), warnings);
    catcher.clear();
    // The options change what some accessors make of the object, not the object.
    std::unique_ptr<Pass> wallet(PassLoader(PassLoader::WalletOptions).loadFromData(passPackage(json)));
    QVERIFY(wallet);
    QCOMPARE(wallet->passJson(), pass->passJson());
    QCOMPARE(catcher.messages(), warnings);
}

// Covers both kinds of ownership: with a parent, the passes die with it; without one, the caller
// has to delete them.
void tst_Pass::parentDeletesPass()
{
    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    const QByteArray coupon = passPackage(R"({"coupon":{}})");
    const QString path = dir.filePath(QStringLiteral("coupon.pkpass"));
    {
        QFile file(path);
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write(coupon);
    }

    // Held by a unique_ptr so that the parent can be destroyed in the middle of the test. The
    // passes are watched by QPointers, which do not own them and turn null when the objects are
    // deleted; owning pointers here would delete them a second time.
    auto parent = std::make_unique<QObject>();
    QPointer<Pass> boarding(Pass::fromData(passPackage(R"({"boardingPass":{}})"), parent.get()));
    QPointer<Pass> fromFile(Pass::fromFile(path, parent.get()));
    QVERIFY(boarding);
    QVERIFY(fromFile);
    QCOMPARE(boarding->parent(), parent.get());
    QCOMPARE(fromFile->parent(), parent.get());
    QCOMPARE(fromFile->type(), Pass::Coupon);
    // Exactly two children: loading puts the passes under the parent and no helper object of its
    // own.
    QCOMPARE(parent->children().size(), 2);

    parent.reset();
    QVERIFY(!boarding);
    QVERIFY(!fromFile);

    // Without a parent the caller owns the pass alone.
    std::unique_ptr<Pass> orphan(Pass::fromData(coupon));
    QVERIFY(orphan);
    QCOMPARE(orphan->parent(), nullptr);
}

namespace {

// A category filter is a plain function pointer and cannot capture anything, so what
// recordTolvane() sees has to be kept in variables at namespace scope.
QLoggingCategory::CategoryFilter previousFilter = nullptr;
// Tells a category that was never visited from one whose levels are all off; both would leave the
// array below full of false.
bool tolvaneSeen = false;
bool tolvaneLevels[4] = {};

// Records the levels that the tolvane category has at the time of the call and changes none
// itself. The call to the earlier filter is guarded because installFilter() runs the new filter
// over the existing categories before it returns, so previousFilter is still null during that pass
// and the levels found are the ones already set.
void recordTolvane(QLoggingCategory *category)
{
    if (previousFilter)
        previousFilter(category);
    if (qstrcmp(category->categoryName(), "tolvane") == 0) {
        tolvaneSeen = true;
        tolvaneLevels[0] = category->isDebugEnabled();
        tolvaneLevels[1] = category->isInfoEnabled();
        tolvaneLevels[2] = category->isWarningEnabled();
        tolvaneLevels[3] = category->isCriticalEnabled();
    }
}

} // namespace

void tst_Pass::loggingCategory()
{
    // Make sure the category exists; installing a filter then shows it every category.
    WarningCatcher catcher;
    QCOMPARE(Pass::fromData(passPackage("{}")), nullptr);
    QCOMPARE(catcher.messages(), QStringList{NoTypeKey});

    previousFilter = QLoggingCategory::installFilter(recordTolvane);
    // Puts the earlier filter back at once, so that recordTolvane() does not stay in place for
    // categories created or updated later.
    QLoggingCategory::installFilter(previousFilter);
    QVERIFY(tolvaneSeen);
    QCOMPARE(tolvaneLevels[0], false); // debug
    QCOMPARE(tolvaneLevels[1], true);  // info
    QCOMPARE(tolvaneLevels[2], true);  // warning
    QCOMPARE(tolvaneLevels[3], true);  // critical
}

// Compares folder and table in both directions: a package without a row fails, and so does a row
// without a package. A new corpus file therefore needs its entry in corpusPackages().
void tst_Pass::corpusListsEveryPackage()
{
    TOLVANE_SKIP_WITHOUT_CORPUS();
    const QDir corpus(corpusFolder());
    QStringList listed;
    for (const CorpusPackage &package : corpusPackages())
        listed.append(QString::fromLatin1(package.file));
    // The folder's list comes sorted by name, so the table's list must be sorted as well; the
    // order of the rows in the table does not matter.
    listed.sort();
    QCOMPARE(corpus.entryList({QStringLiteral("*.pkpass")}, QDir::Files, QDir::Name), listed);
}

void tst_Pass::corpus_data()
{
    QTest::addColumn<QString>("file");
    QTest::addColumn<int>("type");
    QTest::addColumn<QStringList>("warnings");

    for (const CorpusPackage &package : corpusPackages())
        QTest::newRow(package.file) << QString::fromLatin1(package.file) << package.type << package.warnings;
}

// Loads each package the classic way, first from the file and then from its bytes, and expects the
// same type and the same warnings both times.
void tst_Pass::corpus()
{
    QFETCH(QString, file);
    QFETCH(int, type);
    QFETCH(QStringList, warnings);

    TOLVANE_SKIP_WITHOUT_CORPUS();
    const QString path = corpusFile(file);
    // Without this check a missing file would look like a refused package in those rows that
    // expect a refusal, until the warnings were compared.
    QVERIFY(QFile::exists(path));

    WarningCatcher catcher;
    std::unique_ptr<Pass> pass(Pass::fromFile(path));
    QCOMPARE(typeOf(pass.get()), type);
    QCOMPARE(catcher.messages(), warnings);
    if (pass) {
        QCOMPARE(qobject_cast<BoardingPass *>(pass.get()) != nullptr, type == Pass::BoardingPass);
        QCOMPARE(pass->rawData(), bytesOfFile(path));
    }

    // Bytes and file agree.
    catcher.clear();
    std::unique_ptr<Pass> fromData(Pass::fromData(bytesOfFile(path)));
    QCOMPARE(typeOf(fromData.get()), type);
    QCOMPARE(catcher.messages(), warnings);
}

void tst_Pass::corpusWithTolerantSyntax_data()
{
    QTest::addColumn<QString>("file");
    QTest::addColumn<int>("type");
    QTest::addColumn<QStringList>("warnings");
    QTest::addColumn<int>("error");
    QTest::addColumn<int>("tolerantType");
    QTest::addColumn<int>("repairs");
    QTest::addColumn<QStringList>("tolerantWarnings");

    for (const CorpusPackage &package : corpusPackages()) {
        // Resolves AsClassic once for the whole row: type and warnings are taken over from the
        // classic columns, so that the test itself never meets the value -2.
        const bool asClassic = package.tolerantType == AsClassic;
        // A repaired package keeps the first parse warning and gets one about the repairs in place
        // of "workarounds didn't help". For fosswallet-oeat.pkpass that is the parse error at 828,
        // then: tolvane: pass.json read only after tolerant repairs: "trailing commas".
        const QStringList tolerantWarnings = asClassic
            ? package.warnings
            : QStringList{package.warnings.first(),
                          QStringLiteral("tolvane: pass.json read only after "
                                         "tolerant repairs: \"%1\"")
                              .arg(QLatin1String(package.repairNames))};
        // The enumerations are stored as int, a type that QFETCH and QCOMPARE know without further
        // registration. The test converts the loader's answers in the same way.
        QTest::newRow(package.file) << QString::fromLatin1(package.file) << package.type << package.warnings
                                    << int(package.error) << (asClassic ? package.type : package.tolerantType)
                                    << int(package.repairs) << tolerantWarnings;
    }
}

// Holds the tolerant loading against the classic one for the same package. It may read more
// packages, but what the classic loading reads must come out with the same JSON.
void tst_Pass::corpusWithTolerantSyntax()
{
    QFETCH(QString, file);
    QFETCH(int, type);
    QFETCH(QStringList, warnings);
    QFETCH(int, error);
    QFETCH(int, tolerantType);
    QFETCH(int, repairs);
    QFETCH(QStringList, tolerantWarnings);

    TOLVANE_SKIP_WITHOUT_CORPUS();
    const QString path = corpusFile(file);

    // The classic loading through a loader: the same verdict, and the reason as a code.
    WarningCatcher catcher;
    PassLoader classicLoader;
    std::unique_ptr<Pass> classic(classicLoader.load(path));
    QCOMPARE(typeOf(classic.get()), type);
    QCOMPARE(int(classicLoader.error()), error);
    QCOMPARE(catcher.messages(), warnings);

    // Both entry points of the loader are tried, each with a new loader, so that error() and
    // repairs() cannot be left over from the load before.
    for (const bool fromFile : {true, false}) {
        catcher.clear();
        PassLoader loader(PassLoader::TolerantSyntax);
        std::unique_ptr<Pass> pass(fromFile ? loader.load(path) : loader.loadFromData(bytesOfFile(path)));
        QCOMPARE(typeOf(pass.get()), tolerantType);
        QCOMPARE(int(loader.repairs()), repairs);
        QCOMPARE(catcher.messages(), tolerantWarnings);
        // error() and the returned pass must agree: NoError goes with a pass, and any other code
        // with null.
        QCOMPARE(loader.error() == PassLoader::NoError, bool(pass));
        // What the tolerant loading refuses too must carry the same code as the classic refusal,
        // such as MissingPassJsonError for passjs-Generic.pkpass.
        if (!pass)
            QCOMPARE(int(loader.error()), error);
        // What the classic loading reads, the tolerant one reads the same.
        if (classic && pass)
            QCOMPARE(pass->passJson(), classic->passJson());
        // Repairs affect only the parsed JSON; rawData() still gives the package byte for byte as
        // it came, surplus commas included.
        if (pass)
            QCOMPARE(pass->rawData(), bytesOfFile(path));
    }
}

// Runs the tests under a QCoreApplication, so no display is needed. The include after it brings in
// the code moc generates for tst_Pass, which is required because a class with Q_OBJECT is defined
// here in a source file and not in a header.
QTEST_GUILESS_MAIN(tst_Pass)
#include "tst_pass.moc"
