/*
 * Loads a single pass or a bundle of passes and turns what happened into a result an application
 * can read. Each load fills a fresh LoadOutcome, in which a refusal is recorded as a reason;
 * errorFor() maps that reason to the public code and describe() maps it to a sentence. resultOf()
 * then freezes both in a shared, constant private that replaces the loader's last result. A bundle
 * also gives every member an outcome and a result of its own, while one running byte total and one
 * LoadBudget span all members. The design expects memory to run out anywhere, so a result that
 * holds the code alone can be had without allocating.
 */
#include "passloader_p.h"

#include "limits_p.h"
#include "messages_p.h"
#include "nothrow_p.h"
#include "pass_p.h"
#include "zipreader_p.h"

#include <QtCore/QCoreApplication>
#include <QtCore/QIODevice>

#include <array>
#include <utility>

// The budget that is spent starts from the Limits constants, while the sentences for the user
// quote the PassLoader ones. Were the two to drift apart, a refusal would name a limit other than
// the one that was applied.
static_assert(Tolvane::PassLoader::MaxBundlePassJsonSize == Tolvane::Limits::MaxPassJsonSize
                  && Tolvane::PassLoader::MaxBundleCatalogSize == Tolvane::Limits::MaxCatalogSize,
              "a bundle's passes parse together what one pass may");

// QtInfoMsg sets the lowest level enabled by default, so the warnings below are printed unless an
// application filters them, and debug messages are not.
Q_LOGGING_CATEGORY(lcTolvane, Tolvane::Messages::CategoryName, QtInfoMsg)

namespace Tolvane {

namespace {

const QLatin1String PassJsonName("pass.json");

// The first directory at the root that holds a pass.json, or an empty name.
QString folderWithPassJson(const ZipDirectory *root)
{
    // Only one level is searched: a pass.json two folders down is not found and leaves the name
    // empty. The cast to ZipDirectory rests on the isDirectory() test before it.
    const QStringList names = root->entryNames();
    for (const QString &name : names) {
        const ZipEntry *entry = root->entry(name);
        if (entry->isDirectory() && static_cast<const ZipDirectory *>(entry)->file(PassJsonName))
            return name;
    }
    return QString();
}

} // namespace

// The code is derived from the reason here, so the two cannot disagree as long as refusals go
// through this method. A second call replaces the first refusal whole: left out, the argument
// becomes empty and the offset -1. Repairs and parseError are not touched.
void LoadOutcome::refuse(Reason why, const QString &what, qint64 where)
{
    error = errorFor(why);
    reason = why;
    argument = what;
    offset = where;
}

// The caller has to know already that the root has no pass.json, as that is not tested again.
// Bundle members are looked at first, so an archive with both "a.pkpass" and "folder/pass.json" is
// refused as a bundle, not for its folder.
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

// The order matters: for a sequential device size() gives only the bytes available now, so a pipe
// that has nothing to read yet would otherwise be called an empty file.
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

// Several reasons share a code: PassJsonTooLarge and BundleTooLarge both become SizeLimitError,
// and only the reason still tells which sentence fits. The switch has no default, so that a
// compiler can warn when a new reason lacks its case; the return after it serves only values
// outside the enumeration.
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
    case BundleOverBudget:
        return PassLoader::SizeLimitError;
    case NoPassInBundle:
    case PassNotBundle:
        return PassLoader::EmptyBundleError;
    case OutOfMemory:
        return PassLoader::OutOfMemoryError;
    }
    return PassLoader::NoError;
}

// The suffix is matched in any case, so "A.PKPASS" counts. The file() lookup leaves out a folder
// that bears such a name, and readBundle() relies on it when it looks each member up again to read
// it.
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

// What a Result points to. It is held through a pointer to const, so copies of a Result can share
// it, and a copy kept by the application still tells of its own load after the loader has gone on
// to another.
class PassLoaderResultPrivate
{
public:
    /** A private for each error code that holds the code alone, made without allocating. */
    static const std::shared_ptr<const PassLoaderResultPrivate> &bare(PassLoader::Error error);

    PassLoader::Error error = PassLoader::NoError;
    QString errorString;
    // -1 stands for no position, since 0 is a valid offset: the first byte.
    qint64 errorOffset = -1;
    PassLoader::Repairs repairs;
    QJsonParseError parseError = LoadOutcome::noParseError();
};

const std::shared_ptr<const PassLoaderResultPrivate> &PassLoaderResultPrivate::bare(PassLoader::Error error)
{
    // What a result falls back to when memory runs out while it is made: the code is
    // kept, the sentence is not.
    constexpr int Codes = PassLoader::OutOfMemoryError + 1;
    // One private for each code, in static storage, so that the pointers made below stay valid for
    // as long as they are handed out. The count rests on OutOfMemoryError being the last code of
    // the enumeration; a code added after it would have no private here.
    static const auto privates = [] {
        std::array<PassLoaderResultPrivate, Codes> all;
        for (int code = 0; code < Codes; ++code)
            all[code].error = PassLoader::Error(code);
        return all;
    }();
    // Aliasing an empty shared_ptr gives a pointer without a control block: making it allocates
    // nothing, and dropping the last copy deletes nothing, which is needed as the objects belong
    // to the array above.
    static const auto shared = [] {
        std::array<std::shared_ptr<const PassLoaderResultPrivate>, Codes> all;
        for (int code = 0; code < Codes; ++code)
            all[code] = std::shared_ptr<const PassLoaderResultPrivate>(std::shared_ptr<void>(), &privates[code]);
        return all;
    }();
    // A value outside the table is answered with the private for NoError instead of being used as
    // an index.
    return shared[error >= 0 && error < Codes ? error : PassLoader::NoError];
}

// The loader's state between calls: the options, read when a load begins, and the result of the
// latest load. Before the first load that result is the default one, which says NoError.
class PassLoaderPrivate
{
public:
    /** What an application reads of the outcome; never throws. */
    static PassLoader::Result resultOf(const LoadOutcome &outcome);
    /** The result that holds the code alone; never allocates. */
    static PassLoader::Result bareResult(PassLoader::Error error)
    {
        return PassLoader::Result(PassLoaderResultPrivate::bare(error));
    }
    std::vector<PassLoader::BundleEntry> readBundle(std::unique_ptr<QIODevice> device, LoadOutcome &outcome);

    PassLoader::Options options;
    PassLoader::Result result;
};

namespace {

// The sentence for the user; every refusal of the loader has one.
QString describe(const LoadOutcome &outcome)
{
    using Outcome = LoadOutcome;
    // Each case fills in what its reason left in the argument, so a refusal recorded without the
    // argument its sentence names would leave a gap in the text. Limits are divided by 1024 * 1024
    // because the sentences speak of MiB.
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
    case Outcome::BundleOverBudget:
        // One reason covers two budgets, and the argument tells which ran out: the name pass.json
        // means the pass descriptions, anything else the translations.
        if (outcome.argument == PassJsonName) {
            return QCoreApplication::translate("Tolvane::PassLoader",
                                               "The passes of the bundle have more than %1 MiB of pass.json together, "
                                               "more than one pass may have; this one and those after it are not read.")
                .arg(PassLoader::MaxBundlePassJsonSize / (1024 * 1024));
        }
        return QCoreApplication::translate(
                   "Tolvane::PassLoader",
                   "The passes of the bundle have more than %1 MiB of translations (pass.strings) together, more than "
                   "one pass may have; this one and those after it are not read.")
            .arg(PassLoader::MaxBundleCatalogSize / (1024 * 1024));
    case Outcome::NoPassInBundle:
        return QCoreApplication::translate("Tolvane::PassLoader",
                                           "The bundle holds no pass: there is no .pkpass file at its top level.");
    case Outcome::PassNotBundle:
        return QCoreApplication::translate("Tolvane::PassLoader", "This is a single pass, not a bundle of passes.");
    case Outcome::OutOfMemory:
        return QCoreApplication::translate("Tolvane::PassLoader",
                                           "There was not enough memory to read the package; it may be read later.");
    }
    return QString();
}

} // namespace

PassLoader::Result PassLoaderPrivate::resultOf(const LoadOutcome &outcome)
{
    // The fallback is a function argument, so it is built before the lambda runs and even when
    // that succeeds. It must therefore not allocate itself, which is why it comes from bare().
    return noThrow(
        [&] {
            auto d = std::make_shared<PassLoaderResultPrivate>();
            d->error = outcome.error;
            d->errorString = describe(outcome);
            d->errorOffset = outcome.offset;
            d->repairs = outcome.repairs;
            // Copied whatever the error code is, so a caller has to look at it apart from error().
            d->parseError = outcome.parseError;
            return PassLoader::Result(std::move(d));
        },
        PassLoader::Result(PassLoaderResultPrivate::bare(outcome.error)));
}

// Reads all members of a bundle into entries, in the archive's order. The outcome passed in is for
// the bundle as a whole: it is refused only when there is no list to return. A damaged or refused
// member shows in its own entry's result, while the bundle's outcome stays Loaded.
std::vector<PassLoader::BundleEntry> PassLoaderPrivate::readBundle(std::unique_ptr<QIODevice> device,
                                                                   LoadOutcome &outcome)
{
    using Outcome = LoadOutcome;
    std::vector<PassLoader::BundleEntry> entries;
    // Without a device nothing is added to the outcome, which keeps the refusal that opening the
    // file may have put there.
    if (!device)
        return entries;
    // The reader borrows the device. As a parameter the device outlives this local, and it is
    // still there for refuseUnreadable() to ask why opening failed.
    ZipReader reader(device.get());
    if (!reader.open()) {
        outcome.refuseUnreadable(*device);
        return entries;
    }
    const ZipDirectory *root = reader.rootDirectory();
    const QStringList members = bundleMembers(root);
    if (members.isEmpty()) {
        // No members can mean two things: with a pass.json at the root the user has picked a
        // single pass, otherwise there is nothing to load.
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
    // memory: once a member would pass it, neither it nor any later one is read. So is
    // what the members parse, which costs up to twenty times its size in memory and most
    // of the time: together no more than one pass may parse. The list is made whole at
    // once, and filled in place: the library then instantiates none of std::vector's
    // out-of-line members, which an exported type's would export.
    entries = std::vector<PassLoader::BundleEntry>(size_t(members.size()));
    qint64 total = 0;
    // Handed to every member's load by address, so that what one member parses is missing for the
    // next. Making it inside the loop would give each member a full budget.
    LoadBudget budget;
    Outcome stopped; // the refusal of every member from the one that passed a limit on
    for (int i = 0; i < members.size(); ++i) {
        const QString &name = members.at(i);
        Outcome member;
        PassLoader::BundleEntry &entry = entries[size_t(i)];
        entry.name = name;
        // Once a limit has been passed, the remaining members are no longer unpacked, but they
        // still get an entry with their name and the reason.
        const bool read = stopped.reason == Outcome::Loaded;
        const QByteArray bytes = read ? reader.fileContent(root->file(name)) : QByteArray();
        // The room left is compared, not a sum: as total grows only by members that fit, it cannot
        // exceed the limit and the difference is never negative. With a limit of 100 and a total
        // of 70, a member of 30 fits and one of 31 stops the bundle.
        if (read && bytes.size() > PassLoader::MaxBundleSize - total) {
            qCWarning(lcTolvane) << Messages::BundleTooLarge << PassLoader::MaxBundleSize << "bytes at" << name;
            stopped.refuse(Outcome::BundleTooLarge);
        }
        if (stopped.reason != Outcome::Loaded) {
            // A null array means the entry could not be unpacked. That refuses this member alone,
            // and the loop goes on with the next; the test comes after the one for stopped,
            // because a member that was skipped has null bytes too.
            member = stopped;
        } else if (bytes.isNull()) {
            member.refuse(Outcome::EntryUnreadable, name);
        } else {
            total += bytes.size();
            // No parent is given, since the entry owns the pass; a QObject parent would be a
            // second owner.
            entry.pass.reset(PassPrivate::fromData(bytes, nullptr, options, &member, &budget));
            if (member.reason == Outcome::BundleOverBudget) {
                const qint64 limit = member.argument == PassJsonName ? Limits::MaxPassJsonSize : Limits::MaxCatalogSize;
                qCWarning(lcTolvane) << Messages::BundleOverBudget << limit << "bytes of" << member.argument << "at"
                                     << name;
                // The whole outcome is kept, argument included, so that the members after this one
                // get the sentence for the same budget.
                stopped = member;
            }
        }
        entry.result = resultOf(member);
    }
    return entries;
}

// Without memory for its private, a loader loads nothing and says why: every load is
// refused with OutOfMemoryError.
PassLoader::PassLoader() : d(noThrow([] { return std::make_unique<PassLoaderPrivate>(); })) { }

// Delegates first, because the private may be missing afterwards; the options are then dropped,
// and options() answers NoOptions.
PassLoader::PassLoader(Options options) : PassLoader()
{
    if (d)
        d->options = options;
}

// Defaulted here, where PassLoaderPrivate is a complete type, as a std::unique_ptr needs to delete
// it.
PassLoader::~PassLoader() = default;

void PassLoader::setOptions(Options options)
{
    if (d)
        d->options = options;
}

PassLoader::Options PassLoader::options() const
{
    return d ? d->options : NoOptions;
}

// The outcome starts fresh and its result is stored on success too, so the refusal of an earlier
// load does not linger. Without a private nothing can be stored, and result() answers
// OutOfMemoryError by itself.
Pass *PassLoader::load(const QString &fileName, QObject *parent)
{
    if (!d)
        return nullptr;
    LoadOutcome outcome;
    Pass *pass = PassPrivate::fromFile(fileName, parent, d->options, &outcome);
    d->result = PassLoaderPrivate::resultOf(outcome);
    return pass;
}

Pass *PassLoader::loadFromData(const QByteArray &data, QObject *parent)
{
    if (!d)
        return nullptr;
    LoadOutcome outcome;
    Pass *pass = PassPrivate::fromData(data, parent, d->options, &outcome);
    d->result = PassLoaderPrivate::resultOf(outcome);
    return pass;
}

// The handler refuses the same outcome that reading filled, so running out of memory replaces
// whatever had been recorded. Only then is the result made, since it has to tell of either ending.
std::vector<PassLoader::BundleEntry> PassLoader::loadBundle(const QString &fileName)
{
    if (!d)
        return {};
    LoadOutcome outcome;
    std::vector<BundleEntry> entries
        = noThrowOrTell([&] { return d->readBundle(PassPrivate::openFile(fileName, outcome), outcome); },
                        [&] { outcome.refuse(LoadOutcome::OutOfMemory); });
    d->result = PassLoaderPrivate::resultOf(outcome);
    return entries;
}

// Differs from loadBundle() only in its device: there is no file to open, so the outcome is not
// handed to the opening step.
std::vector<PassLoader::BundleEntry> PassLoader::loadBundleFromData(const QByteArray &data)
{
    if (!d)
        return {};
    LoadOutcome outcome;
    std::vector<BundleEntry> entries
        = noThrowOrTell([&] { return d->readBundle(PassPrivate::openData(data), outcome); },
                        [&] { outcome.refuse(LoadOutcome::OutOfMemory); });
    d->result = PassLoaderPrivate::resultOf(outcome);
    return entries;
}

// Returned by value, so the copy stays as it is when the loader is used again. The accessors below
// all ask this method, which gives them its answer for a missing private as well.
PassLoader::Result PassLoader::result() const
{
    return d ? d->result : PassLoaderPrivate::bareResult(OutOfMemoryError);
}

PassLoader::Error PassLoader::error() const
{
    return result().error();
}

QString PassLoader::errorString() const
{
    return result().errorString();
}

qint64 PassLoader::errorOffset() const
{
    return result().errorOffset();
}

PassLoader::Repairs PassLoader::repairs() const
{
    return result().repairs();
}

// Takes the shared private for NoError, so making an empty Result needs no memory.
PassLoader::Result::Result() : d(PassLoaderResultPrivate::bare(NoError)) { }

PassLoader::Result::Result(const Result &other) noexcept = default;

PassLoader::Result &PassLoader::Result::operator=(const Result &other) noexcept = default;

PassLoader::Result::~Result() = default;

PassLoader::Error PassLoader::Result::error() const
{
    return d->error;
}

// An empty text does not mean success: a result made while memory ran out has its code but no
// sentence, so error() is what decides.
QString PassLoader::Result::errorString() const
{
    return d->errorString;
}

qint64 PassLoader::Result::errorOffset() const
{
    return d->errorOffset;
}

PassLoader::Repairs PassLoader::Result::repairs() const
{
    return d->repairs;
}

QJsonParseError PassLoader::Result::parseError() const
{
    return d->parseError;
}

} // namespace Tolvane
