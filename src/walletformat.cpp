#include "walletformat_p.h"

#include "nothrow_p.h"

#include <QtCore/QDateTime>
#include <QtCore/QLocale>
#include <QtCore/QStringList>

#include <unicode/calendar.h>
#include <unicode/datefmt.h>
#include <unicode/gregocal.h>
#include <unicode/locid.h>
#include <unicode/numfmt.h>
#include <unicode/rbnf.h>
#include <unicode/reldatefmt.h>
#include <unicode/simpletz.h>
#include <unicode/smpdtfmt.h>
#include <unicode/timezone.h>
#include <unicode/unistr.h>

#include <atomic>
#include <cerrno>
#include <cmath>
#include <map>
#include <memory>
#include <new>
#include <string>

namespace Tolvane::WalletFormat {

namespace {

std::atomic<qint64 (*)()> clockOverride{nullptr};

// Above 2^53 a double no longer holds every integer, and ICU's spell-out rules overflow
// their 64-bit arithmetic a little later ("eighteen quadrillion ..." for 1e19).
constexpr double MaxSpelledOut = 9007199254740992.0;
// The decimal style's own limit: CLDR's percent pattern has none, and would round 12.5 %
// to 12 %, which is not what the issuer wrote.
constexpr int PercentFractionDigits = 3;
// Enough for the styles and locales one application meets; a thread that sees more
// starts afresh rather than growing without end.
constexpr size_t MaxCachedFormats = 64;

icu::UnicodeString toIcu(const QString &text)
{
    return icu::UnicodeString(reinterpret_cast<const UChar *>(text.utf16()), int32_t(text.size()));
}

QString fromIcu(const icu::UnicodeString &text)
{
    return QString(reinterpret_cast<const QChar *>(text.getBuffer()), text.length());
}

icu::Locale icuLocale(const QString &tag)
{
    const QByteArray bytes = tag.toLatin1();
    UErrorCode status = U_ZERO_ERROR;
    const icu::Locale locale = icu::Locale::forLanguageTag(icu::StringPiece(bytes.constData(), bytes.size()), status);
    return U_SUCCESS(status) && !locale.isBogus() ? locale : icu::Locale::getRoot();
}

// ICU's formatters change their calendar while they format, so they are not shared
// between threads; within one they are made once for every field of a locale and style.
class FormatCache
{
public:
    // Called once at the start of each formatting, never while a format from get() is in use.
    void trim()
    {
        if (m_formats.size() >= MaxCachedFormats)
            m_formats.clear();
    }
    void clear() noexcept { m_formats.clear(); }

    template<typename T, typename Make> T *get(const std::string &key, Make make)
    {
        const auto it = m_formats.find(key);
        if (it != m_formats.end())
            return static_cast<T *>(it->second.get());
        // ICU gives a null or a half-made object where memory ran out: never kept.
        std::unique_ptr<T> made = withMemory(make);
        T *format = made.get();
        if (format)
            m_formats.emplace(key, std::move(made));
        return format;
    }

private:
    std::map<std::string, std::unique_ptr<icu::UObject>> m_formats;
};

thread_local FormatCache cache;

// ICU lets an object that it could not make whole, for want of memory, go on to work
// with what it has, and crash there: after each object made or changed, memory that ran
// out ends the formatting, and the formatters go.
void checkMemory()
{
    if (errno == ENOMEM) {
        cache.clear();
        throw std::bad_alloc();
    }
}

std::string cacheKey(const char *kind, const QString &locale, const QString &detail = QString())
{
    return std::string(kind) + '|' + locale.toStdString() + '|' + detail.toStdString();
}

icu::DateFormat::EStyle styleOf(const QString &style)
{
    if (style.isEmpty() || style == QLatin1String("PKDateStyleNone"))
        return icu::DateFormat::kNone;
    if (style == QLatin1String("PKDateStyleMedium"))
        return icu::DateFormat::kMedium;
    if (style == QLatin1String("PKDateStyleLong"))
        return icu::DateFormat::kLong;
    if (style == QLatin1String("PKDateStyleFull"))
        return icu::DateFormat::kFull;
    return icu::DateFormat::kShort;
}

icu::SimpleDateFormat *dateFormat(const QString &locale, icu::DateFormat::EStyle date, icu::DateFormat::EStyle time)
{
    return cache.get<icu::SimpleDateFormat>(
        cacheKey("date", locale, QString::number(int(date)) + QLatin1Char(',') + QString::number(int(time))), [&] {
            std::unique_ptr<icu::DateFormat> made(
                icu::DateFormat::createDateTimeInstance(date, time, icuLocale(locale)));
            checkMemory();
            // Every style that is not relative gives a pattern-based format.
            auto *simple = dynamic_cast<icu::SimpleDateFormat *>(made.get());
            if (!simple)
                return std::unique_ptr<icu::SimpleDateFormat>();
            made.release();
            // ICU counts days before 1582 in the Julian calendar; Qt read the date as
            // Gregorian, and the text must name the day that was written.
            std::unique_ptr<icu::Calendar> calendar(simple->getCalendar()->clone());
            checkMemory();
            if (auto *gregorian = dynamic_cast<icu::GregorianCalendar *>(calendar.get())) {
                UErrorCode status = U_ZERO_ERROR;
                gregorian->setGregorianChange(U_DATE_MIN, status);
                if (U_SUCCESS(status))
                    simple->adoptCalendar(calendar.release());
            }
            return std::unique_ptr<icu::SimpleDateFormat>(simple);
        });
}

std::unique_ptr<icu::TimeZone> displayZone(const QDateTime &value, DateOptions options)
{
    if (options & IgnoresTimeZone) {
        // A value written without an offset is local wall time, which the default zone
        // shows as written anyway.
        if (value.timeSpec() == Qt::UTC)
            return std::unique_ptr<icu::TimeZone>(icu::TimeZone::createTimeZone(icu::UnicodeString(u"UTC")));
        if (value.timeSpec() == Qt::OffsetFromUTC) {
            const int offset = value.offsetFromUtc();
            const int minutes = std::abs(offset) / 60;
            const QString id = QStringLiteral("GMT%1%2:%3")
                                   .arg(offset < 0 ? QLatin1Char('-') : QLatin1Char('+'))
                                   .arg(minutes / 60, 2, 10, QLatin1Char('0'))
                                   .arg(minutes % 60, 2, 10, QLatin1Char('0'));
            return std::make_unique<icu::SimpleTimeZone>(int32_t(offset) * 1000, toIcu(id));
        }
    }
    return std::unique_ptr<icu::TimeZone>(icu::TimeZone::createDefault());
}

qint64 now()
{
    qint64 (*clock)() = clockOverride.load();
    return clock ? clock() : QDateTime::currentMSecsSinceEpoch();
}

// The calendar days from today to the value, both taken in the zone it is shown in.
bool dayDifference(UDate when, const icu::TimeZone &zone, const icu::Locale &locale, int *days)
{
    UErrorCode status = U_ZERO_ERROR;
    const std::unique_ptr<icu::Calendar> calendar(icu::Calendar::createInstance(zone.clone(), locale, status));
    checkMemory();
    if (U_FAILURE(status) || !calendar)
        return false;
    calendar->setTime(when, status);
    const int32_t day = calendar->get(UCAL_JULIAN_DAY, status);
    calendar->setTime(UDate(now()), status);
    const int32_t today = calendar->get(UCAL_JULIAN_DAY, status);
    *days = day - today;
    return U_SUCCESS(status);
}

// The absolute text with its date part replaced by the locale's word for the day, so that
// the glue between date and time stays the locale's own ("Today at 10:00 AM", "Heute um
// 10:00"). Null when the day has no word, and the absolute text is to be shown.
QString relativeText(UDate when, const icu::TimeZone &zone, const QString &locale, icu::DateFormat::EStyle date,
                     icu::DateFormat::EStyle time, icu::SimpleDateFormat *format)
{
    const icu::Locale language = icuLocale(locale);
    int days = 0;
    if (!dayDifference(when, zone, language, &days) || days < -2 || days > 2)
        return QString();
    static const UDateDirection directions[]
        = {UDAT_DIRECTION_LAST_2, UDAT_DIRECTION_LAST, UDAT_DIRECTION_THIS, UDAT_DIRECTION_NEXT, UDAT_DIRECTION_NEXT_2};

    icu::SimpleDateFormat *dateOnly = dateFormat(locale, date, icu::DateFormat::kNone);
    if (!dateOnly)
        return QString();
    icu::UnicodeString datePattern;
    icu::UnicodeString pattern;
    dateOnly->toPattern(datePattern);
    format->toPattern(pattern);
    const int32_t at = pattern.indexOf(datePattern);
    if (at < 0 || pattern.indexOf(datePattern, at + 1) >= 0)
        return QString();

    // Capitalized only where the word begins the text.
    const bool first = at == 0;
    auto *words = cache.get<icu::RelativeDateTimeFormatter>(cacheKey(first ? "words" : "words-inner", locale), [&] {
        UErrorCode status = U_ZERO_ERROR;
        auto made = std::make_unique<icu::RelativeDateTimeFormatter>(
            language, nullptr, UDAT_STYLE_LONG,
            first ? UDISPCTX_CAPITALIZATION_FOR_BEGINNING_OF_SENTENCE : UDISPCTX_CAPITALIZATION_NONE, status);
        checkMemory();
        return U_SUCCESS(status) ? std::move(made) : nullptr;
    });
    if (!words)
        return QString();
    UErrorCode status = U_ZERO_ERROR;
    icu::UnicodeString word;
    words->format(directions[days + 2], UDAT_ABSOLUTE_DAY, word, status);
    // A locale without a word for the day (English has none for two days off) gives none.
    if (U_FAILURE(status) || word.isEmpty())
        return QString();
    if (time == icu::DateFormat::kNone)
        return fromIcu(word);

    icu::UnicodeString quoted(u'\'');
    quoted += word.findAndReplace(icu::UnicodeString(u'\''), icu::UnicodeString(u"''"));
    quoted += u'\'';
    pattern.replace(at, datePattern.length(), quoted);
    icu::SimpleDateFormat combined(pattern, language, status);
    checkMemory();
    if (U_FAILURE(status))
        return QString();
    combined.setTimeZone(zone);
    checkMemory();
    icu::UnicodeString text;
    combined.format(when, text);
    return fromIcu(text);
}

bool isCurrencyCode(const QString &code)
{
    if (code.size() != 3)
        return false;
    for (const QChar c : code) {
        if (c.unicode() > 0x7f || !c.isLetter())
            return false;
    }
    return true;
}

icu::NumberFormat *numberFormat(const QString &locale, UNumberFormatStyle style)
{
    return cache.get<icu::NumberFormat>(cacheKey("number", locale, QString::number(int(style))), [&] {
        UErrorCode status = U_ZERO_ERROR;
        std::unique_ptr<icu::NumberFormat> made(icu::NumberFormat::createInstance(icuLocale(locale), style, status));
        checkMemory();
        if (U_FAILURE(status))
            made.reset();
        if (made && style == UNUM_PERCENT)
            made->setMaximumFractionDigits(PercentFractionDigits);
        return made;
    });
}

icu::NumberFormat *currencyFormat(const QString &locale, const QString &code)
{
    return cache.get<icu::NumberFormat>(cacheKey("currency", locale, code), [&] {
        UErrorCode status = U_ZERO_ERROR;
        std::unique_ptr<icu::NumberFormat> made(
            icu::NumberFormat::createInstance(icuLocale(locale), UNUM_CURRENCY, status));
        checkMemory();
        const char16_t iso[]
            = {char16_t(code.at(0).unicode()), char16_t(code.at(1).unicode()), char16_t(code.at(2).unicode()), 0};
        if (U_SUCCESS(status) && made)
            made->setCurrency(iso, status);
        if (U_FAILURE(status))
            made.reset();
        return made;
    });
}

icu::NumberFormat *spellOutFormat(const QString &locale)
{
    return cache.get<icu::NumberFormat>(cacheKey("spellout", locale), [&] {
        UErrorCode status = U_ZERO_ERROR;
        auto made = std::make_unique<icu::RuleBasedNumberFormat>(icu::URBNF_SPELLOUT, icuLocale(locale), status);
        checkMemory();
        return U_SUCCESS(status) ? std::move(made) : nullptr;
    });
}

bool isRegion(const QString &subtag)
{
    if (subtag.size() == 2)
        return subtag.at(0).isLetter() && subtag.at(1).isLetter();
    if (subtag.size() == 3)
        return subtag.at(0).isDigit() && subtag.at(1).isDigit() && subtag.at(2).isDigit();
    return false;
}

} // namespace

QString localeName(const QString &catalogLanguage, const QLocale &systemLocale)
{
    QString tag = catalogLanguage;
    tag.replace(QLatin1Char('_'), QLatin1Char('-'));
    if (tag.compare(QLatin1String("C"), Qt::CaseInsensitive) == 0
        || tag.compare(QLatin1String("POSIX"), Qt::CaseInsensitive) == 0)
        tag.clear();
    if (tag.isEmpty()) {
        // ICU has no C locale; its English is the nearest to what Qt's C locale writes.
        if (systemLocale.language() == QLocale::C)
            return QStringLiteral("en");
        tag = systemLocale.bcp47Name();
    }

    QStringList subtags = tag.split(QLatin1Char('-'));
    int regionAt = 1;
    if (subtags.size() > 1 && subtags.at(1).size() == 4)
        regionAt = 2; // after the script
    if (regionAt < subtags.size() && isRegion(subtags.at(regionAt)))
        return tag;

    // QLocale::name() always has the country, where bcp47Name() leaves out the likely one.
    const QString systemName = systemLocale.name();
    const int underscore = systemName.indexOf(QLatin1Char('_'));
    if (underscore < 0 || !isRegion(systemName.mid(underscore + 1)))
        return tag;
    subtags.insert(regionAt, systemName.mid(underscore + 1));
    return subtags.join(QLatin1Char('-'));
}

namespace {

QString formatDateTimeWatched(const QDateTime &value, const QString &dateStyle, const QString &timeStyle,
                              DateOptions options, const QString &locale)
{
    const icu::DateFormat::EStyle date = styleOf(dateStyle);
    const icu::DateFormat::EStyle time = styleOf(timeStyle);
    if (!value.isValid())
        return QString();
    if (date == icu::DateFormat::kNone && time == icu::DateFormat::kNone)
        return QStringLiteral("");
    cache.trim();
    icu::SimpleDateFormat *format = dateFormat(locale, date, time);
    if (!format)
        return QString();
    const std::unique_ptr<icu::TimeZone> zone = displayZone(value, options);
    if (!zone)
        throw std::bad_alloc();
    const UDate when = UDate(value.toMSecsSinceEpoch());
    if ((options & Relative) && date != icu::DateFormat::kNone) {
        const QString relative = relativeText(when, *zone, locale, date, time, format);
        if (!relative.isNull())
            return relative;
    }
    format->setTimeZone(*zone);
    checkMemory();
    icu::UnicodeString text;
    format->format(when, text);
    return fromIcu(text);
}

QString formatNumberWatched(double value, const QString &currencyCode, const QString &numberStyle,
                            const QString &locale)
{
    if (!std::isfinite(value))
        return QString();
    cache.trim();
    icu::NumberFormat *format = nullptr;
    if (isCurrencyCode(currencyCode))
        format = currencyFormat(locale, currencyCode.toUpper());
    else if (numberStyle == QLatin1String("PKNumberStyleDecimal"))
        format = numberFormat(locale, UNUM_DECIMAL);
    else if (numberStyle == QLatin1String("PKNumberStylePercent"))
        format = numberFormat(locale, UNUM_PERCENT);
    else if (numberStyle == QLatin1String("PKNumberStyleScientific"))
        format = numberFormat(locale, UNUM_SCIENTIFIC);
    else if (numberStyle == QLatin1String("PKNumberStyleSpellOut"))
        format = std::fabs(value) <= MaxSpelledOut ? spellOutFormat(locale) : numberFormat(locale, UNUM_DECIMAL);
    else
        return QString();
    if (!format)
        return QString();
    icu::UnicodeString text;
    format->format(value, text);
    return fromIcu(text);
}

} // namespace

// ICU's objects allocate with malloc, report memory that ran out in a status that some of
// its callers drop, and format into a string that stays empty: where that happened, the
// text is not what the wallet shows, and memory ran out is thrown instead.
QString formatDateTime(const QDateTime &value, const QString &dateStyle, const QString &timeStyle, DateOptions options,
                       const QString &locale)
{
    errno = 0;
    const QString text = formatDateTimeWatched(value, dateStyle, timeStyle, options, locale);
    checkMemory();
    return text;
}

QString formatNumber(double value, const QString &currencyCode, const QString &numberStyle, const QString &locale)
{
    errno = 0;
    const QString text = formatNumberWatched(value, currencyCode, numberStyle, locale);
    checkMemory();
    return text;
}

void setClockForTesting(qint64 (*now)())
{
    clockOverride.store(now);
}

} // namespace Tolvane::WalletFormat
