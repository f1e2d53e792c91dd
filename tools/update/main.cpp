// tolvane-update: fetches the newest version of a pass from its issuer's web service,
// writes it beside the old one (or where --output says) and prints what changed.
//
// Exit status: 0 updated, 3 not modified (or no update), 4 not authorised, 1 any other
// error (the reason on stderr), 2 bad arguments.

#include "changes.h"

#include <tolvane/pass.h>
#include <tolvane/passloader.h>
#include <tolvane/passupdatereply.h>
#include <tolvane/passupdater.h>
#include <tolvane/passverifier.h>

#include <QtCore/QCommandLineParser>
#include <QtCore/QCoreApplication>
#include <QtCore/QDir>
#include <QtCore/QFileInfo>
#include <QtCore/QSaveFile>

#include <cstdio>
#include <memory>

namespace {

constexpr int ExitUpdated = 0;
constexpr int ExitError = 1;
constexpr int ExitUsage = 2;
constexpr int ExitNotModified = 3;
constexpr int ExitNotAuthorized = 4;

// Encodes as UTF-8 whatever the locale, and flushes at once so that text on stdout and stderr
// comes out in the order it was written.
void writeTo(FILE *stream, const QString &text)
{
    const QByteArray bytes = text.toUtf8();
    std::fwrite(bytes.constData(), 1, size_t(bytes.size()), stream);
    std::fflush(stream);
}

// Hands the status back so that a caller can report and leave in one step with "return fail(...)".
// It does not end the program, which lets usageError() and the note on cut changes print a line
// and go on.
int fail(const QString &text, int status = ExitError)
{
    writeTo(stderr, QCoreApplication::applicationName() + QStringLiteral(": ") + text + QLatin1Char('\n'));
    return status;
}

int usageError(const QString &text)
{
    fail(text);
    return fail(QStringLiteral("run '%1 --help' for the options").arg(QCoreApplication::applicationName()), ExitUsage);
}

// "ticket.pkpass" gives "ticket.updated.pkpass" in the same directory.
QString defaultOutput(const QString &file)
{
    // completeBaseName() drops only the last suffix: "trip.day1.pkpass" gives
    // "trip.day1.updated.pkpass", and updating "ticket.updated.pkpass" gives
    // "ticket.updated.updated.pkpass".
    const QFileInfo info(file);
    return info.dir().filePath(info.completeBaseName() + QStringLiteral(".updated.pkpass"));
}

// Empty when the service sent no such header, so callers append the result without a check. The
// date printed is the text --if-modified-since takes on a later run.
QString lastModifiedLine(const Tolvane::PassUpdateReply &reply)
{
    if (reply.lastModified().isEmpty())
        return QString();
    return QStringLiteral("Last-Modified: ") + QString::fromLatin1(reply.lastModified()) + QLatin1Char('\n');
}

} // namespace

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    QCoreApplication::setApplicationName(QStringLiteral(TOLVANE_UPDATE_TOOL_NAME));
    QCoreApplication::setApplicationVersion(QStringLiteral(TOLVANE_VERSION));
    qSetMessagePattern(QStringLiteral("%{if-category}%{category}: %{endif}%{message}"));

    QCommandLineParser parser;
    parser.setApplicationDescription(
        QStringLiteral("Fetches the newest version of a wallet pass (.pkpass) from its issuer's web service,\n"
                       "writes it and prints what changed, with the notifications a wallet would show.\n"
                       "Exit status: 0 updated, 3 not modified, 4 not authorised, 1 any other error,\n"
                       "2 bad arguments."));
    parser.addHelpOption();
    parser.addVersionOption();
    const QCommandLineOption outputOption(
        QStringLiteral("output"),
        QStringLiteral("Write the new version to NEW (FILE itself only when named here); FILE.updated.pkpass "
                       "beside FILE by default."),
        QStringLiteral("NEW"));
    const QCommandLineOption sinceOption(
        QStringLiteral("if-modified-since"),
        QStringLiteral("Send DATE, the Last-Modified text the service gave with the version held, verbatim."),
        QStringLiteral("DATE"));
    const QCommandLineOption httpOption(
        QStringLiteral("allow-http"),
        QStringLiteral("Contact a web service at a plain http address (a local test server): the pass's token then "
                       "travels unencrypted."));
    const QCommandLineOption strictOption(
        QStringLiteral("strict"), QStringLiteral("Read both versions the classic way, without the wallet's options."));
    const QCommandLineOption verifyOption(
        QStringLiteral("verify"),
        QStringLiteral("Refuse a new version that is not what its issuer signed, as Apple's roots show it."));
    const QCommandLineOption timeoutOption(QStringLiteral("timeout"),
                                           QStringLiteral("Give up after SECONDS, 30 by default."),
                                           QStringLiteral("SECONDS"), QStringLiteral("30"));
    parser.addOptions({outputOption, sinceOption, httpOption, strictOption, verifyOption, timeoutOption});
    parser.addPositionalArgument(QStringLiteral("FILE"), QStringLiteral("The pass package to update."));

    // parse() and not process(), which would end the program with status 1 on an unknown option,
    // where bad arguments must give 2. Help and version therefore have to be answered by hand, and
    // before FILE is demanded.
    if (!parser.parse(QCoreApplication::arguments()))
        return usageError(parser.errorText());
    if (parser.isSet(QStringLiteral("help"))) {
        writeTo(stdout, parser.helpText());
        return 0;
    }
    if (parser.isSet(QStringLiteral("version"))) {
        writeTo(stdout,
                QCoreApplication::applicationName() + QLatin1Char(' ') + QCoreApplication::applicationVersion()
                    + QLatin1Char('\n'));
        return 0;
    }
    const QStringList files = parser.positionalArguments();
    if (files.size() != 1)
        return usageError(QStringLiteral("give one FILE"));
    bool timeoutOk = false;
    const double seconds = parser.value(timeoutOption).toDouble(&timeoutOk);
    // Written as a negated range so that a NaN, which fails every comparison, is refused too. The
    // upper bound keeps the milliseconds well inside an int: 3600 gives 3600000.
    if (!timeoutOk || !(seconds > 0 && seconds <= 3600))
        return usageError(
            QStringLiteral("--timeout takes seconds above 0, up to 3600, not \"%1\"").arg(parser.value(timeoutOption)));

    const QString file = files.first();
    const QString output = parser.isSet(outputOption) ? parser.value(outputOption) : defaultOutput(file);
    // The same options go to this loader and to the updater, so the version held and the new one
    // are read alike.
    const Tolvane::PassLoader::Options options
        = parser.isSet(strictOption) ? Tolvane::PassLoader::NoOptions : Tolvane::PassLoader::WalletOptions;

    Tolvane::PassLoader loader(options);
    const std::unique_ptr<Tolvane::Pass> pass(loader.load(file));
    if (!pass)
        return fail(file + QStringLiteral(": ") + loader.errorString());

    Tolvane::PassUpdater updater;
    updater.setLoaderOptions(options);
    updater.setPlainHttpAllowed(parser.isSet(httpOption));
    updater.setTimeout(int(seconds * 1000));
    // Without a verifier the reply makes no signature check. With one, any verdict but Authentic
    // ends the update as Failed, and nothing is written.
    if (parser.isSet(verifyOption))
        updater.setVerifier(std::make_shared<const Tolvane::PassVerifier>());
    // The updater is the reply's parent, so the reply stays valid until main() returns and is not
    // deleted here. When --if-modified-since is absent its value is empty, and the request then
    // carries no such header.
    Tolvane::PassUpdateReply *reply = updater.fetch(*pass, parser.value(sinceOption).toLatin1());
    // Connecting after fetch() is early enough: an unusable address or token is reported by a
    // queued call, which runs only inside exec(). A quit() before exec() would have no effect, and
    // the program would wait on.
    QObject::connect(reply, &Tolvane::PassUpdateReply::finished, &app, &QCoreApplication::quit);
    QCoreApplication::exec();

    switch (reply->status()) {
    case Tolvane::PassUpdateReply::Updated: {
        // QSaveFile writes to a temporary file and replaces the target only at commit(), so a
        // failed or short write leaves an existing file as it was. That matters when --output
        // names FILE itself.
        QSaveFile saved(output);
        if (!saved.open(QIODevice::WriteOnly) || saved.write(reply->packageData()) != reply->packageData().size()
            || !saved.commit())
            return fail(output + QStringLiteral(": cannot be written: ") + saved.errorString());
        // The budget bounds only the printed list. The package is already saved whole, so a cut
        // list adds a note on stderr and the exit status stays 0.
        Inspect::OutputBudget budget;
        writeTo(stdout,
                QStringLiteral("Updated: ") + output + QLatin1Char('\n') + lastModifiedLine(*reply)
                    + Inspect::changesText(reply->changes(), &budget));
        if (budget.isCut())
            fail(QStringLiteral("note: the changes are cut at %1 MiB")
                     .arg(Inspect::OutputBudget::MaxBytes / (1024 * 1024)));
        return ExitUpdated;
    }
    case Tolvane::PassUpdateReply::NotModified:
        writeTo(stdout, QStringLiteral("Not modified\n") + lastModifiedLine(*reply));
        return ExitNotModified;
    // NoUpdate also covers an empty body and a package equal to the one held, byte for byte, so
    // the status printed here can be 200 as well as 204.
    case Tolvane::PassUpdateReply::NoUpdate:
        writeTo(stdout,
                QStringLiteral("No update (status %1)\n").arg(reply->httpStatusCode()) + lastModifiedLine(*reply));
        return ExitNotModified;
    case Tolvane::PassUpdateReply::NotAuthorized:
        return fail(reply->errorString(), ExitNotAuthorized);
    // Both cases leave the switch for the general error at the end, status 1.
    case Tolvane::PassUpdateReply::Running:
    case Tolvane::PassUpdateReply::Failed:
        break;
    }
    return fail(reply->errorString());
}
