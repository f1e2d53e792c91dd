#ifndef TOLVANE_INSPECT_COMPARE_H
#define TOLVANE_INSPECT_COMPARE_H

#include <tolvane/passloader.h>

#include <QtCore/QString>

namespace Inspect {

/** What --compare prints, and the status the inspector then exits with. */
struct Comparison
{
    int status = 0; ///< 0 when both loaded, 1 when one was refused
    QByteArray out; ///< the changes and notifications, as text or JSON
    QString error;  ///< why a file was refused ("FILE: reason"); empty when both loaded
    QString note;   ///< that the output was cut at its budget; empty when whole
};

/**
 * Loads two versions of a pass with the options and tells what changed from oldFile to
 * newFile, as a wallet shows it after an update.
 */
Comparison compare(const QString &oldFile, const QString &newFile, Tolvane::PassLoader::Options options, bool json);

} // namespace Inspect

#endif // TOLVANE_INSPECT_COMPARE_H
