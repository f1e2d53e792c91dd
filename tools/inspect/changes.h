#ifndef TOLVANE_INSPECT_CHANGES_H
#define TOLVANE_INSPECT_CHANGES_H

#include "budget.h"

#include <tolvane/passchange.h>

#include <QtCore/QJsonObject>
#include <QtCore/QString>
#include <QtCore/QVector>

// What changed between two versions of a pass, for people and for scripts; the inspector's
// --compare and tolvane-update print it alike. Public API only.
namespace Inspect {

/**
 * One line per change ("Changed  primaryFields gate (Gate): B12 -> C3"), then the
 * notifications a wallet would show, each on a line of its own; "No changes." when there
 * are none. Lines past the budget are left out, as a card's are.
 */
QString changesText(const QVector<Tolvane::PassChange> &changes, OutputBudget *budget);

/**
 * {"changes": [{"kind", "section", "key", "label", "oldValue", "newValue", "message"}...],
 * "notifications": [...]}; texts past the budget are cut, as a report's are.
 */
QJsonObject changesJson(const QVector<Tolvane::PassChange> &changes, OutputBudget *budget);

} // namespace Inspect

#endif // TOLVANE_INSPECT_CHANGES_H
