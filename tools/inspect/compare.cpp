#include "compare.h"

#include "changes.h"
#include "loading.h"

#include <tolvane/passchange.h>

#include <QtCore/QJsonDocument>
#include <QtCore/QJsonObject>

namespace Inspect {

Comparison compare(const QString &oldFile, const QString &newFile, Tolvane::PassLoader::Options options, bool json)
{
    Comparison result;
    std::vector<Loaded> versions[2] = {load(oldFile, options), load(newFile, options)};
    for (const std::vector<Loaded> &loaded : versions) {
        if (loaded.empty()) {
            result.status = 1;
            result.error = QStringLiteral("nothing to compare");
            return result;
        }
        const Loaded &first = loaded.front();
        if (loaded.size() != 1 || !first.member.isEmpty()) {
            result.status = 1;
            result.error = first.file + QStringLiteral(": a bundle of passes; --compare takes two single passes");
            return result;
        }
        if (!first.pass) {
            result.status = 1;
            result.error = first.file + QStringLiteral(": ") + first.reason;
            return result;
        }
    }
    const QVector<Tolvane::PassChange> changes
        = Tolvane::PassChange::compare(*versions[0].front().pass, *versions[1].front().pass);
    if (json) {
        QJsonObject object = changesJson(changes);
        object.insert(QStringLiteral("old"), oldFile);
        object.insert(QStringLiteral("new"), newFile);
        result.out = QJsonDocument(object).toJson();
    } else {
        result.out = (QStringLiteral("Changes from %1 to %2:\n").arg(oldFile, newFile) + changesText(changes)).toUtf8();
    }
    return result;
}

} // namespace Inspect
