// What the tolerant syntax costs: loading a pass whose pass.json needs repairs against the
// same pass written cleanly, both through a loader with TolerantSyntax, in the same run.
#include "benchsupport.h"

#include <tolvane/pass.h>
#include <tolvane/passloader.h>

#include "zipbuilder.h"

#include <QtCore/QRegularExpression>

#include <benchmark/benchmark.h>

#include <memory>

using namespace TolvaneBench;

namespace {

// Written as the issuers in the corpus write them: a comment at the top, and a comma
// after the last element of every array of objects. The classic repair mends neither.
QByteArray asIssuersWriteIt(const QByteArray &json)
{
    QString text = QString::fromUtf8(json);
    text.replace(QRegularExpression(QStringLiteral("\\}(\\s*)\\]")), QStringLiteral("},\\1]"));
    text.insert(text.indexOf(QLatin1Char('{')) + 1, QStringLiteral("\n    // generated, do not edit"));
    return text.toUtf8();
}

// The comma that the classic repair drops: between the last two closing braces.
QByteArray withClassicComma(const QByteArray &json)
{
    QByteArray text = json;
    const int last = text.lastIndexOf('}');
    return text.insert(text.lastIndexOf('}', last - 1) + 1, ',');
}

// A pass of many back fields, so that the cost per byte shows.
QByteArray manyFields(int count)
{
    QByteArray fields;
    for (int i = 0; i < count; ++i) {
        if (i)
            fields += ",\n";
        fields += "        {\"key\": \"f" + QByteArray::number(i) + "\", \"label\": \"Label " + QByteArray::number(i)
            + "\", \"value\": \"A value of some length, https://example.com/" + QByteArray::number(i) + "\"}";
    }
    return "{\n    \"formatVersion\": 1,\n    \"description\": \"Many fields\",\n    \"generic\": {\n"
           "        \"backFields\": [\n"
        + fields + "\n        ]\n    }\n}\n";
}

void loadWith(Tolvane::PassLoader &loader, const QByteArray &bytes)
{
    std::unique_ptr<Tolvane::Pass> pass(loader.loadFromData(bytes));
    if (!pass)
        std::abort(); // every variant must load, or the figures compare nothing
    benchmark::DoNotOptimize(pass.get());
}

void registerLoad(const QString &name, const QByteArray &bytes, Tolvane::PassLoader::Options options)
{
    benchmark::RegisterBenchmark(qPrintable(name), [bytes, options](benchmark::State &state) {
        Tolvane::PassLoader loader(options);
        for (auto _ : state)
            loadWith(loader, bytes);
    })->Unit(benchmark::kMicrosecond);
}

void registerPair(const QString &title, const QByteArray &clean, const QByteArray &repaired)
{
    const QString cleanName = QStringLiteral("tolerant/clean/") + title;
    const QString repairedName = QStringLiteral("tolerant/repaired/") + title;
    registerLoad(cleanName, passPackage(clean), Tolvane::PassLoader::TolerantSyntax);
    registerLoad(repairedName, passPackage(repaired), Tolvane::PassLoader::TolerantSyntax);
    addRatio(QStringLiteral("%1: repaired / written cleanly").arg(title), {repairedName}, {cleanName});
}

void registerAll()
{
    const QByteArray sample = readFile(QStringLiteral(TOLVANE_SAMPLE_SOURCE_DIR "/pass.json"));
    if (sample.isEmpty()) {
        std::fprintf(stderr, "The sample's pass.json is missing from %s\n", TOLVANE_SAMPLE_SOURCE_DIR);
        std::exit(1);
    }

    addHeading(QStringLiteral("The sample's pass.json (%1 bytes) alone in a package, loaded with TolerantSyntax")
                   .arg(sample.size()));
    const QByteArray samplePackage = passPackage(sample);
    registerLoad(QStringLiteral("classic/clean/sample"), samplePackage, Tolvane::PassLoader::NoOptions);
    registerLoad(QStringLiteral("tolerant/clean/sample"), samplePackage, Tolvane::PassLoader::TolerantSyntax);
    addRatio(QStringLiteral("clean: TolerantSyntax / no options"), {QStringLiteral("tolerant/clean/sample")},
             {QStringLiteral("classic/clean/sample")});
    registerLoad(QStringLiteral("tolerant/classic-repair/sample"), passPackage(withClassicComma(sample)),
                 Tolvane::PassLoader::TolerantSyntax);
    addRatio(QStringLiteral("the classic repair / written cleanly"), {QStringLiteral("tolerant/classic-repair/sample")},
             {QStringLiteral("tolerant/clean/sample")});
    registerLoad(QStringLiteral("tolerant/repaired/sample"), passPackage(asIssuersWriteIt(sample)),
                 Tolvane::PassLoader::TolerantSyntax);
    addRatio(QStringLiteral("comment and trailing commas / written cleanly"),
             {QStringLiteral("tolerant/repaired/sample")}, {QStringLiteral("tolerant/clean/sample")});

    // The same text with one non-ASCII name, in UTF-8 and in Windows-1252.
    QByteArray utf8 = sample;
    utf8.replace("from Oslo to Berlin", "from Z\xc3\xbcrich to Berlin");
    QByteArray windows1252 = asIssuersWriteIt(sample);
    windows1252.replace("from Oslo to Berlin", "from Z\xfcrich to Berlin");
    registerPair(QStringLiteral("sample, Windows-1252"), utf8, windows1252);

    const QByteArray large = manyFields(2000);
    addHeading(QStringLiteral("A pass.json of 2000 back fields (%1 bytes)").arg(large.size()));
    registerPair(QStringLiteral("2000 fields"), large, asIssuersWriteIt(large));

    // A real pair: Apple's sample boarding pass as published, with its trailing comma,
    // and the copy of it whose comma was removed by hand.
    const QByteArray published = readFile(corpusDirectory() + QStringLiteral("/ueman-BoardingPass.pkpass"));
    const QByteArray mended = readFile(corpusDirectory() + QStringLiteral("/ueman-BoardingPass_unsigned.pkpass"));
    if (published.isEmpty() || mended.isEmpty()) {
        addHeading(QStringLiteral("Corpus: not found at %1, skipped").arg(corpusDirectory()));
        return;
    }
    addHeading(QStringLiteral("Apple's sample boarding pass (%1 bytes) with its trailing comma, against the copy "
                              "without it")
                   .arg(published.size()));
    registerLoad(QStringLiteral("tolerant/clean/ueman-BoardingPass"), mended, Tolvane::PassLoader::TolerantSyntax);
    registerLoad(QStringLiteral("tolerant/repaired/ueman-BoardingPass"), published,
                 Tolvane::PassLoader::TolerantSyntax);
    addRatio(QStringLiteral("as published / mended by hand"), {QStringLiteral("tolerant/repaired/ueman-BoardingPass")},
             {QStringLiteral("tolerant/clean/ueman-BoardingPass")});
}

} // namespace

int main(int argc, char **argv)
{
    return run(argc, argv, registerAll);
}
