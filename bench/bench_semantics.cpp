// What reading a pass's meaning costs: its semantic tags read as a user interface binds to
// them, its upcoming entries, and its calendar, beside loading and first paint of the same
// pass; and the same for a pass.json that fills its 1 MiB with seats or upcoming entries.
#include "benchsupport.h"

#include <tolvane/calendarevent.h>
#include <tolvane/pass.h>
#include <tolvane/semantictags.h>
#include <tolvane/upcomingpassinformationentry.h>

#include "zipbuilder.h"

#include <QtCore/QMetaProperty>
#include <QtCore/QVariant>

#include <benchmark/benchmark.h>

#include <memory>

using namespace TolvaneBench;

namespace {

constexpr double PerPackageMinTime = 0.2;

// Every property of a gadget, and of the gadgets in the lists and gadgets it holds.
qint64 readGadget(const QVariant &value)
{
    qint64 sum = 0;
    if (value.userType() == QMetaType::QVariantList) {
        const QVariantList list = value.toList();
        for (const QVariant &element : list)
            sum += readGadget(element);
        return sum;
    }
    const QMetaObject *meta = QMetaType(value.userType()).metaObject();
    if (!meta)
        return value.toString().size();
    for (int i = 0; i < meta->propertyCount(); ++i)
        sum += readGadget(meta->property(i).readOnGadget(value.constData()));
    return sum;
}

qint64 readSemantics(const Tolvane::Pass &pass)
{
    qint64 sum = readGadget(QVariant::fromValue(pass.semantics()));
    for (const Tolvane::UpcomingPassInformationEntry &entry : pass.upcomingPassInformation())
        sum += readGadget(QVariant::fromValue(entry));
    return sum;
}

qint64 writeCalendar(const Tolvane::Pass &pass)
{
    return Tolvane::CalendarEvent::toICalendar(Tolvane::CalendarEvent::fromPass(pass)).size();
}

void registerPass(const QString &name, const QByteArray &bytes, double minTime)
{
    // The pass is loaded once: its meaning is read from a pass already on screen.
    std::shared_ptr<Tolvane::Pass> pass(Tolvane::Pass::fromData(bytes));
    if (!pass)
        return;
    const QString load = QStringLiteral("load+paint/") + name;
    const QString tags = QStringLiteral("semantics/") + name;
    const QString calendar = QStringLiteral("calendar/") + name;
    auto *a = benchmark::RegisterBenchmark(qPrintable(load), [bytes](benchmark::State &state) {
        for (auto _ : state) {
            std::unique_ptr<Tolvane::Pass> loaded(Tolvane::Pass::fromData(bytes));
            benchmark::DoNotOptimize(firstPaint(*loaded));
        }
    });
    auto *b = benchmark::RegisterBenchmark(qPrintable(tags), [pass](benchmark::State &state) {
        for (auto _ : state)
            benchmark::DoNotOptimize(readSemantics(*pass));
    });
    auto *c = benchmark::RegisterBenchmark(qPrintable(calendar), [pass](benchmark::State &state) {
        for (auto _ : state)
            benchmark::DoNotOptimize(writeCalendar(*pass));
    });
    for (auto *benchmark : {a, b, c}) {
        benchmark->Unit(benchmark::kMicrosecond);
        if (minTime > 0)
            benchmark->MinTime(minTime);
    }
    addRatio(QStringLiteral("%1: all semantics / load + first paint").arg(name), {tags}, {load});
    addRatio(QStringLiteral("%1: calendar / load + first paint").arg(name), {calendar}, {load});
}

// A pass.json just under the 1 MiB limit: the prefix, as many copies of unit as fit, the suffix.
QByteArray filledPassJson(const QByteArray &prefix, const QByteArray &unit, const QByteArray &suffix)
{
    const int budget = 1024 * 1024 - 256;
    QByteArray json = prefix;
    while (json.size() + unit.size() + suffix.size() < budget)
        json += unit;
    return json + suffix;
}

void registerAll()
{
    const QVector<Package> corpus = corpusPackages();
    if (corpus.isEmpty()) {
        addHeading(QStringLiteral("Corpus: not found at %1, skipped").arg(corpusDirectory()));
    } else {
        addHeading(QStringLiteral("The corpus passes with semantics, loaded once; their tags read through the "
                                  "meta-objects, their calendar made and written"));
        for (const Package &package : corpus) {
            for (const char *name : {"pkgen-semanticBoardingPass", "pkgen-posterEventTicketWithUpcomingEvents",
                                     "pkgen-glowTime", "ueman-cinema"}) {
                if (package.name == QLatin1String(name))
                    registerPass(package.name, package.bytes, PerPackageMinTime);
            }
        }
    }

    addHeading(QStringLiteral("A pass.json of 1 MiB, the largest the loader takes, of seats or of upcoming entries"));
    registerPass(
        QStringLiteral("1MiB-of-seats"),
        passPackage(filledPassJson(R"({"formatVersion":1,"eventTicket":{},"semantics":{"seats":[)", "{},", "{}]}}")),
        0);
    registerPass(QStringLiteral("1MiB-of-upcoming-entries"),
                 passPackage(filledPassJson(R"({"formatVersion":1,"eventTicket":{},"upcomingPassInformation":[)",
                                            R"({"dateInformation":{"date":"2031-01-01T10:00Z"}},)", "{}]}")),
                 0);
}

} // namespace

int main(int argc, char **argv)
{
    return run(argc, argv, registerAll);
}
