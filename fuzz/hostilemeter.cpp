// Loads each hostile package in a process of its own and reports, for loading alone and
// for loading followed by every read, the peak resident memory above the input and the
// time taken. Also writes the seed corpora of the fuzz targets, from the same packages
// and the shared corpus.
//
//   tolvane-hostile-meter [--max-rise-mib N] [--max-ms N] [--from-file]
//                                       measure every package; exit 1 past a bound
//   tolvane-hostile-meter --case I load|read [--from-file]
//                                       measure package I (used by the above)
//   tolvane-hostile-meter --seeds DIR [--corpus DIR]
//   tolvane-hostile-meter --write DIR   write every package as DIR/NNN.pkpass
//
// Each child runs with ten user-interface languages unless LANGUAGE is set (the catalog
// step tries a directory per language), under an address-space limit of 8 GiB and for
// at most two minutes, so that a package that escapes its bounds cannot starve the
// machine.
#include "hostilepackages.h"

#include <tolvane/barcode.h>
#include <tolvane/boardingpass.h>
#include <tolvane/calendarevent.h>
#include <tolvane/field.h>
#include <tolvane/location.h>
#include <tolvane/pass.h>
#include <tolvane/seat.h>
#include <tolvane/semantictags.h>
#include <tolvane/upcomingpassinformationentry.h>

#include <QtCore/QDir>
#include <QtCore/QElapsedTimer>
#include <QtCore/QFile>
#include <QtCore/QMetaProperty>
#include <QtCore/QProcess>
#include <QtCore/QRegularExpression>
#include <QtCore/QTemporaryDir>
#include <QtCore/QTextStream>
#include <QtGui/QGuiApplication>

#include <zip.h>

#include <cstdio>
#include <memory>

#include <sys/resource.h>

namespace {

// Wall-clock time that runCase() waits for a child before killing it. The address-space limit
// below works from the other side: the child sets it on itself in measureOne().
constexpr int ChildSeconds = 120;
// The cast comes before the shift because 8 << 30 is 8589934592, more than a 32-bit int can hold.
constexpr rlim_t ChildAddressSpace = rlim_t(8) << 30;

// The stream buffers its text. A child in measureOne() never flushes it, so its line reaches the
// parent when the static stream is destroyed at normal exit.
QTextStream &out()
{
    static QTextStream stream(stdout);
    return stream;
}

// Finds the line of /proc/self/status that starts with the field's name and a colon and returns
// its first number: "VmRSS:   5120 kB" gives 5120. Returns -1 when the file cannot be opened or
// has no such line.
qint64 statusKiB(const char *field)
{
    QFile status(QStringLiteral("/proc/self/status"));
    if (!status.open(QIODevice::ReadOnly))
        return -1;
    const QByteArray prefix = QByteArray(field) + ':';
    for (const QByteArray &line : status.readAll().split('\n')) {
        if (line.startsWith(prefix))
            return line.mid(prefix.size()).trimmed().split(' ').value(0).toLongLong();
    }
    return -1;
}

// Keeps the compiler from dropping reads whose results nobody looks at.
volatile uint sink;
// The conversion to a string is part of the work being measured, not only the read. A value
// without a string form adds 0, and the unsigned sum may wrap, since its value is never used.
void consume(const QVariant &value)
{
    sink = sink + uint(value.toString().size());
}

// Reads the properties of a value type held in a variant. A type without a meta-object, such as a
// plain string, gives null, and the loop condition then ends before the first step. It goes one
// level deep: a list or gadget among the properties is only passed to consume().
void readGadget(const QVariant &value)
{
    const QMetaObject *meta = QMetaType(value.userType()).metaObject();
    for (int i = 0; meta && i < meta->propertyCount(); ++i)
        consume(meta->property(i).readOnGadget(value.constData()));
}

void readField(const Tolvane::Field &field)
{
    consume(field.key());
    consume(field.label());
    consume(field.value());
    consume(field.valueDisplayString());
    consume(field.changeMessage());
    consume(int(field.textAlignment()));
}

// Every accessor once, each image kind at the density of a current phone, then every
// property through the meta-object and every property of every value it lists, as a
// declarative user interface reads them.
void readEverything(const Tolvane::Pass &pass)
{
    // consume() turns the bytes into a QString, so a UTF-16 copy of the raw data counts towards
    // the time and the peak.
    consume(pass.rawData());
    // The whole list is built before the first value is consumed, and its values stay alive
    // together until the loop ends.
    for (const QVariant &value :
         {QVariant(pass.description()), QVariant(pass.organizationName()), QVariant(pass.passTypeIdentifier()),
          QVariant(pass.serialNumber()), QVariant(pass.groupingIdentifier()), QVariant(pass.authenticationToken()),
          QVariant(pass.expirationDate()), QVariant(pass.relevantDate()), QVariant(pass.isVoided()),
          QVariant(pass.maximumDistance()), QVariant(pass.backgroundColor()), QVariant(pass.foregroundColor()),
          QVariant(pass.labelColor()), QVariant(pass.logoText()), QVariant(pass.webServiceUrl()),
          QVariant(pass.passUpdateUrl())})
        consume(value);
    // The cast gives null for every other kind of pass, which is then left alone here.
    if (const auto *boarding = qobject_cast<const Tolvane::BoardingPass *>(&pass))
        consume(int(boarding->transitType()));
    // These are pointers to member functions; (pass.*section)() calls each of them on this pass.
    for (const auto &section :
         {&Tolvane::Pass::auxiliaryFields, &Tolvane::Pass::backFields, &Tolvane::Pass::headerFields,
          &Tolvane::Pass::primaryFields, &Tolvane::Pass::secondaryFields, &Tolvane::Pass::fields}) {
        for (const Tolvane::Field &field : (pass.*section)())
            readField(field);
    }
    // A lookup by key, which the lists above do not go through. The accessors of the result are
    // called whether or not the pass has a field of that key.
    readField(pass.field(QStringLiteral("probe")));
    for (const Tolvane::Barcode &barcode : pass.barcodes()) {
        consume(int(barcode.format()));
        consume(barcode.message());
        consume(barcode.messageEncoding());
        consume(barcode.alternativeText());
    }
    for (const Tolvane::Location &location : pass.locations()) {
        consume(location.altitude() + location.latitude() + location.longitude());
        consume(location.relevantText());
    }
    for (const char *base : {"icon", "logo", "strip", "background", "footer", "thumbnail"}) {
        consume(pass.hasImage(QLatin1String(base)));
        consume(pass.image(QLatin1String(base), 3).width());
    }
    // What the pass means: its tags and its upcoming entries through their properties, as
    // QML reads them, and its calendar.
    const Tolvane::SemanticTags tags = pass.semantics();
    // Wrapping the tags in a variant gives readGadget() both the type, for the meta-object, and
    // the address to read from.
    readGadget(QVariant::fromValue(tags));
    // readGadget() does not descend into lists, so the seats need a pass of their own.
    for (const Tolvane::Seat &seat : tags.seats())
        readGadget(QVariant::fromValue(seat));
    for (const Tolvane::UpcomingPassInformationEntry &entry : pass.upcomingPassInformation())
        readGadget(QVariant::fromValue(entry));
    consume(Tolvane::CalendarEvent::toICalendar(Tolvane::CalendarEvent::fromPass(pass)).size());
    // metaObject() is virtual, so it describes the actual class of the pass. Counting from 0 takes
    // in the inherited properties too.
    const QMetaObject *meta = pass.metaObject();
    for (int i = 0; i < meta->propertyCount(); ++i) {
        const QVariant value = meta->property(i).read(&pass);
        // A map or list has no string form that would touch its contents, so its elements are read
        // one by one. Elements that are not gadgets pass through readGadget() without being read.
        if (value.userType() == QMetaType::QVariantMap) {
            const QVariantMap map = value.toMap();
            for (auto it = map.cbegin(); it != map.cend(); ++it)
                readGadget(it.value());
        } else if (value.userType() == QMetaType::QVariantList) {
            for (const QVariant &element : value.toList())
                readGadget(element);
        } else {
            consume(value);
        }
    }
}

// The test pins every message; here they would only clutter the table.
void dropMessage(QtMsgType, const QMessageLogContext &, const QString &) { }

// Runs in the child. Prints one line of four numbers, which runCase() takes by position: peak KiB,
// base KiB, milliseconds, and 1 or 0 for whether a pass came back. Returns 2 when the index is out
// of range or the package file cannot be written, which the parent reports as a failed case.
int measureOne(int index, bool read, bool fromFile)
{
    // Sets the soft and the hard limit alike, before the packages are built, so that building them
    // is bounded too.
    const rlimit limit{ChildAddressSpace, ChildAddressSpace};
    setrlimit(RLIMIT_AS, &limit);
    const QVector<HostilePackage> packages = hostilePackages();
    if (index < 0 || index >= packages.size())
        return 2;
    // Built before the base is read and kept until the end, so the input itself is part of the
    // base and not of the rise.
    QByteArray bytes = packages.at(index).bytes();
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("package.pkpass"));
    // The copy in memory stays even when loading from the file, so the base holds the input both
    // ways. The file is closed at the end of this block, which flushes it before loadHostile()
    // reads the path.
    if (fromFile) {
        QFile file(path);
        if (!file.open(QIODevice::WriteOnly) || file.write(bytes) != bytes.size())
            return 2;
    }
    // Start the peak afresh, so that it counts only what loading adds to the input.
    QFile clear(QStringLiteral("/proc/self/clear_refs"));
    // Writing 5 makes the kernel set VmHWM back to the current resident size. Without it the peak
    // would still include what building the packages took.
    if (clear.open(QIODevice::WriteOnly))
        clear.write("5");
    // QFile buffers the write, so the reset reaches the kernel at the latest here. It has to
    // happen before the base is read.
    clear.close();
    const qint64 base = statusKiB("VmRSS");
    QElapsedTimer timer;
    timer.start();
    bool loaded = false;
    {
        // The inner block destroys the pass before the timer is read, so the time includes tearing
        // it down. VmHWM is a high-water mark and still shows the peak afterwards.
        const std::unique_ptr<Tolvane::Pass> pass(
            loadHostile(packages.at(index).options, bytes, fromFile ? path : QString()));
        loaded = bool(pass);
        if (pass && read)
            readEverything(*pass);
    }
    const qint64 ms = timer.elapsed();
    out() << statusKiB("VmHWM") << ' ' << base << ' ' << ms << ' ' << int(loaded) << '\n';
    return 0;
}

// What one child reported. A default-made value has ok false and stands for a child that crashed,
// ran out of time or gave no usable line.
struct Figures
{
    bool ok = false;
    bool loaded = false;
    double riseMiB = 0;
    qint64 ms = 0;
};

// Starts this same program with --case, once per package and mode, so that a crash or a high peak
// in one case cannot touch the figures of another.
Figures runCase(const QString &self, int index, const char *mode, bool fromFile)
{
    QProcess child;
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    if (!environment.contains(QStringLiteral("LANGUAGE")))
        environment.insert(QStringLiteral("LANGUAGE"), QStringLiteral("de:fr:es:it:nl:pt:sv:da:fi:en"));
    child.setProcessEnvironment(environment);
    // Errors of the child go straight to the parent's stderr; only stdout is captured, because it
    // is parsed below.
    child.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    QStringList arguments{QStringLiteral("--case"), QString::number(index), QLatin1String(mode)};
    if (fromFile)
        arguments << QStringLiteral("--from-file");
    child.start(self, arguments);
    // Also false when the child could not be started; the kill then has nothing to do. After a
    // real kill, the second wait collects the child before the QProcess is destroyed.
    if (!child.waitForFinished(ChildSeconds * 1000)) {
        child.kill();
        child.waitForFinished();
        return {};
    }
    const QList<QByteArray> figures = child.readAllStandardOutput().trimmed().split(' ');
    // The count of four must be checked before the at() calls below, which require a valid index.
    if (child.exitStatus() != QProcess::NormalExit || child.exitCode() != 0 || figures.size() != 4)
        return {};
    // Peak minus base, from KiB to MiB: the line "91136 40960 12 1" gives (91136 - 40960) / 1024 =
    // 49 MiB in 12 ms, with a pass loaded.
    return {true, figures.at(3) == "1", (figures.at(0).toDouble() - figures.at(1).toDouble()) / 1024,
            figures.at(2).toLongLong()};
}

// Runs every package twice, loading alone and loading with reading, and prints a row for each. A
// failure or a broken bound sets the status to 1 but does not stop the run. A bound of 0 means no
// bound.
int measureAll(const QString &self, double maxRiseMiB, qint64 maxMs, bool fromFile)
{
    const QVector<HostilePackage> packages = hostilePackages();
    // Negative widths pad on the right, positive ones on the left. They must match the widths of
    // the rows below for the columns to line up.
    out() << QStringLiteral("%1 %2 %3 %4 %5 %6\n")
                 .arg(QStringLiteral("package"), -68)
                 .arg(QStringLiteral("result"), 6)
                 .arg(QStringLiteral("load MiB"), 9)
                 .arg(QStringLiteral("ms"), 6)
                 .arg(QStringLiteral("+read MiB"), 10)
                 .arg(QStringLiteral("ms"), 6);
    int status = 0;
    Figures worstLoad, worstRead;
    for (int i = 0; i < packages.size(); ++i) {
        const QString name = QString::fromLatin1(packages.at(i).name);
        const Figures load = runCase(self, i, "load", fromFile);
        const Figures read = runCase(self, i, "read", fromFile);
        // Skips the rest of the loop, so the zeros of a failed run never reach the worst figures
        // or the comparison with the expected result.
        if (!load.ok || !read.ok) {
            out() << QStringLiteral("%1 FAILED: crashed, or out of memory or time\n").arg(name, -68);
            status = 1;
            continue;
        }
        out() << QStringLiteral("%1 %2 %3 %4 %5 %6\n")
                     .arg(name, -68)
                     .arg(load.loaded ? QStringLiteral("pass") : QStringLiteral("null"), 6)
                     .arg(load.riseMiB, 9, 'f', 1)
                     .arg(load.ms, 6)
                     .arg(read.riseMiB, 10, 'f', 1)
                     .arg(read.ms, 6);
        // Each maximum is kept on its own, so the MiB and the ms of the summary may come from
        // different packages.
        worstLoad.riseMiB = std::max(worstLoad.riseMiB, load.riseMiB);
        worstLoad.ms = std::max(worstLoad.ms, load.ms);
        worstRead.riseMiB = std::max(worstRead.riseMiB, read.riseMiB);
        worstRead.ms = std::max(worstRead.ms, read.ms);
        if (load.loaded != packages.at(i).loads) {
            out() << "  expected " << (packages.at(i).loads ? "a pass" : "null") << '\n';
            status = 1;
        }
        // Both bounds are held against the run that also reads, not against loading alone.
        if (maxRiseMiB > 0 && read.riseMiB > maxRiseMiB) {
            out() << "  rises above " << maxRiseMiB << " MiB\n";
            status = 1;
        }
        if (maxMs > 0 && read.ms > maxMs) {
            out() << "  takes longer than " << maxMs << " ms\n";
            status = 1;
        }
    }
    out() << QStringLiteral("worst of %1 packages: load %2 MiB, %3 ms; load and read everything %4 MiB, %5 ms\n")
                 .arg(packages.size())
                 .arg(worstLoad.riseMiB, 0, 'f', 1)
                 .arg(worstLoad.ms)
                 .arg(worstRead.riseMiB, 0, 'f', 1)
                 .arg(worstRead.ms);
    out().flush();
    return status;
}

// -- Seeds ---------------------------------------------------------------------------

constexpr int MaxSeedSize = 1024 * 1024;
// For loading, reading everything and destroying the pass together. A package that takes 99 ms is
// kept, one that takes 100 ms is not.
constexpr qint64 MaxSeedMilliseconds = 100;

// Writes seed files into one directory per fuzz target under root, named after the target.
struct Seeds
{
    QDir root;
    // Runs on across all targets, so numbers are unique but have gaps within a directory: the
    // first package becomes fuzz_package/seed-0 and fuzz_fromfile/seed-1.
    int count = 0;

    void write(const char *target, const QByteArray &bytes)
    {
        // Leaves out empty and oversized input silently; exactly 1 MiB is still written.
        if (bytes.isEmpty() || bytes.size() > MaxSeedSize)
            return;
        root.mkpath(QLatin1String(target));
        QFile file(root.filePath(QStringLiteral("%1/seed-%2").arg(QLatin1String(target)).arg(count++)));
        if (file.open(QIODevice::WriteOnly))
            file.write(bytes);
    }

    // The package itself, its pass.json and its catalogs, each to the target that takes it.
    void writePackage(const QByteArray &package)
    {
        // Done before the ZIP is opened, so that packages libzip cannot open still become seeds of
        // the targets that take whole packages.
        write("fuzz_package", package);
        write("fuzz_fromfile", package);
        zip_error_t error;
        zip_error_init(&error);
        // The 0 tells libzip not to free the buffer. It only borrows the bytes of package, which
        // outlive the archive.
        zip_source_t *source = zip_source_buffer_create(package.constData(), zip_uint64_t(package.size()), 0, &error);
        zip_t *archive = source ? zip_open_from_source(source, ZIP_RDONLY, &error) : nullptr;
        zip_error_fini(&error);
        if (!archive) {
            // An archive that opens takes over the source; after a failed open it still belongs to
            // the caller and has to be freed here.
            if (source)
                zip_source_free(source);
            return;
        }
        // Hides the member of the same name in this function; write() goes on numbering with the
        // member.
        const zip_int64_t count = zip_get_num_entries(archive, 0);
        // Collected by the loop and joined after it, because the entries may come in any order.
        // When several entries match, the last one read is kept for the joined seeds.
        QByteArray passJson, catalog, manifest, signature;
        for (zip_int64_t i = 0; i < count; ++i) {
            // An entry without a name gives a null string, which matches none of the targets
            // below. pass.json and catalogs match by ending, so also inside directories;
            // manifest.json and signature must match in full.
            const QString name = QString::fromUtf8(zip_get_name(archive, zip_uint64_t(i), 0));
            const char *target = name.endsWith(QLatin1String("pass.json"))                     ? "fuzz_passjson"
                : name.endsWith(QLatin1String(".strings"))                                     ? "fuzz_catalog"
                : name == QLatin1String("manifest.json") || name == QLatin1String("signature") ? "fuzz_verify"
                                                                                               : nullptr;
            zip_stat_t st;
            // The size must be known and within the limit before the buffer is allocated from it.
            // The limit also keeps the later cast to int in range.
            if (!target || zip_stat_index(archive, zip_uint64_t(i), 0, &st) != 0 || !(st.valid & ZIP_STAT_SIZE)
                || st.size > MaxSeedSize)
                continue;
            zip_file_t *file = zip_fopen_index(archive, zip_uint64_t(i), 0);
            if (!file)
                continue;
            QByteArray content(int(st.size), Qt::Uninitialized);
            const zip_int64_t got = zip_fread(file, content.data(), st.size);
            zip_fclose(file);
            // Covers both a short read and the -1 of a failed one, so no uninitialized bytes of
            // the buffer get written out.
            if (got != zip_int64_t(st.size))
                continue;
            // These two are not seeds on their own: fuzz_verify takes them joined in one input.
            if (qstrcmp(target, "fuzz_verify") == 0) {
                (name == QLatin1String("signature") ? signature : manifest) = content;
                continue;
            }
            write(target, content);
            (qstrcmp(target, "fuzz_passjson") == 0 ? passJson : catalog) = content;
            // The tolerant reading starts from the same texts.
            if (qstrcmp(target, "fuzz_passjson") == 0)
                write("fuzz_tolerant", content);
        }
        // Closes the archive without writing anything and frees the source with it.
        zip_discard(archive);
        // pass.json, a NUL and a catalog, as fuzz_properties splits its input.
        if (!passJson.isEmpty())
            write("fuzz_properties", catalog.isEmpty() ? passJson : passJson + '\0' + catalog);
        // The signature, a separator and manifest.json, as fuzz_verify splits its input.
        if (!signature.isEmpty())
            write("fuzz_verify", signature + "\n--manifest.json--\n" + manifest);
    }
};

// Gathers seeds from the hostile packages, from the corpus directory if one is given, and from a
// few texts written out here. Returns 1 when the target directory cannot be made.
int writeSeeds(const QString &directory, const QString &corpus)
{
    qInstallMessageHandler(dropMessage);
    Seeds seeds{QDir(directory)};
    if (!seeds.root.mkpath(QStringLiteral(".")))
        return 1;
    const QVector<HostilePackage> packages = hostilePackages();
    for (const HostilePackage &package : packages) {
        // Bombs make poor seeds: every mutation of one costs as much as the bomb.
        const QByteArray bytes = package.bytes();
        QElapsedTimer timer;
        timer.start();
        {
            const std::unique_ptr<Tolvane::Pass> pass(loadHostile(package.options, bytes));
            if (pass)
                readEverything(*pass);
        }
        // Read after the block above has destroyed the pass. Since it is a time, which packages
        // stay under it can differ between machines.
        if (timer.elapsed() < MaxSeedMilliseconds)
            seeds.writePackage(bytes);
    }
    int fromCorpus = 0;
    if (!corpus.isEmpty()) {
        // Takes only files directly in the directory. Unlike the hostile packages, they are not
        // timed first.
        const QFileInfoList files = QDir(corpus).entryInfoList({QStringLiteral("*.pkpass")}, QDir::Files);
        for (const QFileInfo &info : files) {
            QFile file(info.filePath());
            if (file.open(QIODevice::ReadOnly)) {
                seeds.writePackage(file.readAll());
                ++fromCorpus;
            }
        }
    }
    // Catalogs in the shapes the reader tells apart, for a start.
    seeds.write("fuzz_catalog",
                "/* c */\n\"Gate\" = \"Flugsteig\";\n\"Seat\"=\"Sitz\";\n\"Note\" = \"a\\nb\\\\c\\\"d\";\n");
    // The same kind of entry in big-endian UTF-16: a two-byte mark and ten characters of two bytes
    // make 22. The length must be given, because the text contains NUL bytes.
    seeds.write("fuzz_catalog", QByteArray("\xFE\xFF\0\"\0G\0a\0t\0e\0\"\0=\0\"\0x\0\"", 22));
    // An indefinite-length SEQUENCE, so that fuzz_verify has a seed without the corpus.
    seeds.write("fuzz_verify", QByteArray("\x30\x80\x06\x09\x2a\x86\x48\x86\xf7\x0d\x01\x07\x02\x00\x00", 15));
    out() << "seeds: " << seeds.count << " files from " << packages.size() << " hostile and " << fromCorpus
          << " corpus packages in " << directory << '\n';
    return 0;
}

// The packages as files, for tools that take files (scripts/compare-inspect.sh). Names
// are numbers in table order, with the rows' names in an index beside them.
int writePackages(const QString &directory)
{
    const QDir dir(directory);
    if (!dir.mkpath(QStringLiteral(".")))
        return 1;
    const QVector<HostilePackage> packages = hostilePackages();
    QFile index(dir.filePath(QStringLiteral("index.txt")));
    if (!index.open(QIODevice::WriteOnly | QIODevice::Truncate))
        return 1;
    for (int i = 0; i < packages.size(); ++i) {
        // Pads to three digits, so row 7 becomes 007.pkpass. The number is also the index that
        // --case takes.
        const QString name = QStringLiteral("%1.pkpass").arg(i, 3, 10, QLatin1Char('0'));
        QFile file(dir.filePath(name));
        const QByteArray bytes = packages.at(i).bytes();
        // Stops at the first file that fails and leaves those already written in place.
        if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate) || file.write(bytes) != bytes.size())
            return 1;
        index.write(name.toUtf8() + ' ' + packages.at(i).name + '\n');
    }
    out() << packages.size() << " packages written to " << directory << '\n';
    return 0;
}

} // namespace

// The modes are tried in the order --case, --seeds, --write; without any of them every package is
// measured.
int main(int argc, char **argv)
{
    // Looks at the raw argv, since the application object, and with it arguments(), does not exist
    // yet.
    for (int i = 1; i < argc; ++i) {
        if (qstrcmp(argv[i], "--case") == 0 || qstrcmp(argv[i], "--seeds") == 0)
            qInstallMessageHandler(dropMessage); // before the platform has its say
    }
    // Has to precede the QGuiApplication, which picks its platform when constructed. A platform
    // already set in the environment is kept.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "minimal");
    QGuiApplication app(argc, argv);
    const QStringList args = app.arguments();
    const int caseAt = args.indexOf(QStringLiteral("--case"));
    const bool fromFile = args.contains(QStringLiteral("--from-file"));
    // Index 0 is the program itself and -1 means absent, hence the test for more than 0. value()
    // gives an empty string past the end of the list, so a missing argument is never read out of
    // range.
    if (caseAt > 0)
        return measureOne(args.value(caseAt + 1).toInt(), args.value(caseAt + 2) == QLatin1String("read"), fromFile);
    const int seedsAt = args.indexOf(QStringLiteral("--seeds"));
    if (seedsAt > 0) {
        const int corpusAt = args.indexOf(QStringLiteral("--corpus"));
        return writeSeeds(args.value(seedsAt + 1), corpusAt > 0 ? args.value(corpusAt + 1) : QString());
    }
    const int writeAt = args.indexOf(QStringLiteral("--write"));
    if (writeAt > 0)
        return writePackages(args.value(writeAt + 1));
    const int riseAt = args.indexOf(QStringLiteral("--max-rise-mib"));
    const int msAt = args.indexOf(QStringLiteral("--max-ms"));
    // The program's own path lets runCase() start it again as a child. An option that is absent
    // becomes 0, which measureAll() takes as no bound.
    return measureAll(app.applicationFilePath(), riseAt > 0 ? args.value(riseAt + 1).toDouble() : 0,
                      msAt > 0 ? args.value(msAt + 1).toLongLong() : 0, fromFile);
}
