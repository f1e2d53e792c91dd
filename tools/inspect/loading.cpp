#include "loading.h"

#include "messages_p.h"

#include <QtCore/QFile>
#include <QtCore/QFileInfo>
#include <QtCore/QLoggingCategory>
#include <QtCore/QRegularExpression>
#include <QtCore/QStringList>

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
        if (capturing && type == QtWarningMsg)
            captured.append(message);
        if (!libraryWarningsWanted)
            return;
    }
    previousHandler(type, context, message);
}

// An archive ends with its end-of-central-directory record, at most 64 KiB of comment
// before the end; its signature there is what makes a file a ZIP archive at all.
bool looksLikeZip(const QString &fileName)
{
    QFile file(fileName);
    if (!file.open(QIODevice::ReadOnly))
        return false;
    constexpr qint64 RecordSize = 22;
    constexpr qint64 MaxCommentSize = 0xFFFF;
    const qint64 size = file.size();
    if (size < RecordSize)
        return false;
    const qint64 start = std::max<qint64>(0, size - RecordSize - MaxCommentSize);
    if (!file.seek(start))
        return false;
    return file.readAll().lastIndexOf(QByteArrayLiteral("PK\x05\x06")) >= 0;
}

QString openFailure(const QString &fileName)
{
    const QFileInfo info(fileName);
    if (!info.exists())
        return QStringLiteral("no such file");
    if (info.isDir())
        return QStringLiteral("is a directory, not a pass package");
    // Opening a FIFO would wait for a writer; the library did not open it either.
    if (!info.isFile())
        return QStringLiteral("is not a regular file (a FIFO, a socket or a device), not a pass package");
    QFile file(fileName);
    file.open(QIODevice::ReadOnly);
    return QStringLiteral("cannot be opened (%1)").arg(file.errorString());
}

// The library writes "Error parsing pass.json: "<reason>" <offset>"; the reason of the
// first parse is the one that describes the file as it is.
QString parseFailure(const QStringList &warnings)
{
    static const QRegularExpression firstError(QLatin1Char('^') + QRegularExpression::escape(QLatin1String(ParseFailed))
                                               + QStringLiteral(" \"(.*)\" (\\d+)$"));
    for (const QString &warning : warnings) {
        const QRegularExpressionMatch match = firstError.match(warning);
        if (match.hasMatch())
            return QStringLiteral("pass.json is unreadable: not valid JSON (%1 at offset %2)")
                .arg(match.captured(1), match.captured(2));
    }
    return QStringLiteral("pass.json is unreadable: not valid JSON");
}

QString explainRefusal(const QString &fileName, const QStringList &warnings)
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
    if (said(ReadFailed))
        return QStringLiteral("reading the file failed");
    if (said(PassJsonTooLarge))
        return QStringLiteral("pass.json is larger than the 1 MiB that the library reads");
    if (said(RepairFailed))
        return parseFailure(warnings);
    if (said(UnsupportedVersion))
        return QStringLiteral("unsupported pass format version (only version 1 is known)");
    if (said(NoPassData))
        return QStringLiteral("no pass data: pass.json has none of boardingPass, coupon, "
                              "eventTicket, generic or storeCard");
    // The library refuses these two without a word.
    if (!looksLikeZip(fileName))
        return QStringLiteral("not a pass package: not a ZIP archive");
    return QStringLiteral("not a pass package: no pass.json at the top level of the archive, "
                          "or the archive is damaged");
}

} // namespace

void installWarningCapture()
{
    previousHandler = qInstallMessageHandler(handleMessage);
    previousFilter = QLoggingCategory::installFilter(filterCategory);
}

Loaded load(const QString &fileName)
{
    captured.clear();
    capturing = true;
    Loaded result;
    result.pass.reset(Tolvane::Pass::fromFile(fileName));
    capturing = false;
    if (!result.pass)
        result.reason = explainRefusal(fileName, captured);
    captured.clear();
    return result;
}

} // namespace Inspect
