#include "passloader_p.h"

#include "limits_p.h"
#include "messages_p.h"
#include "pass_p.h"
#include "zipreader_p.h"

#include <QtCore/QCoreApplication>
#include <QtCore/QIODevice>

Q_LOGGING_CATEGORY(lcTolvane, Tolvane::Messages::CategoryName, QtInfoMsg)

namespace Tolvane {

namespace {

const QLatin1String PassJsonName("pass.json");

// The first directory at the root that holds a pass.json, or an empty name.
QString folderWithPassJson(const ZipDirectory *root)
{
    const QStringList names = root->entryNames();
    for (const QString &name : names) {
        const ZipEntry *entry = root->entry(name);
        if (entry->isDirectory() && static_cast<const ZipDirectory *>(entry)->file(PassJsonName))
            return name;
    }
    return QString();
}

} // namespace

void LoadOutcome::refuse(Reason why, const QString &what, qint64 where)
{
    error = errorFor(why);
    reason = why;
    argument = what;
    offset = where;
}

void LoadOutcome::refuseWithoutPassJson(const ZipDirectory *root)
{
    const QString folder = folderWithPassJson(root);
    if (!bundleMembers(root).isEmpty())
        refuse(BundleNotPass);
    else if (!folder.isEmpty())
        refuse(PassJsonInFolder, folder);
    else
        refuse(NoPassJson);
}

void LoadOutcome::refuseUnreadable(const QIODevice &device)
{
    // A pipe or a character device opens as a file but reads as a stream, which no
    // archive can be read from.
    if (device.isSequential())
        refuse(NotRegularFile);
    else if (device.size() == 0)
        refuse(EmptyInput);
    else
        refuse(NotZipArchive);
}

PassLoader::Error LoadOutcome::errorFor(Reason reason)
{
    switch (reason) {
    case Loaded:
        return PassLoader::NoError;
    case OpenFailed:
        return PassLoader::FileOpenError;
    case NotRegularFile:
        return PassLoader::NotRegularFileError;
    case EntryUnreadable:
    case ReadFailed:
        return PassLoader::ReadError;
    case EmptyInput:
        return PassLoader::EmptyInputError;
    case NotZipArchive:
        return PassLoader::NotZipArchiveError;
    case NoPassJson:
    case PassJsonInFolder:
        return PassLoader::MissingPassJsonError;
    case BundleNotPass:
        return PassLoader::NotSinglePassError;
    case SyntaxError:
        return PassLoader::PassJsonSyntaxError;
    case UnsupportedVersion:
        return PassLoader::UnsupportedVersionError;
    case NoPassStyle:
        return PassLoader::MissingPassStyleError;
    case PassJsonTooLarge:
    case TooManyBundlePasses:
    case BundleTooLarge:
        return PassLoader::SizeLimitError;
    case NoPassInBundle:
    case PassNotBundle:
        return PassLoader::EmptyBundleError;
    }
    return PassLoader::NoError;
}

QStringList bundleMembers(const ZipDirectory *root)
{
    QStringList members;
    const QStringList names = root->entryNames();
    for (const QString &name : names) {
        if (name.endsWith(QLatin1String(".pkpass"), Qt::CaseInsensitive) && root->file(name))
            members.append(name);
    }
    return members;
}

class PassLoaderPrivate
{
public:
    Pass *finish(Pass *pass, const LoadOutcome &outcome);
    QVector<PassLoader::BundleEntry> readBundle(std::unique_ptr<QIODevice> device, LoadOutcome &outcome,
                                                QObject *parent);

    PassLoader::Options options;
    PassLoader::Error error = PassLoader::NoError;
    QString errorString;
    qint64 errorOffset = -1;
    PassLoader::Repairs repairs;
};

namespace {

// The sentence for the user; every refusal of the loader has one.
QString describe(const LoadOutcome &outcome)
{
    using Outcome = LoadOutcome;
    switch (outcome.reason) {
    case Outcome::Loaded:
        return QString();
    case Outcome::OpenFailed:
        return QCoreApplication::translate("Tolvane::PassLoader", "The file cannot be opened: %1.")
            .arg(outcome.argument);
    case Outcome::NotRegularFile:
        return QCoreApplication::translate("Tolvane::PassLoader",
                                           "This is a directory or a device, not a file that holds a pass.");
    case Outcome::EntryUnreadable:
        return QCoreApplication::translate("Tolvane::PassLoader", "The package is damaged: its %1 cannot be unpacked.")
            .arg(outcome.argument);
    case Outcome::ReadFailed:
        return QCoreApplication::translate("Tolvane::PassLoader", "The file could not be read to its end: %1.")
            .arg(outcome.argument);
    case Outcome::PassJsonTooLarge:
        return QCoreApplication::translate(
                   "Tolvane::PassLoader", "The pass description (pass.json) is larger than the %1 MiB a pass can have.")
            .arg(Limits::MaxPassJsonSize / (1024 * 1024));
    case Outcome::EmptyInput:
        return QCoreApplication::translate("Tolvane::PassLoader", "The file is empty.");
    case Outcome::NotZipArchive:
        return QCoreApplication::translate("Tolvane::PassLoader",
                                           "This is not a pass package: it is not a ZIP archive.");
    case Outcome::NoPassJson:
        return QCoreApplication::translate("Tolvane::PassLoader",
                                           "This is not a pass package: it holds no pass.json at its top level.");
    case Outcome::PassJsonInFolder:
        return QCoreApplication::translate(
                   "Tolvane::PassLoader",
                   "This is not a pass package: its pass.json lies in the folder \"%1\" instead of at its top level.")
            .arg(outcome.argument);
    case Outcome::BundleNotPass:
        return QCoreApplication::translate("Tolvane::PassLoader",
                                           "This is a bundle of several passes, not a single pass.");
    case Outcome::SyntaxError:
        return QCoreApplication::translate("Tolvane::PassLoader",
                                           "The pass cannot be read: its pass.json is not valid JSON (%1 at byte %2).")
            .arg(outcome.argument)
            .arg(outcome.offset);
    case Outcome::UnsupportedVersion:
        return QCoreApplication::translate("Tolvane::PassLoader",
                                           "The pass is written in format version %1; only version 1 can be read.")
            .arg(outcome.argument);
    case Outcome::NoPassStyle:
        return QCoreApplication::translate(
            "Tolvane::PassLoader",
            "The pass does not say what kind of pass it is: its pass.json has none of boardingPass, coupon, "
            "eventTicket, generic or storeCard.");
    case Outcome::TooManyBundlePasses:
        return QCoreApplication::translate("Tolvane::PassLoader", "The bundle holds %1 passes; at most %2 can be read.")
            .arg(outcome.argument)
            .arg(PassLoader::MaxBundlePasses);
    case Outcome::BundleTooLarge:
        return QCoreApplication::translate(
                   "Tolvane::PassLoader",
                   "The passes of the bundle take more than %1 MiB together; this one and those after it are not read.")
            .arg(PassLoader::MaxBundleSize / (1024 * 1024));
    case Outcome::NoPassInBundle:
        return QCoreApplication::translate("Tolvane::PassLoader",
                                           "The bundle holds no pass: there is no .pkpass file at its top level.");
    case Outcome::PassNotBundle:
        return QCoreApplication::translate("Tolvane::PassLoader", "This is a single pass, not a bundle of passes.");
    }
    return QString();
}

PassLoader::BundleEntry bundleEntry(const QString &name, Pass *pass, const LoadOutcome &outcome)
{
    PassLoader::BundleEntry entry;
    entry.name = name;
    entry.pass = pass;
    entry.error = outcome.error;
    entry.errorString = describe(outcome);
    entry.errorOffset = outcome.offset;
    entry.repairs = outcome.repairs;
    return entry;
}

} // namespace

Pass *PassLoaderPrivate::finish(Pass *pass, const LoadOutcome &outcome)
{
    error = outcome.error;
    errorString = describe(outcome);
    errorOffset = outcome.offset;
    repairs = outcome.repairs;
    return pass;
}

QVector<PassLoader::BundleEntry> PassLoaderPrivate::readBundle(std::unique_ptr<QIODevice> device, LoadOutcome &outcome,
                                                               QObject *parent)
{
    using Outcome = LoadOutcome;
    QVector<PassLoader::BundleEntry> entries;
    if (!device)
        return entries;
    ZipReader reader(device.get());
    if (!reader.open()) {
        outcome.refuseUnreadable(*device);
        return entries;
    }
    const ZipDirectory *root = reader.rootDirectory();
    const QStringList members = bundleMembers(root);
    if (members.isEmpty()) {
        outcome.refuse(root->file(PassJsonName) ? Outcome::PassNotBundle : Outcome::NoPassInBundle);
        return entries;
    }
    // Counted before anything is read: a bundle of a million empty names costs no more
    // than listing it.
    if (members.size() > PassLoader::MaxBundlePasses) {
        qCWarning(lcTolvane) << Messages::BundleTooManyPasses << members.size() << PassLoader::MaxBundlePasses;
        outcome.refuse(Outcome::TooManyBundlePasses, QString::number(members.size()));
        return entries;
    }

    // Every pass keeps its bytes for its life, so the bundle's limit is on what stays in
    // memory: once a member would pass it, neither it nor any later one is read.
    entries.reserve(members.size());
    qint64 total = 0;
    bool overLimit = false;
    for (const QString &name : members) {
        Outcome member;
        Pass *pass = nullptr;
        const QByteArray bytes = overLimit ? QByteArray() : reader.fileContent(root->file(name));
        if (!overLimit && bytes.size() > PassLoader::MaxBundleSize - total) {
            qCWarning(lcTolvane) << Messages::BundleTooLarge << PassLoader::MaxBundleSize << "bytes at" << name;
            overLimit = true;
        }
        if (overLimit) {
            member.refuse(Outcome::BundleTooLarge);
        } else if (bytes.isNull()) {
            member.refuse(Outcome::EntryUnreadable, name);
        } else {
            total += bytes.size();
            pass = PassPrivate::fromData(bytes, parent, options, &member);
        }
        entries.append(bundleEntry(name, pass, member));
    }
    return entries;
}

PassLoader::PassLoader() : d(std::make_unique<PassLoaderPrivate>()) { }

PassLoader::PassLoader(Options options) : PassLoader()
{
    d->options = options;
}

PassLoader::~PassLoader() = default;

void PassLoader::setOptions(Options options)
{
    d->options = options;
}

PassLoader::Options PassLoader::options() const
{
    return d->options;
}

Pass *PassLoader::load(const QString &fileName, QObject *parent)
{
    LoadOutcome outcome;
    return d->finish(PassPrivate::fromFile(fileName, parent, d->options, &outcome), outcome);
}

Pass *PassLoader::loadData(const QByteArray &data, QObject *parent)
{
    LoadOutcome outcome;
    return d->finish(PassPrivate::fromData(data, parent, d->options, &outcome), outcome);
}

QVector<PassLoader::BundleEntry> PassLoader::loadBundle(const QString &fileName, QObject *parent)
{
    LoadOutcome outcome;
    QVector<BundleEntry> entries = d->readBundle(PassPrivate::openFile(fileName, outcome), outcome, parent);
    d->finish(nullptr, outcome);
    return entries;
}

QVector<PassLoader::BundleEntry> PassLoader::loadBundleData(const QByteArray &data, QObject *parent)
{
    LoadOutcome outcome;
    QVector<BundleEntry> entries = d->readBundle(PassPrivate::openData(data), outcome, parent);
    d->finish(nullptr, outcome);
    return entries;
}

PassLoader::Error PassLoader::error() const
{
    return d->error;
}

QString PassLoader::errorString() const
{
    return d->errorString;
}

qint64 PassLoader::errorOffset() const
{
    return d->errorOffset;
}

PassLoader::Repairs PassLoader::repairs() const
{
    return d->repairs;
}

} // namespace Tolvane
