#include <tolvane/field.h>

#include <tolvane/semantictags.h>

#include "isodate_p.h"
#include "limits_p.h"
#include "nothrow_p.h"
#include "pass_p.h"
#include "walletformat_p.h"

#include <QtCore/QJsonObject>
#include <QtCore/QLocale>
#include <QtCore/QPointer>
#include <QtGui/QGuiApplication>

namespace Tolvane {

namespace {

const QLatin1String AttributedValueKey("attributedValue");
const QLatin1String ChangeMessageKey("changeMessage");
const QLatin1String CurrencyCodeKey("currencyCode");
const QLatin1String DateStyleKey("dateStyle");
const QLatin1String IgnoresTimeZoneKey("ignoresTimeZone");
const QLatin1String IsRelativeKey("isRelative");
const QLatin1String KeyKey("key");
const QLatin1String LabelKey("label");
const QLatin1String NumberStyleKey("numberStyle");
const QLatin1String SemanticsKey("semantics");
const QLatin1String TextAlignmentKey("textAlignment");
const QLatin1String TimeStyleKey("timeStyle");
const QLatin1String ValueKey("value");

QString formatNumber(double number, const QJsonObject &obj)
{
    const QLocale locale;
    const QString currency = obj.value(CurrencyCodeKey).toString();
    if (!currency.isEmpty()) {
        // The locale's own sign only for its own currency: "€" for EUR in Germany, but
        // "USD" there rather than a "$" that could be any dollar.
        const bool own = locale.currencySymbol(QLocale::CurrencyIsoCode) == currency;
        return locale.toCurrencyString(number, own ? locale.currencySymbol() : currency);
    }
    const QString style = obj.value(NumberStyleKey).toString();
    if (style == QLatin1String("PKNumberStylePercent")) {
        // Round away the binary noise of the multiplication (0.07 * 100 is not 7).
        const double percent = QString::number(number * 100, 'g', 12).toDouble();
        return locale.toString(percent, 'f', QLocale::FloatingPointShortest) + locale.percent();
    }
    if (style == QLatin1String("PKNumberStyleScientific")) {
        // Qt 6 writes the locale's exponent symbol ("E", "×10^"), Qt 5 always 'e': one
        // form for both.
        QString text = locale.toString(number, 'e', QLocale::FloatingPointShortest);
        text.replace(locale.exponential(), QLatin1String("e"));
        return text;
    }
    return locale.toString(number, 'f', QLocale::FloatingPointShortest);
}

const QLatin1String ChangeMarker("%@");

} // namespace

class FieldPrivate
{
public:
    FieldPrivate(const Pass *p, const QJsonObject &o) : madeByPass(p != nullptr), pass(p), obj(o) { }

    // The member's text, translated while the pass that made the field lives: a field
    // may well outlive it (a list a user interface keeps), and then answers untranslated.
    QString translated(QLatin1String member) const { return translated(obj.value(member)); }

    QString translated(const QJsonValue &member) const
    {
        const QString text = member.toString();
        const Pass *p = pass.data();
        return p ? PassPrivate::get(p)->message(text) : text;
    }

    // text: what the value was read from, before it was taken as a date.
    QVariant value(QString *text) const;
    bool walletFormatting() const
    {
        const Pass *p = pass.data();
        return p && PassPrivate::get(p)->options.testFlag(PassLoader::WalletFormatting);
    }
    // Null where a wallet formats the value no differently from the classic rule.
    QString walletDisplayString(const QVariant &value, const QString &text) const;

    // The private a field falls back to when memory runs out while it is made.
    static const std::shared_ptr<const FieldPrivate> &empty()
    {
        static const FieldPrivate instance(nullptr, QJsonObject());
        static const std::shared_ptr<const FieldPrivate> shared(std::shared_ptr<const FieldPrivate>(), &instance);
        return shared;
    }

    const bool madeByPass;
    const QPointer<const Pass> pass;
    const QJsonObject obj;
};

Field::Field()
    : d(madeOr(
        [] {
            return std::shared_ptr<const FieldPrivate>(std::make_shared<const FieldPrivate>(nullptr, QJsonObject()));
        },
        FieldPrivate::empty()))
{
}

Field::Field(const QJsonObject &obj, const Pass *pass)
    : d(madeOr([&] { return std::shared_ptr<const FieldPrivate>(std::make_shared<const FieldPrivate>(pass, obj)); },
               FieldPrivate::empty()))
{
}

Field::Field(const Field &other) = default;

Field::Field(Field &&other) noexcept = default;

Field &Field::operator=(const Field &other) = default;

Field::~Field() = default;

QString Field::key() const
{
    return noThrow([&] { return d->obj.value(KeyKey).toString(); });
}

QString Field::label() const
{
    return noThrow([&] { return d->madeByPass ? d->translated(LabelKey) : QString(); });
}

QVariant FieldPrivate::value(QString *text) const
{
    if (!madeByPass)
        return QVariant();
    *text = translated(AttributedValueKey);
    if (text->isEmpty()) {
        const QJsonValue raw = obj.value(ValueKey);
        if (raw.isDouble())
            return raw.toDouble();
        *text = translated(raw);
    }
    // Translation comes first: a catalog may well turn a text into a date.
    const QDateTime dateTime = parseIsoDateTime(*text);
    if (dateTime.isValid())
        return dateTime;
    return *text;
}

QString FieldPrivate::walletDisplayString(const QVariant &value, const QString &text) const
{
    const Pass *p = pass.data();
    const auto locale = [p] { return WalletFormat::localeName(PassPrivate::get(p)->catalogLanguage, QLocale()); };
    if (value.userType() == QMetaType::Double)
        return WalletFormat::formatNumber(value.toDouble(), obj.value(CurrencyCodeKey).toString(),
                                          obj.value(NumberStyleKey).toString(), locale());
    if (value.userType() != QMetaType::QDateTime)
        return QString();
    const QString dateStyle = obj.value(DateStyleKey).toString();
    const QString timeStyle = obj.value(TimeStyleKey).toString();
    // A wallet takes a value for a date only when it is told how to show one; without a
    // style the issuer wrote text to be read as it is ("2024-07-03 08:00").
    if (dateStyle.isEmpty() && timeStyle.isEmpty())
        return text.trimmed();
    WalletFormat::DateOptions options;
    if (obj.value(IgnoresTimeZoneKey).toBool())
        options |= WalletFormat::IgnoresTimeZone;
    if (obj.value(IsRelativeKey).toBool())
        options |= WalletFormat::Relative;
    return WalletFormat::formatDateTime(value.toDateTime(), dateStyle, timeStyle, options, locale());
}

QVariant Field::value() const
{
    return noThrow([&] {
        QString text;
        return d->value(&text);
    });
}

QString Field::valueDisplayString() const
{
    return noThrow([&] {
        QString text;
        const QVariant v = d->value(&text);
        if (d->walletFormatting()) {
            const QString wallet = d->walletDisplayString(v, text);
            if (!wallet.isNull())
                return wallet;
        }
        if (v.userType() == QMetaType::Double)
            return formatNumber(v.toDouble(), d->obj);
        if (v.userType() != QMetaType::QDateTime)
            return v.toString().trimmed();

        const QDateTime dateTime = v.toDateTime();
        const QString dateStyle = d->obj.value(DateStyleKey).toString();
        const QString timeStyle = d->obj.value(TimeStyleKey).toString();
        const QLocale::FormatType format
            = dateStyle == QLatin1String("PKDateStyleLong") || dateStyle == QLatin1String("PKDateStyleFull")
            ? QLocale::LongFormat
            : QLocale::ShortFormat;
        // A date given without a time parses as midnight; with a date style and no time
        // style that is taken to mean "show the date alone".
        const bool dateOnly = timeStyle == QLatin1String("PKDateStyleNone")
            || (timeStyle.isEmpty() && !dateStyle.isEmpty() && dateTime.time() == QTime(0, 0));
        const QLocale locale;
        return dateOnly ? locale.toString(dateTime.date(), format) : locale.toString(dateTime, format);
    });
}

QString Field::changeMessage() const
{
    return noThrow([&] {
        if (!d->madeByPass)
            return QString();
        QString message = d->translated(ChangeMessageKey);
        // A text longer than the limit stays as it is, without a search for its markers.
        if (message.size() <= Limits::MaxChangeMessageLength && message.contains(ChangeMarker)) {
            const QString display = valueDisplayString();
            if (changeMessageFits(message, display.size()))
                message.replace(ChangeMarker, display);
        }
        return message;
    });
}

Qt::Alignment Field::textAlignment() const
{
    const QString alignment = noThrow([&] { return d->obj.value(TextAlignmentKey).toString(); });
    if (alignment == QLatin1String("PKTextAlignmentLeft"))
        return Qt::AlignLeft;
    if (alignment == QLatin1String("PKTextAlignmentCenter"))
        return Qt::AlignHCenter;
    if (alignment == QLatin1String("PKTextAlignmentRight"))
        return Qt::AlignRight;
    return QGuiApplication::layoutDirection() == Qt::LeftToRight ? Qt::AlignLeft : Qt::AlignRight;
}

SemanticTags Field::semantics() const
{
    return noThrow([&] { return SemanticTags(d->obj.value(SemanticsKey).toObject(), d->pass.data()); });
}

} // namespace Tolvane
