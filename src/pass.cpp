#include "pass_p.h"

#include "catalog_p.h"
#include "color_p.h"
#include "imagedecoder_p.h"
#include "jsonrepair_p.h"
#include "limits_p.h"
#include "messages_p.h"
#include "zipreader_p.h"

#include <tolvane/barcode.h>
#include <tolvane/boardingpass.h>
#include <tolvane/field.h>
#include <tolvane/location.h>

#include <QtCore/QBuffer>
#include <QtCore/QFile>
#include <QtCore/QFileInfo>
#include <QtCore/QJsonArray>
#include <QtCore/QJsonDocument>
#include <QtCore/QLocale>
#include <QtCore/QSet>

#include <algorithm>
#include <iterator>

Q_LOGGING_CATEGORY(lcTolvane, Tolvane::Messages::CategoryName, QtInfoMsg)

namespace Tolvane {

namespace {

// Indexed by Pass::Type; the loader takes the first of these that pass.json holds.
const char *const typeNames[] = {"boardingPass", "coupon", "eventTicket", "generic", "storeCard"};

// Alphabetical, which is also the order in which fields() lists the sections.
const QLatin1String AuxiliaryFieldsKey("auxiliaryFields");
const QLatin1String BackFieldsKey("backFields");
const QLatin1String HeaderFieldsKey("headerFields");
const QLatin1String PrimaryFieldsKey("primaryFields");
const QLatin1String SecondaryFieldsKey("secondaryFields");
const QLatin1String sectionNames[]
    = {AuxiliaryFieldsKey, BackFieldsKey, HeaderFieldsKey, PrimaryFieldsKey, SecondaryFieldsKey};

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
const QLatin1String SerialNumberKey("serialNumber");
const QLatin1String VoidedKey("voided");
const QLatin1String WebServiceUrlKey("webServiceURL");

const QLatin1String AttributedValueKey("attributedValue");
const QLatin1String ChangeMessageKey("changeMessage");
const QLatin1String ValueKey("value");

// More characters than a date or a number is ever formatted to, in any locale.
constexpr int FormattedValueBound = 1024;

const QLatin1String PassJsonName("pass.json");
const QLatin1String PassStringsName("pass.strings");

// pass.json as an object; ok is false when it does not parse even once repaired. Each
// failed parse is a warning.
QJsonObject parseRepairingSyntax(const QByteArray &json, bool *ok)
{
    QJsonParseError error;
    QJsonObject root = QJsonDocument::fromJson(json, &error).object();
    if (error.error == QJsonParseError::NoError) {
        *ok = true;
        return root;
    }
    qCWarning(lcTolvane) << Messages::ParseFailed << error.errorString() << error.offset;
    root = QJsonDocument::fromJson(repairJsonSyntax(json), &error).object();
    *ok = error.error == QJsonParseError::NoError;
    if (!*ok)
        qCWarning(lcTolvane) << Messages::RepairFailed << error.errorString() << error.offset;
    return root;
}

template<typename T> QVariantList toVariantList(const QVector<T> &values)
{
    QVariantList list;
    list.reserve(values.size());
    for (const T &value : values)
        list.append(QVariant::fromValue(value));
    return list;
}

// The name the read-failure warning gives: the file's, for a package read from one.
QString deviceName(const QIODevice *device)
{
    const auto *file = qobject_cast<const QFile *>(device);
    return file ? file->fileName() : QString();
}

} // namespace

PassPrivate::PassPrivate(Pass::Type type) : passType(type) { }

PassPrivate::~PassPrivate() = default;

Pass *PassPrivate::fromDevice(std::unique_ptr<QIODevice> &device, QObject *parent)
{
    auto reader = std::make_unique<ZipReader>(device.get());
    const auto readFailed = [&] {
        qCWarning(lcTolvane) << Messages::ReadFailed << deviceName(device.get()) << ":" << device->errorString();
        return nullptr;
    };
    if (!reader->open())
        return reader->deviceFailed() ? readFailed() : nullptr;
    const ZipFile *passJson = reader->rootDirectory()->file(PassJsonName);
    if (!passJson)
        return nullptr;

    ZipReader::Read read;
    const QByteArray json = reader->fileContent(passJson, Limits::MaxPassJsonSize, &read);
    if (reader->deviceFailed())
        return readFailed();
    if (read == ZipReader::Read::TooLarge) {
        qCWarning(lcTolvane) << Messages::PassJsonTooLarge << Limits::MaxPassJsonSize << "bytes";
        return nullptr;
    }
    bool parsed = false;
    const QJsonObject root = parseRepairingSyntax(json, &parsed);
    if (!parsed)
        return nullptr;
    if (root.value(FormatVersionKey).toInt(0) > 1) {
        qCWarning(lcTolvane) << Messages::UnsupportedVersion;
        return nullptr;
    }

    int type = 0;
    while (type < int(std::size(typeNames)) && !root.contains(QLatin1String(typeNames[type])))
        ++type;
    if (type == int(std::size(typeNames))) {
        qCWarning(lcTolvane) << Messages::NoPassData;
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
    if (!d->loadMessageCatalog()) {
        device = std::move(d->buffer); // the caller's again, read failure and all
        d->zip.reset();
        return readFailed();
    }
    d->warnAboutLimits(pass.get());
    pass->setParent(parent);
    return pass.release();
}

QJsonObject PassPrivate::passData() const
{
    return passObj.value(QLatin1String(typeNames[passType])).toObject();
}

QVector<Field> PassPrivate::fieldsForSection(QLatin1String sectionName, const Pass *pass) const
{
    const QJsonArray section = passData().value(sectionName).toArray();
    const int count = std::min(section.size(), Limits::MaxFieldsPerSection);
    QVector<Field> fields;
    fields.reserve(count);
    for (int i = 0; i < count; ++i)
        fields.append(Field(section.at(i).toObject(), pass));
    return fields;
}

void PassPrivate::warnAboutLimits(const Pass *pass) const
{
    const QJsonObject data = passData();
    bool changeMessageWarned = false;
    for (QLatin1String section : sectionNames) {
        const QJsonArray fields = data.value(section).toArray();
        if (fields.size() > Limits::MaxFieldsPerSection)
            qCWarning(lcTolvane) << Messages::TooManyFields << Limits::MaxFieldsPerSection << "in" << section;
        const int count = std::min(fields.size(), Limits::MaxFieldsPerSection);
        for (int i = 0; i < count && !changeMessageWarned; ++i) {
            const QJsonObject obj = fields.at(i).toObject();
            if (!obj.contains(ChangeMessageKey))
                continue;
            // Most messages fit whatever the value shows, which then need not be formatted:
            // a text shows at most its translation, a date or a number far fewer characters.
            const QString changeMessage = message(obj.value(ChangeMessageKey).toString());
            const int longest = std::max({int(message(obj.value(AttributedValueKey).toString()).size()),
                                          int(message(obj.value(ValueKey).toString()).size()), FormattedValueBound});
            if (changeMessageFits(changeMessage, longest))
                continue;
            const Field field(obj, pass);
            if (!changeMessageFits(changeMessage, field.valueDisplayString().size())) {
                qCWarning(lcTolvane) << Messages::ChangeMessageTooLong << Limits::MaxChangeMessageLength
                                     << "characters, unfilled in field" << field.key();
                changeMessageWarned = true; // once for the pass: the same text may fill every field
            }
        }
    }
    if (passObj.value(BarcodesKey).toArray().size() > Limits::MaxBarcodes)
        qCWarning(lcTolvane) << Messages::TooManyBarcodes << Limits::MaxBarcodes;
    if (passObj.value(LocationsKey).toArray().size() > Limits::MaxLocations)
        qCWarning(lcTolvane) << Messages::TooManyLocations << Limits::MaxLocations;
}

bool PassPrivate::loadMessageCatalog()
{
    // Qt names each language three ways (de, de-DE, de-Latn-DE), all of one directory,
    // and the fallback may name one tried already: each directory is read once.
    QSet<QString> tried;
    const auto tryDirectory = [&](const QString &directory) {
        if (tried.contains(directory))
            return Catalog::None;
        tried.insert(directory);
        return readMessages(directory);
    };
    const QStringList languages = QLocale().uiLanguages();
    for (const QString &language : languages) {
        const int dash = language.indexOf(QLatin1Char('-'));
        const Catalog found = tryDirectory((dash >= 1 ? language.left(dash) : language) + QLatin1String(".lproj"));
        if (found != Catalog::None)
            return found == Catalog::Entries;
    }
    return tryDirectory(QStringLiteral("en.lproj")) != Catalog::Unreadable;
}

PassPrivate::Catalog PassPrivate::readMessages(const QString &directory)
{
    const ZipEntry *entry = zip->rootDirectory()->entry(directory);
    if (!entry || !entry->isDirectory())
        return Catalog::None;
    const ZipFile *file = static_cast<const ZipDirectory *>(entry)->file(PassStringsName);
    if (!file)
        return Catalog::None;
    ZipReader::Read read;
    const QByteArray bytes = zip->fileContent(file, Limits::MaxCatalogSize, &read);
    if (zip->deviceFailed())
        return Catalog::Unreadable;
    if (read == ZipReader::Read::TooLarge) {
        qCWarning(lcTolvane) << Messages::CatalogTooLarge << Limits::MaxCatalogSize
                             << "bytes:" << directory + QLatin1Char('/') + PassStringsName;
        return Catalog::None;
    }
    messages = readCatalog(bytes);
    return messages.isEmpty() ? Catalog::None : Catalog::Entries;
}

QString PassPrivate::message(const QString &key) const
{
    const auto it = messages.constFind(key);
    return it != messages.constEnd() ? it.value() : key;
}

Pass::Pass(Type passType, QObject *parent) : QObject(parent), d_ptr(std::make_unique<PassPrivate>(passType)) { }

Pass::~Pass() = default;

Pass *Pass::fromFile(const QString &fileName, QObject *parent)
{
    return noThrow([&]() -> Pass * {
        // Opening a FIFO waits for a writer, and a device or a directory is no package:
        // only a regular file is opened at all.
        const QFileInfo info(fileName);
        auto file = std::make_unique<QFile>(fileName);
        if (info.exists() && !info.isFile()) {
            qCWarning(lcTolvane) << Messages::OpenFailed << fileName << ":" << QLatin1String(Messages::NotRegularFile);
            return nullptr;
        }
        if (!file->open(QIODevice::ReadOnly)) {
            qCWarning(lcTolvane) << Messages::OpenFailed << fileName << ":" << file->errorString();
            return nullptr;
        }
        // Replaced by something else since it was looked at.
        if (file->isSequential()) {
            qCWarning(lcTolvane) << Messages::OpenFailed << fileName << ":" << QLatin1String(Messages::NotRegularFile);
            return nullptr;
        }
        std::unique_ptr<QIODevice> device = std::move(file);
        return PassPrivate::fromDevice(device, parent);
    });
}

Pass *Pass::fromData(const QByteArray &data, QObject *parent)
{
    return noThrow([&]() -> Pass * {
        auto buffer = std::make_unique<QBuffer>();
        buffer->setData(data);
        buffer->open(QIODevice::ReadOnly);
        std::unique_ptr<QIODevice> device = std::move(buffer);
        return PassPrivate::fromDevice(device, parent);
    });
}

Pass::Type Pass::type() const
{
    Q_D(const Pass);
    return d->passType;
}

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
    return noThrow([&] { return d->passObj.value(DescriptionKey).toString(); });
}

QString Pass::organizationName() const
{
    Q_D(const Pass);
    return noThrow([&] { return d->passObj.value(OrganizationNameKey).toString(); });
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
    return noThrow([&] { return QDateTime::fromString(d->passObj.value(ExpirationDateKey).toString(), Qt::ISODate); });
}

QDateTime Pass::relevantDate() const
{
    Q_D(const Pass);
    return noThrow([&] { return QDateTime::fromString(d->passObj.value(RelevantDateKey).toString(), Qt::ISODate); });
}

bool Pass::isVoided() const
{
    Q_D(const Pass);
    return noThrow([&] {
        const QJsonValue voided = d->passObj.value(VoidedKey);
        return voided.toBool(false) || voided.toString() == QLatin1String("true");
    });
}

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

QColor Pass::labelColor() const
{
    Q_D(const Pass);
    return noThrow([&] {
        const QColor color = parseColor(d->passObj.value(LabelColorKey).toString());
        return color.isValid() ? color : foregroundColor();
    });
}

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
    return noThrow([&] {
        QUrl url = webServiceUrl();
        if (!url.isValid())
            return QUrl();
        const QString path = url.path(QUrl::FullyDecoded) + QLatin1String("/v1/passes/") + passTypeIdentifier()
            + QLatin1Char('/') + serialNumber();
        url.setPath(path, QUrl::DecodedMode);
        return url;
    });
}

bool Pass::hasImage(const QString &baseName) const
{
    Q_D(const Pass);
    if (!d->zip)
        return false;
    const int baseLength = baseName.size();
    const QStringList names = d->zip->rootDirectory()->entryNames();
    for (const QString &name : names) {
        if (name.size() > baseLength && name.startsWith(baseName)
            && (name.at(baseLength) == QLatin1Char('@') || name.at(baseLength) == QLatin1Char('.'))
            && name.endsWith(QLatin1String(".png")))
            return true;
    }
    return false;
}

namespace {

// The largest N in [2, ratio] for which the root holds a file base@Nx.png, N in decimal
// without leading zeros; 0 when there is none. Small requests look the names up
// directly; large ones scan the directory once, so a request of UINT_MAX costs no
// more than listing the archive.
unsigned int densestRatio(const ZipDirectory *root, const QString &baseName, unsigned int ratio)
{
    constexpr unsigned int DirectLookupLimit = 16;
    if (ratio <= DirectLookupLimit) {
        for (unsigned int n = ratio; n >= 2; --n) {
            if (root->file(baseName + QLatin1Char('@') + QString::number(n) + QLatin1String("x.png")))
                return n;
        }
        return 0;
    }
    const QString prefix = baseName + QLatin1Char('@');
    const QLatin1String suffix("x.png");
    unsigned int best = 0;
    const QStringList names = root->entryNames();
    for (const QString &name : names) {
        if (!name.startsWith(prefix) || !name.endsWith(suffix))
            continue;
        const QStringRef digits = name.midRef(prefix.size(), name.size() - prefix.size() - suffix.size());
        if (digits.isEmpty() || digits.at(0) == QLatin1Char('0'))
            continue;
        bool allDigits = true;
        for (QChar c : digits)
            allDigits = allDigits && c >= QLatin1Char('0') && c <= QLatin1Char('9');
        bool ok = false;
        const qulonglong n = allDigits ? digits.toULongLong(&ok, 10) : 0;
        if (ok && n >= 2 && n <= ratio && n > best && root->file(name))
            best = static_cast<unsigned int>(n);
    }
    return best;
}

} // namespace

QImage Pass::image(const QString &baseName, unsigned int devicePixelRatio) const
{
    Q_D(const Pass);
    if (!d->zip)
        return QImage();
    return noThrow([&] {
        const ZipDirectory *root = d->zip->rootDirectory();
        unsigned int ratio = densestRatio(root, baseName, devicePixelRatio);
        const ZipFile *file = ratio
            ? root->file(baseName + QLatin1Char('@') + QString::number(ratio) + QLatin1String("x.png"))
            : root->file(baseName + QLatin1String(".png"));
        if (!file)
            return QImage();
        QImage image = decodeImage(d->zip->fileContent(file));
        image.setDevicePixelRatio(qreal(ratio ? ratio : 1));
        return image;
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
    Q_D(const Pass);
    return noThrow([&] { return d->fieldsForSection(AuxiliaryFieldsKey, this); });
}

QVector<Field> Pass::backFields() const
{
    Q_D(const Pass);
    return noThrow([&] { return d->fieldsForSection(BackFieldsKey, this); });
}

QVector<Field> Pass::headerFields() const
{
    Q_D(const Pass);
    return noThrow([&] { return d->fieldsForSection(HeaderFieldsKey, this); });
}

QVector<Field> Pass::primaryFields() const
{
    Q_D(const Pass);
    return noThrow([&] { return d->fieldsForSection(PrimaryFieldsKey, this); });
}

QVector<Field> Pass::secondaryFields() const
{
    Q_D(const Pass);
    return noThrow([&] { return d->fieldsForSection(SecondaryFieldsKey, this); });
}

QVector<Field> Pass::fields() const
{
    Q_D(const Pass);
    return noThrow([&] {
        QVector<Field> all;
        for (QLatin1String section : sectionNames)
            all += d->fieldsForSection(section, this);
        return all;
    });
}

Field Pass::field(const QString &key) const
{
    Q_D(const Pass);
    return noThrow([&] {
        for (QLatin1String section : sectionNames) {
            const QVector<Field> fields = d->fieldsForSection(section, this);
            for (const Field &field : fields) {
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
        const int count = std::min(array.size(), Limits::MaxBarcodes);
        QVector<Barcode> barcodes;
        barcodes.reserve(count);
        for (int i = 0; i < count; ++i)
            barcodes.append(Barcode(array.at(i).toObject(), this));
        if (barcodes.isEmpty()) {
            // The single "barcode" object predates the list and is read only in its absence.
            const QJsonObject legacy = d->passObj.value(BarcodeKey).toObject();
            if (!legacy.isEmpty())
                barcodes.append(Barcode(legacy, this));
        }
        return barcodes;
    });
}

QVector<Location> Pass::locations() const
{
    Q_D(const Pass);
    return noThrow([&] {
        const QJsonArray array = d->passObj.value(LocationsKey).toArray();
        const int count = std::min(array.size(), Limits::MaxLocations);
        QVector<Location> locations;
        locations.reserve(count);
        for (int i = 0; i < count; ++i)
            locations.append(Location(array.at(i).toObject()));
        return locations;
    });
}

QVariantList Pass::barcodesVariant() const
{
    return noThrow([&] { return toVariantList(barcodes()); });
}

QVariantList Pass::auxiliaryFieldsVariant() const
{
    return noThrow([&] { return toVariantList(auxiliaryFields()); });
}

QVariantList Pass::backFieldsVariant() const
{
    return noThrow([&] { return toVariantList(backFields()); });
}

QVariantList Pass::headerFieldsVariant() const
{
    return noThrow([&] { return toVariantList(headerFields()); });
}

QVariantList Pass::primaryFieldsVariant() const
{
    return noThrow([&] { return toVariantList(primaryFields()); });
}

QVariantList Pass::secondaryFieldsVariant() const
{
    return noThrow([&] { return toVariantList(secondaryFields()); });
}

QVariantList Pass::locationsVariant() const
{
    return noThrow([&] { return toVariantList(locations()); });
}

QVariantMap Pass::fieldsVariantMap() const
{
    return noThrow([&] {
        QVariantMap map;
        const QVector<Field> all = fields();
        for (const Field &field : all)
            map.insert(field.key(), QVariant::fromValue(field));
        return map;
    });
}

} // namespace Tolvane
