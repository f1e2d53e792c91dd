// Heap use of loading, counted by replacing malloc for the whole process: fromData
// must share the caller's bytes, not copy them, and a loaded pass should hold little.
#include "benchsupport.h"
#include "countingallocator.h"

#include "zipbuilder.h"

#include <tolvane/pass.h>

#include <QtCore/QRandomGenerator>

#include <benchmark/benchmark.h>

#include <memory>

using namespace TolvaneBench;

namespace {

// 20 × 1,048,576 = 20,971,520 bytes, a multiple of four, which the filling in largePackage relies
// on.
constexpr int LargeImageSize = 20 << 20;

// A 20 MiB background stored as it is, as a package with a large photograph would be.
QByteArray largePackage()
{
    // Zeroing would be wasted, as the random numbers overwrite the whole buffer.
    QByteArray image(LargeImageSize, Qt::Uninitialized);
    // The fixed seed gives the same package in every run.
    QRandomGenerator random(42);
    // The range is counted in 32-bit numbers, not bytes: 20,971,520 / 4 = 5,242,880. A size that
    // is no multiple of four would leave its last bytes unset.
    random.fillRange(reinterpret_cast<quint32 *>(image.data()), image.size() / int(sizeof(quint32)));
    ZipBuilder zip;
    zip.addFile(QStringLiteral("pass.json"), R"({"formatVersion":1,"description":"large","eventTicket":{}})");
    zip.addFile(QStringLiteral("background.png"), image, ZipBuilder::Stored);
    zip.addFile(QStringLiteral("logo.png"), pngBytes(160, 50));
    return zip.build();
}

// Differences against the moment measure() started, not absolute heap sizes. The value retained
// turns negative if the measured code frees more than it keeps.
struct Heap
{
    qint64 peakGrowth = 0;
    qint64 retained = 0;
    qint64 allocations = 0;
};

// Heap while f runs (peak over the start) and what it leaves behind.
template<typename F> Heap measure(F f)
{
    // With 1000 bytes in use at the start, a peak of 1600 and 1200 at the end, the growth is 600
    // and 200 are retained. The counters cover the whole process, so allocations of other threads
    // would be included.
    const qint64 before = CountingAllocator::currentBytes();
    const qint64 allocationsBefore = CountingAllocator::allocations();
    // Forgets earlier peaks, such as the one from building the large package, which would
    // otherwise hide that of f.
    CountingAllocator::resetPeak();
    f();
    Heap heap;
    heap.peakGrowth = CountingAllocator::peakBytes() - before;
    heap.retained = CountingAllocator::currentBytes() - before;
    heap.allocations = CountingAllocator::allocations() - allocationsBefore;
    return heap;
}

QString kib(qint64 bytes)
{
    return QString::number(double(bytes) / 1024, 'f', 1) + QStringLiteral(" KiB");
}

// Counter names are std::string keys, hence the conversions; both sizes are reported in KiB, the
// allocations as a plain number.
void report(benchmark::State &state, const Heap &heap)
{
    state.counters[QStringLiteral("peak_growth_KiB").toStdString()] = double(heap.peakGrowth) / 1024;
    state.counters[QStringLiteral("retained_KiB").toStdString()] = double(heap.retained) / 1024;
    state.counters[QStringLiteral("allocations").toStdString()] = double(heap.allocations);
}

// Unlike pure registration, this measures straight away, and the order of the steps matters
// because they share one pass.
void registerAll()
{
    const QByteArray large = largePackage();
    const Package sample = samplePackage();

    // One measurement for the summary; the benchmarks repeat it with timing.
    std::unique_ptr<Tolvane::Pass> pass;
    // The pass is held outside the lambda, so it is still alive when the retained bytes are read.
    const Heap largeLoad = measure([&] { pass.reset(Tolvane::Pass::fromData(large)); });
    QByteArray copy;
    const Heap largeRaw = measure([&] { copy = pass->rawData(); });
    copy.clear();
    // Otherwise the next reset would free this pass inside the measurement and its bytes would be
    // subtracted from what the sample retains.
    pass.reset();
    const Heap sampleLoad = measure([&] { pass.reset(Tolvane::Pass::fromData(sample.bytes)); });
    measure([&] { benchmark::DoNotOptimize(firstPaint(*pass)); }); // registers the value types once
    const Heap samplePaint = measure([&] { benchmark::DoNotOptimize(firstPaint(*pass)); });
    pass.reset();
    const Heap sampleFloor = measure([&] { benchmark::DoNotOptimize(loadFloor(sample.bytes)); });

    addHeading(QStringLiteral("Heap, counted by a replaced malloc (usable bytes of every block)"));
    // A copy would raise the peak by at least the full 20 MiB, so a limit of a tenth, about 2 MiB,
    // separates it clearly from the bookkeeping of a load.
    addNote(QStringLiteral("fromData of a %1 package: peak growth %2, retained %3, %4 allocations: %5")
                .arg(kib(large.size()), kib(largeLoad.peakGrowth), kib(largeLoad.retained))
                .arg(largeLoad.allocations)
                .arg(largeLoad.peakGrowth < large.size() / 10 ? QStringLiteral("the bytes are shared, not copied")
                                                              : QStringLiteral("COPIED")));
    addNote(QStringLiteral("rawData() of that pass, which reads the device whole by design: peak growth %1")
                .arg(kib(largeRaw.peakGrowth)));
    addNote(QStringLiteral(
                "%1 pass (%2 bytes): loading peaks at %3 over the start, a loaded pass holds %4 (%5 allocations)")
                .arg(sample.name)
                .arg(sample.bytes.size())
                .arg(kib(sampleLoad.peakGrowth), kib(sampleLoad.retained))
                .arg(sampleLoad.allocations));
    addNote(QStringLiteral("the load floor of it (libzip and Qt alone): peak growth %1, %2 allocations")
                .arg(kib(sampleFloor.peakGrowth))
                .arg(sampleFloor.allocations));
    addNote(QStringLiteral("first paint of it (after a first one registered the value types): peak growth %1, retained "
                           "%2, %3 allocations")
                .arg(kib(samplePaint.peakGrowth), kib(samplePaint.retained))
                .arg(samplePaint.allocations));

    // The pass dies at the end of each iteration, after measure() has read the counters. Each
    // iteration overwrites heap, so the last one is reported, and the same limit of a tenth marks
    // the benchmark as failed.
    benchmark::RegisterBenchmark("memory/fromData/20MiB package", [large](benchmark::State &state) {
        Heap heap;
        for (auto _ : state) {
            std::unique_ptr<Tolvane::Pass> p;
            heap = measure([&] { p.reset(Tolvane::Pass::fromData(large)); });
        }
        report(state, heap);
        if (heap.peakGrowth >= large.size() / 10)
            state.SkipWithError("fromData copied the package");
    })->Unit(benchmark::kMicrosecond);
    const QByteArray sampleBytes = sample.bytes;
    benchmark::RegisterBenchmark("memory/fromData/sample", [sampleBytes](benchmark::State &state) {
        Heap heap;
        for (auto _ : state) {
            std::unique_ptr<Tolvane::Pass> p;
            heap = measure([&] { p.reset(Tolvane::Pass::fromData(sampleBytes)); });
        }
        report(state, heap);
    })->Unit(benchmark::kMicrosecond);
}

} // namespace

int main(int argc, char **argv)
{
    return run(argc, argv, registerAll);
}
