#ifndef TOLVANE_WALLETFORMAT_P_H
#define TOLVANE_WALLETFORMAT_P_H

#include <QtCore/QFlags>
#include <QtCore/QString>

QT_BEGIN_NAMESPACE
class QDateTime;
class QLocale;
QT_END_NAMESPACE

// Field values as a wallet shows them, from CLDR through ICU. Nothing of ICU is seen
// outside walletformat.cpp: Qt types in, text out. Never throws, never warns.
namespace Tolvane::WalletFormat {

enum DateOption {
    NoDateOptions = 0x0,
    IgnoresTimeZone = 0x1, ///< show the date and time as written, in the value's own offset
    Relative = 0x2         ///< "Today", "Tomorrow" and the like for near days, where the locale has them
};
Q_DECLARE_FLAGS(DateOptions, DateOption)

/**
 * The locale to format in, as a BCP 47 tag: catalogLanguage (the interface language whose
 * catalog the pass chose), else the language of systemLocale; the region is the tag's own
 * or else that of systemLocale. The C locale formats as "en".
 */
QString localeName(const QString &catalogLanguage, const QLocale &systemLocale);

/**
 * dateStyle and timeStyle as written in the pass ("PKDateStyleShort" ... ; missing or
 * empty hides that part, other text is taken as short). Shown in the default time zone,
 * or in the value's offset with IgnoresTimeZone. Empty when both parts are hidden; null
 * when the value is invalid or ICU cannot format it.
 */
QString formatDateTime(const QDateTime &value, const QString &dateStyle, const QString &timeStyle, DateOptions options,
                       const QString &locale);

/**
 * A currency when currencyCode is three ASCII letters, else the numberStyle
 * ("PKNumberStyleDecimal", "...Percent", "...Scientific", "...SpellOut"). A null string
 * when neither applies: the number is then not the wallet's to format.
 */
QString formatNumber(double value, const QString &currencyCode, const QString &numberStyle, const QString &locale);

/** What "now" is for relative dates, in milliseconds since the epoch; null for the system clock. */
void setClockForTesting(qint64 (*now)());

} // namespace Tolvane::WalletFormat

Q_DECLARE_OPERATORS_FOR_FLAGS(Tolvane::WalletFormat::DateOptions)

#endif // TOLVANE_WALLETFORMAT_P_H
