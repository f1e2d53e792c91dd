#ifndef TOLVANE_PASS_P_H
#define TOLVANE_PASS_P_H

#include <tolvane/pass.h>
#include <tolvane/passloader.h>

#include <QtCore/QHash>
#include <QtCore/QJsonObject>
#include <QtCore/QLoggingCategory>

#include <exception>
#include <memory>
#include <utility>

Q_DECLARE_LOGGING_CATEGORY(lcTolvane)

namespace Tolvane {

class ZipDirectory;
class ZipFile;

/**
 * What body gives, or fallback when Qt or the standard library throws inside it: when
 * memory runs out, a public call gives its documented empty result, and no exception
 * leaves the library. The fallbacks are types that are empty without allocating.
 */
template<typename Body, typename Result = decltype(std::declval<Body &>()())>
Result noThrow(Body &&body, Result fallback = Result()) noexcept
{
    try {
        return body();
    } catch (const std::exception &) {
        return fallback;
    }
}

class ZipReader;

// Whether a change message, each "%@" filled with a display text of that length, stays within
// Limits::MaxChangeMessageLength; one that is longer before it is filled never does. Field
// and the loader's warning decide alike.
bool changeMessageFits(const QString &message, int displayLength);

class PassPrivate
{
public:
    explicit PassPrivate(Pass::Type type);
    ~PassPrivate();

    static const PassPrivate *get(const Pass *pass) { return pass->d_func(); }
    /** What a load leaves for PassLoader to tell: why the package was refused, what was mended. */
    struct Outcome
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
            NoPassInBundle,
            PassNotBundle, // the root holds pass.json instead
        };

        /** Records the refusal; the error code follows from the reason. */
        void refuse(Reason why, const QString &what = QString(), qint64 where = -1);

        PassLoader::Error error = PassLoader::NoError;
        Reason reason = Loaded;
        QString argument;
        qint64 offset = -1;
        PassLoader::Repairs repairs;
    };
    /** The one mapping from what the loader saw to the code an application reads. */
    static PassLoader::Error errorFor(Outcome::Reason reason);

    static Pass *fromFile(const QString &fileName, QObject *parent, PassLoader::Options options = PassLoader::NoOptions,
                          Outcome *outcome = nullptr);
    static Pass *fromData(const QByteArray &data, QObject *parent, PassLoader::Options options = PassLoader::NoOptions,
                          Outcome *outcome = nullptr);
    static Pass *fromDevice(std::unique_ptr<QIODevice> &device, QObject *parent,
                            PassLoader::Options options = PassLoader::NoOptions, Outcome *outcome = nullptr);
    /** The file open for reading; null, after the classic warning, when it cannot be opened. */
    static std::unique_ptr<QIODevice> openFile(const QString &fileName, Outcome &outcome);
    static std::unique_ptr<QIODevice> openData(const QByteArray &data);
    /** The ".pkpass" files at the root of a bundle, in the archive's order. */
    static QStringList bundleMembers(const ZipDirectory *root);
    /** Why a device that the archive reader could not open holds no archive. */
    static void refuseUnreadable(const QIODevice &device, Outcome &outcome);

    QJsonObject passData() const;
    QVector<Field> fieldsForSection(QLatin1String sectionName, const Pass *pass) const;
    // Writes one warning for each limit of limits_p.h that the loaded pass reaches.
    void warnAboutLimits(const Pass *pass) const;

    // False when reading the package failed, which refuses it.
    bool loadMessageCatalog();
    enum class Catalog { Entries, None, Unreadable };
    Catalog readMessages(const QString &directory);
    QString message(const QString &key) const;
    /** A root text that Wallet translates; translated only when the pass was loaded to be. */
    QString localizableText(QLatin1String key) const;
    const ZipDirectory *rootSubdirectory(const QString &name) const;

    /** The file image() reads: in imageDirectory or at the root; no file when neither has one. */
    struct ImageFile
    {
        const ZipFile *file = nullptr;
        const ZipDirectory *directory = nullptr;
        QString name;
        unsigned int ratio = 1;
    };
    ImageFile imageFile(const QString &baseName, unsigned int devicePixelRatio) const;

    // Declared in this order so that the reader is destroyed before the device it reads.
    std::unique_ptr<QIODevice> buffer;
    std::unique_ptr<ZipReader> zip;
    QJsonObject passObj;
    QHash<QString, QString> messages;
    // The interface language whose catalog was read; empty for the English fallback and
    // when there is none. Wallet formatting takes its locale from it.
    QString catalogLanguage;
    const Pass::Type passType;
    // What the pass was loaded with; the classic factories load with none.
    PassLoader::Options options = PassLoader::NoOptions;
    // The language directory whose catalog was read ("de.lproj"); empty when none was.
    QString languageDirectory;
    // Where images are looked for before the root, inside zip; null unless they are localized.
    const ZipDirectory *imageDirectory = nullptr;
};

} // namespace Tolvane

#endif // TOLVANE_PASS_P_H
