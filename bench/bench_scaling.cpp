// How the costs grow: catalog size, number of fields, number of archive entries.
// Work that is linear must cost the same per unit at every size.
#include "benchsupport.h"

#include "zipbuilder.h"

#include <tolvane/field.h>
#include <tolvane/pass.h>
#include <tolvane/passloader.h>

#include <QtCore/QMetaProperty>

#include <benchmark/benchmark.h>

#include <cstdlib>
#include <memory>

using namespace TolvaneBench;

namespace {

// Valid but without any fields, so that the packages built on it cost little beyond what is being
// scaled: the catalog or the number of archive entries.
const char MinimalPassJson[] = R"({"formatVersion":1,"description":"scaling","generic":{}})";

// Entries as generators write them, with the escapes and a comment now and then.
QByteArray catalogText(int size)
{
    // Builds a catalog of at least size bytes. The loop tests the length before each entry, so the
    // last entry is completed and the text overshoots a little; callers divide by the real length,
    // not by size.
    QByteArray text("/* generated */\n");
    // The 128 spare bytes cover that overshoot: with five-digit numbers the longest entry takes 61
    // bytes and a section comment 14 more, so the buffer need not grow.
    text.reserve(size + 128);
    for (int i = 0; text.size() < size; ++i) {
        text += "\"label.";
        text += QByteArray::number(i);
        text += "\" = \"Value ";
        text += QByteArray::number(i);
        // Entries 0, 7, 14 and so on carry escaped quotes and a backslash followed by n, two
        // characters in the catalog and not a real line break. Entries 0, 50, 100 and so on are
        // followed by a comment.
        text += i % 7 ? " of a field\";\n" : " with a \\\"quote\\\" and\\na break\";\n";
        if (i % 50 == 0)
            text += "/* section */\n";
    }
    return text;
}

// The language decides whether the catalog is used at all. The same text under "de" and under "xx"
// gives two packages that differ only in the directory name, which lets registerCatalogs subtract
// one load from the other.
QByteArray catalogPackage(const QByteArray &catalog, const QString &language)
{
    ZipBuilder zip;
    zip.addFile(QStringLiteral("pass.json"), QByteArray(MinimalPassJson));
    zip.addFile(language + QStringLiteral(".lproj/pass.strings"), catalog);
    return zip.build();
}

// The order matters: fieldsPassJson deals fields to these by index and takes the one at index 4 as
// the last section when it works out the last key.
const char *const SectionNames[]
    = {"auxiliaryFields", "backFields", "headerFields", "primaryFields", "secondaryFields"};

// count fields dealt round the five sections; the key of the last field in section
// order (the worst case of field(key)) goes to *lastKey.
QByteArray fieldsPassJson(int count, QString *lastKey)
{
    // Field i goes to section i % 5. With 12 fields, k10 and k11 land in the first two sections,
    // so the last section ends with k9, and the formula below gives (12 - 5) / 5 * 5 + 4 = 9. With
    // 3 fields the last two sections stay empty and the last key is k2.
    QByteArray sections[5];
    for (int i = 0; i < count; ++i) {
        QByteArray &section = sections[i % 5];
        if (!section.isEmpty())
            section += ',';
        section += "{\"key\":\"k" + QByteArray::number(i) + "\",\"label\":\"Label " + QByteArray::number(i)
            + "\",\"value\":\"Value " + QByteArray::number(i) + "\"}";
    }
    // The last section that holds a field is secondaryFields once there are five.
    const int last = count >= 5 ? (count - 5) / 5 * 5 + 4 : count - 1;
    *lastKey = QStringLiteral("k%1").arg(last);
    // Leaves two braces open, that of the document and that of "generic"; the return statement
    // closes both. A section without fields is still written, as an empty array.
    QByteArray json = R"({"formatVersion":1,"generic":{)";
    for (int s = 0; s < 5; ++s) {
        if (s)
            json += ',';
        json += '"' + QByteArray(SectionNames[s]) + "\":[" + sections[s] + ']';
    }
    return json + "}}";
}

// The count includes pass.json and logo.png, which is why the loop starts at 2: 10 entries mean
// these two and eight assets, asset00002.txt to asset00009.txt. The one-byte assets are stored
// uncompressed, so they add entries but hardly any data.
QByteArray entriesPackage(int entries)
{
    ZipBuilder zip;
    zip.addFile(QStringLiteral("pass.json"), QByteArray(MinimalPassJson));
    zip.addFile(QStringLiteral("logo.png"), pngBytes(160, 50));
    for (int i = 2; i < entries; ++i)
        zip.addFile(QStringLiteral("asset%1.txt").arg(i, 5, 10, QLatin1Char('0')), QByteArray("x"), ZipBuilder::Stored);
    return zip.build();
}

// libzip turns every entry's DOS time into a time_t with mktime() while opening, and
// glibc looks at /etc/localtime again on each call when TZ is unset.
class TimeZone
{
public:
    // Sets TZ for as long as the object lives; a null value removes it. The environment belongs to
    // the whole process, so objects must be nested at most, not overlap across threads.
    explicit TimeZone(const char *value)
    {
        const char *old = std::getenv("TZ");
        m_hadOld = old != nullptr;
        // The text is copied before TZ is changed, because the pointer from getenv need not
        // survive setenv or unsetenv.
        if (old)
            m_old = old;
        if (value)
            setenv("TZ", value, 1);
        else
            unsetenv("TZ");
    }
    ~TimeZone()
    {
        if (m_hadOld)
            setenv("TZ", m_old.constData(), 1);
        else
            unsetenv("TZ");
    }

private:
    // Tells a TZ that was not set from one that was set but empty, so that the destructor puts
    // back the right one of the two.
    bool m_hadOld = false;
    QByteArray m_old;
};

// Shifts bind tighter than the comparison, so the limit is 1048576 bytes. The result is rounded
// down: 1000 << 10 gives "1000KiB", and 1.5 MiB would give "1MiB". These names end up in benchmark
// names, so the sizes used must not round to the same text.
QString sizeName(int bytes)
{
    return bytes >= 1 << 20 ? QStringLiteral("%1MiB").arg(bytes >> 20) : QStringLiteral("%1KiB").arg(bytes >> 10);
}

void registerCatalogs()
{
    addHeading(QStringLiteral("Catalog parsing: (load with the catalog chosen - load with it unchosen) per byte"));
    // Under the 1 MiB limit each (the text ends after the entry that reaches the size):
    // a larger catalog is ignored, and its load would measure the refusal.
    const int sizes[] = {10 << 10, 100 << 10, 1000 << 10};
    for (int size : sizes) {
        const QByteArray catalog = catalogText(size);
        const QByteArray chosen = catalogPackage(catalog, QStringLiteral("de"));
        const QByteArray unchosen = catalogPackage(catalog, QStringLiteral("xx"));
        const QString name = sizeName(size);
        // Both packages hold the same compressed catalog and pass.json, so opening the archive
        // costs the same for both, and the difference between the loads is the work done on the
        // chosen catalog.
        for (const auto &variant : {qMakePair(QStringLiteral("catalog/library/"), chosen),
                                    qMakePair(QStringLiteral("catalog/unchosen/"), unchosen)}) {
            const QByteArray bytes = variant.second;
            benchmark::RegisterBenchmark(qPrintable(variant.first + name), [bytes](benchmark::State &state) {
                for (auto _ : state) {
                    std::unique_ptr<Tolvane::Pass> pass(Tolvane::Pass::fromData(bytes));
                    benchmark::DoNotOptimize(pass.get());
                }
            })->Unit(benchmark::kMicrosecond);
        }
        // Opens the archive and inflates the catalog without parsing it, as a yardstick for the
        // library's cost per byte.
        benchmark::RegisterBenchmark(qPrintable(QStringLiteral("catalog/floor-inflate/") + name),
                                     [chosen](benchmark::State &state) {
                                         for (auto _ : state)
                                             benchmark::DoNotOptimize(
                                                 inflateFloor(chosen, "de.lproj/pass.strings").size());
                                     })
            ->Unit(benchmark::kMicrosecond);
        addPerUnit(QStringLiteral("%1 library").arg(name), QStringLiteral("catalog/library/") + name,
                   QStringLiteral("catalog/unchosen/") + name, catalog.size(), QStringLiteral("byte"));
        // Nothing is subtracted here, so the fixed cost of opening the archive is part of the
        // figure and weighs more per byte at 10 KiB than at 1000 KiB.
        addPerUnit(QStringLiteral("%1 floor (libzip open + inflate only)").arg(name),
                   QStringLiteral("catalog/floor-inflate/") + name, QString(), catalog.size(), QStringLiteral("byte"));
    }
}

void registerFields()
{
    addHeading(QStringLiteral("Fields: time per field"));
    for (int count : {10, 100, 1000}) {
        QString lastKey;
        const QByteArray package = passPackage(fieldsPassJson(count, &lastKey));
        // Loaded once, at registration and outside any timing. The three lambdas share the pass,
        // which stays alive as long as one of them does.
        std::shared_ptr<Tolvane::Pass> pass(Tolvane::Pass::fromData(package));
        const QString n = QString::number(count);
        benchmark::RegisterBenchmark(qPrintable(QStringLiteral("fields/fields()/") + n),
                                     [pass](benchmark::State &state) {
                                         for (auto _ : state)
                                             benchmark::DoNotOptimize(pass->fields().size());
                                     });
        // The time is divided by the number of fields like the others, so a lookup that walks
        // through the fields shows a steady figure per field.
        benchmark::RegisterBenchmark(qPrintable(QStringLiteral("fields/field(last key)/") + n),
                                     [pass, lastKey](benchmark::State &state) {
                                         for (auto _ : state)
                                             benchmark::DoNotOptimize(pass->field(lastKey).key().size());
                                     });
        benchmark::RegisterBenchmark(
            qPrintable(QStringLiteral("fields/fieldsVariantMap()/") + n), [pass](benchmark::State &state) {
                // The property is looked up ahead of the timed loop; an iteration counts only
                // reading it and converting the result to a map.
                const QMetaProperty map = pass->metaObject()->property(pass->metaObject()->indexOfProperty("field"));
                for (auto _ : state)
                    benchmark::DoNotOptimize(map.read(pass.get()).toMap().size());
            });
        // These texts must match the names registered above to the letter, for example
        // "fields/field(last key)/100".
        for (const char *what : {"fields()", "field(last key)", "fieldsVariantMap()"})
            addPerUnit(QStringLiteral("%1 at %2 fields").arg(QLatin1String(what), n),
                       QStringLiteral("fields/%1/%2").arg(QLatin1String(what), n), QString(), count,
                       QStringLiteral("field"));
    }
}

void registerEntries()
{
    addHeading(QStringLiteral("Archive entries: opening per entry, hasImage per entry, image constant"));
    for (int entries : {10, 1000, 50000}) {
        const QByteArray package = entriesPackage(entries);
        std::shared_ptr<Tolvane::Pass> pass(Tolvane::Pass::fromData(package));
        const QString n = QString::number(entries);
        for (const char *tz : {"unset", "UTC"}) {
            // TimeZone takes a null pointer for "unset"; the word itself appears only in names and
            // labels.
            const char *value = qstrcmp(tz, "UTC") == 0 ? "UTC" : nullptr;
            const QString suffix = n + QStringLiteral("/TZ:") + QLatin1String(tz);
            benchmark::RegisterBenchmark(qPrintable(QStringLiteral("entries/open library/") + suffix),
                                         [package, value](benchmark::State &state) {
                                             // Set inside the benchmark and not at registration,
                                             // so that it holds only while this benchmark runs and
                                             // is put back before the next. It stands ahead of the
                                             // loop, which keeps the change itself out of the
                                             // timing.
                                             const TimeZone zone(value);
                                             for (auto _ : state) {
                                                 std::unique_ptr<Tolvane::Pass> p(Tolvane::Pass::fromData(package));
                                                 benchmark::DoNotOptimize(p.get());
                                             }
                                         })
                ->Unit(benchmark::kMicrosecond);
            // Inflates pass.json alone, so nearly all of its time at high counts goes into libzip
            // opening the archive.
            benchmark::RegisterBenchmark(qPrintable(QStringLiteral("entries/open floor/") + suffix),
                                         [package, value](benchmark::State &state) {
                                             const TimeZone zone(value);
                                             for (auto _ : state)
                                                 benchmark::DoNotOptimize(inflateFloor(package, "pass.json").size());
                                         })
                ->Unit(benchmark::kMicrosecond);
            addPerUnit(QStringLiteral("open library, %1 entries, TZ %2").arg(n, QLatin1String(tz)),
                       QStringLiteral("entries/open library/") + suffix, QString(), entries, QStringLiteral("entry"));
            addPerUnit(QStringLiteral("open floor (libzip alone), %1 entries, TZ %2").arg(n, QLatin1String(tz)),
                       QStringLiteral("entries/open floor/") + suffix, QString(), entries, QStringLiteral("entry"));
            addRatio(QStringLiteral("open library / open floor, %1 entries, TZ %2").arg(n, QLatin1String(tz)),
                     {QStringLiteral("entries/open library/") + suffix},
                     {QStringLiteral("entries/open floor/") + suffix});
        }
        // The archive has no footer image, so the answer is always no. Divided by the number of
        // entries, a cost that does not depend on them shows up as a figure that falls as the
        // archive grows.
        benchmark::RegisterBenchmark(qPrintable(QStringLiteral("entries/hasImage(absent)/") + n),
                                     [pass](benchmark::State &state) {
                                         for (auto _ : state)
                                             benchmark::DoNotOptimize(pass->hasFooter());
                                     });
        benchmark::RegisterBenchmark(qPrintable(QStringLiteral("entries/image(logo, 2)/") + n),
                                     [pass](benchmark::State &state) {
                                         for (auto _ : state)
                                             benchmark::DoNotOptimize(pass->logo(2).width());
                                     })
            ->Unit(benchmark::kMicrosecond);
        addPerUnit(QStringLiteral("hasImage of an absent image, %1 entries").arg(n),
                   QStringLiteral("entries/hasImage(absent)/") + n, QString(), entries, QStringLiteral("entry"));
        // Counted per call and not per entry, since decoding one logo should cost the same in an
        // archive of any size.
        addPerUnit(QStringLiteral("image(logo, 2), %1 entries").arg(n), QStringLiteral("entries/image(logo, 2)/") + n,
                   QString(), 1, QStringLiteral("call"));
    }
    // A ratio near 1 means that the number of entries does not matter. The two names repeat the
    // smallest and the largest count of the loop above and have to change with them.
    addRatio(QStringLiteral("image(logo, 2) at 50000 entries / at 10"),
             {QStringLiteral("entries/image(logo, 2)/50000")}, {QStringLiteral("entries/image(logo, 2)/10")});
}

// What a package may hold many of, where the cost must stay linear in it (the tolerant
// reading of comment markers that are never closed) or not grow with it at all (an image
// refused by its head, a change message past its limit).
void registerHostile()
{
    addHeading(
        QStringLiteral("Hostile input: tolerant reading per byte, refused image and long change message per call"));
    for (int count : {1000, 10000, 100000}) {
        const QString n = QString::number(count);
        // Each repetition adds four bytes: a comma, the opening of a comment and a space. No
        // comment and no object is ever closed, so the reader meets count openings without an end,
        // and a search to the end of the text from each of them would make the time quadratic.
        const QByteArray unclosed = passPackage(R"({"generic":{},)" + QByteArray(",/* ").repeated(count));
        const QString refusedName = QStringLiteral("hostile/tolerant refusal of unclosed comments/") + n;
        benchmark::RegisterBenchmark(qPrintable(refusedName), [unclosed](benchmark::State &state) {
            Tolvane::PassLoader loader(Tolvane::PassLoader::TolerantSyntax);
            for (auto _ : state) {
                std::unique_ptr<Tolvane::Pass> pass(loader.loadFromData(unclosed));
                // If the text were accepted, the benchmark would time a successful load under the
                // name of a refusal, so it stops the program instead.
                if (pass)
                    std::abort(); // the text never parses
            }
        })->Unit(benchmark::kMicrosecond);
        // Four bytes per marker, as built above: 1000 markers count as 4000 bytes. The 14 bytes
        // ahead of them are left out.
        addPerUnit(QStringLiteral("tolerant refusal, %1 markers").arg(n), refusedName, QString(), 4.0 * count,
                   QStringLiteral("byte"));
    }
    for (int mib : {1, 60}) {
        ZipBuilder zip;
        zip.addFile(QStringLiteral("pass.json"), MinimalPassJson);
        // Zeros do not begin like a PNG, so the logo can be turned down by its first bytes,
        // whatever size it would inflate to.
        zip.addZeros(QStringLiteral("logo.png"), qint64(mib) * 1024 * 1024);
        std::shared_ptr<Tolvane::Pass> pass(Tolvane::Pass::fromData(zip.build()));
        const QString name = QStringLiteral("hostile/logo of zeros/%1 MiB").arg(mib);
        benchmark::RegisterBenchmark(qPrintable(name), [pass](benchmark::State &state) {
            for (auto _ : state)
                benchmark::DoNotOptimize(pass->logo(1).isNull());
        });
        addPerUnit(QStringLiteral("logo(1) of %1 MiB of zeros").arg(mib), name, QString(), 1, QStringLiteral("call"));
    }
    // Near 1 when the refusal does not read the whole entry; near 60 if it inflated all of it
    // first.
    addRatio(QStringLiteral("logo of 60 MiB of zeros / of 1 MiB"), {QStringLiteral("hostile/logo of zeros/60 MiB")},
             {QStringLiteral("hostile/logo of zeros/1 MiB")});
    // Translated, as a package makes it long without making pass.json long: the text then
    // comes from the catalog shared, and a call costs what it does with the text alone.
    for (int markers : {50000, 500000}) {
        const QByteArray json
            = R"({"formatVersion":1,"generic":{"primaryFields":[{"key":"k","changeMessage":"c","value":""}]}})";
        // Each marker takes two bytes, so 500000 of them make a catalog of 1000010 bytes, just
        // under the 1 MiB above which a catalog is ignored. More markers would leave the message
        // untranslated, and the benchmark would measure a one-letter text.
        const QByteArray catalog = "\"c\" = \"" + QByteArray("%@").repeated(markers) + "\";\n";
        std::shared_ptr<Tolvane::Pass> pass(
            Tolvane::Pass::fromData(passPackage(json, {{QStringLiteral("en.lproj/pass.strings"), catalog}})));
        const QString name = QStringLiteral("hostile/changeMessage past the limit/%1 markers").arg(markers);
        benchmark::RegisterBenchmark(qPrintable(name), [pass](benchmark::State &state) {
            // Fetched once ahead of the loop, so that the lookup by key is not counted and an
            // iteration is one call of changeMessage().
            const Tolvane::Field field = pass->field(QStringLiteral("k"));
            for (auto _ : state)
                benchmark::DoNotOptimize(field.changeMessage().size());
        });
        addPerUnit(QStringLiteral("changeMessage() of %1 markers").arg(markers), name, QString(), 1,
                   QStringLiteral("call"));
    }
    addRatio(QStringLiteral("changeMessage() of 500000 markers / of 50000"),
             {QStringLiteral("hostile/changeMessage past the limit/500000 markers")},
             {QStringLiteral("hostile/changeMessage past the limit/50000 markers")});
}

// The passes used for fields, images and change messages are built and loaded during registration,
// so that time is spent before the first benchmark starts. Each group begins its benchmark names
// with a prefix of its own, which keeps the names apart.
void registerAll()
{
    registerCatalogs();
    registerFields();
    registerEntries();
    registerHostile();
}

} // namespace

int main(int argc, char **argv)
{
    return run(argc, argv, registerAll);
}
