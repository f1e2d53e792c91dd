#ifndef TOLVANE_INSPECT_REPORT_H
#define TOLVANE_INSPECT_REPORT_H

#include "budget.h"
#include "loading.h"

#include <tolvane/pass.h>

#include <QtCore/QJsonObject>
#include <QtCore/QMap>
#include <QtCore/QString>
#include <QtCore/QStringList>

namespace Inspect {

/**
 * Everything the library reads, as one object with fixed keys; dates in ISO 8601. A refused
 * pass gives the keys file, member, error (the code's name), reason and repairs. An object
 * that would pass the budget is cut: its texts from there on are empty, its lists end and
 * the members of otherKeys are left out, and it has the key "truncated" (true), which no
 * other object has. Every text from the package goes through the budget.
 */
QJsonObject describe(const Loaded &loaded, int ratio, const QMap<QString, QString> &extracted, OutputBudget *budget);

/**
 * The same content as a card for people, dates in the default locale; a refusal in a line.
 * A card that would pass the budget ends with the last line that fits and a line that
 * says the rest is left out.
 */
QString card(const Loaded &loaded, int ratio, const QMap<QString, QString> &extracted, OutputBudget *budget);

} // namespace Inspect

#endif // TOLVANE_INSPECT_REPORT_H
