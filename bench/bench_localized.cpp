// The cost of the localized load options: loading, first paint and the two images a
// card shows, with each option against the same package loaded without options, in the
// same run. The default locale is German, so the sample's German catalog is the one
// chosen and the corpus's de.lproj directories are the ones looked into.
#include "benchsupport.h"

#include <tolvane/pass.h>
#include <tolvane/passloader.h>

#include <benchmark/benchmark.h>

#include <memory>

using namespace TolvaneBench;
using Tolvane::PassLoader;

namespace {

// Corpus packages each get a short run; the sample and the aggregate a full one.
constexpr double PerPackageMinTime = 0.2;

struct Variant
{
    const char *name;
    PassLoader::Options options;
};

const Variant variants[] = {
    {"none", PassLoader::NoOptions},
    {"texts", PassLoader::LocalizedTexts},
    {"images", PassLoader::LocalizedImages},
    {"texts+images", PassLoader::LocalizedTexts | PassLoader::LocalizedImages},
};

enum class Work { Load, Paint, PaintImages };

const char *workName(Work work)
{
    switch (work) {
    case Work::Load:
        return "load";
    case Work::Paint:
        return "load+paint";
    case Work::PaintImages:
        break;
    }
    return "load+paint+images";
}

qint64 once(const QByteArray &bytes, PassLoader::Options options, Work work)
{
    std::unique_ptr<Tolvane::Pass> pass(PassLoader(options).loadFromData(bytes));
    qint64 sum = 0;
    if (work != Work::Load)
        sum += firstPaint(*pass);
    if (work == Work::PaintImages)
        sum += paintImages(*pass);
    return sum;
}

QString benchName(Work work, const Variant &variant, const QString &what)
{
    return QString::fromLatin1(workName(work)) + QLatin1Char('/') + QLatin1String(variant.name) + QLatin1Char('/')
        + what;
}

// Every variant of the work on these packages, one after the other, and each variant's
// time against the one without options.
void registerWork(const QVector<QByteArray> &packages, const QString &what, Work work, double minTime)
{
    for (const Variant &variant : variants) {
        const PassLoader::Options options = variant.options;
        auto *b = benchmark::RegisterBenchmark(qPrintable(benchName(work, variant, what)),
                                               [packages, options, work](benchmark::State &state) {
                                                   for (auto _ : state) {
                                                       for (const QByteArray &bytes : packages)
                                                           benchmark::DoNotOptimize(once(bytes, options, work));
                                                   }
                                               });
        b->Unit(benchmark::kMicrosecond);
        if (minTime > 0)
            b->MinTime(minTime);
    }
    for (const Variant &variant : variants) {
        if (variant.options == PassLoader::NoOptions)
            continue;
        addRatio(QStringLiteral("%1, %2 / none").arg(QLatin1String(workName(work)), QLatin1String(variant.name)),
                 {benchName(work, variant, what)}, {benchName(work, variants[0], what)});
    }
}

void registerAll()
{
    const Package sample = samplePackage();
    addHeading(QStringLiteral("The %1 pass (German catalog; no localized images)").arg(sample.name));
    for (Work work : {Work::Load, Work::Paint, Work::PaintImages})
        registerWork({sample.bytes}, sample.name, work, 0);

    const QVector<Package> corpus = corpusPackages();
    if (corpus.isEmpty()) {
        addHeading(QStringLiteral("Corpus: not found at %1, skipped").arg(corpusDirectory()));
        return;
    }
    // The two packages that the options change, and all of them together.
    for (const Package &package : corpus) {
        if (package.name == QLatin1String("pd95-example-pass-multilang")) {
            addHeading(QStringLiteral("%1 (issuer and title are catalog keys)").arg(package.name));
            for (Work work : {Work::Load, Work::Paint})
                registerWork({package.bytes}, package.name, work, PerPackageMinTime);
        } else if (package.name == QLatin1String("pkgen-examplePass")) {
            addHeading(QStringLiteral("%1 (icon and thumbnail in de.lproj, no catalog)").arg(package.name));
            for (Work work : {Work::Load, Work::Paint, Work::PaintImages})
                registerWork({package.bytes}, package.name, work, PerPackageMinTime);
        }
    }
    QVector<QByteArray> strict;
    for (const Package &package : corpus) {
        if (!package.needsRepair)
            strict.append(package.bytes);
    }
    addHeading(QStringLiteral("Corpus, all %1 packages loaded without repair, one after the other").arg(strict.size()));
    for (Work work : {Work::Load, Work::Paint})
        registerWork(strict, QStringLiteral("corpus"), work, 0);
}

} // namespace

int main(int argc, char **argv)
{
    return run(argc, argv, registerAll);
}
