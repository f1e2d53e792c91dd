#include "pass_p.h"

#include "catalog_p.h"
#include "color_p.h"
#include "isodate_p.h"
#include "jsonrepair_p.h"
#include "messages_p.h"
#include "zipreader_p.h"

#include <tolvane/barcode.h>
#include <tolvane/boardingpass.h>
#include <tolvane/field.h>
#include <tolvane/location.h>

#include <QtCore/QBuffer>
#include <QtCore/QFile>
#include <QtCore/QJsonArray>
#include <QtCore/QJsonDocument>
#include <QtCore/QLocale>
#include <QtGui/QGuiApplication>
#include <QtGui/QImageReader>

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

const QLatin1String PassJsonName("pass.json");
const QLatin1String PassStringsName("pass.strings");

// The most bytes an image's decoded pixels may take, at four bytes a pixel.
constexpr qint64 MaxDecodedImageSize = 64 * 1024 * 1024;

// pass.json as an object; ok is false when it does not parse even once repaired. Each
// failed parse is a warning. The offset is the first parse's: the repaired text is not
// what the issuer wrote.
QJsonObject parseRepairingSyntax(const QByteArray &json, bool *ok, qint64 *errorOffset)
{
    QJsonParseError error;
    QJsonObject root = QJsonDocument::fromJson(json, &error).object();
    if (error.error == QJsonParseError::NoError) {
        *ok = true;
        return root;
    }
    *errorOffset = error.offset;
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

} // namespace

PassPrivate::PassPrivate(Pass::Type type) : passType(type) { }

PassPrivate::~PassPrivate() = default;

Pass *PassPrivate::fromDevice(std::unique_ptr<QIODevice> &device, QObject *parent, PassLoader::Options options,
                              Outcome *outcome)
{
    Outcome ignored;
    Outcome &result = outcome ? *outcome : ignored;
    result = Outcome();

    auto reader = std::make_unique<ZipReader>(device.get());
    if (!reader->open()) {
        result.error = device->size() == 0 ? PassLoader::EmptyInputError : PassLoader::NotZipArchiveError;
        return nullptr;
    }
    const ZipFile *passJson = reader->rootDirectory()->file(PassJsonName);
    if (!passJson) {
        result.error = PassLoader::MissingPassJsonError;
        return nullptr;
    }

    bool parsed = false;
    const QJsonObject root = parseRepairingSyntax(reader->fileContent(passJson), &parsed, &result.offset);
    if (!parsed) {
        result.error = PassLoader::PassJsonSyntaxError;
        return nullptr;
    }
    result.offset = -1;
    if (root.value(FormatVersionKey).toInt(0) > 1) {
        qCWarning(lcTolvane) << Messages::UnsupportedVersion;
        result.error = PassLoader::UnsupportedVersionError;
        return nullptr;
    }

    int type = 0;
    while (type < int(std::size(typeNames)) && !root.contains(QLatin1String(typeNames[type])))
        ++type;
    if (type == int(std::size(typeNames))) {
        qCWarning(lcTolvane) << Messages::NoPassData;
        result.error = PassLoader::MissingPassStyleError;
        return nullptr;
    }

    Pass *pass = type == Pass::BoardingPass ? new Tolvane::BoardingPass(parent) : new Pass(Pass::Type(type), parent);
    PassPrivate *d = pass->d_func();
    d->buffer = std::move(device);
    d->zip = std::move(reader);
    d->passObj = root;
    d->options = options;
    d->loadMessageCatalog();
    return pass;
}

QJsonObject PassPrivate::passData() const
{
    return passObj.value(QLatin1String(typeNames[passType])).toObject();
}

QVector<Field> PassPrivate::fieldsForSection(QLatin1String sectionName, const Pass *pass) const
{
    const QJsonArray section = passData().value(sectionName).toArray();
    QVector<Field> fields;
    fields.reserve(section.size());
    for (const QJsonValue &element : section)
        fields.append(Field(element.toObject(), pass));
    return fields;
}

void PassPrivate::loadMessageCatalog()
{
    const QStringList languages = QLocale().uiLanguages();
    for (const QString &language : languages) {
        const int dash = language.indexOf(QLatin1Char('-'));
        const QString directory = (dash >= 1 ? language.left(dash) : language) + QLatin1String(".lproj");
        if (readMessages(directory))
            return;
    }
    readMessages(QStringLiteral("en.lproj"));
}

bool PassPrivate::readMessages(const QString &directory)
{
    const ZipEntry *entry = zip->rootDirectory()->entry(directory);
    if (!entry || !entry->isDirectory())
        return false;
    const ZipFile *file = static_cast<const ZipDirectory *>(entry)->file(PassStringsName);
    if (!file)
        return false;
    messages = readCatalog(zip->fileContent(file));
    return !messages.isEmpty();
}

QString PassPrivate::message(const QString &key) const
{
    const auto it = messages.constFind(key);
    return it != messages.constEnd() ? it.value() : key;
}

Pass::Pass(Type passType, QObject *parent) : QObject(parent), d_ptr(std::make_unique<PassPrivate>(passType)) { }

Pass::~Pass() = default;

Pass *PassPrivate::fromFile(const QString &fileName, QObject *parent, PassLoader::Options options, Outcome *outcome)
{
    auto file = std::make_unique<QFile>(fileName);
    if (!file->open(QIODevice::ReadOnly)) {
        qCWarning(lcTolvane) << Messages::OpenFailed << fileName << ":" << file->errorString();
        if (outcome)
            *outcome = Outcome{PassLoader::FileOpenError, -1};
        return nullptr;
    }
    std::unique_ptr<QIODevice> device = std::move(file);
    return fromDevice(device, parent, options, outcome);
}

Pass *PassPrivate::fromData(const QByteArray &data, QObject *parent, PassLoader::Options options, Outcome *outcome)
{
    auto buffer = std::make_unique<QBuffer>();
    buffer->setData(data);
    buffer->open(QIODevice::ReadOnly);
    std::unique_ptr<QIODevice> device = std::move(buffer);
    return fromDevice(device, parent, options, outcome);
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

QByteArray Pass::rawData() const
{
    Q_D(const Pass);
    if (!d->buffer)
        return QByteArray();
    const qint64 position = d->buffer->pos();
    d->buffer->seek(0);
    const QByteArray data = d->buffer->readAll();
    d->buffer->seek(position);
    return data;
}

QString Pass::description() const
{
    Q_D(const Pass);
    return d->passObj.value(DescriptionKey).toString();
}

QString Pass::organizationName() const
{
    Q_D(const Pass);
    return d->passObj.value(OrganizationNameKey).toString();
}

QString Pass::passTypeIdentifier() const
{
    Q_D(const Pass);
    return d->passObj.value(PassTypeIdentifierKey).toString();
}

QString Pass::serialNumber() const
{
    Q_D(const Pass);
    return d->passObj.value(SerialNumberKey).toString();
}

QString Pass::groupingIdentifier() const
{
    Q_D(const Pass);
    return d->passObj.value(GroupingIdentifierKey).toString();
}

QString Pass::authenticationToken() const
{
    Q_D(const Pass);
    return d->passObj.value(AuthenticationTokenKey).toString();
}

QDateTime Pass::expirationDate() const
{
    Q_D(const Pass);
    return parseIsoDateTime(d->passObj.value(ExpirationDateKey).toString());
}

QDateTime Pass::relevantDate() const
{
    Q_D(const Pass);
    return parseIsoDateTime(d->passObj.value(RelevantDateKey).toString());
}

bool Pass::isVoided() const
{
    Q_D(const Pass);
    const QJsonValue voided = d->passObj.value(VoidedKey);
    return voided.toBool(false) || voided.toString() == QLatin1String("true");
}

int Pass::maximumDistance() const
{
    Q_D(const Pass);
    return d->passObj.value(MaxDistanceKey).toInt(500);
}

QColor Pass::backgroundColor() const
{
    Q_D(const Pass);
    return parseColor(d->passObj.value(BackgroundColorKey).toString());
}

QColor Pass::foregroundColor() const
{
    Q_D(const Pass);
    return parseColor(d->passObj.value(ForegroundColorKey).toString());
}

QColor Pass::labelColor() const
{
    Q_D(const Pass);
    const QColor color = parseColor(d->passObj.value(LabelColorKey).toString());
    return color.isValid() ? color : foregroundColor();
}

QString Pass::logoText() const
{
    Q_D(const Pass);
    return d->message(d->passObj.value(LogoTextKey).toString());
}

QUrl Pass::webServiceUrl() const
{
    Q_D(const Pass);
    return QUrl(d->passObj.value(WebServiceUrlKey).toString(), QUrl::TolerantMode);
}

QUrl Pass::passUpdateUrl() const
{
    QUrl url = webServiceUrl();
    if (!url.isValid())
        return QUrl();
    const QString path = url.path(QUrl::FullyDecoded) + QLatin1String("/v1/passes/") + passTypeIdentifier()
        + QLatin1Char('/') + serialNumber();
    url.setPath(path, QUrl::DecodedMode);
    return url;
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
        const QString digits = name.mid(prefix.size(), name.size() - prefix.size() - suffix.size());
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
    const ZipDirectory *root = d->zip->rootDirectory();
    unsigned int ratio = densestRatio(root, baseName, devicePixelRatio);
    const ZipFile *file = ratio
        ? root->file(baseName + QLatin1Char('@') + QString::number(ratio) + QLatin1String("x.png"))
        : root->file(baseName + QLatin1String(".png"));
    if (!file)
        return QImage();
    if (!ratio)
        ratio = 1;
    // A few KiB of PNG can claim gigabytes of pixels, which Qt would allocate before it
    // finds the data missing; an image larger than the cap is refused unread.
    const std::unique_ptr<QIODevice> device = d->zip->createDevice(file);
    QImageReader reader(device.get());
    const QSize size = reader.size();
    if (size.isValid() && qint64(size.width()) * size.height() * 4 > MaxDecodedImageSize)
        return QImage();
    // Qt's SVG reader lays text out with the font database, which only a QGuiApplication
    // sets up; without one it crashes. A logo.png that is an SVG must not bring down a
    // command-line program.
    if (reader.format().startsWith("svg") && !qobject_cast<QGuiApplication *>(QCoreApplication::instance()))
        return QImage();
    QImage image = reader.read();
    image.setDevicePixelRatio(qreal(ratio));
    return image;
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
    return d->fieldsForSection(AuxiliaryFieldsKey, this);
}

QVector<Field> Pass::backFields() const
{
    Q_D(const Pass);
    return d->fieldsForSection(BackFieldsKey, this);
}

QVector<Field> Pass::headerFields() const
{
    Q_D(const Pass);
    return d->fieldsForSection(HeaderFieldsKey, this);
}

QVector<Field> Pass::primaryFields() const
{
    Q_D(const Pass);
    return d->fieldsForSection(PrimaryFieldsKey, this);
}

QVector<Field> Pass::secondaryFields() const
{
    Q_D(const Pass);
    return d->fieldsForSection(SecondaryFieldsKey, this);
}

QVector<Field> Pass::fields() const
{
    Q_D(const Pass);
    QVector<Field> all;
    for (QLatin1String section : sectionNames)
        all += d->fieldsForSection(section, this);
    return all;
}

Field Pass::field(const QString &key) const
{
    Q_D(const Pass);
    for (QLatin1String section : sectionNames) {
        const QVector<Field> fields = d->fieldsForSection(section, this);
        for (const Field &field : fields) {
            if (field.key() == key)
                return field;
        }
    }
    return Field();
}

QVector<Barcode> Pass::barcodes() const
{
    Q_D(const Pass);
    const QJsonArray array = d->passObj.value(BarcodesKey).toArray();
    QVector<Barcode> barcodes;
    barcodes.reserve(array.size());
    for (const QJsonValue &element : array)
        barcodes.append(Barcode(element.toObject(), this));
    if (barcodes.isEmpty()) {
        // The single "barcode" object predates the list and is read only in its absence.
        const QJsonObject legacy = d->passObj.value(BarcodeKey).toObject();
        if (!legacy.isEmpty())
            barcodes.append(Barcode(legacy, this));
    }
    return barcodes;
}

QVector<Location> Pass::locations() const
{
    Q_D(const Pass);
    const QJsonArray array = d->passObj.value(LocationsKey).toArray();
    QVector<Location> locations;
    locations.reserve(array.size());
    for (const QJsonValue &element : array)
        locations.append(Location(element.toObject()));
    return locations;
}

QVariantList Pass::barcodesVariant() const
{
    return toVariantList(barcodes());
}
QVariantList Pass::auxiliaryFieldsVariant() const
{
    return toVariantList(auxiliaryFields());
}
QVariantList Pass::backFieldsVariant() const
{
    return toVariantList(backFields());
}
QVariantList Pass::headerFieldsVariant() const
{
    return toVariantList(headerFields());
}
QVariantList Pass::primaryFieldsVariant() const
{
    return toVariantList(primaryFields());
}
QVariantList Pass::secondaryFieldsVariant() const
{
    return toVariantList(secondaryFields());
}
QVariantList Pass::locationsVariant() const
{
    return toVariantList(locations());
}

QVariantMap Pass::fieldsVariantMap() const
{
    QVariantMap map;
    const QVector<Field> all = fields();
    for (const Field &field : all)
        map.insert(field.key(), QVariant::fromValue(field));
    return map;
}

} // namespace Tolvane
