#ifndef TOLVANE_INSPECT_REPORT_H
#define TOLVANE_INSPECT_REPORT_H

#include "loading.h"

#include <tolvane/pass.h>

#include <QtCore/QJsonObject>
#include <QtCore/QMap>
#include <QtCore/QString>
#include <QtCore/QStringList>

namespace Inspect {

/** The file name an extracted image gets: logo.png at ratio 1, logo@2x.png at 2. */
QString imageFileName(const QString &kind, int ratio);

/**
 * Writes each image the pass has, as chosen for ratio, into dir as PNG. Returns the
 * written paths by kind; on failure returns what was written so far and sets error.
 */
QMap<QString, QString> extractImages(const Tolvane::Pass &pass, int ratio, const QString &dir, QString *error);

/**
 * Everything the library reads, as one object with fixed keys; dates in ISO 8601. A refused
 * pass gives the keys file, member, error (the code's name), reason and repairs.
 */
QJsonObject describe(const Loaded &loaded, int ratio, const QMap<QString, QString> &extracted);

/** The same content as a card for people, dates in the default locale; a refusal in a line. */
QString card(const Loaded &loaded, int ratio, const QMap<QString, QString> &extracted);

} // namespace Inspect

#endif // TOLVANE_INSPECT_REPORT_H
