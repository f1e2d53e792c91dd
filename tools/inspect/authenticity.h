#ifndef TOLVANE_INSPECT_AUTHENTICITY_H
#define TOLVANE_INSPECT_AUTHENTICITY_H

#include "budget.h"

#include <tolvane/authenticity.h>

#include <QtCore/QJsonObject>
#include <QtCore/QPair>
#include <QtCore/QString>

namespace Inspect {

/**
 * The "authenticity" object of --json: verdict, manifest, manifestProblems, signature,
 * digestAlgorithm, signingTime, signer, identityMatches, expiredNow, chainCompletedBy and
 * reason; names in lower case with dashes, dates in ISO 8601 UTC, null where there is none.
 * Its texts, from the package or its certificates, go through the budget, and so do the
 * problems: a package of many files has as many.
 */
QJsonObject authenticityObject(const Tolvane::Authenticity &authenticity, OutputBudget *budget);

/** The card's row for it: the label ("Signature", "Tampered", "Untrusted") and the line. */
QPair<QString, QString> authenticityRow(const Tolvane::Authenticity &authenticity);

} // namespace Inspect

#endif // TOLVANE_INSPECT_AUTHENTICITY_H
