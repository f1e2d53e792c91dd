#include "loading.h"

#include "messages_p.h"

#include <tolvane/passloader.h>

#include <QtCore/QCoreApplication>
#include <QtCore/QFile>
#include <QtCore/QFileInfo>
#include <QtCore/QLoggingCategory>
#include <QtCore/QRegularExpression>
#include <QtCore/QStringList>

#include <utility>

namespace Inspect {

namespace {

using namespace Tolvane::Messages;

QtMessageHandler previousHandler = nullptr;
QLoggingCategory::CategoryFilter previousFilter = nullptr;

// What the logging rules say about the library's warnings; the filter below turns them
// on regardless, so that a refusal can be explained even when the user silenced them.
bool libraryWarningsWanted = true;
bool capturing = false;
QStringList captured;
// The library's warnings while a file loads, held back until the outcome is known.
QStringList heldBack;

// Qt's PNG reader passes libpng's remarks on; this one comes with many real packages whose
// artwork carries a colour profile libpng dislikes, and it says nothing about the pass.
const QLatin1String SrgbProfileRemark("libpng warning: iCCP: known incorrect sRGB profile");

bool isLibraryCategory(const char *name)
{
    return name && qstrcmp(name, CategoryName) == 0;
}

void filterCategory(QLoggingCategory *category)
{
    if (previousFilter)
        previousFilter(category);
    if (isLibraryCategory(category->categoryName())) {
        libraryWarningsWanted = category->isWarningEnabled();
        category->setEnabled(QtWarningMsg, true);
    }
}

void handleMessage(QtMsgType type, const QMessageLogContext &context, const QString &message)
{
    if (isLibraryCategory(context.category)) {
        if (capturing && type == QtWarningMsg) {
            captured.append(message);
            heldBack.append(message);
            return;
        }
        if (!libraryWarningsWanted)
            return;
    } else if (message.startsWith(SrgbProfileRemark)) {
        return;
    }
    previousHandler(type, context, message);
}

// The library writes "Error parsing pass.json: "<reason>" <offset>" on the first parse.
const QRegularExpression &parseErrorPattern()
{
    static const QRegularExpression pattern(QLatin1Char('^') + QRegularExpression::escape(QLatin1String(ParseFailed))
                                            + QStringLiteral(" \"(.*)\" (\\d+)$"));
    return pattern;
}

void passOn(const char *category, const QString &message)
{
    const QMessageLogContext context(nullptr, 0, nullptr, category);
    previousHandler(QtWarningMsg, context, message);
}

// A pass.json that parsed after the repair is no failure: the first parse's complaint is
// told as what it is, a note on a file that still loaded.
void releaseHeldBack(const QString &fileName, bool loaded)
{
    const QRegularExpression &firstError = parseErrorPattern();
    const QStringList messages = std::exchange(heldBack, QStringList());
    if (!libraryWarningsWanted)
        return;
    for (const QString &message : messages) {
        const QRegularExpressionMatch match = loaded ? firstError.match(message) : QRegularExpressionMatch();
        if (match.hasMatch())
            passOn("default",
                   QStringLiteral("%1: note: %2: pass.json has a syntax error (%3 at offset %4), read "
                                  "after a repair")
                       .arg(QCoreApplication::applicationName(), fileName, match.captured(1), match.captured(2)));
        else
            passOn(CategoryName, message);
    }
}

QString openFailure(const QString &fileName)
{
    const QFileInfo info(fileName);
    if (!info.exists())
        return QStringLiteral("no such file");
    if (info.isDir())
        return QStringLiteral("is a directory, not a pass package");
    QFile file(fileName);
    file.open(QIODevice::ReadOnly);
    return QStringLiteral("cannot be opened (%1)").arg(file.errorString());
}

// The reason of the first parse is the one that describes the file as it is.
QString parseFailure(const QStringList &warnings)
{
    const QRegularExpression &firstError = parseErrorPattern();
    for (const QString &warning : warnings) {
        const QRegularExpressionMatch match = firstError.match(warning);
        if (match.hasMatch())
            return QStringLiteral("pass.json is unreadable: not valid JSON (%1 at offset %2)")
                .arg(match.captured(1), match.captured(2));
    }
    return QStringLiteral("pass.json is unreadable: not valid JSON");
}

QString explainRefusal(const QString &fileName, const QStringList &warnings, Tolvane::PassLoader::Error error)
{
    const auto said = [&warnings](const char *start) {
        for (const QString &warning : warnings) {
            if (warning.startsWith(QLatin1String(start)))
                return true;
        }
        return false;
    };
    if (said(OpenFailed))
        return openFailure(fileName);
    if (said(RepairFailed))
        return parseFailure(warnings);
    if (said(UnsupportedVersion))
        return QStringLiteral("unsupported pass format version (only version 1 is known)");
    if (said(NoPassData))
        return QStringLiteral("no pass data: pass.json has none of boardingPass, coupon, "
                              "eventTicket, generic or storeCard");
    // The library refuses these without a word.
    switch (error) {
    case Tolvane::PassLoader::EmptyInputError:
        return QStringLiteral("the file is empty");
    case Tolvane::PassLoader::NotZipArchiveError:
        return QStringLiteral("not a pass package: not a ZIP archive");
    case Tolvane::PassLoader::SizeLimitError:
        return QStringLiteral("not a pass package: larger than a pass can be");
    default:
        break;
    }
    return QStringLiteral("not a pass package: no pass.json at the top level of the archive, "
                          "or the archive is damaged");
}

} // namespace

void installWarningCapture()
{
    previousHandler = qInstallMessageHandler(handleMessage);
    previousFilter = QLoggingCategory::installFilter(filterCategory);
}

Loaded load(const QString &fileName, Tolvane::PassLoader::Options options)
{
    captured.clear();
    capturing = true;
    Loaded result;
    Tolvane::PassLoader loader(options);
    result.pass.reset(loader.load(fileName));
    capturing = false;
    releaseHeldBack(fileName, result.pass != nullptr);
    if (!result.pass)
        result.reason = explainRefusal(fileName, captured, loader.error());
    captured.clear();
    return result;
}

} // namespace Inspect
