// Loads each hostile package in a process of its own and reports the peak resident
// memory and the time that loading and reading everything took. Also writes the seed
// corpora of the fuzz targets, from the same packages and the shared corpus.
//
//   tolvane-hostile-meter [--max-rise-mib N]      measure every package
//   tolvane-hostile-meter --case I                measure package I (used by the above)
//   tolvane-hostile-meter --seeds DIR [--corpus DIR]
#include "hostilepackages.h"

#include <tolvane/barcode.h>
#include <tolvane/field.h>
#include <tolvane/pass.h>

#include <QtCore/QDir>
#include <QtCore/QElapsedTimer>
#include <QtCore/QFile>
#include <QtCore/QProcess>
#include <QtCore/QRegularExpression>
#include <QtCore/QTextStream>
#include <QtGui/QGuiApplication>

#include <zip.h>

#include <cstdio>
#include <memory>

namespace {

QTextStream &out()
{
    static QTextStream stream(stdout);
    return stream;
}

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

// What a viewer does with a pass it shows.
void readEverything(const Tolvane::Pass &pass)
{
    (void)pass.rawData();
    (void)pass.logoText();
    (void)pass.passUpdateUrl();
    const QVector<Tolvane::Field> fields = pass.fields();
    for (const Tolvane::Field &field : fields)
        (void)field.changeMessage();
    for (const Tolvane::Barcode &barcode : pass.barcodes())
        (void)barcode.alternativeText();
    for (const char *base : {"icon", "logo", "strip", "background", "footer", "thumbnail"}) {
        for (unsigned int ratio = 0; ratio <= 4; ++ratio)
            (void)pass.image(QLatin1String(base), ratio);
    }
}

// The test pins every message; here they would only clutter the table.
void dropMessage(QtMsgType, const QMessageLogContext &, const QString &) { }

int measureOne(int index)
{
    const QVector<HostilePackage> packages = hostilePackages();
    if (index < 0 || index >= packages.size())
        return 2;
    QByteArray bytes = packages.at(index).bytes();
    // Start the peak afresh, so that it counts only what loading adds to the input.
    QFile clear(QStringLiteral("/proc/self/clear_refs"));
    if (clear.open(QIODevice::WriteOnly))
        clear.write("5");
    clear.close();
    const qint64 base = statusKiB("VmRSS");
    QElapsedTimer timer;
    timer.start();
    bool loaded = false;
    {
        const std::unique_ptr<Tolvane::Pass> pass(Tolvane::Pass::fromData(bytes));
        loaded = bool(pass);
        if (pass)
            readEverything(*pass);
    }
    const qint64 ms = timer.elapsed();
    out() << statusKiB("VmHWM") << ' ' << base << ' ' << ms << ' ' << int(loaded) << '\n';
    return 0;
}

int measureAll(const QString &self, double maxRiseMiB)
{
    const QVector<HostilePackage> packages = hostilePackages();
    out() << QStringLiteral("%1 %2 %3 %4 %5\n")
                 .arg(QStringLiteral("package"), -58)
                 .arg(QStringLiteral("result"), 7)
                 .arg(QStringLiteral("peak MiB"), 9)
                 .arg(QStringLiteral("rise MiB"), 9)
                 .arg(QStringLiteral("ms"), 7);
    int status = 0;
    for (int i = 0; i < packages.size(); ++i) {
        QProcess child;
        child.setProcessChannelMode(QProcess::ForwardedErrorChannel);
        child.start(self, {QStringLiteral("--case"), QString::number(i)});
        child.waitForFinished(-1);
        const QList<QByteArray> figures = child.readAllStandardOutput().trimmed().split(' ');
        const QString name = QString::fromLatin1(packages.at(i).name);
        if (child.exitStatus() != QProcess::NormalExit || child.exitCode() != 0 || figures.size() != 4) {
            out() << QStringLiteral("%1 CRASHED\n").arg(name, -58);
            status = 1;
            continue;
        }
        const double peak = figures.at(0).toDouble() / 1024;
        const double rise = (figures.at(0).toDouble() - figures.at(1).toDouble()) / 1024;
        const bool loaded = figures.at(3) == "1";
        out() << QStringLiteral("%1 %2 %3 %4 %5\n")
                     .arg(name, -58)
                     .arg(loaded ? QStringLiteral("pass") : QStringLiteral("null"), 7)
                     .arg(peak, 9, 'f', 1)
                     .arg(rise, 9, 'f', 1)
                     .arg(figures.at(2).toInt(), 7);
        if (loaded != packages.at(i).loads) {
            out() << "  expected " << (packages.at(i).loads ? "a pass" : "null") << '\n';
            status = 1;
        }
        if (maxRiseMiB > 0 && rise > maxRiseMiB) {
            out() << "  rises above " << maxRiseMiB << " MiB\n";
            status = 1;
        }
    }
    out().flush();
    return status;
}

// -- Seeds ---------------------------------------------------------------------------

constexpr int MaxSeedSize = 1024 * 1024;
constexpr qint64 MaxSeedMilliseconds = 100;

struct Seeds
{
    QDir root;
    int count = 0;

    void write(const char *target, const QByteArray &bytes)
    {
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
        write("fuzz_package", package);
        zip_error_t error;
        zip_error_init(&error);
        zip_source_t *source = zip_source_buffer_create(package.constData(), zip_uint64_t(package.size()), 0, &error);
        zip_t *archive = source ? zip_open_from_source(source, ZIP_RDONLY, &error) : nullptr;
        zip_error_fini(&error);
        if (!archive) {
            if (source)
                zip_source_free(source);
            return;
        }
        const zip_int64_t count = zip_get_num_entries(archive, 0);
        for (zip_int64_t i = 0; i < count; ++i) {
            const QString name = QString::fromUtf8(zip_get_name(archive, zip_uint64_t(i), 0));
            const char *target = name.endsWith(QLatin1String("pass.json")) ? "fuzz_passjson"
                : name.endsWith(QLatin1String(".strings"))                 ? "fuzz_catalog"
                                                                           : nullptr;
            zip_stat_t st;
            if (!target || zip_stat_index(archive, zip_uint64_t(i), 0, &st) != 0 || !(st.valid & ZIP_STAT_SIZE)
                || st.size > MaxSeedSize)
                continue;
            zip_file_t *file = zip_fopen_index(archive, zip_uint64_t(i), 0);
            if (!file)
                continue;
            QByteArray content(int(st.size), Qt::Uninitialized);
            const zip_int64_t got = zip_fread(file, content.data(), st.size);
            zip_fclose(file);
            if (got == zip_int64_t(st.size))
                write(target, content);
            // The tolerant reading starts from the same texts.
            if (got == zip_int64_t(st.size) && qstrcmp(target, "fuzz_passjson") == 0)
                write("fuzz_tolerant", content);
        }
        zip_discard(archive);
    }
};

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
            const std::unique_ptr<Tolvane::Pass> pass(Tolvane::Pass::fromData(bytes));
            if (pass)
                readEverything(*pass);
        }
        if (timer.elapsed() < MaxSeedMilliseconds)
            seeds.writePackage(bytes);
    }
    int fromCorpus = 0;
    if (!corpus.isEmpty()) {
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
    seeds.write("fuzz_catalog", QByteArray("\xFE\xFF\0\"\0G\0a\0t\0e\0\"\0=\0\"\0x\0\"", 22));
    out() << "seeds: " << seeds.count << " files from " << packages.size() << " hostile and " << fromCorpus
          << " corpus packages in " << directory << '\n';
    return 0;
}

} // namespace

int main(int argc, char **argv)
{
    for (int i = 1; i < argc; ++i) {
        if (qstrcmp(argv[i], "--case") == 0 || qstrcmp(argv[i], "--seeds") == 0)
            qInstallMessageHandler(dropMessage); // before the platform has its say
    }
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "minimal");
    QGuiApplication app(argc, argv);
    const QStringList args = app.arguments();
    const int caseAt = args.indexOf(QStringLiteral("--case"));
    if (caseAt > 0)
        return measureOne(args.value(caseAt + 1).toInt());
    const int seedsAt = args.indexOf(QStringLiteral("--seeds"));
    if (seedsAt > 0) {
        const int corpusAt = args.indexOf(QStringLiteral("--corpus"));
        return writeSeeds(args.value(seedsAt + 1), corpusAt > 0 ? args.value(corpusAt + 1) : QString());
    }
    const int maxAt = args.indexOf(QStringLiteral("--max-rise-mib"));
    return measureAll(app.applicationFilePath(), maxAt > 0 ? args.value(maxAt + 1).toDouble() : 0);
}
