#ifndef TOLVANE_INSPECT_AUTHENTICITY_H
#define TOLVANE_INSPECT_AUTHENTICITY_H

#include <tolvane/authenticity.h>

#include <QtCore/QJsonObject>
#include <QtCore/QPair>
#include <QtCore/QString>

namespace Inspect {

/**
 * The "authenticity" object of --json: verdict, manifest, manifestProblems, signature,
 * digestAlgorithm, signingTime, signer, identityMatches, expiredNow, chainCompletedBy and
 * reason; names in lower case with dashes, dates in ISO 8601 UTC, null where there is none.
 */
QJsonObject authenticityObject(const Tolvane::Authenticity &authenticity);

/** The card's row for it: the label ("Signature", "Tampered", "Untrusted") and the line. */
QPair<QString, QString> authenticityRow(const Tolvane::Authenticity &authenticity);

} // namespace Inspect

#endif // TOLVANE_INSPECT_AUTHENTICITY_H
