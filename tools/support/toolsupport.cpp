#include "toolsupport.h"

#include <QtCore/QCoreApplication>
#include <QtCore/QLoggingCategory>
#include <QtCore/QStringList>

#include <cstdio>
#include <utility>

namespace ToolSupport {

namespace {

// The library writes its warnings in this category, as its documentation says.
constexpr char LibraryCategory[] = "tolvane";

// Qt's PNG reader passes libpng's remarks on; this one comes with many real packages whose
// artwork carries a colour profile libpng dislikes.
const QLatin1String SrgbProfileRemark("libpng warning: iCCP: known incorrect sRGB profile");

QtMessageHandler previousHandler = nullptr;
QLoggingCategory::CategoryFilter previousFilter = nullptr;

// What the logging rules say about the library's warnings; the filter below turns them
// on regardless, so that they can be held back and told as notes where that is what
// they are.
bool libraryWarningsWanted = true;
bool holding = false;
// The library's warnings while a file loads, held back until the outcome is known.
QStringList heldBack;
// What releaseWarnings() told last, and of it what the next reading of the package is
// still to write once more.
QStringList released;
QStringList toldBefore;

bool isLibraryCategory(const char *name)
{
    return name && qstrcmp(name, LibraryCategory) == 0;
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
        if (type == QtWarningMsg && holding) {
            heldBack.append(message);
            return;
        }
        if (type == QtWarningMsg && !toldBefore.isEmpty() && message == toldBefore.constFirst()) {
            toldBefore.removeFirst();
            return;
        }
        if (!libraryWarningsWanted)
            return;
    } else if (message.startsWith(SrgbProfileRemark)) {
        return;
    }
    previousHandler(type, context, message);
}

void passOn(const char *category, const QString &message)
{
    const QMessageLogContext context(nullptr, 0, nullptr, category);
    previousHandler(QtWarningMsg, context, message);
}

// How the library's warning of a failed parse ends: the parser's reason, quoted, and the
// offset.
QString parseWarningEnd(const QJsonParseError &error)
{
    return QStringLiteral("\"%1\" %2").arg(error.errorString()).arg(error.offset);
}

} // namespace

void complain(const QString &text)
{
    const QByteArray bytes
        = (QCoreApplication::applicationName() + QStringLiteral(": ") + text + QLatin1Char('\n')).toUtf8();
    std::fwrite(bytes.constData(), 1, size_t(bytes.size()), stderr);
    std::fflush(stderr);
}

int usageError(const QString &text)
{
    complain(text);
    complain(QStringLiteral("run '%1 --help' for the options").arg(QCoreApplication::applicationName()));
    return ExitUsage;
}

void installMessageHandler()
{
    previousHandler = qInstallMessageHandler(handleMessage);
    previousFilter = QLoggingCategory::installFilter(filterCategory);
}

void holdWarnings()
{
    holding = true;
}

void releaseWarnings(const QString &fileName, const QList<Tolvane::PassLoader::Result> &loads, bool allLoaded)
{
    holding = false;
    const QStringList messages = std::exchange(heldBack, QStringList());
    released = messages;
    if (!libraryWarningsWanted)
        return;
    // The passes were read in order, so were their first parses' complaints.
    QList<QJsonParseError> firstParses;
    for (const Tolvane::PassLoader::Result &load : loads) {
        if (allLoaded && load.parseError().error != QJsonParseError::NoError)
            firstParses.append(load.parseError());
    }
    for (const QString &message : messages) {
        if (!firstParses.isEmpty() && message.endsWith(parseWarningEnd(firstParses.constFirst()))) {
            const QJsonParseError error = firstParses.takeFirst();
            passOn("default",
                   QStringLiteral("%1: note: %2: pass.json has a syntax error (%3 at offset %4), read "
                                  "after a repair")
                       .arg(QCoreApplication::applicationName(), fileName, error.errorString())
                       .arg(error.offset));
        } else {
            passOn(LibraryCategory, message);
        }
    }
}

void skipRepeatOfReleased()
{
    toldBefore = released;
}

} // namespace ToolSupport
