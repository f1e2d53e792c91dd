#include "loading.h"

#include "messages_p.h"

#include <tolvane/passloader.h>

#include <QtCore/QCoreApplication>
#include <QtCore/QLoggingCategory>
#include <QtCore/QRegularExpression>
#include <QtCore/QStringList>

#include <algorithm>
#include <utility>

namespace Inspect {

namespace {

using namespace Tolvane::Messages;

QtMessageHandler previousHandler = nullptr;
QLoggingCategory::CategoryFilter previousFilter = nullptr;

// What the logging rules say about the library's warnings; the filter below turns them
// on regardless, so that they can be held back and told as notes where that is what
// they are.
bool libraryWarningsWanted = true;
bool capturing = false;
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

} // namespace

void installWarningCapture()
{
    previousHandler = qInstallMessageHandler(handleMessage);
    previousFilter = QLoggingCategory::installFilter(filterCategory);
}

std::vector<Loaded> load(const QString &fileName, Tolvane::PassLoader::Options options)
{
    Tolvane::PassLoader loader(options);
    std::vector<Loaded> passes;
    Loaded single;
    single.file = fileName;
    capturing = true;
    single.pass.reset(loader.load(fileName));
    capturing = false;
    releaseHeldBack(fileName, single.pass != nullptr);
    single.repairs = loader.repairs();
    single.error = loader.error();
    single.reason = loader.errorString();
    if (single.error != Tolvane::PassLoader::NotSinglePassError) {
        passes.push_back(std::move(single));
        return passes;
    }

    capturing = true;
    const QVector<Tolvane::PassLoader::BundleEntry> entries = loader.loadBundle(fileName);
    capturing = false;
    const bool allLoaded = std::all_of(entries.cbegin(), entries.cend(),
                                       [](const Tolvane::PassLoader::BundleEntry &entry) { return entry.pass; });
    releaseHeldBack(fileName, !entries.isEmpty() && allLoaded);
    if (loader.error() != Tolvane::PassLoader::NoError) {
        single.error = loader.error();
        single.reason = loader.errorString();
        passes.push_back(std::move(single));
        return passes;
    }
    for (const Tolvane::PassLoader::BundleEntry &entry : entries) {
        Loaded member;
        member.file = fileName;
        member.member = entry.name;
        member.pass.reset(entry.pass);
        member.repairs = entry.repairs;
        member.error = entry.error;
        member.reason = entry.errorString;
        passes.push_back(std::move(member));
    }
    return passes;
}

} // namespace Inspect
