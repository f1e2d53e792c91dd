/*
 * Checks how a tag for the wallet's locale is put together and how dates and numbers turn into
 * display text in that locale. The table-driven tests call the WalletFormat functions directly,
 * while the last test loads a whole pass and reads the result from its back field. The results
 * hang on process-wide state: TZ, ICU's default zone, the formatting clock and Qt's default
 * locale. Small guard objects set that state for one row and put it back when they leave scope, so
 * the zone has to be in place before a value without an offset is parsed. Expected strings hold
 * CLDR's own spaces and signs, written as escapes where they would be hard to see.
 */
#include <tolvane/field.h>
#include <tolvane/pass.h>
#include <tolvane/passloader.h>

#include "walletformat_p.h"
#include "warningcatcher.h"
#include "zipbuilder.h"

#include <QtCore/QDateTime>
#include <QtCore/QLocale>
#include <QtTest/QtTest>

#include "fakesystemlocale.h"

#include <unicode/timezone.h>
#include <unicode/unistr.h>

#include <ctime>
#include <memory>

using namespace Tolvane;
using WalletFormat::DateOptions;

namespace {

// The device's time zone while it lives: TZ for the C library and Qt's local time, and
// ICU's default zone, which ICU reads from TZ only once.
class DeviceZone
{
public:
    // The initializers save the old state before the body calls set(), which overwrites it.
    // Because a failed QCOMPARE returns from the test function, restoring in the destructor keeps
    // one failed row from moving the zone of the next.
    explicit DeviceZone(const QByteArray &id)
        : m_hadTz(qEnvironmentVariableIsSet("TZ")), m_tz(qgetenv("TZ")), m_icu(icu::TimeZone::createDefault())
    {
        set(id);
    }

    ~DeviceZone()
    {
        // An unset TZ and an empty one mean different things to the C library, and qgetenv() alone
        // gives an empty array for both, so the flag decides whether the variable is written back
        // or removed.
        if (m_hadTz)
            qputenv("TZ", m_tz);
        else
            qunsetenv("TZ");
        // The C library holds on to the zone it parsed earlier, so the restored variable is made
        // effective explicitly.
        tzset();
        // ICU takes ownership of the zone it adopts, so the unique_ptr must release it here;
        // keeping it would delete the zone twice.
        icu::TimeZone::adoptDefault(m_icu.release());
    }

private:
    // Moves the C library and ICU together. If only one moved, Qt would parse a local time in one
    // zone and ICU would format it in another.
    static void set(const QByteArray &id)
    {
        qputenv("TZ", id);
        tzset();
        // An id ICU does not know raises no error: createTimeZone() then returns its unknown zone,
        // which behaves as GMT. A mistyped id in a table therefore shows up as shifted hours. The
        // new zone passes into ICU's ownership.
        icu::TimeZone::adoptDefault(icu::TimeZone::createTimeZone(icu::UnicodeString::fromUTF8(id.constData())));
    }

    const bool m_hadTz;
    const QByteArray m_tz;
    // Owned here from construction until the destructor hands it back to ICU.
    std::unique_ptr<icu::TimeZone> m_icu;
};

// "Now" for relative dates while it lives.
class FixedClock
{
public:
    // The time is kept in milliseconds since the epoch, so the zone or offset that now was written
    // in no longer matters; the formatter works out the day from the instant. Only one such clock
    // should live at a time, since they would share s_now and the first to go would remove the
    // override.
    explicit FixedClock(const QDateTime &now)
    {
        s_now = now.toMSecsSinceEpoch();
        // The lambda captures nothing and so cannot reach a member of this object, which is why
        // the instant lives in a static. It is stored before the clock is installed, so no call
        // can read an old value.
        WalletFormat::setClockForTesting([] { return s_now; });
    }
    ~FixedClock() { WalletFormat::setClockForTesting(nullptr); }

private:
    static qint64 s_now;
};

qint64 FixedClock::s_now = 0;

// Keeps the offset written in the text, so the instant does not depend on the device's zone at the
// time of the call. Text that is not a valid ISO date-time gives an invalid QDateTime rather than
// a failure, so a typo surfaces only in the comparison.
QDateTime iso(const char *text)
{
    return QDateTime::fromString(QString::fromLatin1(text), Qt::ISODate);
}

// The three catalogs translate the same key to different words, so the label a pass shows tells
// which catalog was chosen.
const QByteArray germanCatalog = "\"gate\" = \"Flugsteig\";\n";
const QByteArray frenchCatalog = "\"gate\" = \"Porte\";\n";
const QByteArray englishCatalog = "\"gate\" = \"Gate\";\n";

using Catalogs = QVector<QPair<QString, QByteArray>>;
const Catalogs germanAndFrench{{QStringLiteral("de.lproj/pass.strings"), germanCatalog},
                               {QStringLiteral("fr.lproj/pass.strings"), frenchCatalog}};

// A pass of one back field, loaded with wallet formatting, with German and French catalogs
// unless others are given.
std::unique_ptr<Pass> walletPass(const QByteArray &field, const Catalogs &catalogs = germanAndFrench)
{
    // WalletFormatting is the option under test here: the pass is to format its values through the
    // wallet's rules.
    PassLoader loader(PassLoader::WalletFormatting);
    // The field is spliced in as raw JSON, so it must be one complete object. The caller owns the
    // pass and has to check for null, which would mean that loading failed.
    return std::unique_ptr<Pass>(loader.loadFromData(
        passPackage(R"({"formatVersion": 1, "generic": {"backFields": [)" + field + "]}}", catalogs)));
}

} // namespace

class tst_WalletFormat : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void cleanup();

    void localeName_data();
    void localeName();
    void dates_data();
    void dates();
    void relativeDates_data();
    void relativeDates();
    void relativeDatesFollowTheSystemClock();
    void numbers_data();
    void numbers();
    void localeFollowsTheCatalog_data();
    void localeFollowsTheCatalog();
};

// Qt Test runs this after each row, failed ones included, so a default locale set by one row
// cannot reach the next.
void tst_WalletFormat::cleanup()
{
    QLocale::setDefault(QLocale::c());
}

// The first column is the language of the chosen catalog, null when none was chosen; the second
// stands for the system's locale. Passing the locale in keeps these rows independent of the
// machine they run on.
void tst_WalletFormat::localeName_data()
{
    QTest::addColumn<QString>("catalogLanguage");
    QTest::addColumn<QLocale>("system");
    QTest::addColumn<QString>("expected");

    const QLocale germany(QLocale::German, QLocale::Germany);
    QTest::newRow("language of the catalog, region of the system") << "de" << germany << "de-DE";
    // The language comes from the texts and the region from the system, so English texts on a
    // German device follow English conventions as used in Germany. Such a mixed tag is wanted
    // here, not rejected.
    QTest::newRow("English texts in Germany") << "en" << germany << "en-DE";
    QTest::newRow("the tag's own region wins") << "de-AT" << germany << "de-AT";
    QTest::newRow("script and region kept") << "de-Latn-DE" << QLocale::c() << "de-Latn-DE";
    // BCP 47 puts the script before the region, so Taiwan's TW must follow Hant; zh-TW-Hant would
    // not be a well-formed tag.
    QTest::newRow("region goes after the script")
        << "zh-Hant" << QLocale(QLocale::Chinese, QLocale::Taiwan) << "zh-Hant-TW";
    QTest::newRow("numeric region") << "es-419" << germany << "es-419";
    QTest::newRow("underscores read as dashes") << "pt_BR" << germany << "pt-BR";
    QTest::newRow("no catalog: the system's language and region")
        << QString() << QLocale(QLocale::French, QLocale::France) << "fr-FR";
    // QLocale::bcp47Name() shortens this locale to en because the United States is the likely
    // region of English. The region has to survive, since it decides the order of day and month.
    QTest::newRow("no catalog, the system's likely region spelled out")
        << QString() << QLocale(QLocale::English, QLocale::UnitedStates) << "en-US";
    // The C locale has neither a language nor a region to lend, so plain English without a region
    // is what remains.
    QTest::newRow("no catalog under the C locale") << QString() << QLocale::c() << "en";
    // QLocale reads C as the name of a locale, so this name must be turned away as a language; the
    // result is then the same as with no catalog.
    QTest::newRow("a catalog named C is no language") << "C" << germany << "de-DE";
    QTest::newRow("language without region under the C locale") << "fr" << QLocale::c() << "fr";
}

void tst_WalletFormat::localeName()
{
    QFETCH(QString, catalogLanguage);
    QFETCH(QLocale, system);
    QFETCH(QString, expected);
    QCOMPARE(WalletFormat::localeName(catalogLanguage, system), expected);
}

void tst_WalletFormat::dates_data()
{
    QTest::addColumn<QString>("value"); // parsed once the zone is set, as a pass is read
    QTest::addColumn<QString>("dateStyle");
    QTest::addColumn<QString>("timeStyle");
    QTest::addColumn<int>("options");
    QTest::addColumn<QByteArray>("zone");
    QTest::addColumn<QString>("locale");
    QTest::addColumn<QString>("expected");

    const QString none = QStringLiteral("PKDateStyleNone");
    const QString shortStyle = QStringLiteral("PKDateStyleShort");
    const QString medium = QStringLiteral("PKDateStyleMedium");
    const QString longStyle = QStringLiteral("PKDateStyleLong");
    const QString full = QStringLiteral("PKDateStyleFull");
    const int plain = WalletFormat::NoDateOptions;
    const int asWritten = WalletFormat::IgnoresTimeZone;
    const QByteArray berlin = "Europe/Berlin";
    // Written in London's summer offset: 23:11 in Berlin, 17:11 in New York.
    const QString boarding = QStringLiteral("2025-05-03T22:11:00.000+01:00");

    // 22:11 at +01:00 is 21:11 UTC, and Berlin is at UTC+2 in May, hence 23:11 or 11:11 PM.
    QTest::newRow("time alone, short, US")
        << boarding << none << shortStyle << plain << berlin << "en-US" << QStringLiteral("11:11\u202fPM");
    // With the zone ignored, the hour stays as in the pass: 22:11, so 10:11 PM, whatever zone the
    // device is in.
    QTest::newRow("time alone as written, US")
        << boarding << none << shortStyle << asWritten << berlin << "en-US" << QStringLiteral("10:11\u202fPM");
    QTest::newRow("time alone, short, UK")
        << boarding << none << shortStyle << plain << berlin << "en-GB" << QStringLiteral("23:11");
    QTest::newRow("time alone as written, UK")
        << boarding << none << shortStyle << asWritten << berlin << "en-GB" << QStringLiteral("22:11");
    QTest::newRow("time alone, medium, has seconds")
        << boarding << none << medium << plain << berlin << "de-DE" << QStringLiteral("23:11:00");
    QTest::newRow("time alone, long, zone abbreviated")
        << boarding << none << longStyle << plain << berlin << "de-DE" << QStringLiteral("23:11:00 MESZ");
    QTest::newRow("time alone, long, French offset")
        << boarding << none << longStyle << plain << berlin << "fr-FR" << QStringLiteral("23:11:00 UTC+2");
    QTest::newRow("time alone, full, zone named") << boarding << none << full << plain << berlin << "en-GB"
                                                  << QStringLiteral("23:11:00 Central European Summer Time");
    QTest::newRow("date alone, short, US")
        << boarding << shortStyle << none << plain << berlin << "en-US" << QStringLiteral("5/3/25");
    QTest::newRow("date alone, short, Germany")
        << boarding << shortStyle << none << plain << berlin << "de-DE" << QStringLiteral("03.05.25");
    // The length of the year follows the locale and not just the style: short gives two digits in
    // Germany and the US but four in France.
    QTest::newRow("date alone, short, France")
        << boarding << shortStyle << none << plain << berlin << "fr-FR" << QStringLiteral("03/05/2025");
    QTest::newRow("date alone, medium, Germany")
        << boarding << medium << none << plain << berlin << "de-DE" << QStringLiteral("03.05.2025");
    QTest::newRow("date alone, medium, UK")
        << boarding << medium << none << plain << berlin << "en-GB" << QStringLiteral("3 May 2025");
    QTest::newRow("date alone, long, Germany")
        << boarding << longStyle << none << plain << berlin << "de-DE" << QStringLiteral("3. Mai 2025");
    QTest::newRow("date alone, full, France")
        << boarding << full << none << plain << berlin << "fr-FR" << QStringLiteral("samedi 3 mai 2025");
    QTest::newRow("short date and time, US") << boarding << shortStyle << shortStyle << plain << berlin << "en-US"
                                             << QStringLiteral("5/3/25, 11:11\u202fPM");
    QTest::newRow("short date and time, France, no comma")
        << boarding << shortStyle << shortStyle << plain << berlin << "fr-FR" << QStringLiteral("03/05/2025 23:11");
    QTest::newRow("medium date, short time, Germany")
        << boarding << medium << shortStyle << plain << berlin << "de-DE" << QStringLiteral("03.05.2025, 23:11");
    QTest::newRow("medium date and time, US") << boarding << medium << medium << plain << berlin << "en-US"
                                              << QStringLiteral("May 3, 2025, 11:11:00\u202fPM");
    // The text joining date and time follows the date style: at with a long or full date, a comma
    // with a medium or short one. The same date with a short style would read 03/05/2025, 23:11.
    QTest::newRow("long date and time, UK") << boarding << longStyle << longStyle << plain << berlin << "en-GB"
                                            << QStringLiteral("3 May 2025 at 23:11:00 CEST");
    QTest::newRow("full date and time, Germany")
        << boarding << full << full << plain << berlin << "de-DE"
        << QStringLiteral("Samstag, 3. Mai 2025 um 23:11:00 Mitteleuropäische Sommerzeit");
    QTest::newRow("full date, short time, France")
        << boarding << full << shortStyle << plain << berlin << "fr-FR" << QStringLiteral("samedi 3 mai 2025 à 23:11");
    // As written there is only an offset and no named zone, so the long style can show GMT+1 but
    // no abbreviation such as BST.
    QTest::newRow("long as written: the written offset as zone")
        << boarding << longStyle << longStyle << asWritten << berlin << "en-US"
        << QStringLiteral("May 3, 2025 at 10:11:00\u202fPM GMT+1");
    QTest::newRow("full as written, Germany") << boarding << full << full << asWritten << berlin << "de-DE"
                                              << QStringLiteral("Samstag, 3. Mai 2025 um 22:11:00 GMT+01:00");
    QTest::newRow("New York device") << boarding << shortStyle << shortStyle << plain << QByteArray("America/New_York")
                                     << "en-US" << QStringLiteral("5/3/25, 5:11\u202fPM");
    // 21:11 UTC is 06:11 in Tokyo at UTC+9, so the date has to move to 4 May along with the hour.
    QTest::newRow("Tokyo device: the next day")
        << boarding << shortStyle << shortStyle << plain << QByteArray("Asia/Tokyo") << "en-GB"
        << QStringLiteral("04/05/2025, 06:11");
    // 01:30 at +02:00 is 23:30 UTC on 2 May and 19:30 in New York, so even a date without a time
    // depends on the zone. The next row keeps 3 May because the written offset is used.
    QTest::newRow("an early hour is the day before in New York")
        << QStringLiteral("2025-05-03T01:30:00+02:00") << shortStyle << none << plain << QByteArray("America/New_York")
        << "en-US" << QStringLiteral("5/2/25");
    QTest::newRow("as written keeps the day")
        << QStringLiteral("2025-05-03T01:30:00+02:00") << shortStyle << none << asWritten
        << QByteArray("America/New_York") << "en-US" << QStringLiteral("5/3/25");
    // The same zone gives UTC+1 in January and UTC+2 in May, so the offset must be looked up for
    // the date being shown and not for today.
    QTest::newRow("winter time in Berlin") << QStringLiteral("2025-01-15T12:00:00Z") << none << longStyle << plain
                                           << berlin << "en-GB" << QStringLiteral("13:00:00 CET");
    QTest::newRow("UTC written, shown as written") << QStringLiteral("2025-01-15T12:00:00Z") << none << longStyle
                                                   << asWritten << berlin << "en-GB" << QStringLiteral("12:00:00 UTC");
    QTest::newRow("half-hour offset as written")
        << QStringLiteral("2025-05-03T22:11:00+05:30") << none << longStyle << asWritten << berlin << "en-GB"
        << QStringLiteral("22:11:00 GMT+5:30");
    // The value has no seconds and must still parse. French writes the offset with U+2212, the
    // true minus sign, not a hyphen.
    QTest::newRow("negative offset as written, French minus sign")
        << QStringLiteral("1980-05-07T10:00-05:00") << none << full << asWritten << berlin << "fr-FR"
        << QStringLiteral("10:00:00 UTC\u221205:00");
    // Without an offset Qt reads the value as local time, so converting it to the device's zone
    // changes nothing. This holds only if the zone was set before parsing.
    QTest::newRow("local time without offset stays as written")
        << QStringLiteral("2025-05-03T22:11:00") << none << shortStyle << plain << berlin << "en-GB"
        << QStringLiteral("22:11");
    QTest::newRow("local time without offset, as written too")
        << QStringLiteral("2025-05-03T22:11:00") << none << shortStyle << asWritten << berlin << "en-GB"
        << QStringLiteral("22:11");
    // Qt reads a bare date as midnight local time. Kiritimati is at UTC+14, so that midnight is
    // 10:00 UTC on 30 April; formatting in UTC would show the wrong day.
    QTest::newRow("a date alone is its own day anywhere")
        << QStringLiteral("2019-05-01") << longStyle << none << plain << QByteArray("Pacific/Kiritimati") << "en-US"
        << QStringLiteral("May 1, 2019");
    // Qt counts in the Gregorian calendar throughout, while ICU's default calendar switches to the
    // Julian one before October 1582. Left so, the same instant would read as 3 January of year 1.
    QTest::newRow("before 1582 the day Qt read, not ICU's Julian one")
        << QStringLiteral("0001-01-01T12:00:00Z") << full << none << plain << berlin << "en-GB"
        << QStringLiteral("Monday, 1 January 1");
    QTest::newRow("missing time style hides the time")
        << boarding << shortStyle << QString() << plain << berlin << "en-US" << QStringLiteral("5/3/25");
    QTest::newRow("missing date style hides the date")
        << boarding << QString() << full << plain << berlin << "en-US"
        << QStringLiteral("11:11:00\u202fPM Central European Summer Time");
    // Style names are matched exactly, case included: the lower-case name gives the short 5/3/25
    // and not a long date.
    QTest::newRow("unknown style taken as short")
        << boarding << QStringLiteral("pkdatestylelong") << QStringLiteral("Short") << plain << berlin << "en-US"
        << QStringLiteral("5/3/25, 11:11\u202fPM");
    // The expected text is empty but not null: the value was valid and merely has nothing to show.
    // An invalid value, as in the last row, gives a null string instead.
    QTest::newRow("both hidden: nothing to show")
        << boarding << none << none << plain << berlin << "en-US" << QStringLiteral("");
    QTest::newRow("English in Germany") << boarding << shortStyle << shortStyle << plain << berlin << "en-DE"
                                        << QStringLiteral("03/05/2025, 23:11");
    // An unreadable tag is no error; the root locale's neutral year-month-day form appears.
    QTest::newRow("a tag ICU cannot read formats as the root locale")
        << boarding << shortStyle << shortStyle << plain << berlin << QStringLiteral("x\u00e9y")
        << QStringLiteral("2025-05-03 23:11");
    // 30 February does not exist, so Qt yields an invalid QDateTime, and the result must be null
    // so that a caller can tell it from hidden text.
    QTest::newRow("invalid date-time: null") << QStringLiteral("2025-02-30T10:00:00Z") << shortStyle << shortStyle
                                             << plain << berlin << "en-US" << QString();
}

void tst_WalletFormat::dates()
{
    QFETCH(QString, value);
    QFETCH(QString, dateStyle);
    QFETCH(QString, timeStyle);
    QFETCH(int, options);
    QFETCH(QByteArray, zone);
    QFETCH(QString, locale);
    QFETCH(QString, expected);
    // Must stand before the parsing below: a value without an offset takes the zone that is
    // current then. With the order reversed, the Kiritimati row would be read in the machine's own
    // zone.
    const DeviceZone device(zone);
    const QString text = WalletFormat::formatDateTime(QDateTime::fromString(value, Qt::ISODate), dateStyle, timeStyle,
                                                      DateOptions(options), locale);
    QCOMPARE(text, expected);
    // QCOMPARE treats a null and an empty QString as equal, so the difference between no result
    // and an empty one needs its own check.
    QCOMPARE(text.isNull(), expected.isNull());
}

// The table is built before any row sets its zone, so the instants are written with offsets and
// mean the same on any machine. The words depend on calendar days between now and the value, not
// on hours elapsed.
void tst_WalletFormat::relativeDates_data()
{
    QTest::addColumn<QDateTime>("now");
    QTest::addColumn<QDateTime>("value");
    QTest::addColumn<QString>("dateStyle");
    QTest::addColumn<QString>("timeStyle");
    QTest::addColumn<int>("options");
    QTest::addColumn<QByteArray>("zone");
    QTest::addColumn<QString>("locale");
    QTest::addColumn<QString>("expected");

    const QString none = QStringLiteral("PKDateStyleNone");
    const QString shortStyle = QStringLiteral("PKDateStyleShort");
    const QString medium = QStringLiteral("PKDateStyleMedium");
    const QString full = QStringLiteral("PKDateStyleFull");
    const int relative = WalletFormat::Relative;
    const int relativeAsWritten = WalletFormat::Relative | WalletFormat::IgnoresTimeZone;
    const QByteArray berlin = "Europe/Berlin";
    // Noon in Berlin on Saturday, 3 May 2025.
    const QDateTime noon = iso("2025-05-03T12:00:00+02:00");
    const QDateTime evening = iso("2025-05-03T22:11:00+01:00"); // 23:11 in Berlin

    QTest::newRow("today with a short time") << noon << evening << shortStyle << shortStyle << relative << berlin
                                             << "en-US" << QStringLiteral("Today, 11:11\u202fPM");
    // The word takes the place of the date but keeps the joining text of its style: Today at with
    // a full date, Today and a comma with a short one.
    QTest::newRow("today, full date glue") << noon << evening << full << shortStyle << relative << berlin << "en-US"
                                           << QStringLiteral("Today at 11:11\u202fPM");
    QTest::newRow("today alone") << noon << evening << medium << none << relative << berlin << "en-GB"
                                 << QStringLiteral("Today");
    QTest::newRow("tomorrow") << noon << evening.addDays(1) << medium << none << relative << berlin << "en-GB"
                              << QStringLiteral("Tomorrow");
    QTest::newRow("yesterday, German") << noon << evening.addDays(-1) << shortStyle << shortStyle << relative << berlin
                                       << "de-DE" << QStringLiteral("Gestern, 23:11");
    QTest::newRow("today, German full glue")
        << noon << evening << full << shortStyle << relative << berlin << "de-DE" << QStringLiteral("Heute um 23:11");
    QTest::newRow("the day after tomorrow, German") << noon << evening.addDays(2) << shortStyle << none << relative
                                                    << berlin << "de-DE" << QStringLiteral("Übermorgen");
    QTest::newRow("the day before yesterday, French") << noon << evening.addDays(-2) << shortStyle << none << relative
                                                      << berlin << "fr-FR" << QStringLiteral("Avant-hier");
    QTest::newRow("today, French short glue without comma") << noon << evening << shortStyle << shortStyle << relative
                                                            << berlin << "fr-FR" << QStringLiteral("Aujourd’hui 23:11");
    // German has a word for this day, English does not, and the formatter falls back to the plain
    // date in the requested style instead of a phrase such as in 2 days.
    QTest::newRow("English has no word for two days ahead")
        << noon << evening.addDays(2) << shortStyle << none << relative << berlin << "en-US"
        << QStringLiteral("5/5/25");
    QTest::newRow("three days ahead: the date") << noon << evening.addDays(3) << medium << shortStyle << relative
                                                << berlin << "de-DE" << QStringLiteral("06.05.2025, 23:11");
    QTest::newRow("a time alone has no day to name")
        << noon << evening << none << shortStyle << relative << berlin << "en-US" << QStringLiteral("11:11\u202fPM");
    // The two instants are one hour apart, but in Berlin midnight lies between them, so the answer
    // is Tomorrow. Dividing the difference by 24 hours would give Today.
    QTest::newRow("an hour later, past midnight: tomorrow")
        << iso("2025-05-03T23:30:00+02:00") << iso("2025-05-04T00:30:00+02:00") << shortStyle << none << relative
        << berlin << "en-US" << QStringLiteral("Tomorrow");
    // In New York these are 17:30 and 18:30 on 3 May, so no midnight lies between them.
    QTest::newRow("the same instants are one day in New York")
        << iso("2025-05-03T23:30:00+02:00") << iso("2025-05-04T00:30:00+02:00") << shortStyle << none << relative
        << QByteArray("America/New_York") << "en-US" << QStringLiteral("Today");
    // In Berlin now is 14:00 on 3 May, while the value, 04:30 UTC on the 4th, is 06:30 on 4 May:
    // one day ahead.
    QTest::newRow("days counted in the device zone")
        << iso("2025-05-03T12:00:00Z") << iso("2025-05-03T23:30:00-05:00") << shortStyle << none << relative << berlin
        << "en-US" << QStringLiteral("Tomorrow");
    // Both ends have to be counted in the value's offset. At -05:00 now is 07:00 and the value
    // 23:30, both on 3 May. Taking now in Berlin's zone would mix two calendars.
    QTest::newRow("days counted in the written zone")
        << iso("2025-05-03T12:00:00Z") << iso("2025-05-03T23:30:00-05:00") << shortStyle << none << relativeAsWritten
        << berlin << "en-US" << QStringLiteral("Today");
    QTest::newRow("without the option, no words")
        << noon << evening << shortStyle << shortStyle << int(WalletFormat::NoDateOptions) << berlin << "en-US"
        << QStringLiteral("5/3/25, 11:11\u202fPM");
}

void tst_WalletFormat::relativeDates()
{
    QFETCH(QDateTime, now);
    QFETCH(QDateTime, value);
    QFETCH(QString, dateStyle);
    QFETCH(QString, timeStyle);
    QFETCH(int, options);
    QFETCH(QByteArray, zone);
    QFETCH(QString, locale);
    QFETCH(QString, expected);
    const DeviceZone device(zone);
    // Destroyed before the zone guard, and also when the comparison fails, so the real clock is
    // back for the test that follows.
    const FixedClock clock(now);
    QCOMPARE(WalletFormat::formatDateTime(value, dateStyle, timeStyle, DateOptions(options), locale), expected);
}

// Runs without FixedClock to show that, with no override installed, the formatter reads the real
// time. It also depends on earlier rows having removed theirs.
void tst_WalletFormat::relativeDatesFollowTheSystemClock()
{
    const DeviceZone device("Europe/Berlin");
    const QString shortStyle = QStringLiteral("PKDateStyleShort");
    const QString none = QStringLiteral("PKDateStyleNone");
    // Noon of the next day, so that the day cannot turn between the two readings.
    for (int attempt = 0; attempt < 2; ++attempt) {
        const QDate today = QDate::currentDate();
        // Built without an offset, so it is local time in the zone set above, the same zone
        // currentDate() uses.
        const QDateTime tomorrow(today.addDays(1), QTime(12, 0));
        const QString text
            = WalletFormat::formatDateTime(tomorrow, shortStyle, none, WalletFormat::Relative, QStringLiteral("en-US"));
        // If midnight passed since today was read, the formatter may have seen either day and the
        // text proves nothing, so the round is repeated. A second turn within one run would need
        // another midnight, hence two attempts are enough.
        if (QDate::currentDate() != today)
            continue;
        QCOMPARE(text, QStringLiteral("Tomorrow"));
        return;
    }
    QFAIL("the day turned twice while formatting");
}

void tst_WalletFormat::numbers_data()
{
    QTest::addColumn<double>("value");
    QTest::addColumn<QString>("currencyCode");
    QTest::addColumn<QString>("numberStyle");
    QTest::addColumn<QString>("locale");
    QTest::addColumn<QString>("expected");

    const QString decimal = QStringLiteral("PKNumberStyleDecimal");
    const QString percent = QStringLiteral("PKNumberStylePercent");
    const QString scientific = QStringLiteral("PKNumberStyleScientific");
    const QString spellOut = QStringLiteral("PKNumberStyleSpellOut");

    QTest::newRow("dollars in the US") << 21.75 << "USD" << QString() << "en-US" << QStringLiteral("$21.75");
    QTest::newRow("dollars in the UK") << 21.75 << "USD" << QString() << "en-GB" << QStringLiteral("US$21.75");
    QTest::newRow("dollars in Germany") << 21.75 << "USD" << QString() << "de-DE" << QStringLiteral("21,75\u00a0$");
    QTest::newRow("dollars in France") << 21.75 << "USD" << QString() << "fr-FR" << QStringLiteral("21,75\u00a0$US");
    QTest::newRow("euros in Germany") << 21.75 << "EUR" << QString() << "de-DE" << QStringLiteral("21,75\u00a0€");
    QTest::newRow("euros in the US") << 0.0 << "EUR" << QString() << "en-US" << QStringLiteral("€0.00");
    QTest::newRow("reals in the US, whole amount")
        << 200.0 << "BRL" << QString() << "en-US" << QStringLiteral("R$200.00");
    // The number of decimals comes from the currency: yen have none, so 21.75 rounds to 22, while
    // the whole 200 reals above still show two.
    QTest::newRow("yen have no minor unit") << 21.75 << "JPY" << QString() << "en-US" << QStringLiteral("¥22");
    QTest::newRow("grouping and negative amount, France")
        << -1234.5 << "EUR" << QString() << "fr-FR" << QStringLiteral("-1\u202f234,50\u00a0€");
    QTest::newRow("code in lower case") << 21.75 << "usd" << QString() << "en-US" << QStringLiteral("$21.75");
    // Three letters make a well-formed code even if no such currency is known, so it is formatted
    // with two decimals and the code in place of a symbol.
    QTest::newRow("unknown code shown as the code")
        << 5.0 << "XYZ" << QString() << "en-US" << QStringLiteral("XYZ\u00a05.00");
    QTest::newRow("currency wins over number style") << 0.5 << "USD" << percent << "en-US" << QStringLiteral("$0.50");
    // Seven letters cannot be a currency code, so the code is ignored and the number style
    // applies. In the next row there is no style to fall back on, and the result is null.
    QTest::newRow("malformed code gives way to the style")
        << 21.75 << "dollars" << decimal << "en-US" << QStringLiteral("21.75");
    QTest::newRow("two-letter code is none") << 21.75 << "US" << QString() << "en-US" << QString();
    QTest::newRow("decimal, US") << 1234567.891 << QString() << decimal << "en-US" << QStringLiteral("1,234,567.891");
    QTest::newRow("decimal, Germany") << 1234567.891 << QString() << decimal << "de-DE"
                                      << QStringLiteral("1.234.567,891");
    QTest::newRow("decimal, France") << 1234567.891 << QString() << decimal << "fr-FR"
                                     << QStringLiteral("1\u202f234\u202f567,891");
    QTest::newRow("decimal rounds to three places")
        << 1.23456 << QString() << decimal << "en-GB" << QStringLiteral("1.235");
    // The value is a fraction, so it is multiplied by 100: 0.125 becomes 12.5%. The decimal is
    // kept and not rounded to a whole percent.
    QTest::newRow("percent, US") << 0.125 << QString() << percent << "en-US" << QStringLiteral("12.5%");
    QTest::newRow("percent, Germany, with CLDR's space")
        << 0.125 << QString() << percent << "de-DE" << QStringLiteral("12,5\u00a0%");
    QTest::newRow("percent, France") << 0.07 << QString() << percent << "fr-FR" << QStringLiteral("7\u00a0%");
    QTest::newRow("scientific") << 21.75 << QString() << scientific << "en-US" << QStringLiteral("2.175E1");
    QTest::newRow("scientific, Germany") << 200.0 << QString() << scientific << "de-DE" << QStringLiteral("2E2");
    QTest::newRow("spelled out") << 200.0 << QString() << spellOut << "en-US" << QStringLiteral("two hundred");
    QTest::newRow("spelled out with fraction")
        << 21.75 << QString() << spellOut << "en-GB" << QStringLiteral("twenty-one point seven five");
    QTest::newRow("spelled out negative") << -3.0 << QString() << spellOut << "en-US" << QStringLiteral("minus three");
    // ICU's German spelling rules put a soft hyphen, U+00AD, between the parts of a compound. It
    // is invisible unless a line breaks there, but it counts in the comparison.
    QTest::newRow("spelled out, German, with soft hyphens")
        << 200.0 << QString() << spellOut << "de-DE" << QStringLiteral("zwei\u00adhundert");
    QTest::newRow("spelled out, French") << 200.0 << QString() << spellOut << "fr-FR" << QStringLiteral("deux cents");
    // 2^53 is the end of the range in which a double holds each whole number exactly, so the last
    // digits spelled out here are still the true ones.
    QTest::newRow("spelled out up to 2^53") << 9007199254740992.0 << QString() << spellOut << "en-US"
                                            << QStringLiteral("nine quadrillion seven trillion one hundred ninety-nine "
                                                              "billion two hundred fifty-four million seven hundred "
                                                              "forty thousand nine hundred ninety-two");
    // 1e19 is beyond the largest signed 64-bit integer, about 9.22e18. Such a value is shown in
    // decimal form with grouping instead of in words.
    QTest::newRow("too large to spell out: decimal")
        << 1e19 << QString() << spellOut << "en-US" << QStringLiteral("10,000,000,000,000,000,000");
    QTest::newRow("no style: not the wallet's") << 21.75 << QString() << QString() << "en-US" << QString();
    QTest::newRow("unknown style: not the wallet's")
        << 21.75 << QString() << QStringLiteral("PKNumberStyleFancy") << "en-US" << QString();
    // A number that is none gives null even with a valid currency code, so no text such as NaN
    // reaches a card.
    QTest::newRow("not a number") << qQNaN() << "USD" << QString() << "en-US" << QString();
}

void tst_WalletFormat::numbers()
{
    QFETCH(double, value);
    QFETCH(QString, currencyCode);
    QFETCH(QString, numberStyle);
    QFETCH(QString, locale);
    QFETCH(QString, expected);
    const QString text = WalletFormat::formatNumber(value, currencyCode, numberStyle, locale);
    QCOMPARE(text, expected);
    // Needed beside the comparison above, which would accept an empty string where null is
    // expected.
    QCOMPARE(text.isNull(), expected.isNull());
}

// Label and date are checked together because they must agree: the label shows which catalog was
// read, the date which locale was derived from it.
void tst_WalletFormat::localeFollowsTheCatalog_data()
{
    QTest::addColumn<QStringList>("languages");
    QTest::addColumn<Catalogs>("catalogs");
    QTest::addColumn<QString>("label");
    QTest::addColumn<QString>("display");

    // Wednesday, 7 May 1980, in a pass with German and French catalogs.
    QTest::newRow("German catalog, German dates")
        << QStringList{QStringLiteral("de-DE")} << germanAndFrench << QStringLiteral("Flugsteig")
        << QStringLiteral("Mittwoch, 7. Mai 1980");
    // Italian has no catalog here, and fr-CA is served by the one for fr. The dates then follow
    // French too and not the first language in the list.
    QTest::newRow("first language without a catalog is passed over")
        << QStringList{QStringLiteral("it-IT"), QStringLiteral("fr-CA")} << germanAndFrench << QStringLiteral("Porte")
        << QStringLiteral("mercredi 7 mai 1980");
    // The suite's default locale is C, which a wallet formats as English.
    QTest::newRow("no catalog for any language: the default locale's dates")
        << QStringList{QStringLiteral("it-IT")} << germanAndFrench << QStringLiteral("gate")
        << QStringLiteral("Wednesday, May 7, 1980");
    // English is read whatever the languages; which of them led to it still decides the dates.
    const Catalogs english{{QStringLiteral("en.lproj/pass.strings"), englishCatalog}};
    // The texts are the same as in the next row, but here en-GB was asked for, so the day comes
    // before the month.
    QTest::newRow("English alone, reached by British English")
        << QStringList{QStringLiteral("fr-FR"), QStringLiteral("en-GB")} << english << QStringLiteral("Gate")
        << QStringLiteral("Wednesday, 7 May 1980");
    QTest::newRow("English alone as the fallback: the default locale's dates")
        << QStringList{QStringLiteral("fr-FR")} << english << QStringLiteral("Gate")
        << QStringLiteral("Wednesday, May 7, 1980");
}

void tst_WalletFormat::localeFollowsTheCatalog()
{
#ifndef TOLVANE_HAVE_QT_PRIVATE
    // The body is compiled out in this case, so each row is reported as skipped and not as passed.
    QSKIP("setting the interface languages needs Qt's private headers (qtbase5-private-dev)");
#else
    QFETCH(QStringList, languages);
    QFETCH(Catalogs, catalogs);
    QFETCH(QString, label);
    QFETCH(QString, display);
    const DeviceZone device("Europe/Berlin");
    // Must exist before QLocale::system() is asked below, so that the languages of the row are the
    // ones seen.
    const FakeSystemLocale system(languages);
    // Let go of the stand-in's locale before the stand-in goes.
    struct Restore
    {
        ~Restore() { QLocale::setDefault(QLocale::c()); }
    } restore;
    QLocale::setDefault(QLocale::system());
    QCOMPARE(QLocale().uiLanguages().value(0), languages.first());

    WarningCatcher catcher;
    // 10:00 at -05:00 is 15:00 UTC, still 7 May in Berlin, so the zone does not disturb the
    // expected day. No time style is given, so only the date shows.
    const std::unique_ptr<Pass> pass = walletPass(
        R"({"key": "k", "label": "gate", "value": "1980-05-07T10:00-05:00", "dateStyle": "PKDateStyleFull"})",
        catalogs);
    QVERIFY(pass);
    // value(0) gives a default Field if the list is empty, so a missing field fails at the label
    // instead of reading out of bounds.
    const Field field = pass->backFields().value(0);
    QCOMPARE(field.label(), label);
    QCOMPARE(field.valueDisplayString(), display);
    // Passing over a language without a catalog is ordinary and must not warn; the catcher was set
    // up before loading so that it hears the loader too.
    QCOMPARE(catcher.messages(), QStringList());
#endif
}

// Runs with a QCoreApplication only, so the tests need no display; nothing used here may depend on
// a GUI application.
QTEST_GUILESS_MAIN(tst_WalletFormat)
#include "tst_walletformat.moc"
