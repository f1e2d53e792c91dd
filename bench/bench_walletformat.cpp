// What it costs to show field values as a wallet does: load and first paint with
// WalletFormatting against the same without it, measured in the same run.
#include "benchsupport.h"

#include <tolvane/field.h>
#include <tolvane/pass.h>
#include <tolvane/passloader.h>

#include <benchmark/benchmark.h>

#include <QtCore/QElapsedTimer>

#include <memory>

using namespace TolvaneBench;
using Tolvane::PassLoader;

namespace {

// The pass is freed before returning, so its destruction is part of the time. A package that
// doesn't load yields 0 instead of stopping the run.
qint64 loadAndPaint(const QByteArray &bytes, PassLoader::Options options)
{
    PassLoader loader(options);
    const std::unique_ptr<Tolvane::Pass> pass(loader.loadFromData(bytes));
    return pass ? firstPaint(*pass) : 0;
}

// Both readings walk the sections in the same order, so two lists can be compared element by
// element. A package that fails to load gives an empty list; if it fails under both options, the
// lists are equal and it counts as unchanged.
QStringList displayStrings(const QByteArray &bytes, PassLoader::Options options)
{
    PassLoader loader(options);
    const std::unique_ptr<Tolvane::Pass> pass(loader.loadFromData(bytes));
    QStringList texts;
    if (!pass)
        return texts;
    for (const auto &section : {pass->headerFields(), pass->primaryFields(), pass->secondaryFields(),
                                pass->auxiliaryFields(), pass->backFields()}) {
        for (const Tolvane::Field &field : section)
            texts.append(field.valueDisplayString());
    }
    return texts;
}

QString benchName(const char *what, const QString &set)
{
    return QString::fromLatin1(what) + QLatin1Char('/') + set;
}

// The two readings of the same packages, one after the other, and how they compare.
void registerPair(const QString &set, const QVector<QByteArray> &packages, int fields)
{
    // The names in this table must stay the same as those passed to addRatio and addPerUnit below,
    // which refer to the benchmarks by name.
    const struct
    {
        const char *name;
        PassLoader::Options options;
    } readings[] = {{"load+paint/classic", PassLoader::NoOptions}, {"load+paint/wallet", PassLoader::WalletFormatting}};
    for (const auto &reading : readings) {
        // Copied into a local so that the lambda can capture it by value: the table is gone by the
        // time the benchmark runs.
        const PassLoader::Options options = reading.options;
        benchmark::RegisterBenchmark(qPrintable(benchName(reading.name, set)),
                                     [packages, options](benchmark::State &state) {
                                         for (auto _ : state) {
                                             // One iteration goes through the whole set, so the
                                             // time is for all its packages together, and the
                                             // field count given to addPerUnit has to be their
                                             // total.
                                             for (const QByteArray &bytes : packages)
                                                 benchmark::DoNotOptimize(loadAndPaint(bytes, options));
                                         }
                                     })
            ->Unit(benchmark::kMicrosecond);
    }
    addRatio(QStringLiteral("load + first paint, wallet / classic"), {benchName("load+paint/wallet", set)},
             {benchName("load+paint/classic", set)});
    addPerUnit(QStringLiteral("wallet formatting"), benchName("load+paint/wallet", set),
               benchName("load+paint/classic", set), fields, QStringLiteral("field"));
}

void registerAll()
{
    const Package sample = samplePackage();

    // ICU maps its data and builds each formatter once per thread: the very first paint
    // pays for that, every later one finds them made.
    QElapsedTimer timer;
    // This has to come before any other wallet formatting in the process. Moved below the corpus
    // loop, where displayStrings formats values too, the first figure would no longer be a cold
    // one.
    timer.start();
    benchmark::DoNotOptimize(loadAndPaint(sample.bytes, PassLoader::WalletFormatting));
    const qint64 cold = timer.nsecsElapsed();
    timer.restart();
    benchmark::DoNotOptimize(loadAndPaint(sample.bytes, PassLoader::WalletFormatting));
    const qint64 warm = timer.nsecsElapsed();
    // Nanoseconds become microseconds with one decimal: 1234567 ns is shown as 1234.6 us.
    addNote(QStringLiteral("first wallet paint of the process (ICU data, formatters made): %1 us; the next: %2 us")
                .arg(cold / 1000.0, 0, 'f', 1)
                .arg(warm / 1000.0, 0, 'f', 1));

    addHeading(QStringLiteral("Sample pass (%1 fields)").arg(sample.fieldCount));
    registerPair(sample.name, {sample.bytes}, sample.fieldCount);

    const QVector<Package> corpus = corpusPackages();
    if (corpus.isEmpty()) {
        addHeading(QStringLiteral("Corpus: not found at %1, skipped").arg(corpusDirectory()));
        return;
    }
    QVector<QByteArray> all;
    QVector<QByteArray> changed;
    int allFields = 0;
    int changedFields = 0;
    for (const Package &package : corpus) {
        all.append(package.bytes);
        allFields += package.fieldCount;
        // Loads the package twice, once per option, to see whether any text differs. This happens
        // during registration, outside the measured loops.
        if (displayStrings(package.bytes, PassLoader::NoOptions)
            != displayStrings(package.bytes, PassLoader::WalletFormatting)) {
            changed.append(package.bytes);
            // Adds all fields of the package, not just those whose text differs: one changed field
            // among twelve adds twelve. The cost per field is therefore spread over unchanged
            // fields too.
            changedFields += package.fieldCount;
        }
    }
    addHeading(
        QStringLiteral("Corpus, all %1 packages one after the other (%2 fields)").arg(all.size()).arg(allFields));
    registerPair(QStringLiteral("corpus"), all, allFields);
    addHeading(QStringLiteral("Corpus, the %1 packages whose display changes (%2 fields)")
                   .arg(changed.size())
                   .arg(changedFields));
    // These packages are also part of the full corpus set. Measured alone, they show the cost
    // where formatting alters the result, undiluted by packages it leaves as they were.
    registerPair(QStringLiteral("corpus-changed"), changed, changedFields);
}

} // namespace

int main(int argc, char **argv)
{
    return run(argc, argv, registerAll);
}
