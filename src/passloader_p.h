#ifndef TOLVANE_PASSLOADER_P_H
#define TOLVANE_PASSLOADER_P_H

#include <tolvane/passloader.h>

#include "limits_p.h"

#include <QtCore/QJsonParseError>
#include <QtCore/QString>
#include <QtCore/QStringList>

QT_BEGIN_NAMESPACE
class QIODevice;
QT_END_NAMESPACE

namespace Tolvane {

class ZipDirectory;

/** What a load leaves for PassLoader to tell: why the package was refused, what was mended. */
struct LoadOutcome
{
    /** Why a package was refused, finer than the error code that errorFor() makes of it. */
    enum Reason {
        Loaded,
        OpenFailed,      // argument: the system's reason
        NotRegularFile,  // a directory, or a device that reads as a stream
        EntryUnreadable, // argument: the entry the archive cannot inflate
        ReadFailed,      // argument: the device's reason
        PassJsonTooLarge,
        EmptyInput,
        NotZipArchive,
        NoPassJson,
        PassJsonInFolder,   // argument: the folder at the root that holds one
        BundleNotPass,      // the root holds ".pkpass" files instead
        SyntaxError,        // argument: the parser's reason; offset
        UnsupportedVersion, // argument: the version
        NoPassStyle,
        TooManyBundlePasses, // argument: how many the bundle holds
        BundleTooLarge,
        BundleOverBudget, // what it parses takes the bundle past what one pass may parse
        NoPassInBundle,
        PassNotBundle, // the root holds pass.json instead
        OutOfMemory,
    };

    /** Records the refusal; the error code follows from the reason. */
    void refuse(Reason why, const QString &what = QString(), qint64 where = -1);
    /** Refuses an archive without pass.json at its root, for what it holds instead. */
    void refuseWithoutPassJson(const ZipDirectory *root);
    /** Refuses a device that the archive reader could not open, for why it holds no archive. */
    void refuseUnreadable(const QIODevice &device);

    /** The one mapping from what the loader saw to the code an application reads. */
    static PassLoader::Error errorFor(Reason reason);
    /** What parseError holds while pass.json parsed at once, or was never parsed: the same in every Qt. */
    static QJsonParseError noParseError()
    {
        QJsonParseError none;
        none.error = QJsonParseError::NoError;
        none.offset = -1;
        return none;
    }

    PassLoader::Error error = PassLoader::NoError;
    Reason reason = Loaded;
    QString argument;
    qint64 offset = -1;
    PassLoader::Repairs repairs;
    // The first parse of pass.json as the package holds it, when it failed.
    QJsonParseError parseError = noParseError();
};

/**
 * What the passes of a bundle may still parse, together: as much pass.json and as much
 * catalog text as one pass may have. Each member's loading spends the bytes it parses;
 * a pass.json or a catalog larger than what is left refuses the member, unparsed.
 */
struct LoadBudget
{
    qint64 passJson = Limits::MaxPassJsonSize;
    qint64 catalogs = Limits::MaxCatalogSize;
};

/** The ".pkpass" files at the root of a bundle, in the archive's order. */
QStringList bundleMembers(const ZipDirectory *root);

} // namespace Tolvane

#endif // TOLVANE_PASSLOADER_P_H
