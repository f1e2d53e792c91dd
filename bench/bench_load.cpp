// Loading a pass and painting it once, each against the floor of the same work done
// with libzip and Qt alone, measured in the same run.
#include "benchsupport.h"

#include <tolvane/field.h>
#include <tolvane/pass.h>

#include <benchmark/benchmark.h>

#include <memory>
#include <vector>

using namespace TolvaneBench;

namespace {

// A ratio of 1.05 stands for a load that takes 5 percent longer than its floor, for example 210 µs
// against 200 µs. Both targets go only to the ratios against the full load floor, for the sample,
// the corpus aggregate and the median package. Ratios against the lean floor and those of single
// corpus packages are registered without one.
constexpr double LoadTarget = 1.05;
constexpr double PaintTarget = 1.50;

// Corpus packages each get a short run; the aggregate over all of them gets a full one.
constexpr double PerPackageMinTime = 0.1;

// The pass is created and destroyed within the call, so an iteration counts the teardown along
// with the load.
void loadLibrary(const QByteArray &bytes)
{
    std::unique_ptr<Tolvane::Pass> pass(Tolvane::Pass::fromData(bytes));
    benchmark::DoNotOptimize(pass.get());
}

// Loads the pass afresh and then paints it, so the time holds a complete load as well. The cost of
// painting alone is got later by subtracting the load/library time from this one.
void loadAndPaint(const QByteArray &bytes, bool images)
{
    std::unique_ptr<Tolvane::Pass> pass(Tolvane::Pass::fromData(bytes));
    qint64 sum = firstPaint(*pass);
    if (images)
        sum += paintImages(*pass);
    // The sum only gives the painting a visible result; without it the compiler would be free to
    // drop work whose outcome nobody reads.
    benchmark::DoNotOptimize(sum);
}

// The read phase: what a user interface asks of every field of a pass already loaded,
// through the plain accessors; each answer is made afresh from the pass's JSON.
qint64 readFields(const Tolvane::Pass &pass)
{
    // Adding up sizes, type ids and alignments makes no meaningful figure. It uses the answer of
    // each accessor, and the caller passes the total to DoNotOptimize.
    qint64 sum = 0;
    for (const Tolvane::Field &field : pass.fields()) {
        sum += field.key().size() + field.label().size() + field.value().userType();
        sum += field.valueDisplayString().size() + field.changeMessage().size() + int(field.textAlignment());
    }
    return sum;
}

// Ratios and per-unit figures refer to benchmarks by name alone, so registration and evaluation
// must both build the name here or spell it identically: "load/floor" and "abc" give
// "load/floor/abc". The last part "corpus" is taken by the aggregate, whose names are written out
// as literals.
QString benchName(const char *what, const QString &package)
{
    return QString::fromLatin1(what) + QLatin1Char('/') + package;
}

// Registers the four measurements of one package without running them; the caller adds the ratios
// that compare them. Call it once per package, since a second call would register the same names
// again.
void registerPackage(const Package &package, double minTime)
{
    // The lambdas run long after this function has returned, so they capture the bytes by value
    // instead of the reference to the package. QByteArray shares its data, which makes the four
    // captures cheap.
    const QByteArray bytes = package.bytes;
    auto floor = benchmark::RegisterBenchmark(qPrintable(benchName("load/floor", package.name)),
                                              [bytes](benchmark::State &state) {
                                                  for (auto _ : state)
                                                      benchmark::DoNotOptimize(loadFloor(bytes));
                                              });
    auto lean = benchmark::RegisterBenchmark(
        qPrintable(benchName("load/floor-lean", package.name)), [bytes](benchmark::State &state) {
            for (auto _ : state)
                benchmark::DoNotOptimize(loadFloor(bytes, {}, Languages::WhenTheyMatter));
        });
    auto load = benchmark::RegisterBenchmark(qPrintable(benchName("load/library", package.name)),
                                             [bytes](benchmark::State &state) {
                                                 for (auto _ : state)
                                                     loadLibrary(bytes);
                                             });
    auto paint = benchmark::RegisterBenchmark(qPrintable(benchName("load+paint/library", package.name)),
                                              [bytes](benchmark::State &state) {
                                                  for (auto _ : state)
                                                      loadAndPaint(bytes, false);
                                              });
    // A minTime of 0 keeps the benchmark library's default duration, as for the sample. The corpus
    // packages pass 0.1 s, so the four benchmarks of one package take at least about 0.4 s, and 50
    // packages about 20 s.
    for (auto *b : {floor, lean, load, paint}) {
        b->Unit(benchmark::kMicrosecond);
        if (minTime > 0)
            b->MinTime(minTime);
    }
}

void registerAll()
{
    const Package sample = samplePackage();
    // The image floor below decodes just these entries, and their names are printed in the label
    // of its ratio, so the label follows the list if the list changes.
    const QStringList images = imageEntries(sample.bytes, {QStringLiteral("logo"), QStringLiteral("icon")});

    addHeading(QStringLiteral("Load and first paint of the %1 pass (%2 bytes, %3 fields)")
                   .arg(sample.name)
                   .arg(sample.bytes.size())
                   .arg(sample.fieldCount));
    registerPackage(sample, 0);
    addRatio(QStringLiteral("load / load floor"), {benchName("load/library", sample.name)},
             {benchName("load/floor", sample.name)}, LoadTarget);
    addRatio(QStringLiteral("load + first paint / load floor"), {benchName("load+paint/library", sample.name)},
             {benchName("load/floor", sample.name)}, PaintTarget);
    addRatio(QStringLiteral("load / lean floor"), {benchName("load/library", sample.name)},
             {benchName("load/floor-lean", sample.name)});
    addRatio(QStringLiteral("load + first paint / lean floor"), {benchName("load+paint/library", sample.name)},
             {benchName("load/floor-lean", sample.name)});
    // The second benchmark is subtracted from the first and the rest divided by the number of
    // units. With 300 µs for load and paint and 200 µs for the load, the first paint costs 100 µs
    // per pass; over 20 fields, the next figure gives 5 µs per field.
    addPerUnit(QStringLiteral("first paint"), benchName("load+paint/library", sample.name),
               benchName("load/library", sample.name), 1, QStringLiteral("pass"));
    addPerUnit(QStringLiteral("first paint"), benchName("load+paint/library", sample.name),
               benchName("load/library", sample.name), sample.fieldCount, QStringLiteral("field"));

    // Images are decoded on demand; the floor inflates and decodes the same files.
    const QByteArray bytes = sample.bytes;
    // Nothing is painted in this floor, so the ratio taken against it below still contains the
    // whole cost of the first paint.
    benchmark::RegisterBenchmark(qPrintable(benchName("load+images/floor", sample.name)),
                                 [bytes, images](benchmark::State &state) {
                                     for (auto _ : state)
                                         benchmark::DoNotOptimize(loadFloor(bytes, images));
                                 })
        ->Unit(benchmark::kMicrosecond);
    benchmark::RegisterBenchmark(qPrintable(benchName("load+paint+images/library", sample.name)),
                                 [bytes](benchmark::State &state) {
                                     for (auto _ : state)
                                         loadAndPaint(bytes, true);
                                 })
        ->Unit(benchmark::kMicrosecond);
    addRatio(
        QStringLiteral("load + first paint + %1 / floor with the same images").arg(images.join(QStringLiteral(", "))),
        {benchName("load+paint+images/library", sample.name)}, {benchName("load+images/floor", sample.name)});

    const QVector<Package> corpus = corpusPackages();
    // Without a corpus the sample's benchmarks and ratios are already registered and still run;
    // only the corpus part is left out.
    if (corpus.isEmpty()) {
        addHeading(QStringLiteral("Corpus: not found at %1, skipped").arg(corpusDirectory()));
        return;
    }

    // The aggregate leaves out the packages whose pass.json needs the syntax repair:
    // the floor parses once, they parse twice and warn.
    QVector<QByteArray> strict;
    // Divisor of the per-field figures below. It has to be summed over exactly the packages in
    // strict, or time and field count would belong to different sets.
    int strictFields = 0;
    for (const Package &package : corpus) {
        if (!package.needsRepair) {
            strict.append(package.bytes);
            strictFields += package.fieldCount;
        }
    }
    addHeading(QStringLiteral("Corpus, all %1 packages loaded without repair, one after the other (%2 fields)")
                   .arg(strict.size())
                   .arg(strictFields));
    // One iteration goes through all the strict packages, so the time is a total in which slow
    // packages weigh more than quick ones. The median further down gives each package the same
    // weight instead.
    benchmark::RegisterBenchmark("load/floor/corpus", [strict](benchmark::State &state) {
        for (auto _ : state) {
            for (const QByteArray &bytes : strict)
                benchmark::DoNotOptimize(loadFloor(bytes));
        }
    })->Unit(benchmark::kMicrosecond);
    benchmark::RegisterBenchmark("load/floor-lean/corpus", [strict](benchmark::State &state) {
        for (auto _ : state) {
            for (const QByteArray &bytes : strict)
                benchmark::DoNotOptimize(loadFloor(bytes, {}, Languages::WhenTheyMatter));
        }
    })->Unit(benchmark::kMicrosecond);
    benchmark::RegisterBenchmark("load/library/corpus", [strict](benchmark::State &state) {
        for (auto _ : state) {
            for (const QByteArray &bytes : strict)
                loadLibrary(bytes);
        }
    })->Unit(benchmark::kMicrosecond);
    benchmark::RegisterBenchmark("load+paint/library/corpus", [strict](benchmark::State &state) {
        for (auto _ : state) {
            for (const QByteArray &bytes : strict)
                loadAndPaint(bytes, false);
        }
    })->Unit(benchmark::kMicrosecond);
    addRatio(QStringLiteral("load / load floor"), {QStringLiteral("load/library/corpus")},
             {QStringLiteral("load/floor/corpus")}, LoadTarget);
    addRatio(QStringLiteral("load + first paint / load floor"), {QStringLiteral("load+paint/library/corpus")},
             {QStringLiteral("load/floor/corpus")}, PaintTarget);
    addRatio(QStringLiteral("load / lean floor"), {QStringLiteral("load/library/corpus")},
             {QStringLiteral("load/floor-lean/corpus")});
    addRatio(QStringLiteral("load + first paint / lean floor"), {QStringLiteral("load+paint/library/corpus")},
             {QStringLiteral("load/floor-lean/corpus")});
    addPerUnit(QStringLiteral("first paint"), QStringLiteral("load+paint/library/corpus"),
               QStringLiteral("load/library/corpus"), strictFields, QStringLiteral("field"));
    // The passes loaded once, outside the measurement: the read phase alone.
    benchmark::RegisterBenchmark("read/library/corpus", [strict](benchmark::State &state) {
        // Code ahead of the state loop is not timed. The library may call this function several
        // times while it looks for a suitable iteration count, and the passes are then loaded anew
        // each time. The vector owns them until the function returns.
        std::vector<std::unique_ptr<Tolvane::Pass>> passes;
        for (const QByteArray &bytes : strict)
            passes.emplace_back(Tolvane::Pass::fromData(bytes));
        for (auto _ : state) {
            qint64 sum = 0;
            for (const auto &pass : passes)
                sum += readFields(*pass);
            benchmark::DoNotOptimize(sum);
        }
    })->Unit(benchmark::kMicrosecond);
    // No benchmark is named for subtraction here, because the loading already happened outside the
    // timed loop.
    addPerUnit(QStringLiteral("read phase (key, label, value, display, change message, alignment)"),
               QStringLiteral("read/library/corpus"), QString(), strictFields, QStringLiteral("field"));

    // The goals are about the median package, each measured against its own floor.
    QStringList loads, paints, floors, leanFloors;
    // The four lists grow together, so that the same index means the same package in each of them;
    // a package skipped in one must be skipped in all. The benchmarks named here are registered
    // only further down, by registerPackage, which works because the figures hold names and not
    // benchmarks.
    for (const Package &package : corpus) {
        if (package.needsRepair)
            continue;
        loads.append(benchName("load/library", package.name));
        paints.append(benchName("load+paint/library", package.name));
        floors.append(benchName("load/floor", package.name));
        leanFloors.append(benchName("load/floor-lean", package.name));
    }
    addHeading(QStringLiteral("Corpus, the median package (load / its floor), without repaired ones"));
    // The ratio is taken per package before the median: packages at 1.0, 1.1 and 1.4 times their
    // floors give 1.1, however long each one takes.
    addMedianRatio(QStringLiteral("load / load floor"), loads, floors, LoadTarget);
    addMedianRatio(QStringLiteral("load + first paint / load floor"), paints, floors, PaintTarget);
    addMedianRatio(QStringLiteral("load / lean floor"), loads, leanFloors);
    addMedianRatio(QStringLiteral("load + first paint / lean floor"), paints, leanFloors);

    addHeading(QStringLiteral("Corpus, each package (load / floor, load + first paint / floor)"));
    // Repaired packages are included here, unlike in the aggregate and the median, and the tag in
    // their labels tells why their ratios are higher.
    for (const Package &package : corpus) {
        registerPackage(package, PerPackageMinTime);
        const QString tag = package.needsRepair ? QStringLiteral(" [repaired: parses twice, warns]") : QString();
        addRatio(package.name + QStringLiteral(" load") + tag, {benchName("load/library", package.name)},
                 {benchName("load/floor", package.name)});
        addRatio(package.name + QStringLiteral(" load + paint") + tag, {benchName("load+paint/library", package.name)},
                 {benchName("load/floor", package.name)});
    }
}

} // namespace

int main(int argc, char **argv)
{
    return run(argc, argv, registerAll);
}
