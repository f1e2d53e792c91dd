#include <tolvane/barcode.h>

#include "pass_p.h"

#include <QtCore/QJsonArray>
#include <QtCore/QJsonObject>

namespace Tolvane {

namespace {

const QLatin1String AltTextKey("altText");
const QLatin1String BarcodeKey("barcode");
const QLatin1String BarcodesKey("barcodes");
const QLatin1String FormatKey("format");
const QLatin1String MessageEncodingKey("messageEncoding");
const QLatin1String MessageKey("message");

} // namespace

class BarcodePrivate
{
public:
    BarcodePrivate(const Pass *p, const QJsonObject &o) : pass(p), obj(o) { }

    const Pass *pass;
    const QJsonObject obj;
};

Barcode::Barcode() : d(std::make_shared<BarcodePrivate>(nullptr, QJsonObject())) { }

Barcode::Barcode(const QJsonObject &obj, const Pass *pass) : d(std::make_shared<BarcodePrivate>(pass, obj)) { }

Barcode::~Barcode() = default;

QString Barcode::alternativeText() const
{
    if (!d->pass)
        return QString();
    return PassPrivate::get(d->pass)->message(d->obj.value(AltTextKey).toString());
}

Barcode::Format Barcode::format() const
{
    const QString format = d->obj.value(FormatKey).toString();
    if (format == QLatin1String("PKBarcodeFormatQR"))
        return QR;
    if (format == QLatin1String("PKBarcodeFormatPDF417"))
        return PDF417;
    if (format == QLatin1String("PKBarcodeFormatAztec"))
        return Aztec;
    if (format == QLatin1String("PKBarcodeFormatCode128"))
        return Code128;
    return Invalid;
}

QString Barcode::message() const
{
    return d->obj.value(MessageKey).toString();
}

QString Barcode::messageEncoding() const
{
    return d->obj.value(MessageEncodingKey).toString();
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

QVariantList Pass::barcodesVariant() const
{
    const QVector<Barcode> all = barcodes();
    QVariantList list;
    list.reserve(all.size());
    for (const Barcode &barcode : all)
        list.append(QVariant::fromValue(barcode));
    return list;
}

} // namespace Tolvane
