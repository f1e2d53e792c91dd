#include "loading.h"

namespace Inspect {

std::vector<Loaded> load(const QString &fileName, Tolvane::PassLoader::Options options)
{
    Tolvane::PassLoader loader(options);
    std::vector<Loaded> passes;
    Loaded single;
    single.file = fileName;
    single.pass.reset(loader.load(fileName));
    single.repairs = loader.repairs();
    single.error = loader.error();
    single.reason = loader.errorString();
    if (single.error != Tolvane::PassLoader::NotSinglePassError) {
        passes.push_back(std::move(single));
        return passes;
    }

    const QVector<Tolvane::PassLoader::BundleEntry> entries = loader.loadBundle(fileName);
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
