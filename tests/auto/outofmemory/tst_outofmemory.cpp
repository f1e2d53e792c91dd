#include <tolvane/barcode.h>
#include <tolvane/boardingpass.h>
#include <tolvane/calendarevent.h>
#include <tolvane/field.h>
#include <tolvane/location.h>
#include <tolvane/pass.h>
#include <tolvane/passloader.h>
#include <tolvane/relevantdate.h>
#include <tolvane/seat.h>
#include <tolvane/semantictags.h>
#include <tolvane/upcomingpassinformationentry.h>

#include "warningcatcher.h"
#include "zipbuilder.h"

#include <QtCore/QMetaProperty>
#include <QtCore/QTemporaryDir>
#include <QtTest/QtTest>

#include <atomic>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <new>

#include <sys/wait.h>
#include <unistd.h>

using namespace Tolvane;

namespace {

// The number of allocations through operator new still to succeed while the library
// runs; negative when none is to fail. Allocation number countdown (from 0) throws
// std::bad_alloc. Only calls into the library are armed: what Qt allocates for the
// caller around them (a QVariant's storage before a property read) is not the library's.
std::atomic<long> countdown{-1};
std::atomic<bool> failed{false};
thread_local bool armed = false;

bool failNow()
{
    if (!armed)
        return false;
    long left = countdown.load(std::memory_order_relaxed);
    while (left >= 0) {
        if (countdown.compare_exchange_weak(left, left - 1, std::memory_order_relaxed)) {
            if (left == 0) {
                failed = true;
                return true;
            }
            return false;
        }
    }
    return false;
}

void *allocate(std::size_t size)
{
    if (failNow())
        throw std::bad_alloc();
    if (void *p = std::malloc(size ? size : 1))
        return p;
    throw std::bad_alloc();
}

void *allocate(std::size_t size, const std::nothrow_t &) noexcept
{
    if (failNow())
        return nullptr;
    return std::malloc(size ? size : 1);
}

} // namespace

void *operator new(std::size_t size)
{
    return allocate(size);
}
void *operator new[](std::size_t size)
{
    return allocate(size);
}
void *operator new(std::size_t size, const std::nothrow_t &tag) noexcept
{
    return allocate(size, tag);
}
void *operator new[](std::size_t size, const std::nothrow_t &tag) noexcept
{
    return allocate(size, tag);
}
void operator delete(void *p) noexcept
{
    std::free(p);
}
void operator delete[](void *p) noexcept
{
    std::free(p);
}
void operator delete(void *p, std::size_t) noexcept
{
    std::free(p);
}
void operator delete[](void *p, std::size_t) noexcept
{
    std::free(p);
}

namespace {

// A pass that takes every road the library has: a catalog, all sections, a change
// message, barcodes, locations, images, semantics (the root's, a field's and an upcoming
// entry's) and the calendar they make.
QByteArray fullPackage()
{
    return passPackage(
        R"json({"formatVersion":1,"description":"d","organizationName":"o","serialNumber":"s","logoText":"Gate",
            "passTypeIdentifier":"p","webServiceURL":"https://example.com/ws","authenticationToken":"t",
            "relevantDate":"2019-05-01T18:30:00Z","backgroundColor":"rgb(1,2,3)","foregroundColor":"red",
            "barcodes":[{"format":"PKBarcodeFormatQR","message":"m","altText":"Gate"}],
            "locations":[{"latitude":1,"longitude":2,"relevantText":"here"}],
            "semantics":{"flightCode":"Gate","originalDepartureDate":"2019-05-01T18:30:00Z",
              "originalBoardingDate":"2019-05-01T18:00:00Z","departureLocation":{"latitude":1,"longitude":2},
              "seats":[{"seatNumber":"Gate","seatSectionColor":"red"}],"passengerName":{"givenName":"A"},
              "performerNames":["Gate"],"totalPrice":{"amount":1.5},"wifiAccess":[{"ssid":"w"}]},
            "upcomingPassInformation":[{"identifier":"u","name":"Gate","dateInformation":{"date":"2019-05-02T18:30:00Z"},
              "URLs":{"transferURL":"t"},"backFields":[{"key":"x","label":"Gate","value":"v"}]}],
            "teamIdentifier":"T","preferredStyleSchemes":["boardingPass"],"associatedStoreIdentifiers":[1],
            "boardingPass":{"transitType":"PKTransitTypeAir",
              "headerFields":[{"key":"h","label":"Gate","value":"2019-05-01T18:30:00Z","dateStyle":"PKDateStyleShort"}],
              "primaryFields":[{"key":"p","label":"Gate","value":12.5,"currencyCode":"EUR"}],
              "secondaryFields":[{"key":"s","value":"Gate","changeMessage":"Now %@","semantics":{"venueName":"Gate"}}],
              "auxiliaryFields":[{"key":"a","value":0.07,"numberStyle":"PKNumberStylePercent"}],
              "backFields":[{"key":"b","attributedValue":"<b>Gate</b>"}]}})json",
        {{QStringLiteral("en.lproj/pass.strings"), "\"Gate\" = \"Flugsteig\";\n\"Now %@\" = \"Jetzt %@\";\n"},
         {QStringLiteral("logo.png"), pngBytes(3, 3)},
         {QStringLiteral("icon@2x.png"), pngBytes(4, 4)}});
}

// What the library does in body may fail to allocate.
template<typename Body> auto inLibrary(Body &&body)
{
    struct Arm
    {
        Arm() { armed = true; }
        ~Arm() { armed = false; }
    } arm;
    return body();
}

// A property read as QMetaProperty::read() makes it, with the storage made beforehand and
// only the library's own part (its meta-call and the accessor behind it) armed.
QVariant readProperty(const QMetaObject *meta, void *object, int index, bool gadget)
{
    const QMetaProperty property = meta->property(index);
#if QT_VERSION >= QT_VERSION_CHECK(6, 0, 0)
    QVariant value(property.metaType(), nullptr);
#else
    QVariant value(property.userType(), nullptr);
#endif
    void *argv[] = {value.data(), &value, nullptr};
    const int local = index - meta->propertyOffset();
    inLibrary([&] {
        if (gadget)
            meta->d.static_metacall(static_cast<QObject *>(object), QMetaObject::ReadProperty, local, argv);
        else
            QMetaObject::metacall(static_cast<QObject *>(object), QMetaObject::ReadProperty, index, argv);
        return 0;
    });
    return value;
}

void readGadget(const QVariant &value, QStringList &shown)
{
    const QMetaObject *meta = QMetaType(value.userType()).metaObject();
    for (int i = 0; meta && i < meta->propertyCount(); ++i)
        shown << readProperty(meta, const_cast<void *>(value.constData()), i, true).toString();
}

// Everything a pass answers, as text, but its images: Qt's image decoders hold a lock of
// their own that a std::bad_alloc thrown inside them leaves locked, so that the next
// decode waits for ever. That is Qt's to mend; the library's part is tested without them.
QStringList readEverything(const Pass &pass)
{
    QStringList shown;
#define READ(expression) inLibrary([&] { return (expression); })
    shown << QString::number(READ(pass.rawData()).size()) << READ(pass.description()) << READ(pass.logoText())
          << READ(pass.passUpdateUrl()).toString() << QString::number(READ(pass.maximumDistance()))
          << READ(pass.labelColor()).name() << READ(pass.relevantDate()).toString();
    for (const Field &field : READ(pass.fields()))
        shown << READ(field.key()) << READ(field.label()) << READ(field.value()).toString()
              << READ(field.valueDisplayString()) << READ(field.changeMessage())
              << QString::number(READ(field.textAlignment()));
    shown << READ(pass.field(QStringLiteral("s"))).key();
    for (const Barcode &barcode : READ(pass.barcodes()))
        shown << READ(barcode.message()) << READ(barcode.alternativeText()) << QString::number(READ(barcode.format()));
    for (const Location &location : READ(pass.locations()))
        shown << QString::number(READ(location.latitude())) << READ(location.relevantText());
    for (const RelevantDate &date : READ(pass.relevantDates()))
        shown << READ(date.startDate()).toString() << READ(date.endDate()).toString();
    for (const char *base : {"icon", "logo", "strip"})
        shown << QString::number(READ(pass.hasImage(QLatin1String(base))));
    const SemanticTags tags = READ(pass.semantics());
    readGadget(QVariant::fromValue(tags), shown);
    for (const Seat &seat : READ(tags.seats()))
        readGadget(QVariant::fromValue(seat), shown);
    shown << READ(tags.performerNames()).join(QLatin1Char(',')) << READ(tags.passengerName()).givenName();
    readGadget(QVariant::fromValue(READ(pass.field(QStringLiteral("s"))).semantics()), shown);
    for (const UpcomingPassInformationEntry &entry : READ(pass.upcomingPassInformation())) {
        readGadget(QVariant::fromValue(entry), shown);
        shown << READ(entry.urls()).value(QStringLiteral("transferURL"));
    }
    shown << READ(pass.teamIdentifier()) << READ(pass.preferredStyleSchemes()).join(QLatin1Char(','))
          << QString::number(READ(pass.associatedStoreIdentifiers()).size());
    const QDateTime stamp(QDate(2019, 1, 1), QTime(0, 0), Qt::UTC);
    shown << QString::fromUtf8(READ(CalendarEvent::toICalendar(READ(CalendarEvent::fromPass(pass)), stamp)));
#undef READ
    const QMetaObject *meta = pass.metaObject();
    for (int i = 0; i < meta->propertyCount(); ++i) {
        const QVariant value = readProperty(meta, const_cast<Pass *>(&pass), i, false);
        shown << value.toString();
        const QVariantList list = value.userType() == QMetaType::QVariantMap ? value.toMap().values()
            : value.userType() == QMetaType::QVariantList                    ? value.toList()
                                                                             : QVariantList();
        for (const QVariant &element : list)
            readGadget(element, shown);
    }
    return shown;
}

enum class Outcome { Survived, WholeRun, ExceptionLeft, WrongAnswers };

// How the package is read: the classic factories, a loader with every option, or a
// loader that reads it as the one member of a bundle.
enum class Reading { FromData, FromFile, LoaderFromData, BundleMember };

} // namespace

Q_DECLARE_METATYPE(Reading)

class tst_OutOfMemory : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void eachAllocationFails_data();
    void eachAllocationFails();
};

void tst_OutOfMemory::eachAllocationFails_data()
{
    QTest::addColumn<Reading>("reading");
    QTest::newRow("from memory") << Reading::FromData;
    QTest::newRow("from a file") << Reading::FromFile;
    QTest::newRow("through a loader with every option") << Reading::LoaderFromData;
    QTest::newRow("as the member of a bundle, without options") << Reading::BundleMember;
}

// Whichever allocation fails, no exception leaves the library: a load gives a pass or
// null, and a read its answer or an empty one. Nothing leaks (the sanitizer build
// checks that), and a run in which nothing fails gives the full answers.
void tst_OutOfMemory::eachAllocationFails()
{
    QFETCH(Reading, reading);

    const QByteArray package = fullPackage();
    ZipBuilder zip;
    zip.addFile(QStringLiteral("full.pkpass"), package);
    const QByteArray bundle = zip.build();
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("full.pkpass"));
    {
        QFile file(path);
        QVERIFY(file.open(QIODevice::WriteOnly));
        QCOMPARE(file.write(package), qint64(package.size()));
    }
    // The bundle's own reading is what its row adds; every option is the other row's.
    PassLoader loader(reading == Reading::BundleMember ? PassLoader::NoOptions : PassLoader::WalletOptions);
    // A pass or null; what the loader then says is read as well.
    const auto load = [&]() -> Pass * {
        switch (reading) {
        case Reading::FromData:
            return Pass::fromData(package);
        case Reading::FromFile:
            return Pass::fromFile(path);
        case Reading::LoaderFromData:
            return loader.loadFromData(package);
        case Reading::BundleMember: {
            std::vector<PassLoader::BundleEntry> entries = loader.loadBundleFromData(bundle);
            return entries.empty() ? nullptr : entries.front().pass.release();
        }
        }
        return nullptr;
    };

    // Once without failures: Qt's own one-time set-up (meta-types, the logging category,
    // image plugins) is done before any allocation may fail, and this is what a whole
    // run answers.
    QStringList expected;
    {
        const std::unique_ptr<Pass> pass(load());
        QVERIFY(pass);
        expected << QString::number(loader.error()) << loader.errorString() << readEverything(*pass);
    }
    QVERIFY(expected.contains(QStringLiteral("Flugsteig")));
    QCOMPARE(expected.filter(QStringLiteral("SUMMARY:Flugsteig\r\n")).size(), 1);

    WarningCatcher catcher;
    int runs = 0;
    int terminated = 0;
    for (long n = 0;; ++n) {
        // What one run with allocation n failing gives.
        const auto run = [&] {
            failed = false;
            countdown = n;
            QStringList shown;
            bool loaded = false;
            try {
                const std::unique_ptr<Pass> pass(inLibrary(load));
                loaded = bool(pass);
                shown << QString::number(inLibrary([&] { return loader.error(); }))
                      << inLibrary([&] { return loader.errorString(); });
                if (pass)
                    shown += readEverything(*pass);
            } catch (const std::exception &) {
                countdown = -1;
                return Outcome::ExceptionLeft;
            }
            countdown = -1;
            if (failed)
                return Outcome::Survived;
            // Every allocation of a whole run has now failed once.
            return loaded && shown == expected ? Outcome::WholeRun : Outcome::WrongAnswers;
        };
#if QT_VERSION >= QT_VERSION_CHECK(6, 0, 0)
        // Qt 6's QHash inserts in noexcept code, so an allocation failing there ends the
        // process through std::terminate, where Qt 5's throws std::bad_alloc. Each run
        // goes into a child process of its own: its abort is Qt 6's, an exception that
        // leaves the library or a wrong answer is still a failure.
        std::fflush(nullptr);
        const pid_t child = fork();
        QVERIFY(child >= 0);
        if (child == 0)
            _exit(int(run()));
        int status = 0;
        QCOMPARE(waitpid(child, &status, 0), child);
        Outcome outcome = Outcome::Survived;
        if (WIFSIGNALED(status) && WTERMSIG(status) == SIGABRT)
            ++terminated;
        else if (WIFEXITED(status))
            outcome = Outcome(WEXITSTATUS(status));
        else
            QFAIL(qPrintable(QStringLiteral("the run with allocation %1 failing ended otherwise").arg(n)));
#else
        const Outcome outcome = run();
#endif
        ++runs;
        QVERIFY2(outcome != Outcome::ExceptionLeft,
                 qPrintable(QStringLiteral("an exception left the library at allocation %1").arg(n)));
        if (outcome == Outcome::WholeRun)
            break;
        QVERIFY2(outcome != Outcome::WrongAnswers, "a whole run gave other answers");
        QVERIFY2(n < 100000, "a run that never ends");
    }
    // Qt 5 never ends a run; Qt 6 does, and not for every allocation.
    if (QT_VERSION < QT_VERSION_CHECK(6, 0, 0))
        QCOMPARE(terminated, 0);
    else
        QVERIFY2(terminated < runs / 2, qPrintable(QStringLiteral("%1 of %2 runs ended").arg(terminated).arg(runs)));
    QVERIFY(runs > 10);
    catcher.clear(); // what Qt says when memory runs out is Qt's
}

QTEST_GUILESS_MAIN(tst_OutOfMemory)
#include "tst_outofmemory.moc"
