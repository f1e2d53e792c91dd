#ifndef TOLVANE_MANIFESTPROBLEM_H
#define TOLVANE_MANIFESTPROBLEM_H

#include <tolvane/tolvane_export.h>

#include <QtCore/QMetaType>
#include <QtCore/QString>

#include <memory>

namespace Tolvane {

class ManifestProblemPrivate;

/** A file of a pass package that its manifest.json does not vouch for. Copies share one private. */
class TOLVANE_EXPORT ManifestProblem
{
    Q_GADGET
    Q_PROPERTY(QString fileName READ fileName CONSTANT)
    Q_PROPERTY(Kind kind READ kind CONSTANT)

public:
    /** How the file and the manifest disagree. */
    enum Kind {
        HashMismatch,  ///< its bytes do not have the hash the manifest gives
        NotInManifest, ///< the package holds it, the manifest does not list it
        MissingFile,   ///< the manifest lists it, the package does not hold it
        /**
         * It cannot be read to its end: damaged, encrypted, or beyond the bytes a check
         * reads of one package (PassVerifier::MaxHashedSize)
         */
        UnreadableFile
    };
    Q_ENUM(Kind)

    ManifestProblem();
    ManifestProblem(const QString &fileName, Kind kind); ///< a problem of kind with the file of that path
    ~ManifestProblem();

    QString fileName() const; ///< its path in the package ("de.lproj/logo.png"); empty for a default one
    Kind kind() const;        ///< HashMismatch for a default one

    bool operator==(const ManifestProblem &other) const;                              ///< same file name and kind
    bool operator!=(const ManifestProblem &other) const { return !(*this == other); } ///< another file name or kind

private:
    std::shared_ptr<const ManifestProblemPrivate> d;
};

} // namespace Tolvane

Q_DECLARE_METATYPE(Tolvane::ManifestProblem)

#endif // TOLVANE_MANIFESTPROBLEM_H
