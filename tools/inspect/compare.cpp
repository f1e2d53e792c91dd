/*
 * Loads two files, makes sure that each holds exactly one readable pass, and renders the
 * differences into a result that the caller prints. Refusals and a lack of memory during the
 * comparison come back as status 1 with an error; a cut report keeps status 0 and carries a note.
 */
#include "compare.h"

#include "changes.h"
#include "loading.h"

#include <tolvane/passchange.h>

#include <QtCore/QJsonDocument>
#include <QtCore/QJsonObject>

#include <new>

namespace Inspect {

Comparison compare(const QString &oldFile, const QString &newFile, Tolvane::PassLoader::Options options, bool json)
{
    Comparison result;
    // Both files are loaded before either is checked, the old one first. If both are refused, the
    // error names the old one.
    std::vector<Loaded> versions[2] = {load(oldFile, options), load(newFile, options)};
    for (const std::vector<Loaded> &loaded : versions) {
        if (loaded.empty()) {
            result.status = 1;
            result.error = QStringLiteral("nothing to compare");
            return result;
        }
        const Loaded &first = loaded.front();
        // A bundle with one member also has size 1, so the member's name is checked too.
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
    try {
        const QVector<Tolvane::PassChange> changes
            = Tolvane::PassChange::compare(*versions[0].front().pass, *versions[1].front().pass);
        OutputBudget budget;
        if (json) {
            // The file names are added after the changes and are not charged to the budget.
            QJsonObject object = changesJson(changes, &budget);
            object.insert(QStringLiteral("old"), oldFile);
            object.insert(QStringLiteral("new"), newFile);
            result.out = QJsonDocument(object).toJson();
        } else {
            result.out
                = (QStringLiteral("Changes from %1 to %2:\n").arg(oldFile, newFile) + changesText(changes, &budget))
                      .toUtf8();
        }
        if (budget.isCut())
            result.note
                = QStringLiteral("note: the comparison is cut at %1 MiB").arg(OutputBudget::MaxBytes / (1024 * 1024));
    } catch (const std::bad_alloc &) {
        result.status = 1;
        // Memory can run out after out was filled, so it is emptied and a failure never comes with
        // a report.
        result.out.clear();
        result.error = QStringLiteral("out of memory; the comparison is left out");
    }
    return result;
}

} // namespace Inspect
