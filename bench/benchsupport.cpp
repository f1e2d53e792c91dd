/*
 * Supports benchmarks of a pass library: it gathers packages to load, does comparable work with
 * libzip and Qt alone as a floor, reads a pass the way a display would, and prints a summary after
 * the run. The add functions append to one shared list of summary lines. run() prepares locale and
 * message handler, calls the registration callback, then runs the benchmarks through
 * SummaryReporter, which stores CPU times by benchmark name and resolves the lines against them in
 * Finalize(). Packages have to be loaded after run() has installed the handler, because repairs
 * are detected by counting the library's messages.
 */
#include "benchsupport.h"

#include "passfixtures.h"

#include <tolvane/barcode.h>
#include <tolvane/boardingpass.h>
#include <tolvane/field.h>
#include <tolvane/location.h>
#include <tolvane/pass.h>

#include <QtCore/QCoreApplication>
#include <QtCore/QDir>
#include <QtCore/QFile>
#include <QtCore/QJsonDocument>
#include <QtCore/QJsonObject>
#include <QtCore/QLocale>
#include <QtCore/QMetaProperty>
#include <QtGui/QImage>

#include <benchmark/benchmark.h>
#include <zip.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <map>
#include <memory>
#include <ostream>
#include <string>
#include <vector>

namespace TolvaneBench {

namespace {

// Swallows the library's warnings (repaired corpus packages write one per load) and
// lets everything else through.
int libraryWarnings = 0;
void messageHandler(QtMsgType type, const QMessageLogContext &context, const QString &text)
{
    if (context.category && qstrcmp(context.category, "tolvane") == 0) {
        // countFields() compares this counter before and after a load, so a swallowed message
        // still leaves a trace.
        ++libraryWarnings;
        return;
    }
    std::fprintf(stderr, "%s\n", qPrintable(qFormatLogMessage(type, context, text)));
}

// ZIP_RDONLY opened over the bytes themselves: no copy, as the floor should be.
zip_t *openFromMemory(const QByteArray &package)
{
    zip_error_t error;
    zip_error_init(&error);
    // The 0 tells libzip not to free the buffer, which stays the caller's. The package bytes must
    // therefore outlive the archive.
    zip_source_t *source = zip_source_buffer_create(package.constData(), zip_uint64_t(package.size()), 0, &error);
    zip_t *archive = source ? zip_open_from_source(source, ZIP_RDONLY, &error) : nullptr;
    // A successful open hands the source to the archive, and zip_discard() later releases it. Only
    // after a failed open is it still ours to free.
    if (source && !archive)
        zip_source_free(source);
    zip_error_fini(&error);
    return archive;
}

// Reads to the end, one byte past the declared size, because that is what makes
// libzip check the CRC; the library does the same.
QByteArray inflate(zip_t *archive, zip_int64_t index)
{
    zip_stat_t st;
    zip_stat_init(&st);
    // zip_name_locate() gives -1 for an absent entry, so callers can pass its result straight in
    // and get an empty array back.
    if (index < 0 || zip_stat_index(archive, zip_uint64_t(index), 0, &st) != 0)
        return QByteArray();
    zip_file_t *file = zip_fopen_index(archive, zip_uint64_t(index), 0);
    if (!file)
        return QByteArray();
    QByteArray content(int(st.size), Qt::Uninitialized);
    const zip_int64_t got = zip_fread(file, content.data(), st.size);
    char probe;
    // For an entry of 5 bytes the first read must give 5 and the probe 0. A failed CRC check makes
    // the probe return -1, and the content is dropped.
    const bool ok = got == zip_int64_t(st.size) && zip_fread(file, &probe, 1) == 0;
    zip_fclose(file);
    return ok ? content : QByteArray();
}

// Keeps the compiler from dropping the property read that produced the value. The type id is
// returned merely as something to add to a sum.
qint64 countPaint(const QVariant &value)
{
    benchmark::DoNotOptimize(value.constData());
    return value.userType();
}

qint64 readGadget(const QVariant &gadget)
{
    const QMetaObject *meta = QMetaType(gadget.userType()).metaObject();
    // A value whose type has no meta-object has no properties to read and adds nothing.
    if (!meta)
        return 0;
    qint64 sum = 0;
    for (int i = 0; i < meta->propertyCount(); ++i)
        sum += countPaint(meta->property(i).readOnGadget(gadget.constData()));
    return sum;
}

// The CPU times of one benchmark in nanoseconds, or plain ratios when format() borrows it for its
// median. Single samples take precedence; reportedMedian counts only when there are none.
struct Median
{
    std::vector<double> samples;
    double reportedMedian = 0;
    double value() const
    {
        if (samples.empty())
            return reportedMedian;
        // Sorting a copy keeps value() const and the samples in the order they arrived.
        std::vector<double> sorted = samples;
        std::sort(sorted.begin(), sorted.end());
        const size_t n = sorted.size();
        // With an even count the two middle values are averaged: 1, 2, 3, 4 gives (2 + 3) / 2 =
        // 2.5.
        return n % 2 ? sorted[n / 2] : (sorted[n / 2 - 1] + sorted[n / 2]) / 2;
    }
};

// One line of the summary, holding benchmark names rather than times, since it is made before
// anything has run. The add functions fill the first four members by position, so their order
// matters. A target of 0 means none; units and unitName serve PerUnit alone.
struct SummaryLine
{
    enum Kind { Heading, Note, Ratio, MedianRatio, PerUnit, MedianTime } kind;
    QString label;
    QStringList numerator;
    QStringList denominator;
    double target = 0;
    double units = 0;
    QString unitName;
};

// The list lives inside the function, so it is built on first use whichever caller comes first.
// Lines are printed in the order they were added.
std::vector<SummaryLine> &summaryLines()
{
    static std::vector<SummaryLine> lines;
    return lines;
}

double nanoseconds(benchmark::TimeUnit unit)
{
    switch (unit) {
    case benchmark::kNanosecond:
        return 1;
    case benchmark::kMicrosecond:
        return 1e3;
    case benchmark::kMillisecond:
        return 1e6;
    case benchmark::kSecond:
        return 1e9;
    }
    return 1;
}

// The thresholds test the unrounded value: 1500 gives "1.5 us" and 1234567 gives "1.23 ms".
QString formatTime(double ns)
{
    if (ns >= 1e6)
        return QString::number(ns / 1e6, 'f', 2) + QStringLiteral(" ms");
    if (ns >= 1e3)
        return QString::number(ns / 1e3, 'f', 1) + QStringLiteral(" us");
    return QString::number(ns, 'f', 1) + QStringLiteral(" ns");
}

// Collects every repetition's CPU time and prints the ratios once everything ran.
class SummaryReporter : public benchmark::ConsoleReporter
{
public:
    using ConsoleReporter::ConsoleReporter;

    void ReportRuns(const std::vector<Run> &reports) override
    {
        // Every repetition when they are reported, else the median that stands for them.
        for (const Run &run : reports) {
            // A failed run leaves no time behind, so summary lines that need a benchmark with no
            // other runs are left out.
            if (run.error_occurred)
                continue;
            // The adjusted time is per iteration and in the run's own unit. Bringing it to
            // nanoseconds lets benchmarks with different units be compared.
            const double ns = run.GetAdjustedCPUTime() * nanoseconds(run.time_unit);
            // The key is the function name without arguments, so runs that differ only in their
            // arguments share one entry. The names given to the add functions must match it
            // exactly.
            if (run.run_type == Run::RT_Iteration)
                m_times[run.run_name.function_name].samples.push_back(ns);
            else if (run.aggregate_name == "median")
                m_times[run.run_name.function_name].reportedMedian = ns;
        }
        ConsoleReporter::ReportRuns(reports);
    }

    void Finalize() override
    {
        ConsoleReporter::Finalize();
        std::string out = "\nSummary (median CPU time of each benchmark's repetitions)\n";
        for (const SummaryLine &line : summaryLines())
            out += format(line);
        GetOutputStream() << out << std::flush;
    }

private:
    // Adds up the medians of the named benchmarks. An empty list succeeds with 0, which PerUnit
    // relies on when nothing is to be subtracted. If a name has no times, for instance because a
    // filter excluded it, the result is false and *total holds only a partial sum.
    bool sum(const QStringList &names, double *total) const
    {
        *total = 0;
        for (const QString &name : names) {
            const auto it = m_times.find(name.toStdString());
            if (it == m_times.end())
                return false;
            *total += it->second.value();
        }
        return true;
    }

    // Turns one line into text ending in a newline. When the times it needs are absent it returns
    // an empty string, so the line vanishes without leaving a gap.
    std::string format(const SummaryLine &line) const
    {
        QString text;
        double numerator = 0;
        double denominator = 0;
        switch (line.kind) {
        case SummaryLine::Heading:
            text = QStringLiteral("\n") + line.label;
            break;
        case SummaryLine::Note:
            text = QStringLiteral("  ") + line.label;
            break;
        case SummaryLine::Ratio:
            // Each list is summed before dividing, so this is a ratio of totals. 3000 ns over 2000
            // ns prints as "3.0 us / 2.0 us = 1.500x".
            if (!sum(line.numerator, &numerator) || !sum(line.denominator, &denominator) || denominator <= 0)
                return std::string();
            text = QStringLiteral("  %1: %2 / %3 = %4x")
                       .arg(line.label, formatTime(numerator), formatTime(denominator),
                            QString::number(numerator / denominator, 'f', 3));
            // The verdict uses the unrounded ratio: 1.2504 against a target of 1.25 is shown as
            // 1.250x and still counts as MISSED.
            if (line.target > 0)
                text += QStringLiteral("  (target %1x: %2)")
                            .arg(QString::number(line.target, 'f', 2),
                                 numerator / denominator <= line.target ? QStringLiteral("met")
                                                                        : QStringLiteral("MISSED"));
            break;
        case SummaryLine::MedianRatio: {
            std::vector<double> ratios;
            for (int i = 0; i < line.numerator.size() && i < line.denominator.size(); ++i) {
                // Entries are paired by index, and a pair lacking a time on either side is
                // skipped. The printed count is thus the number of pairs used, which can be less
                // than the number given.
                if (sum({line.numerator.at(i)}, &numerator) && sum({line.denominator.at(i)}, &denominator)
                    && denominator > 0)
                    ratios.push_back(numerator / denominator);
            }
            if (ratios.empty())
                return std::string();
            Median median;
            median.samples = ratios;
            const double value = median.value();
            text = QStringLiteral("  %1: median of %2 = %3x (%4x to %5x)")
                       .arg(line.label)
                       .arg(ratios.size())
                       .arg(QString::number(value, 'f', 3),
                            QString::number(*std::min_element(ratios.begin(), ratios.end()), 'f', 3),
                            QString::number(*std::max_element(ratios.begin(), ratios.end()), 'f', 3));
            if (line.target > 0)
                text += QStringLiteral("  (target %1x: %2)")
                            .arg(QString::number(line.target, 'f', 2),
                                 value <= line.target ? QStringLiteral("met") : QStringLiteral("MISSED"));
            break;
        }
        case SummaryLine::MedianTime: {
            std::vector<double> times;
            for (const QString &name : line.numerator) {
                if (sum({name}, &numerator))
                    times.push_back(numerator);
            }
            if (times.empty())
                return std::string();
            Median median;
            median.samples = times;
            text = QStringLiteral("  %1: median of %2 = %3 (%4 to %5)")
                       .arg(line.label)
                       .arg(times.size())
                       .arg(formatTime(median.value()), formatTime(*std::min_element(times.begin(), times.end())),
                            formatTime(*std::max_element(times.begin(), times.end())));
            break;
        }
        case SummaryLine::PerUnit:
            if (!sum(line.numerator, &numerator) || !sum(line.denominator, &denominator))
                return std::string();
            // With 5000 ns, a baseline of 1000 ns and 200 units this gives 20 ns per unit. A
            // baseline slower than the benchmark gives a negative figure.
            text = QStringLiteral("  %1: %2 per %3")
                       .arg(line.label,
                            QString::number((numerator - denominator) / line.units, 'g', 4) + QStringLiteral(" ns"),
                            line.unitName);
            break;
        }
        return text.toStdString() + '\n';
    }

    std::map<std::string, Median> m_times;
};

} // namespace

// A file that cannot be opened gives the same empty array as an empty file.
QByteArray readFile(const QString &path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

namespace {

// Loads the package once, returning its number of fields or -1 if the library yields no pass.
// *repaired is set when the load raised the message counter, which works only while messageHandler
// is installed.
int countFields(const QByteArray &bytes, bool *repaired)
{
    const int before = libraryWarnings;
    std::unique_ptr<Tolvane::Pass> pass(Tolvane::Pass::fromData(bytes));
    *repaired = libraryWarnings != before;
    return pass ? pass->fields().size() : -1;
}

} // namespace

Package samplePackage()
{
    Package sample;
    sample.name = QStringLiteral("sample");
    sample.bytes = readFile(QStringLiteral(TOLVANE_SAMPLE_PASS));
    if (sample.bytes.isEmpty()) {
        // Every figure about the sample would be about nothing.
        std::fprintf(stderr, "The sample pass %s is missing (CMake target tolvane_sample_pass)\n", TOLVANE_SAMPLE_PASS);
        std::exit(1);
    }
    sample.fieldCount = countFields(sample.bytes, &sample.needsRepair);
    return sample;
}

QString corpusDirectory()
{
    const QByteArray fromEnvironment = qgetenv("TOLVANE_CORPUS_DIR");
    // An empty variable counts as unset.
    return fromEnvironment.isEmpty() ? corpusFolder() : QString::fromLocal8Bit(fromEnvironment);
}

QVector<Package> corpusPackages()
{
    QVector<Package> packages;
    const QDir dir(corpusDirectory());
    const QStringList names = dir.entryList({QStringLiteral("*.pkpass")}, QDir::Files, QDir::Name);
    for (const QString &name : names) {
        Package package;
        package.name = QFileInfo(name).completeBaseName();
        package.bytes = readFile(dir.filePath(name));
        package.fieldCount = countFields(package.bytes, &package.needsRepair);
        // Drops packages that gave no pass (-1) but keeps those that load with 0 fields.
        if (package.fieldCount >= 0)
            packages.append(package);
    }
    return packages;
}

QStringList catalogCandidates()
{
    QStringList candidates;
    const QStringList languages = QLocale().uiLanguages();
    for (const QString &language : languages) {
        const int dash = language.indexOf(QLatin1Char('-'));
        // "de-DE" becomes "de.lproj/pass.strings". A tag that starts with '-' is kept whole. Tags
        // sharing a language give the same candidate more than once, and English is appended even
        // if already listed.
        candidates.append((dash >= 1 ? language.left(dash) : language) + QStringLiteral(".lproj/pass.strings"));
    }
    candidates.append(QStringLiteral("en.lproj/pass.strings"));
    return candidates;
}

namespace {

// Whether some language tag leads to a catalog "X.lproj/pass.strings" other than the
// English one: a tag gives X as its text before a '-' that is not its first character.
bool languagesCanMatter(zip_t *archive)
{
    static const char suffix[] = ".lproj/pass.strings";
    const std::size_t suffixLength = sizeof(suffix) - 1;
    const zip_int64_t count = zip_get_num_entries(archive, 0);
    for (zip_int64_t i = 0; i < count; ++i) {
        const char *name = zip_get_name(archive, zip_uint64_t(i), 0);
        // An entry whose name cannot be had counts as length 0 and is skipped by the next check.
        const std::size_t length = name ? std::strlen(name) : 0;
        if (length < suffixLength || std::strcmp(name + length - suffixLength, suffix) != 0)
            continue;
        const std::size_t prefix = length - suffixLength;
        const char *slash = static_cast<const char *>(std::memchr(name, '/', prefix));
        const char *dash = static_cast<const char *>(std::memchr(name, '-', prefix));
        // "de.lproj/pass.strings" counts. "zh-Hans.lproj/pass.strings" does not, as tags are cut
        // to "zh", and neither does a catalog in a subfolder. "en" is left out because it is tried
        // whatever the languages are.
        if (!slash && !(dash && dash > name) && !(prefix == 2 && std::memcmp(name, "en", 2) == 0))
            return true;
    }
    return false;
}

} // namespace

qint64 loadFloor(const QByteArray &package, const QStringList &images, Languages languages)
{
    zip_t *archive = openFromMemory(package);
    if (!archive)
        return 0;
    // Which catalog to read depends on the user's languages at the time of loading.
    const QStringList catalogs = languages == Languages::Always || languagesCanMatter(archive)
        ? catalogCandidates()
        : QStringList{QStringLiteral("en.lproj/pass.strings")};
    const QByteArray json = inflate(archive, zip_name_locate(archive, "pass.json", 0));
    QByteArray catalog;
    for (const QString &name : catalogs) {
        const zip_int64_t index = zip_name_locate(archive, name.toUtf8().constData(), 0);
        if (index >= 0) {
            catalog = inflate(archive, index);
            // A catalog shorter than 4 bytes, or one that failed to inflate, does not end the
            // search; the next candidate replaces it.
            if (catalog.size() >= 4)
                break;
        }
    }
    QJsonParseError error;
    const QJsonObject root = QJsonDocument::fromJson(json, &error).object();
    qint64 sum = root.size() + catalog.size() + error.error;
    for (const QString &name : images)
        sum += QImage::fromData(inflate(archive, zip_name_locate(archive, name.toUtf8().constData(), 0))).width();
    // Closes the archive without writing anything, and releases the source along with it.
    zip_discard(archive);
    return sum;
}

QStringList imageEntries(const QByteArray &package, const QStringList &baseNames)
{
    QStringList entries;
    zip_t *archive = openFromMemory(package);
    if (!archive)
        return entries;
    for (const QString &base : baseNames) {
        // The denser file wins, and the break limits each base name to one entry. A name with
        // neither file adds nothing.
        for (const QString &name : {base + QStringLiteral("@2x.png"), base + QStringLiteral(".png")}) {
            if (zip_name_locate(archive, name.toUtf8().constData(), 0) >= 0) {
                entries.append(name);
                break;
            }
        }
    }
    zip_discard(archive);
    return entries;
}

QByteArray inflateFloor(const QByteArray &package, const char *name)
{
    zip_t *archive = openFromMemory(package);
    if (!archive)
        return QByteArray();
    const QByteArray content = inflate(archive, zip_name_locate(archive, name, 0));
    zip_discard(archive);
    return content;
}

qint64 firstPaint(const Tolvane::Pass &pass)
{
    qint64 sum = 0;
    const QMetaObject *meta = pass.metaObject();
    // The count includes inherited properties, so those of QObject are read as well.
    for (int i = 0; i < meta->propertyCount(); ++i) {
        const QVariant value = meta->property(i).read(&pass);
        if (value.userType() == QMetaType::QVariantList) {
            const QVariantList list = value.toList();
            for (const QVariant &element : list)
                sum += readGadget(element);
        } else if (value.userType() == QMetaType::QVariantMap) {
            // The key-to-field map is for lookups; its fields were painted with their sections.
            sum += value.toMap().size();
        }
        sum += countPaint(value);
    }
    // The few that are no properties.
    sum += pass.maximumDistance();
    sum += pass.authenticationToken().size();
    sum += pass.webServiceUrl().port();
    sum += pass.passUpdateUrl().path().size();
    return sum;
}

qint64 paintImages(const Tolvane::Pass &pass)
{
    return pass.logo(2).width() + pass.icon(2).width();
}

void addRatio(const QString &label, const QStringList &numerator, const QStringList &denominator, double target)
{
    SummaryLine line{SummaryLine::Ratio, label, numerator, denominator};
    line.target = target;
    summaryLines().push_back(line);
}

// Unlike addRatio(), which sums its lists, this matches them by index, so both must name the
// packages in the same order.
void addMedianRatio(const QString &label, const QStringList &numerators, const QStringList &denominators, double target)
{
    SummaryLine line{SummaryLine::MedianRatio, label, numerators, denominators};
    line.target = target;
    summaryLines().push_back(line);
}

void addPerUnit(const QString &label, const QString &name, const QString &minus, double units, const QString &unitName)
{
    // An empty minus becomes an empty list, which sums to 0, so the full time is divided by the
    // units.
    SummaryLine line{SummaryLine::PerUnit, label, {name}, minus.isEmpty() ? QStringList() : QStringList{minus}};
    line.units = units;
    line.unitName = unitName;
    summaryLines().push_back(line);
}

void addMedianTime(const QString &label, const QStringList &names)
{
    summaryLines().push_back(SummaryLine{SummaryLine::MedianTime, label, names, {}});
}

void addHeading(const QString &text)
{
    summaryLines().push_back(SummaryLine{SummaryLine::Heading, text, {}, {}});
}

void addNote(const QString &text)
{
    summaryLines().push_back(SummaryLine{SummaryLine::Note, text, {}, {}});
}

int run(int argc, char **argv, const std::function<void()> &registerBenchmarks)
{
    // Takes the benchmark library's own flags out of argv first, so whatever remains is reported
    // as unrecognised and ends the run.
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv))
        return 1;
    QCoreApplication app(argc, argv);
    // Must precede registration: catalogCandidates() reads the default locale, and so may anything
    // loaded there.
    QLocale::setDefault(QLocale(QLocale::German, QLocale::Germany));
    qInstallMessageHandler(messageHandler);

    const QByteArray tz = qgetenv("TZ");
    // qgetenv() alone cannot tell an empty TZ from an unset one, hence the separate test.
    addNote(QStringLiteral("TZ is %1; default locale %2")
                .arg(qEnvironmentVariableIsSet("TZ") ? QStringLiteral("\"%1\"").arg(QString::fromLocal8Bit(tz))
                                                     : QStringLiteral("unset"),
                     QLocale().name()));
    registerBenchmarks();

    SummaryReporter reporter;
    // Finalize() prints the summary within this call, so every line has to be added before it.
    benchmark::RunSpecifiedBenchmarks(&reporter);
    benchmark::Shutdown();
    return 0;
}

} // namespace TolvaneBench
