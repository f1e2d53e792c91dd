#ifndef TOLVANE_INSPECT_EXTRACTION_H
#define TOLVANE_INSPECT_EXTRACTION_H

#include <tolvane/pass.h>

#include <QtCore/QMap>
#include <QtCore/QSet>
#include <QtCore/QString>

namespace Inspect {

/** The file name an extracted image gets: logo.png at ratio 1, logo@2x.png at 2. */
QString imageFileName(const QString &kind, int ratio);

/**
 * Writes the file of each image the pass has, as chosen for ratio, into dir, byte for
 * byte as the package holds it, under the name it has there. Only what the library takes
 * for an image is written (a PNG or a JPEG of a size it reads); nothing is decoded. Returns
 * the written paths by kind; on failure returns what was written so far and sets error.
 */
QMap<QString, QString> extractImages(const Tolvane::Pass &pass, int ratio, const QString &dir, QString *error);

/**
 * Names the directories that the members of one bundle extract into, each its own. A
 * member's name is the package's choice, so only its letters and digits of ASCII, '-',
 * '_' and inner dots are kept, 64 of them at most; two names that a file system could
 * take for one (they differ only in letter case, or only in what was replaced) get a
 * number: "ada", "ada-2".
 */
class MemberDirectories
{
public:
    /** The name for the next member, never one given before; never empty, ".", ".." or with a separator. */
    QString take(const QString &member);

private:
    QSet<QString> m_taken; // in lower case
};

} // namespace Inspect

#endif // TOLVANE_INSPECT_EXTRACTION_H
