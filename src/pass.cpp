#include "pass_p.h"

#include "catalog_p.h"
#include "color_p.h"
#include "imagedecoder_p.h"
#include "isodate_p.h"
#include "jsonrepair_p.h"
#include "limits_p.h"
#include "messages_p.h"
#include "nothrow_p.h"
#include "passloader_p.h"
#include "variantlist_p.h"
#include "zipreader_p.h"

#include <tolvane/barcode.h>
#include <tolvane/boardingpass.h>
#include <tolvane/field.h>
#include <tolvane/location.h>
#include <tolvane/relevantdate.h>

#include <QtCore/QBuffer>
#include <QtCore/QFile>
#include <QtCore/QFileInfo>
#include <QtCore/QJsonArray>
#include <QtCore/QJsonDocument>
#include <QtCore/QLocale>

#include <algorithm>
#include <iterator>
#include <new>
#include <type_traits>

namespace Tolvane {

namespace {

// Indexed by Pass::Type; the loader takes the first of these that pass.json holds.
const char *const typeNames[] = {"boardingPass", "coupon", "eventTicket", "generic", "storeCard"};

const QLatin1String AuxiliaryFieldsKey("auxiliaryFields");
const QLatin1String BackFieldsKey("backFields");
const QLatin1String HeaderFieldsKey("headerFields");
const QLatin1String PrimaryFieldsKey("primaryFields");
const QLatin1String SecondaryFieldsKey("secondaryFields");

const QLatin1String AuthenticationTokenKey("authenticationToken");
const QLatin1String BackgroundColorKey("backgroundColor");
const QLatin1String BarcodeKey("barcode");
const QLatin1String BarcodesKey("barcodes");
const QLatin1String DescriptionKey("description");
const QLatin1String ExpirationDateKey("expirationDate");
const QLatin1String ForegroundColorKey("foregroundColor");
const QLatin1String FormatVersionKey("formatVersion");
const QLatin1String GroupingIdentifierKey("groupingIdentifier");
const QLatin1String LabelColorKey("labelColor");
const QLatin1String LocationsKey("locations");
const QLatin1String LogoTextKey("logoText");
const QLatin1String MaxDistanceKey("maxDistance");
const QLatin1String OrganizationNameKey("organizationName");
const QLatin1String PassTypeIdentifierKey("passTypeIdentifier");
const QLatin1String RelevantDateKey("relevantDate");
const QLatin1String RelevantDatesKey("relevantDates");
const QLatin1String SerialNumberKey("serialNumber");
const QLatin1String VoidedKey("voided");
const QLatin1String WebServiceUrlKey("webServiceURL");

// Members of an entry of "relevantDates".
const QLatin1String DateKey("date");
const QLatin1String EndDateKey("endDate");
const QLatin1String StartDateKey("startDate");

const QLatin1String PassJsonName("pass.json");
const QLatin1String PassStringsName("pass.strings");
const QLatin1String EnglishDirectory("en.lproj");

// parsePassJson() turns one flag type into the other by a plain integer cast, so a bit that
// differed here would be reported to the caller as another repair.
static_assert(int(PassLoader::TrailingCommas) == int(RepairedTrailingCommas)
                  && int(PassLoader::Comments) == int(RepairedComments)
                  && int(PassLoader::ByteOrderMark) == int(RepairedByteOrderMark)
                  && int(PassLoader::Utf16Text) == int(RepairedUtf16Text)
                  && int(PassLoader::Windows1252Bytes) == int(RepairedWindows1252Bytes),
              "the tolerant reading reports its repairs in PassLoader's bits");

// pass.json as an object; ok is false when it does not parse even once repaired. Each
// failed parse is a warning. Refused, the outcome holds the first parse's error for the
// classic loading (the repaired text is not what the issuer wrote) and the tolerant
// reading's, told in the bytes of the file, with TolerantSyntax.
QJsonObject parsePassJson(const QByteArray &json, PassLoader::Options options, LoadOutcome &outcome, bool *ok)
{
    QJsonParseError error;
    QJsonObject root = QJsonDocument::fromJson(json, &error).object();
    if (error.error == QJsonParseError::NoError) {
        *ok = true;
        return root;
    }
    qCWarning(lcTolvane) << Messages::ParseFailed << error.errorString() << error.offset;
    const QJsonParseError first = error;
    outcome.parseError = first;
    root = QJsonDocument::fromJson(repairJsonSyntax(json), &error).object();
    const bool repaired = error.error == QJsonParseError::NoError;
    if (repaired)
        outcome.repairs = PassLoader::ClassicRepair;

    // The classic repair reads bytes that are not UTF-8 as U+FFFD; the tolerant reading
    // has them as Windows-1252, so it goes first for those.
    if (options.testFlag(PassLoader::TolerantSyntax) && !(repaired && isUtf8(json))) {
        const TolerantJson tolerant = readJsonTolerantly(json);
        QJsonParseError tolerantError;
        const QJsonObject mended = QJsonDocument::fromJson(tolerant.text, &tolerantError).object();
        if (tolerantError.error == QJsonParseError::NoError) {
            qCWarning(lcTolvane) << Messages::TolerantRepairs << repairNames(tolerant.repairs);
            outcome.repairs = PassLoader::Repairs(int(tolerant.repairs));
            *ok = true;
            return mended;
        }
        // Whatever the classic loading accepts, the tolerant one does too.
        if (!repaired) {
            const qint64 offset = tolerantSourceOffset(json, tolerantError.offset);
            qCWarning(lcTolvane) << Messages::RepairFailed << tolerantError.errorString() << offset;
            outcome.refuse(LoadOutcome::SyntaxError, tolerantError.errorString(), offset);
            *ok = false;
            return QJsonObject();
        }
    }

    *ok = repaired;
    if (!repaired) {
        qCWarning(lcTolvane) << Messages::RepairFailed << error.errorString() << error.offset;
        outcome.refuse(LoadOutcome::SyntaxError, first.errorString(), first.offset);
    }
    return root;
}

// The name the read-failure warning gives: the file's, for a package read from one.
QString deviceName(const QIODevice *device)
{
    // For a QBuffer the cast gives null, so the warning carries an empty name.
    const auto *file = qobject_cast<const QFile *>(device);
    return file ? file->fileName() : QString();
}

} // namespace

PassPrivate::PassPrivate(Pass::Type type) : passType(type) { }

PassPrivate::~PassPrivate() = default;

const QLatin1String PassPrivate::sectionKeys[]
    = {AuxiliaryFieldsKey, BackFieldsKey, HeaderFieldsKey, PrimaryFieldsKey, SecondaryFieldsKey};

Pass *PassPrivate::fromDevice(std::unique_ptr<QIODevice> &device, QObject *parent, PassLoader::Options options,
                              LoadOutcome *outcome, LoadBudget *budget)
{
    LoadOutcome ignored;
    LoadOutcome &result = outcome ? *outcome : ignored;
    result = LoadOutcome();

    auto reader = std::make_unique<ZipReader>(device.get());
    const auto readFailed = [&] {
        qCWarning(lcTolvane) << Messages::ReadFailed << deviceName(device.get()) << ":" << device->errorString();
        result.refuse(LoadOutcome::ReadFailed, device->errorString());
        return nullptr;
    };
    if (!reader->open()) {
        if (reader->deviceFailed())
            return readFailed();
        result.refuseUnreadable(*device);
        return nullptr;
    }
    const ZipDirectory *archiveRoot = reader->rootDirectory();
    const ZipFile *passJson = archiveRoot->file(PassJsonName);
    if (!passJson) {
        result.refuseWithoutPassJson(archiveRoot);
        return nullptr;
    }

    ZipReader::Read read;
    // A bundle's member is read no further than its budget leaves; past that it is
    // refused without a warning of its own, as the loader writes one for the bundle.
    const qint64 jsonLimit = budget ? std::min(budget->passJson, Limits::MaxPassJsonSize) : Limits::MaxPassJsonSize;
    const QByteArray json = reader->fileContent(passJson, jsonLimit, &read);
    if (reader->deviceFailed())
        return readFailed();
    if (jsonLimit < Limits::MaxPassJsonSize && (read == ZipReader::Read::TooLarge || json.size() > jsonLimit)) {
        result.refuse(LoadOutcome::BundleOverBudget, PassJsonName);
        return nullptr;
    }
    if (read == ZipReader::Read::TooLarge) {
        qCWarning(lcTolvane) << Messages::PassJsonTooLarge << Limits::MaxPassJsonSize << "bytes";
        result.refuse(LoadOutcome::PassJsonTooLarge);
        return nullptr;
    }
    if (budget)
        budget->passJson -= json.size();
    bool parsed = false;
    const QJsonObject root = parsePassJson(json, options, result, &parsed);
    if (!parsed) {
        // A null array is an entry that cannot be inflated; the parse of it has failed as
        // for an empty file, and the code says why.
        if (json.isNull())
            result.refuse(LoadOutcome::EntryUnreadable, PassJsonName);
        return nullptr;
    }
    const int version = root.value(FormatVersionKey).toInt(0);
    if (version > 1) {
        qCWarning(lcTolvane) << Messages::UnsupportedVersion;
        result.refuse(LoadOutcome::UnsupportedVersion, QString::number(version));
        return nullptr;
    }

    int type = 0;
    while (type < int(std::size(typeNames)) && !root.contains(QLatin1String(typeNames[type])))
        ++type;
    if (type == int(std::size(typeNames))) {
        qCWarning(lcTolvane) << Messages::NoPassData;
        result.refuse(LoadOutcome::NoPassStyle);
        return nullptr;
    }

    // Owned here until it is whole, so that nothing is left behind when a later step
    // refuses the package or throws; the parent takes it last.
    std::unique_ptr<Pass> pass(type == Pass::BoardingPass ? new Tolvane::BoardingPass(nullptr)
                                                          : new Pass(Pass::Type(type), nullptr));
    PassPrivate *d = pass->d_func();
    d->buffer = std::move(device);
    d->zip = std::move(reader);
    d->passObj = root;
    d->passJsonMayHoldMarker = jsonMayHoldChangeMarker(json);
    // Counted in the bytes as read: neither repair adds a comma, and one in UTF-16 or
    // Windows-1252 is a comma byte still.
    d->passJsonCommas = countCommas(json, Limits::MaxFieldsPerSection);
    if (result.parseError.error == QJsonParseError::NoError)
        d->passJsonTextBound = json.size();
    d->options = options;
    const Catalog catalog = d->loadMessageCatalog(budget);
    if (catalog == Catalog::OverBudget) {
        result.refuse(LoadOutcome::BundleOverBudget, PassStringsName);
        return nullptr;
    }
    if (catalog == Catalog::Unreadable) {
        device = std::move(d->buffer); // the caller's again, read failure and all
        d->zip.reset();
        return readFailed();
    }
    warnAboutLimits(pass.get());
    pass->setParent(parent);
    return pass.release();
}

// The member was present when the type was chosen, but need not be an object: with "coupon": 5
// this gives an empty object, and each section then reads as empty.
QJsonObject PassPrivate::passData() const
{
    return passObj.value(QLatin1String(typeNames[passType])).toObject();
}

namespace {

void add(QVector<Field> &fields, const Field &field)
{
    fields.append(field);
}

void add(QVariantList &list, const Field &field)
{
    list.append(QVariant::fromValue(field));
}

void add(QVariantMap &map, const Field &field)
{
    map.insert(field.key(), QVariant::fromValue(field));
}

// The fields of one section of the type's object that count, added to out: a list of
// fields, or of variants as the property surface hands them out, or a map by key, in
// which a later field of one key replaces an earlier one. Each is made straight from
// the array, without a list of fields to wrap or to copy.
template<typename Out> void addSection(Out &out, const QJsonArray &section, const Pass *pass)
{
    const int count = PassPrivate::countedFields(section);
    for (int i = 0; i < count; ++i)
        add(out, Field(section.at(i).toObject(), pass));
}

// Reserved while out is empty: Qt 6's QList::reserve() copies the elements of a list
// that has any into the memory it asked for without looking whether it got it.
template<typename Out> void reserveEmpty(Out &out, int count)
{
    if constexpr (!std::is_same_v<Out, QVariantMap>)
        out.reserve(count);
}

template<typename Out> Out oneSection(const Pass *pass, QLatin1String key)
{
    const QJsonArray section = PassPrivate::get(pass)->passData().value(key).toArray();
    Out out;
    reserveEmpty(out, PassPrivate::countedFields(section));
    addSection(out, section, pass);
    return out;
}

// The callers that visit every section take the type's object from the root once.
template<typename Out> Out allSections(const Pass *pass)
{
    const QJsonObject data = PassPrivate::get(pass)->passData();
    QJsonArray sections[std::size(PassPrivate::sectionKeys)];
    int count = 0;
    for (std::size_t i = 0; i < std::size(sections); ++i) {
        sections[i] = data.value(PassPrivate::sectionKeys[i]).toArray();
        count += PassPrivate::countedFields(sections[i]);
    }
    Out out;
    reserveEmpty(out, count);
    for (const QJsonArray &section : sections)
        addSection(out, section, pass);
    return out;
}

} // namespace

PassPrivate::Catalog PassPrivate::loadMessageCatalog(LoadBudget *budget)
{
    // No directory, no language directory: neither a catalog nor localized images.
    if (!zip->rootDirectory()->mayHoldDirectories())
        return Catalog::None;
    // Qt names each language three ways (de, de-DE, de-Latn-DE), all of one directory,
    // and the fallback may name one tried already: each directory is read once. A list,
    // not a set: a few names at most, and most loads try only the fallback, for which a
    // set's table cost more than reading that no catalog is there.
    QStringList tried;
    const auto tryDirectory = [&](const QString &directory) {
        if (tried.contains(directory))
            return Catalog::None;
        tried.append(directory);
        return readMessages(directory, budget);
    };
    const QStringList languages
        = languagesCanMatter(zip->rootDirectory(), options.testFlag(PassLoader::LocalizedImages))
        ? QLocale().uiLanguages()
        : QStringList();
    const auto refuses = [](Catalog found) { return found == Catalog::Unreadable || found == Catalog::OverBudget; };
    for (const QString &language : languages) {
        const QString directory = languageDirectoryFor(language);
        const Catalog found = tryDirectory(directory);
        if (refuses(found))
            return found;
        if (found == Catalog::Entries) {
            languageDirectory = directory;
            catalogLanguage = language;
            break;
        }
    }
    if (languageDirectory.isEmpty()) {
        const Catalog found = tryDirectory(EnglishDirectory);
        if (refuses(found))
            return found;
        if (found == Catalog::Entries)
            languageDirectory = EnglishDirectory;
    }
    const Catalog found = languageDirectory.isEmpty() ? Catalog::None : Catalog::Entries;

    if (!(options & PassLoader::LocalizedImages))
        return found;
    if (!languageDirectory.isEmpty()) {
        imageDirectory = rootSubdirectory(languageDirectory);
        return found;
    }
    // A package may localize its artwork and not its texts. The directory is then chosen
    // as a catalog would be, from the directories that are there.
    for (const QString &language : languages) {
        imageDirectory = rootSubdirectory(languageDirectoryFor(language));
        if (imageDirectory)
            return found;
    }
    imageDirectory = rootSubdirectory(EnglishDirectory);
    return found;
}

// Gives null both for a missing entry and for a plain file of that name; the type test is what
// makes the static_cast valid. The result points into the tree that zip hands out, so it must not
// be used after zip is gone.
const ZipDirectory *PassPrivate::rootSubdirectory(const QString &name) const
{
    const ZipEntry *entry = zip->rootDirectory()->entry(name);
    return entry && entry->isDirectory() ? static_cast<const ZipDirectory *>(entry) : nullptr;
}

PassPrivate::Catalog PassPrivate::readMessages(const QString &directory, LoadBudget *budget)
{
    const ZipDirectory *found = rootSubdirectory(directory);
    if (!found)
        return Catalog::None;
    const ZipFile *file = found->file(PassStringsName);
    if (!file)
        return Catalog::None;
    ZipReader::Read read;
    const qint64 limit = budget ? std::min(budget->catalogs, Limits::MaxCatalogSize) : Limits::MaxCatalogSize;
    const QByteArray bytes = zip->fileContent(file, limit, &read);
    if (zip->deviceFailed())
        return Catalog::Unreadable;
    if (limit < Limits::MaxCatalogSize && (read == ZipReader::Read::TooLarge || bytes.size() > limit))
        return Catalog::OverBudget;
    if (budget)
        budget->catalogs -= bytes.size();
    if (read == ZipReader::Read::TooLarge) {
        qCWarning(lcTolvane) << Messages::CatalogTooLarge << Limits::MaxCatalogSize
                             << "bytes:" << directory + QLatin1Char('/') + PassStringsName;
        return Catalog::None;
    }
    messages = readCatalog(bytes);
    catalogMayHoldMarker = catalogMayHoldChangeMarker(bytes);
    return messages.isEmpty() ? Catalog::None : Catalog::Entries;
}

// A text without a translation is its own answer, so callers need not tell a translated text from
// a plain one.
QString PassPrivate::message(const QString &key) const
{
    // A missing member asks for the empty text, which no catalog holds (an empty key
    // ends its reading); neither it nor any text needs hashing when there is no catalog.
    if (key.isEmpty() || messages.isEmpty())
        return key;
    const auto it = messages.constFind(key);
    return it != messages.constEnd() ? it.value() : key;
}

// For the texts that are translated only on request: without LocalizedTexts the value is returned
// as pass.json has it.
QString PassPrivate::localizableText(QLatin1String key) const
{
    const QString text = passObj.value(key).toString();
    return options & PassLoader::LocalizedTexts ? message(text) : text;
}

Pass::Pass(Type passType, QObject *parent) : QObject(parent), d_ptr(std::make_unique<PassPrivate>(passType)) { }

Pass::~Pass() = default;

std::unique_ptr<QIODevice> PassPrivate::openFile(const QString &fileName, LoadOutcome &outcome)
{
    // Opening a FIFO waits for a writer, and a socket or a device is no package: those are
    // never opened. A directory is, as the classic reader does: Qt refuses it and says why.
    const QFileInfo info(fileName);
    if (info.exists() && !info.isFile() && !info.isDir()) {
        qCWarning(lcTolvane) << Messages::OpenFailed << fileName << ":" << QLatin1String(Messages::NotRegularFile);
        outcome.refuse(LoadOutcome::NotRegularFile);
        return nullptr;
    }
    auto file = std::make_unique<QFile>(fileName);
    if (!file->open(QIODevice::ReadOnly)) {
        qCWarning(lcTolvane) << Messages::OpenFailed << fileName << ":" << file->errorString();
        outcome.refuse(info.isDir() ? LoadOutcome::NotRegularFile : LoadOutcome::OpenFailed, file->errorString());
        return nullptr;
    }
    // Replaced by something else since it was looked at.
    if (file->isSequential()) {
        qCWarning(lcTolvane) << Messages::OpenFailed << fileName << ":" << QLatin1String(Messages::NotRegularFile);
        outcome.refuse(LoadOutcome::NotRegularFile);
        return nullptr;
    }
    return file;
}

// The bytes go into a device of their own, so that fromDevice() can treat them like a file and the
// pass can go on reading from them after loading.
std::unique_ptr<QIODevice> PassPrivate::openData(const QByteArray &data)
{
    auto buffer = std::make_unique<QBuffer>();
    buffer->setData(data);
    buffer->open(QIODevice::ReadOnly);
    return buffer;
}

namespace {

// Memory that ran out refuses the package as any other reason would, and says so.
void refuseForMemory(LoadOutcome *outcome)
{
    if (outcome)
        outcome->refuse(LoadOutcome::OutOfMemory);
}

} // namespace

Pass *PassPrivate::fromFile(const QString &fileName, QObject *parent, PassLoader::Options options, LoadOutcome *outcome)
{
    return noThrowOrTell(
        [&]() -> Pass * {
            LoadOutcome ignored;
            std::unique_ptr<QIODevice> device = openFile(fileName, outcome ? *outcome : ignored);
            return device ? fromDevice(device, parent, options, outcome) : nullptr;
        },
        [&] { refuseForMemory(outcome); });
}

Pass *PassPrivate::fromData(const QByteArray &data, QObject *parent, PassLoader::Options options, LoadOutcome *outcome,
                            LoadBudget *budget)
{
    return noThrowOrTell(
        [&]() -> Pass * {
            std::unique_ptr<QIODevice> device = openData(data);
            return fromDevice(device, parent, options, outcome, budget);
        },
        [&] { refuseForMemory(outcome); });
}

Pass *Pass::fromFile(const QString &fileName, QObject *parent)
{
    return PassPrivate::fromFile(fileName, parent);
}

Pass *Pass::fromData(const QByteArray &data, QObject *parent)
{
    return PassPrivate::fromData(data, parent);
}

Pass::Type Pass::type() const
{
    Q_D(const Pass);
    return d->passType;
}

QJsonObject Pass::passJson() const
{
    Q_D(const Pass);
    return d->passObj;
}

// Reads the whole package back from the device that the archive reader also works on. The position
// is noted first and restored afterwards, so the reader finds the device where it left it. A pass
// that was not loaded from a package has no device and gives an empty array.
QByteArray Pass::rawData() const
{
    Q_D(const Pass);
    if (!d->buffer)
        return QByteArray();
    const qint64 position = d->buffer->pos();
    QByteArray data = noThrow([&] {
        d->buffer->seek(0);
        return d->buffer->readAll();
    });
    d->buffer->seek(position);
    return data;
}

QString Pass::description() const
{
    Q_D(const Pass);
    return noThrow([&] { return d->localizableText(DescriptionKey); });
}

QString Pass::organizationName() const
{
    Q_D(const Pass);
    return noThrow([&] { return d->localizableText(OrganizationNameKey); });
}

QString Pass::passTypeIdentifier() const
{
    Q_D(const Pass);
    return noThrow([&] { return d->passObj.value(PassTypeIdentifierKey).toString(); });
}

QString Pass::serialNumber() const
{
    Q_D(const Pass);
    return noThrow([&] { return d->passObj.value(SerialNumberKey).toString(); });
}

QString Pass::groupingIdentifier() const
{
    Q_D(const Pass);
    return noThrow([&] { return d->passObj.value(GroupingIdentifierKey).toString(); });
}

QString Pass::authenticationToken() const
{
    Q_D(const Pass);
    return noThrow([&] { return d->passObj.value(AuthenticationTokenKey).toString(); });
}

QDateTime Pass::expirationDate() const
{
    Q_D(const Pass);
    return noThrow([&] { return parseIsoDateTime(d->passObj.value(ExpirationDateKey).toString()); });
}

QDateTime Pass::relevantDate() const
{
    Q_D(const Pass);
    return noThrow([&] { return parseIsoDateTime(d->passObj.value(RelevantDateKey).toString()); });
}

namespace {

QDateTime isoDate(const QJsonObject &object, QLatin1String key)
{
    return parseIsoDateTime(object.value(key).toString());
}

} // namespace

QVector<RelevantDate> Pass::relevantDates() const
{
    Q_D(const Pass);
    return noThrow([&] {
        const QJsonArray array = d->passObj.value(RelevantDatesKey).toArray();
        QVector<RelevantDate> dates;
        dates.reserve(array.size());
        for (const QJsonValue &element : array) {
            const QJsonObject entry = element.toObject();
            QDateTime start = isoDate(entry, StartDateKey);
            if (!start.isValid())
                start = isoDate(entry, RelevantDateKey);
            if (!start.isValid())
                start = isoDate(entry, DateKey);
            const QDateTime end = isoDate(entry, EndDateKey);
            if (start.isValid() || end.isValid())
                dates.append(RelevantDate(start, end));
        }
        // Wallets before iOS 18 know only the single date; a pass may give both forms.
        if (dates.isEmpty()) {
            const QDateTime classic = parseIsoDateTime(d->passObj.value(RelevantDateKey).toString());
            if (classic.isValid())
                dates.append(RelevantDate(classic, QDateTime()));
        }
        return dates;
    });
}

QString Pass::catalogLanguage() const
{
    Q_D(const Pass);
    // Wallet formatting takes the fallback's locale from the user's, so the private keeps
    // no language for it.
    if (d->catalogLanguage.isEmpty() && !d->languageDirectory.isEmpty())
        return QStringLiteral("en");
    return d->catalogLanguage;
}

// Accepts the boolean true and the string "true", exactly so written. toBool() gives false for a
// string and toString() an empty text for a boolean, so the two tests do not interfere; 1 or
// "TRUE" counts as not voided.
bool Pass::isVoided() const
{
    Q_D(const Pass);
    return noThrow([&] {
        const QJsonValue voided = d->passObj.value(VoidedKey);
        return voided.toBool(false) || voided.toString() == QLatin1String("true");
    });
}

// The 500 stands in for a value that is missing, not numeric or not a whole number, and is also
// the result if the lookup throws.
int Pass::maximumDistance() const
{
    Q_D(const Pass);
    return noThrow([&] { return d->passObj.value(MaxDistanceKey).toInt(500); }, 500);
}

QColor Pass::backgroundColor() const
{
    Q_D(const Pass);
    return noThrow([&] { return parseColor(d->passObj.value(BackgroundColorKey).toString()); });
}

QColor Pass::foregroundColor() const
{
    Q_D(const Pass);
    return noThrow([&] { return parseColor(d->passObj.value(ForegroundColorKey).toString()); });
}

// A colour that is missing or cannot be parsed gives way to the foreground colour, which may be
// invalid in turn, so callers still have to check isValid().
QColor Pass::labelColor() const
{
    Q_D(const Pass);
    return noThrow([&] {
        const QColor color = parseColor(d->passObj.value(LabelColorKey).toString());
        return color.isValid() ? color : foregroundColor();
    });
}

// Looked up in the catalog whatever the options say, unlike description() and organizationName(),
// which need LocalizedTexts.
QString Pass::logoText() const
{
    Q_D(const Pass);
    return noThrow([&] { return d->message(d->passObj.value(LogoTextKey).toString()); });
}

QUrl Pass::webServiceUrl() const
{
    Q_D(const Pass);
    return noThrow([&] { return QUrl(d->passObj.value(WebServiceUrlKey).toString(), QUrl::TolerantMode); });
}

QUrl Pass::passUpdateUrl() const
{
    Q_D(const Pass);
    // From the members, not from the accessors, which would give an empty part when
    // memory runs out.
    return noThrow([&] {
        QUrl url(d->passObj.value(WebServiceUrlKey).toString(), QUrl::TolerantMode);
        if (!url.isValid())
            return QUrl();
        const QString path = url.path(QUrl::FullyDecoded) + QLatin1String("/v1/passes/")
            + d->passObj.value(PassTypeIdentifierKey).toString() + QLatin1Char('/')
            + d->passObj.value(SerialNumberKey).toString();
        url.setPath(path, QUrl::DecodedMode);
        return url;
    });
}

namespace {

bool looksLikeImage(const QStringList &names, const QString &baseName)
{
    const int baseLength = baseName.size();
    for (const QString &name : names) {
        if (name.size() > baseLength && name.startsWith(baseName)
            && (name.at(baseLength) == QLatin1Char('@') || name.at(baseLength) == QLatin1Char('.'))
            && name.endsWith(QLatin1String(".png")))
            return true;
    }
    return false;
}

QString imageName(const QString &baseName, unsigned int ratio)
{
    if (ratio > 1)
        return baseName + QLatin1Char('@') + QString::number(ratio) + QLatin1String("x.png");
    return baseName + QLatin1String(".png");
}

// A file of that name in the language directory, else at the root; null when neither has
// one. local is null unless the pass localizes its images.
const ZipFile *lookUp(const ZipDirectory *local, const ZipDirectory *root, const QString &name,
                      const ZipDirectory **foundIn)
{
    if (local) {
        if (const ZipFile *file = local->file(name)) {
            *foundIn = local;
            return file;
        }
    }
    *foundIn = root;
    return root->file(name);
}

// The largest N in [2, ratio] for which a directory holds a file base@Nx.png, N in
// decimal without leading zeros; 0 when there is none. Small requests look the names up
// directly; large ones scan each directory once, so a request of UINT_MAX costs no more
// than listing the archive.
unsigned int densestRatio(const ZipDirectory *local, const ZipDirectory *root, const QString &baseName,
                          unsigned int ratio)
{
    constexpr unsigned int DirectLookupLimit = 16;
    const ZipDirectory *foundIn = nullptr;
    if (ratio <= DirectLookupLimit) {
        for (unsigned int n = ratio; n >= 2; --n) {
            if (lookUp(local, root, imageName(baseName, n), &foundIn))
                return n;
        }
        return 0;
    }
    // Goes through the names instead of the ratios. The order of the directories does not matter
    // here, since only the number is kept; imageFile() looks the name up again and prefers the
    // language directory.
    const QString prefix = baseName + QLatin1Char('@');
    const QLatin1String suffix("x.png");
    unsigned int best = 0;
    for (const ZipDirectory *directory : {local, root}) {
        if (!directory)
            continue;
        const QStringList names = directory->entryNames();
        for (const QString &name : names) {
            if (!name.startsWith(prefix) || !name.endsWith(suffix))
                continue;
            const QString digits = name.mid(prefix.size(), name.size() - prefix.size() - suffix.size());
            if (digits.isEmpty() || digits.at(0) == QLatin1Char('0'))
                continue;
            bool allDigits = true;
            for (QChar c : digits)
                allDigits = allDigits && c >= QLatin1Char('0') && c <= QLatin1Char('9');
            bool ok = false;
            // Digits too long for 64 bits leave ok false, and the name is skipped.
            const qulonglong n = allDigits ? digits.toULongLong(&ok, 10) : 0;
            // The bound by ratio also makes the cast to unsigned int lossless. Asking for the file
            // comes last, as it is needed only for a better candidate; it rules out a directory of
            // that name.
            if (ok && n >= 2 && n <= ratio && n > best && directory->file(name))
                best = static_cast<unsigned int>(n);
        }
    }
    return best;
}

} // namespace

// Chooses the file that both image() and imageFileName() use, so that the name always belongs to
// the picture. When no denser file fits the request the ratio is 1 and the plain name is tried;
// file stays null if that is missing too.
PassPrivate::ImageFile PassPrivate::imageFile(const QString &baseName, unsigned int devicePixelRatio) const
{
    ImageFile found;
    if (!zip)
        return found;
    const ZipDirectory *root = zip->rootDirectory();
    const unsigned int ratio = densestRatio(imageDirectory, root, baseName, devicePixelRatio);
    found.ratio = ratio ? ratio : 1;
    found.name = imageName(baseName, found.ratio);
    found.file = lookUp(imageDirectory, root, found.name, &found.directory);
    return found;
}

bool Pass::hasImage(const QString &baseName) const
{
    Q_D(const Pass);
    if (!d->zip)
        return false;
    return noThrow([&] {
        return looksLikeImage(d->zip->rootDirectory()->entryNames(), baseName)
            || (d->imageDirectory && looksLikeImage(d->imageDirectory->entryNames(), baseName));
    });
}

QImage Pass::image(const QString &baseName, unsigned int devicePixelRatio) const
{
    Q_D(const Pass);
    return noThrow([&] {
        const PassPrivate::ImageFile found = d->imageFile(baseName, devicePixelRatio);
        if (!found.file)
            return QImage();
        QImage image = decodeImage(d->zip->fileContent(found.file, imageFileLimit));
        image.setDevicePixelRatio(qreal(found.ratio));
        return image;
    });
}

QString Pass::imageFileName(const QString &baseName, unsigned int devicePixelRatio) const
{
    Q_D(const Pass);
    return noThrow([&] {
        const PassPrivate::ImageFile found = d->imageFile(baseName, devicePixelRatio);
        if (!found.file)
            return QString();
        if (found.directory == d->imageDirectory)
            return QString(found.directory->name() + QLatin1Char('/') + found.name);
        return found.name;
    });
}

QByteArray Pass::imageData(const QString &baseName, unsigned int devicePixelRatio) const
{
    Q_D(const Pass);
    return noThrow([&] {
        const PassPrivate::ImageFile found = d->imageFile(baseName, devicePixelRatio);
        if (!found.file)
            return QByteArray();
        // Read and refused as image() reads a file before decoding it: by its method, its
        // header and the size that allows; the pixels are never looked at.
        return d->zip->fileContent(found.file, imageFileLimit);
    });
}

QStringList Pass::imageKinds()
{
    return noThrow([] {
        static const QStringList kinds
            = {QStringLiteral("icon"),       QStringLiteral("logo"),   QStringLiteral("strip"),
               QStringLiteral("background"), QStringLiteral("footer"), QStringLiteral("thumbnail")};
        return kinds;
    });
}

bool Pass::hasIcon() const
{
    return hasImage(QStringLiteral("icon"));
}
bool Pass::hasLogo() const
{
    return hasImage(QStringLiteral("logo"));
}
bool Pass::hasStrip() const
{
    return hasImage(QStringLiteral("strip"));
}
bool Pass::hasBackground() const
{
    return hasImage(QStringLiteral("background"));
}
bool Pass::hasFooter() const
{
    return hasImage(QStringLiteral("footer"));
}
bool Pass::hasThumbnail() const
{
    return hasImage(QStringLiteral("thumbnail"));
}

QImage Pass::icon(unsigned int devicePixelRatio) const
{
    return image(QStringLiteral("icon"), devicePixelRatio);
}
QImage Pass::logo(unsigned int devicePixelRatio) const
{
    return image(QStringLiteral("logo"), devicePixelRatio);
}
QImage Pass::strip(unsigned int devicePixelRatio) const
{
    return image(QStringLiteral("strip"), devicePixelRatio);
}
QImage Pass::background(unsigned int devicePixelRatio) const
{
    return image(QStringLiteral("background"), devicePixelRatio);
}
QImage Pass::footer(unsigned int devicePixelRatio) const
{
    return image(QStringLiteral("footer"), devicePixelRatio);
}
QImage Pass::thumbnail(unsigned int devicePixelRatio) const
{
    return image(QStringLiteral("thumbnail"), devicePixelRatio);
}

QVector<Field> Pass::auxiliaryFields() const
{
    return noThrow([&] { return oneSection<QVector<Field>>(this, AuxiliaryFieldsKey); });
}

QVector<Field> Pass::backFields() const
{
    return noThrow([&] { return oneSection<QVector<Field>>(this, BackFieldsKey); });
}

QVector<Field> Pass::headerFields() const
{
    return noThrow([&] { return oneSection<QVector<Field>>(this, HeaderFieldsKey); });
}

QVector<Field> Pass::primaryFields() const
{
    return noThrow([&] { return oneSection<QVector<Field>>(this, PrimaryFieldsKey); });
}

QVector<Field> Pass::secondaryFields() const
{
    return noThrow([&] { return oneSection<QVector<Field>>(this, SecondaryFieldsKey); });
}

QVector<Field> Pass::fields() const
{
    return noThrow([&] { return allSections<QVector<Field>>(this); });
}

Field Pass::field(const QString &key) const
{
    Q_D(const Pass);
    return noThrow([&] {
        const QJsonObject data = d->passData();
        for (QLatin1String section : PassPrivate::sectionKeys) {
            QVector<Field> fields;
            addSection(fields, data.value(section).toArray(), this);
            for (const Field &field : qAsConst(fields)) {
                if (field.key() == key)
                    return field;
            }
        }
        return Field();
    });
}

QVector<Barcode> Pass::barcodes() const
{
    Q_D(const Pass);
    return noThrow([&] {
        const QJsonArray array = d->passObj.value(BarcodesKey).toArray();
        const int count = int(std::min<qsizetype>(array.size(), Limits::MaxBarcodes));
        QVector<Barcode> barcodes;
        barcodes.reserve(count);
        for (int i = 0; i < count; ++i)
            barcodes.append(Barcode(array.at(i).toObject(), this));
        // Asks whether the list gave any barcode, not whether one can be drawn: an empty
        // "barcodes" array falls back to "barcode", but an array with a single unusable element
        // does not.
        if (barcodes.isEmpty()) {
            // The single "barcode" object predates the list and is read only in its absence.
            const QJsonObject legacy = d->passObj.value(BarcodeKey).toObject();
            if (!legacy.isEmpty())
                barcodes.append(Barcode(legacy, this));
        }
        return barcodes;
    });
}

// An element that is no object still takes its place in the list, as a Location whose coordinates
// are NaN.
QVector<Location> Pass::locations() const
{
    Q_D(const Pass);
    return noThrow([&] {
        const QJsonArray array = d->passObj.value(LocationsKey).toArray();
        const int count = int(std::min<qsizetype>(array.size(), Limits::MaxLocations));
        QVector<Location> locations;
        locations.reserve(count);
        for (int i = 0; i < count; ++i)
            locations.append(Location(array.at(i).toObject()));
        return locations;
    });
}

// Goes through barcodes(), so the limit and the fallback to the single "barcode" object hold for
// the property as well.
QVariantList Pass::barcodesVariant() const
{
    return noThrow([&] { return toVariantList(barcodes()); });
}

QVariantList Pass::auxiliaryFieldsVariant() const
{
    return noThrow([&] { return oneSection<QVariantList>(this, AuxiliaryFieldsKey); });
}

QVariantList Pass::backFieldsVariant() const
{
    return noThrow([&] { return oneSection<QVariantList>(this, BackFieldsKey); });
}

QVariantList Pass::headerFieldsVariant() const
{
    return noThrow([&] { return oneSection<QVariantList>(this, HeaderFieldsKey); });
}

QVariantList Pass::primaryFieldsVariant() const
{
    return noThrow([&] { return oneSection<QVariantList>(this, PrimaryFieldsKey); });
}

QVariantList Pass::secondaryFieldsVariant() const
{
    return noThrow([&] { return oneSection<QVariantList>(this, SecondaryFieldsKey); });
}

QVariantList Pass::locationsVariant() const
{
    return noThrow([&] { return toVariantList(locations()); });
}

QVariantMap Pass::fieldsVariantMap() const
{
    return noThrow([&] { return allSections<QVariantMap>(this); });
}

} // namespace Tolvane
