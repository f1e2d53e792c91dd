#ifndef TOLVANE_PASS_P_H
#define TOLVANE_PASS_P_H

#include <tolvane/pass.h>
#include <tolvane/passloader.h>

#include "limits_p.h"
// Every unit that reads a pass's private answers through noThrow().
#include "nothrow_p.h"

#include <QtCore/QHash>
#include <QtCore/QJsonArray>
#include <QtCore/QJsonObject>
#include <QtCore/QLoggingCategory>

#include <algorithm>
#include <limits>
#include <memory>

Q_DECLARE_LOGGING_CATEGORY(lcTolvane)

namespace Tolvane {

struct LoadBudget;
struct LoadOutcome;
class ZipDirectory;
class ZipFile;
class ZipReader;

class PassPrivate
{
public:
    explicit PassPrivate(Pass::Type type);
    ~PassPrivate();

    static const PassPrivate *get(const Pass *pass) { return pass->d_func(); }

    // The factories: null when the package is refused, and outcome then says why. A member
    // of a bundle spends what it parses from the bundle's budget.
    static Pass *fromFile(const QString &fileName, QObject *parent, PassLoader::Options options = PassLoader::NoOptions,
                          LoadOutcome *outcome = nullptr);
    static Pass *fromData(const QByteArray &data, QObject *parent, PassLoader::Options options = PassLoader::NoOptions,
                          LoadOutcome *outcome = nullptr, LoadBudget *budget = nullptr);
    static Pass *fromDevice(std::unique_ptr<QIODevice> &device, QObject *parent,
                            PassLoader::Options options = PassLoader::NoOptions, LoadOutcome *outcome = nullptr,
                            LoadBudget *budget = nullptr);
    /** The file open for reading; null, after the classic warning, when it cannot be opened. */
    static std::unique_ptr<QIODevice> openFile(const QString &fileName, LoadOutcome &outcome);
    static std::unique_ptr<QIODevice> openData(const QByteArray &data);

    /** The object of the pass's type ("boardingPass", ...), which holds the field sections. */
    QJsonObject passData() const;
    /** The keys of the five field sections, alphabetical: the order in which fields() lists them. */
    static const QLatin1String sectionKeys[5];
    /** How many entries of a section count: the rest are left out of every list and lookup. */
    static int countedFields(const QJsonArray &section)
    {
        return int(std::min<qsizetype>(section.size(), Limits::MaxFieldsPerSection));
    }

    enum class Catalog {
        Entries,
        None,
        Unreadable, // reading the package failed, which refuses it
        OverBudget, // larger than what the bundle's budget leaves, which refuses the member
    };
    // Unreadable or OverBudget when the package is to be refused, else what was found.
    Catalog loadMessageCatalog(LoadBudget *budget);
    Catalog readMessages(const QString &directory, LoadBudget *budget);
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
    // Whether a text of pass.json, or of messages, may hold a change message's "%@": the
    // loader's warnings look for change messages too long once filled only where one may.
    bool passJsonMayHoldMarker = true;
    bool catalogMayHoldMarker = false;
    // The commas in pass.json's bytes, up to MaxFieldsPerSection: a list of n entries needs
    // n - 1 of them.
    qint64 passJsonCommas = std::numeric_limits<qint64>::max();
    // No text of pass.json is longer, in UTF-16 units, than pass.json is in bytes when it
    // parsed as the package holds it (UTF-8 takes a byte or more for each unit, an escape
    // more); -1 where a repair made the text that was read.
    qint64 passJsonTextBound = -1;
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
