#include <tolvane/barcode.h>

#include "pass_p.h"
#include "textencoding_p.h"

#include <QtCore/QJsonObject>

namespace Tolvane {

namespace {

const QLatin1String AltTextKey("altText");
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

QByteArray Barcode::messageData() const
{
    const QString message = this->message();
    const QString name = messageEncoding();
    QByteArray bytes;
    if (encodeText(message, name.isEmpty() ? TextEncoding::Latin1 : textEncodingForName(name), &bytes))
        return bytes;
    // What scanners assume when nothing is said; a text it cannot hold would lose
    // characters, while UTF-8 keeps them.
    if (encodeText(message, TextEncoding::Latin1, &bytes))
        return bytes;
    return message.toUtf8();
}

} // namespace Tolvane
