/*
 * Reads a barcode out of the JSON object it was made from. The object is kept whole in a const
 * private, and the getters look up their keys when called, so absent keys and values that are not
 * strings read as empty text. Only alternativeText() needs the pass, to translate.
 */
#include <tolvane/barcode.h>

#include "nothrow_p.h"
#include "pass_p.h"
#include "textencoding_p.h"

#include <QtCore/QJsonObject>
#include <QtCore/QPointer>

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
    BarcodePrivate(const Pass *p, const QJsonObject &o) : madeByPass(p != nullptr), pass(p), obj(o) { }

    // The private a barcode falls back to when memory runs out while it is made.
    static const std::shared_ptr<const BarcodePrivate> &empty()
    {
        static const BarcodePrivate instance(nullptr, QJsonObject());
        static const std::shared_ptr<const BarcodePrivate> shared(std::shared_ptr<const BarcodePrivate>(), &instance);
        return shared;
    }

    // Kept apart from the pointer below, which turns null once the pass is destroyed: a null pass
    // alone could not tell a barcode that never had one from one that outlived it.
    const bool madeByPass;
    // Guarded: a barcode may outlive its pass, and then answers untranslated.
    const QPointer<const Pass> pass;
    const QJsonObject obj;
};

Barcode::Barcode()
    : d(madeOr(
        [] {
            return std::shared_ptr<const BarcodePrivate>(
                std::make_shared<const BarcodePrivate>(nullptr, QJsonObject()));
        },
        BarcodePrivate::empty()))
{
}

Barcode::Barcode(const QJsonObject &obj, const Pass *pass)
    : d(madeOr([&] { return std::shared_ptr<const BarcodePrivate>(std::make_shared<const BarcodePrivate>(pass, obj)); },
               BarcodePrivate::empty()))
{
}

Barcode::~Barcode() = default;

QString Barcode::alternativeText() const
{
    return noThrow([&] {
        // Three outcomes: without a pass from the start, no text; with a living pass, its
        // translation; with a destroyed one, the text as written.
        if (!d->madeByPass)
            return QString();
        const QString text = d->obj.value(AltTextKey).toString();
        const Pass *pass = d->pass.data();
        return pass ? PassPrivate::get(pass)->message(text) : text;
    });
}

Barcode::Format Barcode::format() const
{
    const QString format = noThrow([&] { return d->obj.value(FormatKey).toString(); });
    if (format == QLatin1String("PKBarcodeFormatQR"))
        return QR;
    if (format == QLatin1String("PKBarcodeFormatPDF417"))
        return PDF417;
    if (format == QLatin1String("PKBarcodeFormatAztec"))
        return Aztec;
    if (format == QLatin1String("PKBarcodeFormatCode128"))
        return Code128;
    // Also the answer for an absent format.
    return Invalid;
}

QString Barcode::message() const
{
    return noThrow([&] { return d->obj.value(MessageKey).toString(); });
}

QString Barcode::messageEncoding() const
{
    return noThrow([&] { return d->obj.value(MessageEncodingKey).toString(); });
}

QByteArray Barcode::messageData() const
{
    return noThrow([&] {
        const QString message = this->message();
        const QString name = messageEncoding();
        QByteArray bytes;
        // An empty name means Latin-1. If encoding fails, the steps below run in turn: "é" without
        // a name gives the byte E9, while "Ω" fails Latin-1 twice and ends as the UTF-8 bytes CE
        // A9.
        if (encodeText(message, name.isEmpty() ? TextEncoding::Latin1 : textEncodingForName(name), &bytes))
            return bytes;
        // What scanners assume when nothing is said; a text it cannot hold would lose
        // characters, while UTF-8 keeps them.
        if (encodeText(message, TextEncoding::Latin1, &bytes))
            return bytes;
        return message.toUtf8();
    });
}

} // namespace Tolvane
