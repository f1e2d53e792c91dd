/*
 * Checks what a Field answers for a piece of pass JSON: which texts get translated, when a value
 * counts as text, number or date, and how it is shown. Most checks are table-driven: a data
 * function lists rows, and the function of the same name builds a Field from the row and from a
 * pass loaded once up front, then compares its answers. The default locale and the layout
 * direction are process-wide state that rows may change, so they are reset after every row. The
 * closing tests follow a field through copying, moving, the meta type system and the destruction
 * of its pass.
 */
#include <tolvane/field.h>
#include <tolvane/pass.h>
#include <tolvane/passloader.h>

#include "warningcatcher.h"
#include "zipbuilder.h"

#include <QtCore/QJsonDocument>
#include <QtCore/QJsonObject>
#include <QtGui/QGuiApplication>
#include <QtTest/QtTest>

#include <memory>
#include <type_traits>

using namespace Tolvane;

namespace {

// Where a field comes from decides what it may translate.
enum Context { DefaultConstructed, WithoutPass, PassWithoutCatalog, PassWithCatalog };

// The countries matter as much as the languages: they settle which currency is the locale's own,
// USD here and EUR below, and so whether an amount shows a symbol or a bare code.
const QLocale english(QLocale::English, QLocale::UnitedStates);
const QLocale german(QLocale::German, QLocale::Germany);

// Entries map a text found in the pass to its German text. Some exist for one edge case:
// "departure" becomes a date, a date text becomes plain words, "emptied" becomes nothing, and
// "twice" uses the marker two times. Changing a text here changes the expected strings of the rows
// that use PassWithCatalog.
const QByteArray germanCatalog = "/* The fixture's texts */\n"
                                 "\"gate_label\" = \"Flugsteig\";\n"
                                 "\"gate_value\" = \"B 12\";\n"
                                 "\"gate_changed\" = \"Neuer Flugsteig: %@\";\n"
                                 "\"twice\" = \"%@ statt %@\";\n"
                                 "\"padded\" = \"  Halle 3  \";\n"
                                 "\"departure\" = \"2019-05-01T18:30:00Z\";\n"
                                 "\"2019-05-01T10:00:00Z\" = \"erster Mai\";\n"
                                 "\"emptied\" = \"\";\n"
                                 "\"rich\" = \"<a href='https://example.com'>Karte</a>\";\n";

// Text that does not parse gives a null document and therefore an empty object, so a typo in a
// row's JSON shows up as missing members and not as a parse error.
QJsonObject object(const QByteArray &json)
{
    // Numbers come out of this as doubles, which is why the tables expect 42.0 for a JSON 42.
    return QJsonDocument::fromJson(json).object();
}

// Formats with the fixed English locale and not with the default one, so an expected string stays
// the same whatever locale is set when the table is built. It matches a field's display only while
// the default locale is English too.
QString shortText(const QDateTime &dateTime)
{
    return english.toString(dateTime, QLocale::ShortFormat);
}

// Every answer of a field, so that two fields can be compared at once.
QVariantList answers(const Field &field)
{
    // The order is a contract with the hand-written list in copies(). The alignment goes in as an
    // int so that the lists compare it as a plain number.
    return {field.key(),           field.label(),
            field.value(),         field.valueDisplayString(),
            field.changeMessage(), int(field.textAlignment())};
}

} // namespace

// Qt Test calls the private slots by name: a slot ending in _data fills the table for the slot
// without that ending, which then runs once per row. A renamed pair must therefore keep its names
// in step.
class tst_Field : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    // Runs once before the tests; if it fails, Qt Test skips them.
    void initTestCase();
    // Runs after every test function and after every single row of a table.
    void cleanup();

    void accessors_data();
    void accessors();
    void dateDisplay_data();
    void dateDisplay();
    void displayFollowsDefaultLocale();
    void numbers_data();
    void numbers();
    void walletDisplay_data();
    void walletDisplay();
    void alignment_data();
    void alignment();
    void copies();
    void fieldOutlivesItsPass();
    void movedFrom();
    void metaTypeCopies();

private:
    // Takes the Context as an int because that is how the tables store it in their columns.
    Field makeField(int context, const QByteArray &json) const;

    // The passes belong to the test object and outlive every field the tests build on them. Only
    // fieldOutlivesItsPass() needs a pass that dies early, so it loads one of its own.
    std::unique_ptr<Pass> m_plain;
    std::unique_ptr<Pass> m_translated;
    std::unique_ptr<Pass> m_wallet;
};

void tst_Field::initTestCase()
{
    // Set up before the first load, so that the comparison at the end covers warnings from all
    // three passes.
    WarningCatcher catcher;
    const QByteArray passJson = R"({"formatVersion": 1, "generic": {}})";
    m_plain.reset(Pass::fromData(passPackage(passJson)));
    // The catalog is chosen while loading, for the default locale's languages; display
    // strings follow the default locale of the moment they are asked for.
    QLocale::setDefault(german);
    // The language is settled by this call alone: the pass goes on answering in German although
    // the default locale returns to English on the next statement. That lets the tables check
    // German texts next to English dates and numbers.
    m_translated.reset(
        Pass::fromData(passPackage(passJson, {{QStringLiteral("de.lproj/pass.strings"), germanCatalog}})));
    // Has to follow the German load directly, since the tests expect to start in English and the
    // wallet pass is loaded after this.
    QLocale::setDefault(english);
    m_wallet.reset(PassLoader(PassLoader::WalletFormatting).loadFromData(passPackage(passJson)));
    // A null pass must stop the suite here. Passed on to a Field it would look like a field
    // without a pass, and the PassWithoutCatalog rows would fail for a misleading reason.
    QVERIFY(m_plain);
    QVERIFY(m_translated);
    QVERIFY(m_wallet);
    QCOMPARE(catcher.messages(), QStringList());
}

void tst_Field::cleanup()
{
    // Resetting here and not at the end of each test matters because a failing QCOMPARE returns
    // from the test at once. A row that fails in German would otherwise leave German behind for
    // the rows after it.
    QLocale::setDefault(english);
    QGuiApplication::setLayoutDirection(Qt::LeftToRight);
}

Field tst_Field::makeField(int context, const QByteArray &json) const
{
    // DefaultConstructed has no case of its own: it drops out of the switch to the plain Field()
    // below, and the row's JSON is ignored.
    switch (context) {
    case WithoutPass:
        return Field(object(json), nullptr);
    case PassWithoutCatalog:
        return Field(object(json), m_plain.get());
    case PassWithCatalog:
        return Field(object(json), m_translated.get());
    }
    // Reached for DefaultConstructed, and for any number that is not a Context.
    return Field();
}

void tst_Field::accessors_data()
{
    // Each row names a context and the JSON, followed by the five expected answers in the order in
    // which accessors() compares them.
    QTest::addColumn<int>("context");
    QTest::addColumn<QByteArray>("json");
    QTest::addColumn<QString>("key");
    QTest::addColumn<QString>("label");
    QTest::addColumn<QVariant>("value");
    QTest::addColumn<QString>("display");
    QTest::addColumn<QString>("changeMessage");

    const QByteArray gate = R"({"key": "gate", "label": "gate_label", "value": "gate_value",
                                "changeMessage": "gate_changed"})";
    // An invalid variant means there is no value at all, as opposed to emptyText, a valid variant
    // holding an empty string. A field with a pass but no usable value gives the second, a field
    // built without a pass gives the first.
    const QVariant noValue;
    const QVariant emptyText = QVariant(QString());
    const QDateTime departure(QDate(2019, 5, 1), QTime(18, 30), Qt::UTC);

    QTest::newRow("default-constructed") << int(DefaultConstructed) << QByteArray() << QString() << QString() << noValue
                                         << QString() << QString();
    // The JSON holds all four members, yet label, value and change message stay empty: a field
    // built on a null pass answers its key and nothing translatable.
    QTest::newRow("without a pass only the key answers")
        << int(WithoutPass) << gate << QStringLiteral("gate") << QString() << noValue << QString() << QString();
    // The number needs no translation and is still withheld. The change message is empty as well,
    // even though its marker could have been filled with nothing.
    QTest::newRow("without a pass a number is no value")
        << int(WithoutPass) << QByteArray(R"({"value": 5, "changeMessage": "%@"})") << QString() << QString() << noValue
        << QString() << QString();
    QTest::newRow("pass without catalog")
        << int(PassWithoutCatalog) << gate << QStringLiteral("gate") << QStringLiteral("gate_label")
        << QVariant(QStringLiteral("gate_value")) << QStringLiteral("gate_value") << QStringLiteral("gate_changed");
    // The catalog is applied to label, value and change message separately, and the marker is
    // filled afterwards: "gate_changed" becomes "Neuer Flugsteig: %@", "gate_value" becomes "B
    // 12", and together they give "Neuer Flugsteig: B 12".
    QTest::newRow("pass with catalog") << int(PassWithCatalog) << gate << QStringLiteral("gate")
                                       << QStringLiteral("Flugsteig") << QVariant(QStringLiteral("B 12"))
                                       << QStringLiteral("B 12") << QStringLiteral("Neuer Flugsteig: B 12");
    // "gate_label" is in the catalog, so a key that went through translation would come out as
    // "Flugsteig". Programs look fields up by key, which therefore has to be the same in every
    // language.
    QTest::newRow("key is never translated")
        << int(PassWithCatalog) << QByteArray(R"({"key": "gate_label"})") << QStringLiteral("gate_label") << QString()
        << emptyText << QString() << QString();
    QTest::newRow("texts the catalog lacks stay as they are")
        << int(PassWithCatalog) << QByteArray(R"({"key": "seat", "label": "Seat", "value": "12D"})")
        << QStringLiteral("seat") << QStringLiteral("Seat") << QVariant(QStringLiteral("12D")) << QStringLiteral("12D")
        << QString();
    // Catalog lookup is case-sensitive: "gate_label" has an entry, "Gate_Label" has none and is
    // returned as written.
    QTest::newRow("catalog key in other case is not translated")
        << int(PassWithCatalog) << QByteArray(R"({"label": "Gate_Label"})") << QString() << QStringLiteral("Gate_Label")
        << emptyText << QString() << QString();
    QTest::newRow("missing members") << int(PassWithCatalog) << QByteArray("{}") << QString() << QString() << emptyText
                                     << QString() << QString();
    // A member of the wrong type counts as a missing one, without conversion and without a
    // warning: the key 5 does not become "5", and null as the value gives the empty string.
    QTest::newRow("members of other types")
        << int(PassWithCatalog) << QByteArray(R"({"key": 5, "label": true, "value": null, "changeMessage": ["%@"]})")
        << QString() << QString() << emptyText << QString() << QString();
    QTest::newRow("attributedValue wins, markup kept")
        << int(PassWithoutCatalog) << QByteArray(R"({"attributedValue": "<b>Gold</b>", "value": "Silver"})")
        << QString() << QString() << QVariant(QStringLiteral("<b>Gold</b>")) << QStringLiteral("<b>Gold</b>")
        << QString();
    QTest::newRow("attributedValue translated")
        << int(PassWithCatalog) << QByteArray(R"({"attributedValue": "rich", "value": "Silver"})") << QString()
        << QString() << QVariant(QStringLiteral("<a href='https://example.com'>Karte</a>"))
        << QStringLiteral("<a href='https://example.com'>Karte</a>") << QString();
    QTest::newRow("empty attributedValue gives way")
        << int(PassWithoutCatalog) << QByteArray(R"({"attributedValue": "", "value": "Silver"})") << QString()
        << QString() << QVariant(QStringLiteral("Silver")) << QStringLiteral("Silver") << QString();
    // Whether attributedValue is empty is judged after translation. "emptied" is not empty in the
    // JSON but becomes "" through the catalog, so the field goes on to "gate_value" and answers "B
    // 12".
    QTest::newRow("attributedValue translated to empty gives way")
        << int(PassWithCatalog) << QByteArray(R"({"attributedValue": "emptied", "value": "gate_value"})") << QString()
        << QString() << QVariant(QStringLiteral("B 12")) << QStringLiteral("B 12") << QString();
    // The test for emptiness does not trim. A single space is enough to beat "Silver", and since
    // the display is trimmed the user sees nothing.
    QTest::newRow("attributedValue of white space wins")
        << int(PassWithoutCatalog) << QByteArray(R"({"attributedValue": " ", "value": "Silver"})") << QString()
        << QString() << QVariant(QStringLiteral(" ")) << QString() << QString();
    // Only a string in attributedValue can replace the value; the number 7 is passed over, not
    // shown.
    QTest::newRow("attributedValue a number gives way")
        << int(PassWithoutCatalog) << QByteArray(R"({"attributedValue": 7, "value": "Silver"})") << QString()
        << QString() << QVariant(QStringLiteral("Silver")) << QStringLiteral("Silver") << QString();
    // value() returns the text untouched, and trimming happens in valueDisplayString() alone. Code
    // that compares values therefore sees the spaces.
    QTest::newRow("value kept untrimmed, display trimmed")
        << int(PassWithoutCatalog) << QByteArray(R"({"value": " Gate 5 "})") << QString() << QString()
        << QVariant(QStringLiteral(" Gate 5 ")) << QStringLiteral("Gate 5") << QString();
    QTest::newRow("line breaks and tabs trimmed")
        << int(PassWithoutCatalog) << QByteArray(R"({"value": "\n\tB12 \t\n"})") << QString() << QString()
        << QVariant(QStringLiteral("\n\tB12 \t\n")) << QStringLiteral("B12") << QString();
    QTest::newRow("translation trimmed for display")
        << int(PassWithCatalog) << QByteArray(R"({"value": "padded"})") << QString() << QString()
        << QVariant(QStringLiteral("  Halle 3  ")) << QStringLiteral("Halle 3") << QString();
    // Translation comes before date detection: "departure" turns into "2019-05-01T18:30:00Z", and
    // that text is then recognised as a date.
    QTest::newRow("translation that is a date")
        << int(PassWithCatalog) << QByteArray(R"({"value": "departure"})") << QString() << QString()
        << QVariant(departure) << shortText(departure) << QString();
    // The same order seen from the other side. The text in the JSON is a valid date, but the
    // catalog replaces it with words, so the value is a string and no date formatting applies.
    QTest::newRow("date whose translation is text")
        << int(PassWithCatalog) << QByteArray(R"({"value": "2019-05-01T10:00:00Z"})") << QString() << QString()
        << QVariant(QStringLiteral("erster Mai")) << QStringLiteral("erster Mai") << QString();
    QTest::newRow("date in attributedValue")
        << int(PassWithoutCatalog) << QByteArray(R"({"attributedValue": "2019-05-01T18:30:00Z", "value": "x"})")
        << QString() << QString() << QVariant(departure) << shortText(departure) << QString();
    // Only ISO 8601 text is taken for a date. Day.month.year stays a string, with its spaces in
    // value() and without them in the display.
    QTest::newRow("text that is no ISO date")
        << int(PassWithoutCatalog) << QByteArray(R"({"value": " 31.12.2019 "})") << QString() << QString()
        << QVariant(QStringLiteral(" 31.12.2019 ")) << QStringLiteral("31.12.2019") << QString();
    // ISO 8601 by Qt 5.15's rules in both builds: an hour alone is text, a space before Z
    // still a date.
    QTest::newRow("date and hour alone is text")
        << int(PassWithoutCatalog) << QByteArray(R"({"value": "2019-05-01T18"})") << QString() << QString()
        << QVariant(QStringLiteral("2019-05-01T18")) << QStringLiteral("2019-05-01T18") << QString();
    QTest::newRow("date with a space before its Z")
        << int(PassWithoutCatalog) << QByteArray(R"({"value": "2019-05-01T18:30:00 Z"})") << QString() << QString()
        << QVariant(departure) << shortText(departure) << QString();
    QTest::newRow("change message without marker")
        << int(PassWithoutCatalog) << QByteArray(R"({"value": "B12", "changeMessage": "Gate changed"})") << QString()
        << QString() << QVariant(QStringLiteral("B12")) << QStringLiteral("B12") << QStringLiteral("Gate changed");
    // Every marker is replaced, not just the first: "%@ statt %@" becomes "B 12 statt B 12".
    QTest::newRow("change message with marker twice")
        << int(PassWithCatalog) << QByteArray(R"({"value": "gate_value", "changeMessage": "twice"})") << QString()
        << QString() << QVariant(QStringLiteral("B 12")) << QStringLiteral("B 12") << QStringLiteral("B 12 statt B 12");
    QTest::newRow("change message takes the trimmed display")
        << int(PassWithoutCatalog) << QByteArray(R"({"value": "  B12 ", "changeMessage": "Now %@."})") << QString()
        << QString() << QVariant(QStringLiteral("  B12 ")) << QStringLiteral("B12") << QStringLiteral("Now B12.");
    QTest::newRow("change message takes the formatted date")
        << int(PassWithoutCatalog) << QByteArray(R"({"value": "2019-05-01T18:30:00Z", "changeMessage": "Departs %@"})")
        << QString() << QString() << QVariant(departure) << shortText(departure)
        << QStringLiteral("Departs ") + shortText(departure);
    // A missing value fills the marker with an empty string. The message keeps the space before
    // it, because the finished text is not trimmed.
    QTest::newRow("change message without a value")
        << int(PassWithoutCatalog) << QByteArray(R"({"changeMessage": "Gate %@"})") << QString() << QString()
        << emptyText << QString() << QStringLiteral("Gate ");
    // The marker is exactly a percent sign followed by an at sign. In "%@@ %% @% %@" the first and
    // last pairs become "x", the extra "@" stays, and neither "%%" nor "@%" is treated as an
    // escape.
    QTest::newRow("change message marker matched exactly")
        << int(PassWithoutCatalog) << QByteArray(R"({"value": "x", "changeMessage": "%@@ %% @% %@"})") << QString()
        << QString() << QVariant(QStringLiteral("x")) << QStringLiteral("x") << QStringLiteral("x@ %% @% x");
    QTest::newRow("change message with a number")
        << int(PassWithoutCatalog) << QByteArray(R"({"value": 42, "changeMessage": "Points: %@"})") << QString()
        << QString() << QVariant(42.0) << QStringLiteral("42") << QStringLiteral("Points: 42");
}

void tst_Field::accessors()
{
    QFETCH(int, context);
    QFETCH(QByteArray, json);
    QFETCH(QString, key);
    QFETCH(QString, label);
    QFETCH(QVariant, value);
    QFETCH(QString, display);
    QFETCH(QString, changeMessage);
    // Must exist before the field is made, so that a warning from the constructor is caught as
    // well as one from an accessor.
    WarningCatcher catcher;
    const Field field = makeField(context, json);

    QCOMPARE(field.key(), key);
    QCOMPARE(field.label(), label);
    // The types are compared before the values because Qt 5 may convert one variant to the other's
    // type when comparing them. The text "42" could then pass for the number 42.0.
    QCOMPARE(field.value().userType(), value.userType());
    QCOMPARE(field.value(), value);
    QCOMPARE(field.valueDisplayString(), display);
    QCOMPARE(field.changeMessage(), changeMessage);
    QCOMPARE(catcher.messages(), QStringList());
}

void tst_Field::dateDisplay_data()
{
    QTest::addColumn<QString>("value");
    QTest::addColumn<QJsonValue>("dateStyle");
    QTest::addColumn<QJsonValue>("timeStyle");
    QTest::addColumn<QString>("expected");

    // Inserting an undefined value into a QJsonObject leaves the member out, so this stands for a
    // style that is missing altogether, unlike the empty string in some rows below.
    const QJsonValue none(QJsonValue::Undefined);
    const QJsonValue shortStyle(QStringLiteral("PKDateStyleShort"));
    const QJsonValue timeNone(QStringLiteral("PKDateStyleNone"));
    const QDate mayDay(2019, 5, 1);
    // 7200 seconds is the +02:00 written in the rows. The expected strings thus show 18:30, the
    // clock time of the text, and not 16:30 UTC.
    const QDateTime evening(mayDay, QTime(18, 30), Qt::OffsetFromUTC, 7200);
    // Date text that names no zone is read as local time, so the midnight it stands for is local
    // as well.
    const QDateTime midnight(mayDay, QTime(0, 0), Qt::LocalTime);
    // A generic lambda, because the table formats both QDate and QDateTime: passing a QDate gives
    // the expected string without a time.
    const auto text
        = [](const auto &dateOrTime, QLocale::FormatType format) { return english.toString(dateOrTime, format); };

    QTest::newRow("no styles") << QStringLiteral("2019-05-01T18:30:00+02:00") << none << none
                               << text(evening, QLocale::ShortFormat);
    // QLocale offers a long and a short format here, so the styles collapse into two groups: Full
    // and Long give the long one, everything else the short one. The chosen format applies to date
    // and time together.
    QTest::newRow("full date style, long for date and time")
        << QStringLiteral("2019-05-01T18:30:00+02:00") << QJsonValue(QStringLiteral("PKDateStyleFull")) << none
        << text(evening, QLocale::LongFormat);
    QTest::newRow("long date style") << QStringLiteral("2019-05-01T18:30:00+02:00")
                                     << QJsonValue(QStringLiteral("PKDateStyleLong")) << none
                                     << text(evening, QLocale::LongFormat);
    QTest::newRow("medium date style is short")
        << QStringLiteral("2019-05-01T18:30:00+02:00") << QJsonValue(QStringLiteral("PKDateStyleMedium")) << none
        << text(evening, QLocale::ShortFormat);
    QTest::newRow("short date style") << QStringLiteral("2019-05-01T18:30:00+02:00") << shortStyle << none
                                      << text(evening, QLocale::ShortFormat);
    // Style names are matched exactly. An unknown or wrong-cased name is no error, it simply does
    // not select the long format.
    QTest::newRow("wrong-cased long style is short")
        << QStringLiteral("2019-05-01T18:30:00+02:00") << QJsonValue(QStringLiteral("pkdatestylelong")) << none
        << text(evening, QLocale::ShortFormat);
    // The date style alone picks between long and short; the time style decides no more than
    // whether the time appears.
    QTest::newRow("time style never picks the format")
        << QStringLiteral("2019-05-01T18:30:00+02:00") << shortStyle << QJsonValue(QStringLiteral("PKDateStyleFull"))
        << text(evening, QLocale::ShortFormat);
    // This style name drops the time even when no date style is given and the time is not
    // midnight.
    QTest::newRow("time style none hides the time")
        << QStringLiteral("2019-05-01T18:30:00+02:00") << none << timeNone << text(mayDay, QLocale::ShortFormat);
    QTest::newRow("time style none with full date style")
        << QStringLiteral("2019-05-01T18:30:00+02:00") << QJsonValue(QStringLiteral("PKDateStyleFull")) << timeNone
        << text(mayDay, QLocale::LongFormat);
    QTest::newRow("wrong-cased time style none shows the time")
        << QStringLiteral("2019-05-01T18:30:00+02:00") << none << QJsonValue(QStringLiteral("pkdatestylenone"))
        << text(evening, QLocale::ShortFormat);
    // A bare date is held as midnight, which cannot be told from a time somebody wrote. The time
    // is left out when it is exactly midnight, a date style is given and no usable time style asks
    // for it; the rows below vary these conditions one at a time.
    QTest::newRow("date alone with a date style")
        << QStringLiteral("2019-05-01") << shortStyle << none << text(mayDay, QLocale::ShortFormat);
    QTest::newRow("date alone with long date style")
        << QStringLiteral("2019-05-01") << QJsonValue(QStringLiteral("PKDateStyleLong")) << none
        << text(mayDay, QLocale::LongFormat);
    // For hiding midnight any non-empty date style counts, even the one called none. It does not
    // hide the date.
    QTest::newRow("date alone with date style none")
        << QStringLiteral("2019-05-01") << QJsonValue(QStringLiteral("PKDateStyleNone")) << none
        << text(mayDay, QLocale::ShortFormat);
    // With no date style the midnight rule does not apply, so a bare date is shown together with
    // 12:00 AM.
    QTest::newRow("date alone without styles shows midnight")
        << QStringLiteral("2019-05-01") << none << none << text(midnight, QLocale::ShortFormat);
    QTest::newRow("midnight with time style none")
        << QStringLiteral("2019-05-01T00:00:00") << none << timeNone << text(mayDay, QLocale::ShortFormat);
    QTest::newRow("midnight with time style short")
        << QStringLiteral("2019-05-01T00:00:00") << shortStyle << shortStyle << text(midnight, QLocale::ShortFormat);
    // Any non-empty text asks for the time, known name or not, apart from the exact none style.
    QTest::newRow("midnight with any other time style text")
        << QStringLiteral("2019-05-01T00:00:00") << shortStyle << QJsonValue(QStringLiteral("whatever"))
        << text(midnight, QLocale::ShortFormat);
    // An empty time style counts as missing, so the date style alone decides and midnight is
    // hidden. A time style that is not a string, as in the next row, is treated alike.
    QTest::newRow("midnight with empty time style") << QStringLiteral("2019-05-01T00:00:00") << shortStyle
                                                    << QJsonValue(QString()) << text(mayDay, QLocale::ShortFormat);
    QTest::newRow("midnight with time style not a string")
        << QStringLiteral("2019-05-01T00:00:00") << shortStyle << QJsonValue(5) << text(mayDay, QLocale::ShortFormat);
    // An empty date style counts as missing too, with the opposite effect: nothing hides midnight
    // any more, and the time is shown.
    QTest::newRow("midnight with empty date style") << QStringLiteral("2019-05-01T00:00:00") << QJsonValue(QString())
                                                    << none << text(midnight, QLocale::ShortFormat);
    QTest::newRow("midnight with date style not a string")
        << QStringLiteral("2019-05-01T00:00:00") << QJsonValue(true) << none << text(midnight, QLocale::ShortFormat);
    // Midnight is matched to the millisecond. One second later, or one millisecond as in the next
    // row, the time counts as a real one and is shown.
    QTest::newRow("one second past midnight") << QStringLiteral("2019-05-01T00:00:01") << shortStyle << none
                                              << text(QDateTime(mayDay, QTime(0, 0, 1)), QLocale::ShortFormat);
    QTest::newRow("one millisecond past midnight")
        << QStringLiteral("2019-05-01T00:00:00.001") << QJsonValue(QStringLiteral("PKDateStyleLong")) << none
        << text(QDateTime(mayDay, QTime(0, 0, 0, 1)), QLocale::LongFormat);
    // Midnight is that of the zone the text names, not of UTC: here 22:00 on 30 April.
    QTest::newRow("midnight of the given offset")
        << QStringLiteral("2019-05-01T00:00:00+02:00") << shortStyle << none << text(mayDay, QLocale::ShortFormat);
    // In UTC this moment is 04:30 on 1 May. The expected 30 April shows that the date is taken in
    // the offset of the text before the time is dropped.
    QTest::newRow("date of the given offset with the time hidden")
        << QStringLiteral("2019-04-30T23:30:00-05:00") << none << timeNone
        << text(QDate(2019, 4, 30), QLocale::ShortFormat);
}

void tst_Field::dateDisplay()
{
    QFETCH(QString, value);
    QFETCH(QJsonValue, dateStyle);
    QFETCH(QJsonValue, timeStyle);
    QFETCH(QString, expected);
    WarningCatcher catcher;
    QJsonObject obj{{QStringLiteral("value"), value}};
    // A style that is undefined in the row adds no member here, which gives the rows without
    // styles their meaning.
    obj.insert(QStringLiteral("dateStyle"), dateStyle);
    obj.insert(QStringLiteral("timeStyle"), timeStyle);
    obj.insert(QStringLiteral("changeMessage"), QStringLiteral("Now: %@"));
    const Field field(obj, m_plain.get());

    // Makes sure the text was recognised as a date, so a row cannot go wrong in parsing and be
    // mistaken for a formatting failure.
    QCOMPARE(field.value().userType(), int(QMetaType::QDateTime));
    QCOMPARE(field.valueDisplayString(), expected);
    // The marker must be filled with the same string as the display, styles included, and not with
    // the ISO text of the JSON.
    QCOMPARE(field.changeMessage(), QStringLiteral("Now: ") + expected);
    QCOMPARE(catcher.messages(), QStringList());
}

void tst_Field::displayFollowsDefaultLocale()
{
    // Both fields are made once, under English, and asked again after the switch to German. A
    // display string stored in the constructor or kept after the first call would fail the second
    // half.
    const Field date(object(R"({"value": "2019-05-01T18:30:00Z", "dateStyle": "PKDateStyleFull"})"), m_plain.get());
    const Field number(object(R"({"value": 1234.5})"), m_plain.get());
    const QDateTime dateTime(QDate(2019, 5, 1), QTime(18, 30), Qt::UTC);

    QCOMPARE(date.valueDisplayString(), english.toString(dateTime, QLocale::LongFormat));
    QCOMPARE(number.valueDisplayString(), QStringLiteral("1,234.5"));
    // No reset is needed here, since cleanup() goes back to English.
    QLocale::setDefault(german);
    QCOMPARE(date.valueDisplayString(), german.toString(dateTime, QLocale::LongFormat));
    QCOMPARE(number.valueDisplayString(), QStringLiteral("1.234,5"));
}

void tst_Field::numbers_data()
{
    QTest::addColumn<QLocale>("locale");
    QTest::addColumn<QByteArray>("json");
    QTest::addColumn<QVariant>("value");
    QTest::addColumn<QString>("display");

    // The currency symbol appears only if the code is that of the locale's own currency. USD in
    // the United States gives "$21.75", while EUR in the next row keeps its code and gives
    // "EUR21.75".
    QTest::newRow("amount in the locale's own currency")
        << english << QByteArray(R"({"value": 21.75, "currencyCode": "USD"})") << QVariant(21.75)
        << QStringLiteral("$21.75");
    QTest::newRow("amount in a foreign currency shows the code")
        << english << QByteArray(R"({"value": 21.75, "currencyCode": "EUR"})") << QVariant(21.75)
        << QStringLiteral("EUR21.75");
    QTest::newRow("euro in Germany") << german << QByteArray(R"({"value": 21.75, "currencyCode": "EUR"})")
                                     << QVariant(21.75) << QStringLiteral("21,75\u00a0€");
    // The locale still places the code and sets the separators: 1234.5 gets a point for the
    // thousands, a comma, a second decimal and a no-break space before USD.
    QTest::newRow("dollar in Germany shows the code")
        << german << QByteArray(R"({"value": 1234.5, "currencyCode": "USD"})") << QVariant(1234.5)
        << QStringLiteral("1.234,50\u00a0USD");
    QTest::newRow("whole amount gets the currency's decimals")
        << english << QByteArray(R"({"value": 200, "currencyCode": "BRL"})") << QVariant(200.0)
        << QStringLiteral("BRL200.00");
    QTest::newRow("zero amount") << german << QByteArray(R"({"value": 0, "currencyCode": "EUR"})") << QVariant(0.0)
                                 << QStringLiteral("0,00\u00a0€");
    // A currency code is looked at before the number style, so 0.5 becomes "$0.50" and not "50%".
    QTest::newRow("currency wins over number style")
        << english << QByteArray(R"({"value": 0.5, "currencyCode": "USD", "numberStyle": "PKNumberStylePercent"})")
        << QVariant(0.5) << QStringLiteral("$0.50");
    QTest::newRow("empty currency code is no currency")
        << english << QByteArray(R"({"value": 5, "currencyCode": ""})") << QVariant(5.0) << QStringLiteral("5");
    // The code is compared with case. "usd" is not the locale's "USD", so it is treated as foreign
    // and printed as written, still with two decimals.
    QTest::newRow("currency code of lower case is foreign")
        << english << QByteArray(R"({"value": 5, "currencyCode": "usd"})") << QVariant(5.0)
        << QStringLiteral("usd5.00");
    QTest::newRow("percent") << english << QByteArray(R"({"value": 0.25, "numberStyle": "PKNumberStylePercent"})")
                             << QVariant(0.25) << QStringLiteral("25%");
    // In binary, 0.07 times 100 gives 7.000000000000001. The result has to be rounded before it is
    // printed, or those digits would reach the user.
    QTest::newRow("percent without binary noise")
        << english << QByteArray(R"({"value": 0.07, "numberStyle": "PKNumberStylePercent"})") << QVariant(0.07)
        << QStringLiteral("7%");
    QTest::newRow("fractional percent in German")
        << german << QByteArray(R"({"value": 0.125, "numberStyle": "PKNumberStylePercent"})") << QVariant(0.125)
        << QStringLiteral("12,5%");
    // Digits and percent sign both come from the locale, so appending a fixed "%" to a formatted
    // number would fail this row.
    QTest::newRow("percent in Persian digits and sign")
        << QLocale(QLocale::Persian, QLocale::Iran)
        << QByteArray(R"({"value": 0.25, "numberStyle": "PKNumberStylePercent"})") << QVariant(0.25)
        << QStringLiteral("\u06f2\u06f5\u066a");
    // The value is a fraction, so 12.5 stands for 1250 percent, and the result gets group
    // separators like any other number.
    QTest::newRow("percent above a hundred")
        << english << QByteArray(R"({"value": 12.5, "numberStyle": "PKNumberStylePercent"})") << QVariant(12.5)
        << QStringLiteral("1,250%");
    QTest::newRow("wrong-cased percent style is plain")
        << english << QByteArray(R"({"value": 0.25, "numberStyle": "pknumberstylepercent"})") << QVariant(0.25)
        << QStringLiteral("0.25");
    // 12345 is 1.2345 times ten to the fourth; the exponent carries a sign and at least two
    // digits.
    QTest::newRow("scientific") << english
                                << QByteArray(R"({"value": 12345, "numberStyle": "PKNumberStyleScientific"})")
                                << QVariant(12345.0) << QStringLiteral("1.2345e+04");
    QTest::newRow("scientific in German")
        << german << QByteArray(R"({"value": 0.00015, "numberStyle": "PKNumberStyleScientific"})") << QVariant(0.00015)
        << QStringLiteral("1,5e-04");
    // Swedish uses the minus sign U+2212 and not the ASCII hyphen, and it is expected in both
    // places, before the number and in the exponent.
    QTest::newRow("scientific in Swedish, with its minus sign")
        << QLocale(QLocale::Swedish, QLocale::Sweden)
        << QByteArray(R"({"value": -0.00015, "numberStyle": "PKNumberStyleScientific"})") << QVariant(-0.00015)
        << QStringLiteral("\u22121,5e\u221204");
    // Without wallet formatting there is no spelling out, and the style falls back to the plain
    // number. walletDisplay_data() has the counterpart, "two hundred".
    QTest::newRow("spelled-out style is plain")
        << english << QByteArray(R"({"value": 200, "numberStyle": "PKNumberStyleSpellOut"})") << QVariant(200.0)
        << QStringLiteral("200");
    QTest::newRow("whole number") << english << QByteArray(R"({"value": 420})") << QVariant(420.0)
                                  << QStringLiteral("420");
    QTest::newRow("whole number written with a fraction")
        << english << QByteArray(R"({"value": 420.0})") << QVariant(420.0) << QStringLiteral("420");
    // Formatted as a double with QLocale's default of six significant digits this would read
    // "1e+06", so whole numbers need their own handling.
    QTest::newRow("large whole number") << english << QByteArray(R"({"value": 1000000})") << QVariant(1000000.0)
                                        << QStringLiteral("1,000,000");
    QTest::newRow("fraction") << english << QByteArray(R"({"value": 1234.5})") << QVariant(1234.5)
                              << QStringLiteral("1,234.5");
    QTest::newRow("negative fraction") << english << QByteArray(R"({"value": -3.25})") << QVariant(-3.25)
                                       << QStringLiteral("-3.25");
    QTest::newRow("fraction in German") << german << QByteArray(R"({"value": 1234.5})") << QVariant(1234.5)
                                        << QStringLiteral("1.234,5");
    QTest::newRow("attributedValue text wins over a number")
        << english << QByteArray(R"({"attributedValue": "seven", "value": 7})") << QVariant(QStringLiteral("seven"))
        << QStringLiteral("seven");
    // The type in the JSON decides, not what the text looks like: "21.75" in quotes stays a
    // string, and its currency code has no effect.
    QTest::newRow("numeric text stays text") << english << QByteArray(R"({"value": " 21.75 ", "currencyCode": "USD"})")
                                             << QVariant(QStringLiteral(" 21.75 ")) << QStringLiteral("21.75");
}

void tst_Field::numbers()
{
    QFETCH(QLocale, locale);
    QFETCH(QByteArray, json);
    QFETCH(QVariant, value);
    QFETCH(QString, display);
    WarningCatcher catcher;
    // Has to come before the display is asked for. The field itself stores no locale.
    QLocale::setDefault(locale);
    QJsonObject obj = object(json);
    obj.insert(QStringLiteral("changeMessage"), QStringLiteral("Balance: %@"));
    const Field field(obj, m_plain.get());

    QCOMPARE(field.value().userType(), value.userType());
    QCOMPARE(field.value(), value);
    QCOMPARE(field.valueDisplayString(), display);
    // The message must carry the formatted number, currency or percent sign included, and not the
    // bare value.
    QCOMPARE(field.changeMessage(), QStringLiteral("Balance: ") + display);
    QCOMPARE(catcher.messages(), QStringList());
}

void tst_Field::walletDisplay_data()
{
    QTest::addColumn<QLocale>("locale");
    QTest::addColumn<QByteArray>("json");
    // What a field answers on a pass loaded the ordinary way, listed beside the wallet text so
    // that a row shows both for the same JSON.
    QTest::addColumn<QString>("classic");
    // Wallet formatting differs most for dates: they are converted to the device's zone, while the
    // classic display keeps the offset of the text. In the first row 18:30+02:00 is 6:30 PM
    // classic and 4:30 PM here, with U+202F before PM.
    QTest::addColumn<QString>("wallet");

    // The suite runs in UTC, which is also ICU's default zone then.
    QTest::newRow("medium date, short time")
        << english << QByteArray(R"({"value": "2019-05-01T18:30:00+02:00", "dateStyle": "PKDateStyleMedium",
                         "timeStyle": "PKDateStyleShort"})")
        << QStringLiteral("5/1/19 6:30 PM") << QStringLiteral("May 1, 2019, 4:30\u202fPM");
    // With ignoresTimeZone the clock time of the text is kept, 22:11. The next row leaves the
    // member out, and 22:11+01:00 becomes 21:11 in UTC. The classic display shows the date in
    // both.
    QTest::newRow("time alone, as written")
        << german << QByteArray(R"({"value": "2025-05-03T22:11:00.000+01:00", "dateStyle": "PKDateStyleNone",
                         "timeStyle": "PKDateStyleShort", "ignoresTimeZone": true})")
        << QStringLiteral("03.05.25 22:11") << QStringLiteral("22:11");
    QTest::newRow("time alone in the device zone")
        << german << QByteArray(R"({"value": "2025-05-03T22:11:00.000+01:00", "timeStyle": "PKDateStyleShort"})")
        << QStringLiteral("03.05.25 22:11") << QStringLiteral("21:11");
    // The string "true" does not count as the boolean, so the time is converted just as if the
    // member were missing.
    QTest::newRow("ignoresTimeZone must be true, not text")
        << german << QByteArray(R"({"value": "2025-05-03T22:11:00+01:00", "timeStyle": "PKDateStyleShort",
                         "ignoresTimeZone": "true"})")
        << QStringLiteral("03.05.25 22:11") << QStringLiteral("21:11");
    // The date lies years back on purpose: a day near the test run could be shown relative to
    // today, and the expected text would then depend on when the suite runs.
    QTest::newRow("a date far from today is not relative")
        << english << QByteArray(R"({"value": "2013-04-24T10:00-05:00", "dateStyle": "PKDateStyleShort",
                                   "isRelative": true})")
        << QStringLiteral("4/24/13 10:00 AM") << QStringLiteral("4/24/13");
    // With neither style given, wallet formatting returns the text of the pass unformatted. The
    // classic display still recognises the date, with a space in place of the T, and formats it.
    QTest::newRow("no styles: the date as written")
        << english << QByteArray(R"({"value": "2024-07-03 08:00"})") << QStringLiteral("7/3/24 8:00 AM")
        << QStringLiteral("2024-07-03 08:00");
    // isRelative is not a style: on its own it does not start any formatting, and the ISO text is
    // returned.
    QTest::newRow("no styles: ISO text as written")
        << english << QByteArray(R"({"value": "2019-05-01T18:30:00+02:00", "isRelative": true})")
        << QStringLiteral("5/1/19 6:30 PM") << QStringLiteral("2019-05-01T18:30:00+02:00");
    // Wallet formatting honours the none style for the date as well and is left with an empty
    // string. The classic display drops the time only.
    QTest::newRow("both parts hidden") << english
                                       << QByteArray(
                                              R"({"value": "2019-05-01T18:30:00Z", "dateStyle": "PKDateStyleNone",
                         "timeStyle": "PKDateStyleNone"})")
                                       << QStringLiteral("5/1/19") << QString();
    QTest::newRow("foreign currency with its symbol")
        << english << QByteArray(R"({"value": 21.75, "currencyCode": "EUR"})") << QStringLiteral("EUR21.75")
        << QStringLiteral("€21.75");
    QTest::newRow("reals in Germany") << german << QByteArray(R"({"value": 200, "currencyCode": "BRL"})")
                                      << QStringLiteral("200,00\u00a0BRL") << QStringLiteral("200,00\u00a0R$");
    // "dollars" does not have the three letters of an ISO 4217 code, so the wallet result equals
    // the classic one and the amount is not lost.
    QTest::newRow("malformed currency code falls back")
        << english << QByteArray(R"({"value": 5, "currencyCode": "dollars"})") << QStringLiteral("dollars5.00")
        << QStringLiteral("dollars5.00");
    QTest::newRow("spelled out") << english << QByteArray(R"({"value": 200, "numberStyle": "PKNumberStyleSpellOut"})")
                                 << QStringLiteral("200") << QStringLiteral("two hundred");
    QTest::newRow("German percent") << german
                                    << QByteArray(R"({"value": 0.125, "numberStyle": "PKNumberStylePercent"})")
                                    << QStringLiteral("12,5%") << QStringLiteral("12,5\u00a0%");
    QTest::newRow("scientific") << english
                                << QByteArray(R"({"value": 12345, "numberStyle": "PKNumberStyleScientific"})")
                                << QStringLiteral("1.2345e+04") << QStringLiteral("1.2345E4");
    QTest::newRow("plain number stays plain")
        << german << QByteArray(R"({"value": 1234.5})") << QStringLiteral("1.234,5") << QStringLiteral("1.234,5");
    // A date style has no effect on a value that is not a date, and the text is trimmed with
    // either kind of pass.
    QTest::newRow("text stays text") << english
                                     << QByteArray(R"({"value": " Gate 5 ", "dateStyle": "PKDateStyleFull"})")
                                     << QStringLiteral("Gate 5") << QStringLiteral("Gate 5");
}

void tst_Field::walletDisplay()
{
    QFETCH(QLocale, locale);
    QFETCH(QByteArray, json);
    QFETCH(QString, classic);
    QFETCH(QString, wallet);
    WarningCatcher catcher;
    QLocale::setDefault(locale);
    QJsonObject obj = object(json);
    obj.insert(QStringLiteral("changeMessage"), QStringLiteral("Now %@."));
    // Both fields get the same object, so whatever differs between their answers comes from the
    // pass and the way it was loaded.
    const Field plain(obj, m_plain.get());
    const Field formatted(obj, m_wallet.get());

    // Wallet formatting is a matter of display alone; the value itself must stay equal.
    QCOMPARE(formatted.value(), plain.value());
    QCOMPARE(plain.valueDisplayString(), classic);
    QCOMPARE(formatted.valueDisplayString(), wallet);
    QCOMPARE(formatted.changeMessage(), QStringLiteral("Now ") + wallet + QLatin1Char('.'));
    QCOMPARE(catcher.messages(), QStringList());
}

void tst_Field::alignment_data()
{
    QTest::addColumn<int>("context");
    QTest::addColumn<QJsonValue>("alignment");
    QTest::addColumn<Qt::LayoutDirection>("direction");
    QTest::addColumn<Qt::Alignment>("expected");

    struct Row
    {
        const char *name;
        int context;
        QJsonValue alignment;
        // Empty flags test as false further down, which is how a row asks for the natural side.
        Qt::Alignment explicitAlignment; // none: natural
    };
    const Row rows[] = {
        {"left", PassWithoutCatalog, QStringLiteral("PKTextAlignmentLeft"), Qt::AlignLeft},
        {"center", PassWithoutCatalog, QStringLiteral("PKTextAlignmentCenter"), Qt::AlignHCenter},
        {"right", PassWithoutCatalog, QStringLiteral("PKTextAlignmentRight"), Qt::AlignRight},
        {"right without a pass", WithoutPass, QStringLiteral("PKTextAlignmentRight"), Qt::AlignRight},
        {"natural", PassWithoutCatalog, QStringLiteral("PKTextAlignmentNatural"), {}},
        {"justified is natural", PassWithoutCatalog, QStringLiteral("PKTextAlignmentJustified"), {}},
        {"missing", PassWithoutCatalog, QJsonValue::Undefined, {}},
        {"empty", PassWithoutCatalog, QString(), {}},
        {"wrong-cased left", PassWithoutCatalog, QStringLiteral("pktextalignmentleft"), {}},
        {"catalog key is not translated", PassWithCatalog, QStringLiteral("gate_label"), {}},
        {"number", PassWithoutCatalog, 1, {}},
        {"natural without a pass", WithoutPass, QJsonValue::Undefined, {}},
        {"default-constructed", DefaultConstructed, QJsonValue::Undefined, {}},
    };
    // Every row runs in both directions, so the 13 entries give 26 rows. For the explicit
    // alignments this also shows that they are not mirrored: left stays left in a right-to-left
    // layout.
    for (const Row &row : rows) {
        for (Qt::LayoutDirection direction : {Qt::LeftToRight, Qt::RightToLeft}) {
            // Natural means the side where reading starts: left in a left-to-right layout, right
            // in the other.
            const Qt::Alignment natural = direction == Qt::LeftToRight ? Qt::AlignLeft : Qt::AlignRight;
            QTest::addRow("%s, %s", row.name, direction == Qt::LeftToRight ? "left to right" : "right to left")
                << row.context << row.alignment << direction
                << (row.explicitAlignment ? row.explicitAlignment : natural);
        }
    }
}

void tst_Field::alignment()
{
    QFETCH(int, context);
    QFETCH(QJsonValue, alignment);
    QFETCH(Qt::LayoutDirection, direction);
    QFETCH(Qt::Alignment, expected);
    WarningCatcher catcher;
    QJsonObject obj;
    // An undefined alignment adds no member, so the "missing" rows produce an empty object.
    obj.insert(QStringLiteral("textAlignment"), alignment);
    // The object is turned back into text because makeField() takes JSON bytes.
    const Field field = makeField(context, QJsonDocument(obj).toJson());

    // The direction is read on every call, not when the field is made.
    QGuiApplication::setLayoutDirection(direction);
    QCOMPARE(field.textAlignment(), expected);
    QCOMPARE(catcher.messages(), QStringList());
}

void tst_Field::copies()
{
    // Every member is set to something other than its default, and three go through the catalog,
    // so a copy that lost its data or its link to the pass would give different answers.
    const Field original(object(R"({"key": "gate", "label": "gate_label", "value": "gate_value",
                                    "changeMessage": "gate_changed", "textAlignment": "PKTextAlignmentRight"})"),
                         m_translated.get());
    const QVariantList expected = {QStringLiteral("gate"),
                                   QStringLiteral("Flugsteig"),
                                   QStringLiteral("B 12"),
                                   QStringLiteral("B 12"),
                                   QStringLiteral("Neuer Flugsteig: B 12"),
                                   int(Qt::AlignRight)};
    QCOMPARE(answers(original), expected);

    // Placed on the heap so that the field copied from can be destroyed at a chosen point, while
    // its copies are still in use.
    auto first = std::make_unique<Field>(original);
    Field copy(*first);
    Field assigned;
    assigned = *first;
    QCOMPARE(answers(*first), expected);
    QCOMPARE(answers(copy), expected);
    // From here on the copies have to stand on their own. One that merely referred to the first
    // field would now read freed memory.
    first.reset();
    QCOMPARE(answers(copy), expected);
    QCOMPARE(answers(assigned), expected);

    // Assigning over a field lets go of what it held and takes on the new answers.
    assigned = Field(object(R"({"key": "seat"})"), m_plain.get());
    QCOMPARE(assigned.key(), QStringLiteral("seat"));
    // The new JSON has no label, so anything but an empty string, "Flugsteig" for instance, would
    // be left over from the old contents.
    QCOMPARE(assigned.label(), QString());
    // Both fields were copied from the same source, so this makes sure that giving one of them new
    // contents does not reach the other.
    QCOMPARE(answers(copy), expected);

    // Assigning through a reference gives a real self-assignment; some compilers warn about a
    // plain copy = copy. An operator that released its old data before copying would lose
    // everything here.
    Field &self = copy;
    copy = self;
    QCOMPARE(answers(copy), expected);
}

void tst_Field::fieldOutlivesItsPass()
{
    WarningCatcher catcher;
    // Set before loading, because the German catalog is chosen only if German is the default
    // locale at that moment.
    QLocale::setDefault(german);
    std::unique_ptr<Pass> pass(Pass::fromData(passPackage(
        R"({"generic": {"primaryFields": [{"key": "gate", "label": "Gate", "value": "Closed", "changeMessage": "Now %@",)"
        R"( "textAlignment": "PKTextAlignmentCenter"}]}})",
        {{QStringLiteral("de.lproj/pass.strings"),
          "\"Gate\" = \"Flugsteig\";\n\"Closed\" = \"Geschlossen\";\n\"Now %@\" = \"Jetzt %@\";\n"}})));
    QVERIFY(pass);
    // The fields come from the pass itself here and are not built by hand, so the test covers the
    // objects a caller really receives.
    const QVector<Field> fields = pass->primaryFields();
    QCOMPARE(fields.size(), 1);
    const Field field = fields.first();
    // What a declarative user interface keeps: the property's list of values.
    const QVariantList list = pass->property("primaryFields").toList();
    // Checked before first() is used below, which must not be called on an empty list.
    QCOMPARE(list.size(), 1);
    // Asked while the pass is still alive, to prove that the catalog was in use. Otherwise the
    // untranslated answers further down would say nothing.
    QCOMPARE(field.label(), QStringLiteral("Flugsteig"));
    QCOMPARE(field.changeMessage(), QStringLiteral("Jetzt Geschlossen"));
    pass.reset();

    // Without its pass a field has nothing to translate with, and answers untranslated.
    QCOMPARE(field.key(), QStringLiteral("gate"));
    // Key and alignment do not depend on the catalog, so losing the pass leaves them as they were.
    QCOMPARE(field.textAlignment(), Qt::AlignHCenter);
    QCOMPARE(field.label(), QStringLiteral("Gate"));
    // This is not the same as a field built on a null pass, which has no value at all. A field
    // that once had a pass keeps its own data and loses just the translation.
    QCOMPARE(field.value(), QVariant(QStringLiteral("Closed")));
    QCOMPARE(field.valueDisplayString(), QStringLiteral("Closed"));
    // The message is put together from the raw texts: "Now %@" with "Closed", where it was "Jetzt
    // Geschlossen" before.
    QCOMPARE(field.changeMessage(), QStringLiteral("Now Closed"));
    // The copy inside the list must have noticed the end of the pass too, and give the same
    // untranslated answers without touching the destroyed object.
    const Field kept = qvariant_cast<Field>(list.first());
    QCOMPARE(answers(kept), answers(field));
    QCOMPARE(catcher.messages(), QStringList());
}

void tst_Field::movedFrom()
{
    // Containers such as std::vector move their elements while growing only if that cannot throw,
    // and copy them otherwise.
    static_assert(std::is_nothrow_move_constructible<Field>::value, "moving a Field must not throw");

    // The source is not questioned after the move. The test relies on two things alone: a
    // moved-from field can be assigned to, and it can be destroyed.
    Field source(object(R"({"key": "gate", "value": "B12"})"), m_plain.get());
    Field target(std::move(source));
    QCOMPARE(target.key(), QStringLiteral("gate"));
    QCOMPARE(target.valueDisplayString(), QStringLiteral("B12"));

    // A moved-from field may be assigned to, and then answers again.
    source = Field(object(R"({"key": "seat"})"), m_plain.get());
    QCOMPARE(source.key(), QStringLiteral("seat"));
    {
        // The inner scope ends both fields here: keeper, declared last, goes first, and the
        // emptied one follows it.
        Field doomed(object(R"({"key": "doomed"})"), m_plain.get());
        const Field keeper(std::move(doomed));
        QCOMPARE(keeper.key(), QStringLiteral("doomed"));
    } // destroying the moved-from field must be harmless

    // There is no move assignment: assigning from a named field moved with std::move
    // copies, so the source still answers.
    Field assigned;
    assigned = std::move(target);
    QCOMPARE(assigned.key(), QStringLiteral("gate"));
    // If move assignment is ever added, this and the next check have to change, since the source
    // would then be allowed to lose its contents.
    QCOMPARE(target.key(), QStringLiteral("gate"));
    QCOMPARE(target.valueDisplayString(), QStringLiteral("B12"));
}

void tst_Field::metaTypeCopies()
{
    const Field field(object(R"({"key": "gate", "label": "gate_label", "value": "gate_value"})"), m_translated.get());
    const QVariantList expected = answers(field);

    // Goes through the copy constructor twice, once into the variant and once out of it, as
    // happens when a field is handed over as a property.
    const QVariant wrapped = QVariant::fromValue(field);
    QCOMPARE(wrapped.userType(), qMetaTypeId<Field>());
    QCOMPARE(answers(qvariant_cast<Field>(wrapped)), expected);

    const QMetaType type(qMetaTypeId<Field>());
    // Makes a copy on the heap through the type's registered functions, with no Field type visible
    // to the caller. The result is a void pointer that has to go back to destroy() of the same
    // type.
    void *copy = type.create(&field);
    QVERIFY(copy);
    QCOMPARE(answers(*static_cast<const Field *>(copy)), expected);
    // Runs the destructor and frees the memory; a plain delete on a void pointer would not call
    // the destructor.
    type.destroy(copy);

    // Without an argument create() uses the default constructor, so the result has to equal
    // Field().
    void *fresh = type.create();
    QVERIFY(fresh);
    QCOMPARE(answers(*static_cast<const Field *>(fresh)), answers(Field()));
    // The list comparison above could let an invalid and an empty variant pass as equal if both
    // sides changed together, so the missing value is checked on its own.
    QCOMPARE(static_cast<const Field *>(fresh)->value(), QVariant());
    type.destroy(fresh);
}

// Natural alignment follows QGuiApplication::layoutDirection(); Qt 5.15 crashes when the
// direction is changed without an application object, so this suite makes one.
QTEST_MAIN(tst_Field)
#include "tst_field.moc"
