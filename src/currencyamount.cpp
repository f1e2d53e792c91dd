/*
 * Reads a monetary amount and its currency code out of a JSON object that is kept whole and never
 * changed. Nothing is parsed up front: the getters look up their key on each call, and the
 * emptiness test is built on them.
 */
#include <tolvane/currencyamount.h>

#include "sharedprivate_p.h"

#include <QtCore/QJsonObject>
#include <QtCore/QLocale>

#include <cmath>

namespace Tolvane {

namespace {

const QLatin1String AmountKey("amount");
const QLatin1String CurrencyCodeKey("currencyCode");

} // namespace

class CurrencyAmountPrivate
{
public:
    explicit CurrencyAmountPrivate(const QJsonObject &o = QJsonObject()) : obj(o) { }

    const QJsonObject obj;
};

CurrencyAmount::CurrencyAmount() : d(makePrivate<CurrencyAmountPrivate>()) { }

CurrencyAmount::CurrencyAmount(const QJsonObject &obj) : d(makePrivate<CurrencyAmountPrivate>(obj)) { }

CurrencyAmount::~CurrencyAmount() = default;

// An amount given as a string is returned as written, unchecked; a missing one, or one of another
// type, gives an empty string.
QString CurrencyAmount::amount() const
{
    return noThrow([&] {
        const QJsonValue amount = d->obj.value(AmountKey);
        if (!amount.isDouble())
            return amount.toString();
        // The C locale's shortest form reads back as the same number and has no
        // exponent below 10^21: "12.5", never "1.25e+01".
        const double number = amount.toDouble();
        return std::isfinite(number) ? QLocale::c().toString(number, 'f', QLocale::FloatingPointShortest) : QString();
    });
}

QString CurrencyAmount::currencyCode() const
{
    return noThrow([&] { return d->obj.value(CurrencyCodeKey).toString(); });
}

// A numeric amount of 0 reads as "0", so it does not count as empty.
bool CurrencyAmount::isEmpty() const
{
    return amount().isEmpty() && currencyCode().isEmpty();
}

} // namespace Tolvane
