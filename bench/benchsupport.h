#ifndef TOLVANE_BENCH_BENCHSUPPORT_H
#define TOLVANE_BENCH_BENCHSUPPORT_H

#include <QtCore/QByteArray>
#include <QtCore/QString>
#include <QtCore/QStringList>
#include <QtCore/QVector>

#include <functional>

namespace Tolvane {
class Pass;
}

namespace TolvaneBench {

/** A package to load, with the name its figures are reported under. */
struct Package
{
    QString name;
    QByteArray bytes;
    int fieldCount = 0;
    bool needsRepair = false; ///< the loader had to repair pass.json (and warned)
};

QByteArray readFile(const QString &path);

/** The sample boarding pass that the build makes; exits when it is missing. */
Package samplePackage();
/** Every corpus package that the library loads, sorted by name; empty when the corpus is absent. */
QVector<Package> corpusPackages();
/** The corpus folder, or the one the environment variable TOLVANE_CORPUS_DIR names (for the builds of other trees). */
QString corpusDirectory();

/** "de.lproj/pass.strings" and so on: the catalogs the loader tries for the default locale, in order. */
QStringList catalogCandidates();

/** When the floor asks Qt for the user's languages. */
enum class Languages {
    Always,         ///< as the library did at first, and as the figures have always been taken
    WhenTheyMatter, ///< only when the archive holds a catalog, other than English, that they could pick
};

/**
 * The floor of loading, done with libzip and Qt alone: find the catalog candidates for
 * the user's languages, open the bytes from memory, inflate pass.json and the first
 * candidate present, and parse pass.json; then inflate and decode each of the images.
 * Returns a value that depends on all of it, so none can be optimised away. The lean
 * floor (Languages::WhenTheyMatter) skips the languages as the library now does, which
 * costs it a look at the archive's names.
 */
qint64 loadFloor(const QByteArray &package, const QStringList &images = {}, Languages languages = Languages::Always);
/** The entries that the library reads for these image base names at a ratio of 2. */
QStringList imageEntries(const QByteArray &package, const QStringList &baseNames);
/** Opens the bytes from memory with libzip, inflates the entry; empty when absent. */
QByteArray inflateFloor(const QByteArray &package, const char *name);

/**
 * What a display reads on first paint: every property of the pass through its
 * meta-object, every property of every field, barcode and location in the lists it
 * gets that way (the key-to-field map is read, its fields are not painted twice), and
 * the accessors that are no properties.
 */
qint64 firstPaint(const Tolvane::Pass &pass);
/** The logo and icon at ratio 2, decoded. */
qint64 paintImages(const Tolvane::Pass &pass);

/** Lines printed after the run, from the median CPU time of each benchmark's repetitions. */
void addRatio(const QString &label, const QStringList &numerator, const QStringList &denominator, double target = 0);
/** The median over i of numerator[i] / denominator[i], e.g. each package's load against its floor. */
void addMedianRatio(const QString &label, const QStringList &numerators, const QStringList &denominators,
                    double target = 0);
/** (time of name - time of minus) / units, in nanoseconds per unitName. */
void addPerUnit(const QString &label, const QString &name, const QString &minus, double units, const QString &unitName);
/** The median over the benchmarks of their median CPU time, with the fastest and the slowest. */
void addMedianTime(const QString &label, const QStringList &names);
void addHeading(const QString &text);
void addNote(const QString &text);

/**
 * The common main: sets up Qt and a German default locale (so that the catalog and
 * date formatting are exercised), swallows the library's warnings, registers the
 * benchmarks and runs them, then prints the summary. Returns the exit code.
 */
int run(int argc, char **argv, const std::function<void()> &registerBenchmarks);

} // namespace TolvaneBench

#endif // TOLVANE_BENCH_BENCHSUPPORT_H
