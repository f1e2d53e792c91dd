/*
 * Loads a file as a single pass and, only when the loader says it is not one, again as a bundle.
 * The caller gets one element for a single pass or a refused file, and one for each member of a
 * bundle. A refused element has a null pass and tells why in its error and reason.
 */
#include "loading.h"

#include "toolsupport.h"

#include <tolvane/passloader.h>

#include <QtCore/QList>

#include <algorithm>
#include <utility>

namespace Inspect {

std::vector<Loaded> load(const QString &fileName, Tolvane::PassLoader::Options options)
{
    Tolvane::PassLoader loader(options);
    std::vector<Loaded> passes;
    Loaded single;
    single.file = fileName;
    ToolSupport::holdWarnings();
    single.pass.reset(loader.load(fileName));
    ToolSupport::releaseWarnings(fileName, {loader.result()}, single.pass != nullptr);
    // Copied now because the same loader is used again for the bundle, and its error is then read
    // anew.
    single.repairs = loader.repairs();
    single.error = loader.error();
    single.reason = loader.errorString();
    if (single.error != Tolvane::PassLoader::NotSinglePassError) {
        passes.push_back(std::move(single));
        return passes;
    }

    ToolSupport::holdWarnings();
    std::vector<Tolvane::PassLoader::BundleEntry> entries = loader.loadBundle(fileName);
    QList<Tolvane::PassLoader::Result> results;
    for (const Tolvane::PassLoader::BundleEntry &entry : entries)
        results.append(entry.result);
    const bool allLoaded
        = std::all_of(entries.cbegin(), entries.cend(),
                      [](const Tolvane::PassLoader::BundleEntry &entry) { return entry.pass != nullptr; });
    // An empty bundle does not count as loaded, though all_of() is true for an empty range.
    ToolSupport::releaseWarnings(fileName, results, !entries.empty() && allLoaded);
    // The bundle's own error replaces the one that only said the file is not a single pass.
    if (loader.error() != Tolvane::PassLoader::NoError) {
        single.error = loader.error();
        single.reason = loader.errorString();
        passes.push_back(std::move(single));
        return passes;
    }
    for (Tolvane::PassLoader::BundleEntry &entry : entries) {
        Loaded member;
        member.file = fileName;
        member.member = entry.name;
        member.pass = std::move(entry.pass);
        member.repairs = entry.result.repairs();
        member.error = entry.result.error();
        member.reason = entry.result.errorString();
        passes.push_back(std::move(member));
    }
    // Empty when a bundle loads without error but has no members, so callers must check before
    // they take front().
    return passes;
}

} // namespace Inspect
