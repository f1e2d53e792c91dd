// tolvane-inspect: shows what the library reads from a pass package, as a card for
// people or as JSON for scripts.
//
// Exit status: 0 when every file loaded, 1 when one was refused, its report could not be
// made or an output could not be written, 2 for bad arguments.

#include "budget.h"
#include "calendar.h"
#include "compare.h"
#include "extraction.h"
#include "loading.h"
#include "report.h"
#include "toolsupport.h"

#include <tolvane/passverifier.h>

#include <QtCore/QCommandLineParser>
#include <QtCore/QCoreApplication>
#include <QtCore/QDir>
#include <QtCore/QFile>
#include <QtCore/QFileInfo>
#include <QtCore/QJsonDocument>
#include <QtCore/QLocale>

#include <cmath>
#include <cstdio>
#include <new>

namespace {

using ToolSupport::complain;
using ToolSupport::usageError;

// Once the loop over the files sets status to this, nothing sets it back to 0, so one failure
// decides the exit status while the remaining files are still read and reported.
constexpr int ExitRefused = 1;
constexpr unsigned MaxRatio = 100;

// The length comes from the array, so a NUL byte inside a report does not end it early. The flush
// puts each report out before work on the next one starts.
void writeTo(FILE *stream, const QByteArray &bytes)
{
    std::fwrite(bytes.constData(), 1, size_t(bytes.size()), stream);
    std::fflush(stream);
}

// The sample pass lies next to the program: under share/ when installed, under data/ in
// the build tree. The install layout is tried first, as it is what users run.
QString findSamplePass()
{
    // applicationDirPath() needs a living QCoreApplication, so this may be called only after run()
    // has made one.
    const QDir here(QCoreApplication::applicationDirPath());
    for (const char *relative : {TOLVANE_SAMPLE_INSTALLED, TOLVANE_SAMPLE_BUILT}) {
        // filePath() returns an absolute argument unchanged, so each macro may hold a path
        // relative to the program's directory or an absolute one. cleanPath() then resolves any
        // ".." in the text of the path.
        const QString path = QDir::cleanPath(here.filePath(QString::fromUtf8(relative)));
        if (QFileInfo(path).isFile())
            return path;
    }
    // The empty string tells run() that neither layout has the sample; it then complains and gives
    // up with ExitRefused.
    return QString();
}

// "de" passes because it yields German. A tag that yields the C locale passes only if that locale
// was asked for by one of its two names, so a mistyped tag is not silently taken as C.
bool isKnownLanguage(const QString &tag)
{
    // QLocale falls back to the C locale for anything it does not know.
    return QLocale(tag).language() != QLocale::C || tag == QLatin1String("C") || tag == QLatin1String("POSIX");
}

// Memory ran out while a report was made: it is left out, and the next one is tried, as
// what failed has been given back.
void outOfMemory(const QString &where) noexcept
{
    // Joining the strings allocates and can itself throw. As the function is noexcept, an
    // exception that left it would end the program, so the fallback uses a literal put together at
    // compile time and allocates nothing.
    try {
        complain(where + QStringLiteral(": out of memory; its report is left out"));
    } catch (...) {
        std::fputs(TOLVANE_INSPECT_NAME ": out of memory; a report is left out\n", stderr);
    }
}

// Writes each report as soon as it is made, so that none is held while the next is made.
// Several JSON objects make one array, written as Qt writes an array: every line of each
// object one level deeper.
class Printer
{
public:
    explicit Printer(bool json) : m_json(json) { }

    // Call this once, before the first print(): the first report already decides whether "[" goes
    // out, and that cannot be taken back.
    void begin(bool array)
    {
        m_array = array;
        m_begun = true;
    }
    bool hasBegun() const { return m_begun; }

    void print(const QByteArray &report)
    {
        // The blank line goes before each card but the first, so two cards have one between them
        // and the last has none after it.
        if (!m_json) {
            if (m_printed)
                writeTo(stdout, "\n");
            writeTo(stdout, report);
        } else if (!m_array) {
            writeTo(stdout, report);
        } else {
            // The separator leads instead of trailing, because at this point nobody knows whether
            // another report follows: a later one may be left out for lack of memory.
            writeTo(stdout, m_printed ? ",\n" : "[\n");
            // The document ends in a line break, which the array's separator replaces.
            const qsizetype end = report.endsWith('\n') ? report.size() - 1 : report.size();
            // For the report "{\n}\n" of 4 bytes, end is 3. The first turn writes the indented "{"
            // and a line break and moves to 2; the second finds the break at 3, writes the
            // indented "}" without a break as next equals end, and moves to 4, which ends the
            // loop.
            for (qsizetype at = 0; at < end;) {
                qsizetype next = report.indexOf('\n', at);
                if (next < 0 || next > end)
                    next = end;
                std::fwrite("    ", 1, 4, stdout);
                std::fwrite(report.constData() + at, 1, size_t(next - at), stdout);
                if (next < end)
                    std::fputc('\n', stdout);
                at = next + 1;
            }
            std::fflush(stdout);
        }
        m_printed = true;
    }

    void finish()
    {
        // A bundle without passes has printed nothing, so the bracket is opened here as well and
        // the output is still a valid, empty array.
        if (m_json && m_array)
            writeTo(stdout, m_printed ? "\n]\n" : "[\n]\n");
    }

private:
    bool m_json;
    bool m_array = false;
    bool m_begun = false;
    bool m_printed = false;
};

// Arguments are checked before a pass is loaded, so a usage error leaves no partial output. A
// std::bad_alloc thrown outside the loop over the files passes through to main().
int run(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    QCoreApplication::setApplicationName(QStringLiteral(TOLVANE_INSPECT_NAME));
    QCoreApplication::setApplicationVersion(QStringLiteral(TOLVANE_VERSION));
    // The library's warnings then say where they come from; QT_MESSAGE_PATTERN still wins.
    qSetMessagePattern(QStringLiteral("%{if-category}%{category}: %{endif}%{message}"));
    // Installed before the first load, so that the library's warnings about a pass already go
    // through ToolSupport.
    ToolSupport::installMessageHandler();

    QCommandLineParser parser;
    parser.setApplicationDescription(
        QStringLiteral("Shows everything the Tolvane library reads from wallet pass packages (.pkpass)\n"
                       "and bundles of them (.pkpasses), read as a wallet reads them: pass.json mended\n"
                       "where real issuers get it wrong. Without FILE it shows the sample boarding pass\n"
                       "that comes with Tolvane. The report of one pass is cut at %1 MiB, and says so.\n"
                       "Exit status: 0 when every file loaded, 1 when a file was refused, its report\n"
                       "could not be made or an image could not be written, 2 for bad arguments.")
            .arg(Inspect::OutputBudget::MaxBytes / (1024 * 1024)));
    const QCommandLineOption helpOption = parser.addHelpOption();
    const QCommandLineOption versionOption = parser.addVersionOption();
    const QCommandLineOption jsonOption(
        QStringLiteral("json"),
        QStringLiteral("Print JSON instead of a card: one object per pass (an array for several "
                       "files or a bundle), refused ones included, fixed keys, dates in ISO 8601."));
    const QCommandLineOption strictOption(
        QStringLiteral("strict"),
        QStringLiteral("Read the package as the classic reader does, without what a wallet adds: no repairs of "
                       "pass.json beyond the classic one, field values in the library's plain styles, no "
                       "translated issuer and title, no images from language directories."));
    const QCommandLineOption langOption(
        QStringLiteral("lang"),
        QStringLiteral("Take TAG (such as de or en-GB) as the user-interface language: it picks "
                       "the pass's translations and formats dates."),
        QStringLiteral("TAG"));
    const QCommandLineOption ratioOption(
        QStringLiteral("ratio"),
        QStringLiteral("Choose images for device pixel ratio N, 1 to %1; a fraction such as 2.5 takes the next whole "
                       "ratio up.")
            .arg(MaxRatio),
        QStringLiteral("N"), QStringLiteral("1"));
    const QCommandLineOption extractOption(
        QStringLiteral("extract-images"),
        QStringLiteral("Write the chosen images into DIR as the package holds them, named as there "
                       "(logo.png, logo@2x.png); of a bundle, each member's into a directory of its own. "
                       "Takes a single FILE."),
        QStringLiteral("DIR"));
    const QCommandLineOption icsOption(
        QStringLiteral("ics"),
        QStringLiteral("Also write the passes' events into FILE as iCalendar (RFC 5545): an event ticket's event, a "
                       "boarding pass's departure, upcoming events, else the relevant dates. A pass without any "
                       "date gives none, and FILE is not written when no pass gives one."),
        QStringLiteral("FILE"));
    const QCommandLineOption noVerifyOption(
        QStringLiteral("no-verify"),
        QStringLiteral("Leave out the check of manifest.json and the signature, which reads every file of the "
                       "package."));
    const QCommandLineOption compareOption(
        QStringLiteral("compare"),
        QStringLiteral("Take two FILEs, OLD and NEW versions of one pass, and print what changed from OLD to NEW "
                       "and the notifications a wallet would show for it."));
    parser.addOptions(
        {jsonOption, strictOption, langOption, ratioOption, extractOption, icsOption, noVerifyOption, compareOption});
    parser.addPositionalArgument(QStringLiteral("FILE"),
                                 QStringLiteral("Pass packages or bundles to inspect; the sample pass when none is "
                                                "given."),
                                 QStringLiteral("[FILE...]"));

    // process() would print its own errors and end the program itself. parse() leaves both to this
    // function, so that bad arguments end through usageError().
    if (!parser.parse(QCoreApplication::arguments()))
        return usageError(parser.errorText());
    // addHelpOption() registers --help-all as an option of its own, which isSet(helpOption) does
    // not cover. Help is answered before the other values are checked, so it is shown even next to
    // a bad --ratio.
    if (parser.isSet(helpOption) || parser.isSet(QStringLiteral("help-all"))) {
        writeTo(stdout, parser.helpText().toUtf8());
        return 0;
    }
    if (parser.isSet(versionOption)) {
        writeTo(stdout,
                (QCoreApplication::applicationName() + QLatin1Char(' ') + QCoreApplication::applicationVersion()
                 + QLatin1Char('\n'))
                    .toUtf8());
        return 0;
    }

    // Screens have ratios such as 1.5 or 2.75; like the viewer, the next whole @Nx above.
    bool ratioOk = false;
    const QString ratioText = parser.value(ratioOption);
    const double screenRatio = ratioText.toDouble(&ratioOk);
    if (!ratioOk || !(screenRatio >= 1 && screenRatio <= MaxRatio))
        return usageError(
            QStringLiteral("--ratio takes a number from 1 to %1, not \"%2\"").arg(MaxRatio).arg(ratioText));
    // 2.5 becomes 3, and 2 stays 2. The range check above keeps the result between 1 and MaxRatio,
    // so the conversions to unsigned here and to int later lose nothing.
    const unsigned ratio = unsigned(std::ceil(screenRatio));

    if (parser.isSet(langOption)) {
        const QString tag = parser.value(langOption);
        if (!isKnownLanguage(tag))
            return usageError(QStringLiteral("unknown language tag \"%1\"").arg(tag));
        // The reports format dates with a default-constructed QLocale, which takes this default,
        // so it has to be set before the first pass is loaded and shown.
        QLocale::setDefault(QLocale(tag));
    }

    QStringList files = parser.positionalArguments();
    // The comparison is a mode of its own and returns from here. It comes before the fallback to
    // the sample pass, so that --compare without files is a usage error.
    if (parser.isSet(compareOption)) {
        if (files.size() != 2 || parser.isSet(extractOption) || parser.isSet(icsOption))
            return usageError(
                QStringLiteral("--compare takes two FILEs, OLD and NEW, and neither --extract-images nor --ics"));
        const Inspect::Comparison comparison = Inspect::compare(
            files.at(0), files.at(1),
            parser.isSet(strictOption) ? Tolvane::PassLoader::NoOptions : Tolvane::PassLoader::WalletOptions,
            parser.isSet(jsonOption));
        if (!comparison.error.isEmpty())
            complain(comparison.error);
        if (!comparison.note.isEmpty())
            complain(comparison.note);
        writeTo(stdout, comparison.out);
        return comparison.status;
    }
    // This counts the arguments, not the passes: one bundle is a single FILE however many members
    // it has.
    if (parser.isSet(extractOption) && files.size() > 1)
        return usageError(QStringLiteral("--extract-images takes a single FILE"));
    if (files.isEmpty()) {
        const QString sample = findSamplePass();
        if (sample.isEmpty()) {
            complain(QStringLiteral("no FILE given, and the sample pass is not next to this program"));
            return ExitRefused;
        }
        files.append(sample);
    }

    const bool json = parser.isSet(jsonOption);
    const Tolvane::PassLoader::Options options
        = parser.isSet(strictOption) ? Tolvane::PassLoader::NoOptions : Tolvane::PassLoader::WalletOptions;
    int status = 0;
    const bool verify = !parser.isSet(noVerifyOption);
    const Tolvane::PassVerifier verifier;
    Printer printer(json);
    // Gathers events across all files and members; it is written once, after the loop.
    Inspect::Calendar calendar;
    for (const QString &file : files) {
        // Two levels of try: the inner one gives up a single member and goes on with the next, the
        // outer one gives up a file that could not be loaded at all.
        try {
            std::vector<Inspect::Loaded> passes = Inspect::load(file, options);
            // Decided after the first load, as only then is it known whether a single FILE is a
            // bundle. One plain pass gives one entry with an empty member name and a bare object;
            // a bundle of one pass has a member name and gives an array. The size is tested before
            // front(), which an empty vector does not have.
            if (!printer.hasBegun())
                printer.begin(files.size() > 1 || passes.size() != 1 || !passes.front().member.isEmpty());
            Inspect::MemberDirectories directories;
            for (Inspect::Loaded &loaded : passes) {
                const QString where = loaded.member.isEmpty() ? file : file + QStringLiteral(": ") + loaded.member;
                try {
                    // Has to come before the report is made, which reads the verdict from loaded.
                    // With --no-verify it stays Unverified and both reports leave it out.
                    if (verify && loaded.pass)
                        loaded.authenticity = verifier.verify(loaded.pass.get());
                    // Named whether or not the member loads, so that each one's directory
                    // depends on the names alone.
                    QString dir = parser.value(extractOption);
                    if (!loaded.member.isEmpty())
                        dir = QDir(dir).filePath(directories.take(loaded.member));
                    QMap<QString, QString> extracted;
                    // A refused pass is not skipped: it goes on to the report below, which then
                    // holds the reason.
                    if (!loaded.pass) {
                        complain(where + QStringLiteral(": ") + loaded.reason);
                        status = ExitRefused;
                    } else if (parser.isSet(extractOption)) {
                        QString error;
                        extracted = Inspect::extractImages(*loaded.pass, int(ratio), dir, &error);
                        if (!error.isEmpty()) {
                            complain(error);
                            status = ExitRefused;
                        }
                    }
                    // One budget per pass, so that a report that is cut does not shorten the next
                    // one.
                    Inspect::OutputBudget budget;
                    // The report is complete in memory before print() starts, so running out of
                    // memory while it is made leaves no half-written object in the array.
                    const QByteArray report = json
                        ? QJsonDocument(Inspect::describe(loaded, int(ratio), extracted, &budget)).toJson()
                        : Inspect::card(loaded, int(ratio), extracted, &budget).toUtf8();
                    if (budget.isCut())
                        complain(QStringLiteral("note: %1: the report is cut at %2 MiB")
                                     .arg(where)
                                     .arg(Inspect::OutputBudget::MaxBytes / (1024 * 1024)));
                    printer.print(report);
                    // The tests are in this order so that add() runs just for a loaded pass and
                    // when --ics was given. A pass without a date gets a note and leaves the
                    // status alone.
                    if (loaded.pass && parser.isSet(icsOption) && !calendar.add(*loaded.pass))
                        complain(QStringLiteral("note: ") + where
                                 + QStringLiteral(": no calendar event, the pass gives no date"));
                } catch (const std::bad_alloc &) {
                    outOfMemory(where);
                    status = ExitRefused;
                }
            }
        } catch (const std::bad_alloc &) {
            outOfMemory(file);
            status = ExitRefused;
        }
    }
    // Runs after failures as well, since an array that was opened must be closed.
    printer.finish();

    if (parser.isSet(icsOption)) {
        QString error;
        // Having no events is not a failure: the status stays as it was, unlike when writing
        // fails.
        if (calendar.isEmpty()) {
            complain(QStringLiteral("note: no calendar events, %1 not written").arg(parser.value(icsOption)));
        } else if (!calendar.write(parser.value(icsOption), &error)) {
            complain(error);
            status = ExitRefused;
        }
    }
    return status;
}

} // namespace

int main(int argc, char **argv)
{
    // Catches what the handlers in run() do not cover, such as the parser or the writing of the
    // calendar. By then run() has been unwound and its memory given back, and the message is a
    // literal that needs none.
    try {
        return run(argc, argv);
    } catch (const std::bad_alloc &) {
        std::fputs(TOLVANE_INSPECT_NAME ": out of memory\n", stderr);
        return ExitRefused;
    }
}
