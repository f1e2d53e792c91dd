// Instructions per load, per load and first paint and per floor (and lean floor, which
// asks for the user's languages only when they can matter), for the sample pass and
// every corpus package: exact counts that the other processes on a shared machine cannot
// disturb. Meant to run under callgrind (scripts/bench-instructions.sh does), which
// writes one profile per package and mode; outside it the program only checks that
// every package loads.
//
//   tolvane_bench_instructions [--repeat N] [--filter TEXT]
//
// Each measurement loads once outside the count, so that what a process does only once
// (locale data, meta-type registration) is left out, then counts N loads.
#include "benchsupport.h"

#include <tolvane/pass.h>

#include <QtCore/QCoreApplication>
#include <QtCore/QLocale>

#include <cstdio>
#include <memory>

#if __has_include(<valgrind/callgrind.h>)
#include <valgrind/callgrind.h>
#define TOLVANE_HAVE_CALLGRIND 1
#else
#define TOLVANE_HAVE_CALLGRIND 0
#endif

using namespace TolvaneBench;

namespace {

qint64 floorOnce(const QByteArray &bytes)
{
    return loadFloor(bytes);
}

qint64 leanFloorOnce(const QByteArray &bytes)
{
    return loadFloor(bytes, {}, Languages::WhenTheyMatter);
}

qint64 loadOnce(const QByteArray &bytes)
{
    const std::unique_ptr<Tolvane::Pass> pass(Tolvane::Pass::fromData(bytes));
    return pass ? 1 : 0;
}

qint64 paintOnce(const QByteArray &bytes)
{
    const std::unique_ptr<Tolvane::Pass> pass(Tolvane::Pass::fromData(bytes));
    return pass ? firstPaint(*pass) : 0;
}

struct Mode
{
    const char *name;
    qint64 (*run)(const QByteArray &);
};

const Mode modes[] = {{"floor", floorOnce}, {"lean", leanFloorOnce}, {"load", loadOnce}, {"paint", paintOnce}};

// Never inlined, so that the profile shows it as the one caller of everything counted.
Q_NEVER_INLINE qint64 measure(const Mode &mode, const QByteArray &bytes, int repeat, const QByteArray &label)
{
    qint64 sum = mode.run(bytes);
#if TOLVANE_HAVE_CALLGRIND
    CALLGRIND_ZERO_STATS;
#endif
    for (int i = 0; i < repeat; ++i)
        sum += mode.run(bytes);
#if TOLVANE_HAVE_CALLGRIND
    CALLGRIND_DUMP_STATS_AT(label.constData());
#else
    Q_UNUSED(label);
#endif
    return sum;
}

void dropMessage(QtMsgType, const QMessageLogContext &, const QString &) { }

} // namespace

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    QLocale::setDefault(QLocale(QLocale::German, QLocale::Germany));
    const QStringList args = app.arguments();
    const int repeatAt = args.indexOf(QStringLiteral("--repeat"));
    const int repeat = repeatAt > 0 ? args.value(repeatAt + 1).toInt() : 10;
    const int filterAt = args.indexOf(QStringLiteral("--filter"));
    const QString filter = filterAt > 0 ? args.value(filterAt + 1) : QString();
    if (repeat < 1) {
        std::fprintf(stderr, "--repeat takes a whole number of at least 1\n");
        return 2;
    }

    // Repaired packages warn on every load; printing them would count towards the figures.
    qInstallMessageHandler(dropMessage);
    QVector<Package> packages{samplePackage()};
    packages += corpusPackages();

#if TOLVANE_HAVE_CALLGRIND
    const bool counting = RUNNING_ON_VALGRIND;
#else
    const bool counting = false;
#endif
    qint64 sum = 0;
    for (const Package &package : packages) {
        if (!filter.isEmpty() && !package.name.contains(filter))
            continue;
        for (const Mode &mode : modes) {
            // The label carries what the script needs: mode, repetitions, fields, repair.
            const QByteArray label = QByteArray(mode.name) + ' ' + QByteArray::number(repeat) + ' '
                + QByteArray::number(package.fieldCount) + ' ' + (package.needsRepair ? "repaired" : "strict") + ' '
                + package.name.toUtf8();
            sum += measure(mode, package.bytes, counting ? repeat : 1, label);
        }
    }
    if (!counting)
        std::printf("Not under callgrind: nothing counted (scripts/bench-instructions.sh runs it)\n");
    std::printf("checksum %lld\n", static_cast<long long>(sum));
    return 0;
}
