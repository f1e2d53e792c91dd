/*
 * Tests how a Pass hands out the fields of its five sections and how a field is found by key. The
 * same fields are read by several routes: the section getters, the list properties of the same
 * names, fields(), field(key) and the "field" map property, and the routes are checked against
 * each other. Most tests build JSON in memory and load it through loadSections; the corpus tests
 * open real packages instead. A slot ending in _data fills the rows that the slot of the same name
 * fetches, so column names and types must agree between the two. The default QLocale is state
 * shared by the whole process: tests that change it do so before loading, and cleanup() puts it
 * back.
 */
#include <tolvane/field.h>
#include <tolvane/pass.h>

#include "passfixtures.h"
#include "warningcatcher.h"
#include "zipbuilder.h"

#include <QtCore/QDir>
#include <QtTest/QtTest>

#include <memory>

using namespace Tolvane;

namespace {

// Fixed locales keep translations and formatted dates or amounts independent of the machine the
// tests run on.
const QLocale english(QLocale::English, QLocale::UnitedStates);
const QLocale german(QLocale::German, QLocale::Germany);

using SectionGetter = QVector<Field> (Pass::*)() const;

// Ties the two ways to one section together, so that a loop can read it through C++ and through
// the meta-object system and expect the same fields.
struct Section
{
    // Must be spelled as the property of Pass is; an unknown name makes propertyList() return its
    // marker.
    const char *name;
    // Called as (pass.get()->*section.fields)(); std::unique_ptr has no ->* operator, hence the
    // get().
    SectionGetter fields;
};

// In the order in which fields() lists them.
const Section sections[] = {
    {"auxiliaryFields", &Pass::auxiliaryFields}, {"backFields", &Pass::backFields},
    {"headerFields", &Pass::headerFields},       {"primaryFields", &Pass::primaryFields},
    {"secondaryFields", &Pass::secondaryFields},
};

// A pass of the type whose own object, which holds the sections, is the given JSON text.
std::unique_ptr<Pass> loadSections(const QByteArray &passData, const QByteArray &type = "generic",
                                   const QVector<QPair<QString, QByteArray>> &files = {})
{
    return loadPass(passJson(QByteArray(), type, passData), files);
}

// Keeps order and duplicates, so one comparison checks the count, the order and the identity of
// the fields at once.
QStringList keysOf(const QVector<Field> &fields)
{
    QStringList keys;
    for (const Field &field : fields)
        keys.append(field.key());
    return keys;
}

QStringList labelsOf(const QVector<Field> &fields)
{
    QStringList labels;
    for (const Field &field : fields)
        labels.append(field.label());
    return labels;
}

// The keys of a variant list, or a marker for an element that holds no Field.
QStringList keysOf(const QVariantList &list)
{
    QStringList keys;
    // The type is tested before the cast because qvariant_cast answers a wrong type with a default
    // Field, whose empty key would pass for that of a keyless field.
    for (const QVariant &element : list)
        keys.append(element.userType() == qMetaTypeId<Field>() ? qvariant_cast<Field>(element).key()
                                                               : QStringLiteral("<not a Field>"));
    return keys;
}

// Reads a section as a property binding would. The marker is a text and no Field, so keysOf()
// turns it into "<not a Field>" and the comparison fails.
QVariantList propertyList(const Pass &pass, const char *name)
{
    const QVariant property = pass.property(name);
    // Without this check toList() would give an empty list for a missing property or one of
    // another type, and every row that expects no fields would pass wrongly.
    if (property.userType() != QMetaType::QVariantList)
        return {QStringLiteral("<not a list>")};
    return property.toList();
}

// Gives an empty map also when the property is no map at all, so a test that expects emptiness has
// to check the property's type separately, as typeMemberNotAnObject() does.
QVariantMap fieldMap(const Pass &pass)
{
    return pass.property("field").toMap();
}

// A key that the map lacks gives the label of a default Field, so this alone does not prove that
// the key is there.
QString labelIn(const QVariantMap &map, const QString &key)
{
    return qvariant_cast<Field>(map.value(key)).label();
}

} // namespace

// Qt Test finds the tests through the private slots, which is why helpers stay outside the class.
// initTestCase() runs once before the tests and cleanup() after each test function, row by row.
class tst_Sections : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void initTestCase();
    void cleanup();

    void sectionOrder();
    void sectionShapes_data();
    void sectionShapes();
    void duplicateKeys_data();
    void duplicateKeys();
    void keyLookup_data();
    void keyLookup();
    void typeMemberNotAnObject_data();
    void typeMemberNotAnObject();
    void fieldsTranslateThroughTheirPass();
    void corpusSections_data();
    void corpusSections();
    void corpusFields_data();
    void corpusFields();
};

// Needed besides cleanup(), which first runs after the first test and so could not set the locale
// for it.
void tst_Sections::initTestCase()
{
    QLocale::setDefault(english);
}

// Restoring here rather than at the end of a test matters because a failing QCOMPARE returns from
// the test at once; a German default would then leak into the next row.
void tst_Sections::cleanup()
{
    QLocale::setDefault(english);
}

// Labels are the keys in upper case, so the expected labels can be derived from the expected keys.
// Within a section the order of the file must survive, which is why some keys are out of
// alphabetical order, such as "b1", "b3", "b2".
void tst_Sections::sectionOrder()
{
    // Created before the load, so that messages logged while the package is read are caught as
    // well as those of the later calls.
    WarningCatcher catcher;
    // Written out of order in the file; fields() still lists the sections alphabetically.
    const std::unique_ptr<Pass> pass = loadSections(R"({
        "secondaryFields": [{"key": "s1", "label": "S1"}, {"key": "s2", "label": "S2"}],
        "primaryFields": [{"key": "p1", "label": "P1"}],
        "headerFields": [{"key": "h2", "label": "H2"}, {"key": "h1", "label": "H1"}],
        "backFields": [{"key": "b1", "label": "B1"}, {"key": "b3", "label": "B3"}, {"key": "b2", "label": "B2"}],
        "auxiliaryFields": [{"key": "a1", "label": "A1"}]
    })");
    // Ends the test on a null pass, before the lines below dereference it.
    QVERIFY(pass);

    // Runs parallel to sections[]: entry i holds the keys of sections[i].
    const QStringList expected[] = {{QStringLiteral("a1")},
                                    {QStringLiteral("b1"), QStringLiteral("b3"), QStringLiteral("b2")},
                                    {QStringLiteral("h2"), QStringLiteral("h1")},
                                    {QStringLiteral("p1")},
                                    {QStringLiteral("s1"), QStringLiteral("s2")}};
    QStringList all;
    // The bound is the length of both arrays; a further section needs an entry in each and a
    // higher bound.
    for (int i = 0; i < 5; ++i) {
        const Section &section = sections[i];
        const QVector<Field> fields = (pass.get()->*section.fields)();
        QCOMPARE(keysOf(fields), expected[i]);
        // A label answers only when the field knows the pass that made it.
        QCOMPARE(labelsOf(fields), expected[i].join(QLatin1Char(',')).toUpper().split(QLatin1Char(',')));
        QCOMPARE(keysOf(propertyList(*pass, section.name)), expected[i]);
        // Collects the keys in section order, ending as a1, b1, b3, b2, h2, h1, p1, s1, s2, which
        // is what fields() has to list.
        all += expected[i];
    }
    QCOMPARE(keysOf(pass->fields()), all);
    // Upper-cases a whole list by way of one joined text: "b1,b3" becomes "B1,B3" and is split
    // again. This works as long as no key contains a comma.
    QCOMPARE(labelsOf(pass->fields()), all.join(QLatin1Char(',')).toUpper().split(QLatin1Char(',')));

    const QVariantMap map = fieldMap(*pass);
    // A QVariantMap iterates in key order, so the order of sections and fields is lost there and
    // the keys have to be sorted before the comparison: b1, b2, b3 instead of b1, b3, b2.
    QStringList sortedKeys = all;
    sortedKeys.sort();
    QCOMPARE(map.keys(), sortedKeys);
    for (const QString &key : all) {
        QCOMPARE(map.value(key).userType(), qMetaTypeId<Field>());
        QCOMPARE(qvariant_cast<Field>(map.value(key)).key(), key);
        QCOMPARE(pass->field(key).label(), key.toUpper());
    }
    QCOMPARE(catcher.messages(), QStringList());
}

// The first column is raw JSON put behind "backFields": as it stands; an empty text leaves the
// member out altogether. The second lists the expected keys, one for each element of the array.
void tst_Sections::sectionShapes_data()
{
    QTest::addColumn<QByteArray>("backFields");
    QTest::addColumn<QStringList>("keys");

    const QStringList none;
    QTest::newRow("missing section") << QByteArray() << none;
    QTest::newRow("empty array") << QByteArray("[]") << none;
    QTest::newRow("section an object") << QByteArray(R"({"key": "b1"})") << none;
    QTest::newRow("section an object of arrays") << QByteArray(R"({"0": [{"key": "b1"}]})") << none;
    // A text whose content happens to be a JSON array is still a text and must not be parsed a
    // second time.
    QTest::newRow("section a string") << QByteArray(R"("[{\"key\": \"b1\"}]")") << none;
    QTest::newRow("section a number") << QByteArray("3") << none;
    QTest::newRow("section null") << QByteArray("null") << none;
    QTest::newRow("section true") << QByteArray("true") << none;
    QTest::newRow("objects") << QByteArray(R"([{"key": "b1"}, {"key": "b2"}])")
                             << QStringList{QStringLiteral("b1"), QStringLiteral("b2")};
    // Seven elements give seven fields, and just the fourth has a key. The nested array is not
    // opened, so "b2" does not turn up, and the text "b0" is not taken for a key.
    QTest::newRow("elements that are not objects")
        << QByteArray(R"([1, "b0", null, {"key": "b1"}, [{"key": "b2"}], true, {}])")
        << QStringList{QString(), QString(), QString(), QStringLiteral("b1"), QString(), QString(), QString()};
    // A key of another type reads as empty and is not converted: 5 does not become "5".
    QTest::newRow("key missing or not a string")
        << QByteArray(R"([{"label": "no key"}, {"key": 5}, {"key": null}, {"key": "b1"}])")
        << QStringList{QString(), QString(), QString(), QStringLiteral("b1")};
}

// Shows that a malformed section costs no more than its own fields. The row's JSON is set between
// two sound sections, which must read the same in every row.
void tst_Sections::sectionShapes()
{
    QFETCH(QByteArray, backFields);
    QFETCH(QStringList, keys);
    WarningCatcher catcher;
    // The other sections stay as they are whatever the back fields hold.
    const QByteArray data = R"({"headerFields": [{"key": "h1"}], "primaryFields": [{"key": "p1"}])"
        + (backFields.isEmpty() ? QByteArray() : ", \"backFields\": " + backFields) + '}';
    const std::unique_ptr<Pass> pass = loadSections(data);
    QVERIFY(pass);

    // The mid() calls below split this into the header part, {"h1"}, and the primary part, {"p1"}.
    const QStringList others = {QStringLiteral("h1"), QStringLiteral("p1")};
    QCOMPARE(keysOf(pass->backFields()), keys);
    QCOMPARE(keysOf(propertyList(*pass, "backFields")), keys);
    QCOMPARE(keysOf(pass->headerFields()), others.mid(0, 1));
    QCOMPARE(keysOf(pass->primaryFields()), others.mid(1));
    // The back fields come first because "backFields" sorts ahead of "headerFields" and
    // "primaryFields".
    QCOMPARE(keysOf(pass->fields()), keys + others);

    // The map holds each key once, so repeated keys collapse. In the row with seven mixed elements
    // six empty keys become one, and the map's keys are "", "b1", "h1", "p1". The set has no order
    // of its own, hence the sort below.
    QSet<QString> distinct(keys.cbegin(), keys.cend());
    distinct += QSet<QString>(others.cbegin(), others.cend());
    QStringList mapKeys = distinct.values();
    mapKeys.sort();
    QCOMPARE(fieldMap(*pass).keys(), mapKeys);

    // An element that is no object still is a field of the pass, with the empty key.
    const Field keyless = pass->field(QString());
    // The empty key cannot tell a keyless field from a default one, but the value can: a field
    // that was found has a valid value even if its element names none, and a default Field has an
    // invalid one.
    QCOMPARE(keyless.value().isValid(), keys.contains(QString()));
    QCOMPARE(catcher.messages(), QStringList());
}

// Pins down which duplicate wins: field(key) takes the first in the order of fields(), while the
// map keeps the last. fields() itself drops none, as the last column shows.
void tst_Sections::duplicateKeys_data()
{
    QTest::addColumn<QByteArray>("passData");
    QTest::addColumn<QString>("fromLookup");
    QTest::addColumn<QString>("fromMap");
    QTest::addColumn<QStringList>("allLabels");

    QTest::newRow("within one section") << QByteArray(
        R"({"primaryFields": [{"key": "dup", "label": "first"}, {"key": "other", "label": "other"},
                                                {"key": "dup", "label": "second"}]})")
                                        << QStringLiteral("first") << QStringLiteral("second")
                                        << QStringList{QStringLiteral("first"), QStringLiteral("other"),
                                                       QStringLiteral("second")};
    // The file names the secondary section first, yet the lookup gives "auxiliary": the order of
    // fields() decides, not that of the file.
    QTest::newRow("across sections") << QByteArray(R"({"secondaryFields": [{"key": "dup", "label": "secondary"}],
                              "auxiliaryFields": [{"key": "dup", "label": "auxiliary"}]})")
                                     << QStringLiteral("auxiliary") << QStringLiteral("secondary")
                                     << QStringList{QStringLiteral("auxiliary"), QStringLiteral("secondary")};
    // In the order of fields() the labels are back, header 1, header 2, primary 1, primary 2, so
    // the lookup gives the first of them and the map the last.
    QTest::newRow("within and across sections")
        << QByteArray(R"({"headerFields": [{"key": "dup", "label": "header 1"}, {"key": "dup", "label": "header 2"}],
                              "backFields": [{"key": "dup", "label": "back"}],
                              "primaryFields": [{"key": "dup", "label": "primary 1"}, {"key": "dup", "label": "primary 2"}]})")
        << QStringLiteral("back") << QStringLiteral("primary 2")
        << QStringList{QStringLiteral("back"), QStringLiteral("header 1"), QStringLiteral("header 2"),
                       QStringLiteral("primary 1"), QStringLiteral("primary 2")};
    // Fields without a key are duplicates of one another under the empty key. The 7 is such a
    // field too, with an empty label, and keeps its place between "back 1" and "back 3".
    QTest::newRow("keyless fields") << QByteArray(R"({"secondaryFields": [{"label": "secondary"}],
                              "backFields": [{"label": "back 1"}, 7, {"label": "back 3"}]})")
                                    << QStringLiteral("back 1") << QStringLiteral("secondary")
                                    << QStringList{QStringLiteral("back 1"), QString(), QStringLiteral("back 3"),
                                                   QStringLiteral("secondary")};
}

void tst_Sections::duplicateKeys()
{
    QFETCH(QByteArray, passData);
    QFETCH(QString, fromLookup);
    QFETCH(QString, fromMap);
    QFETCH(QStringList, allLabels);
    WarningCatcher catcher;
    const std::unique_ptr<Pass> pass = loadSections(passData);
    QVERIFY(pass);

    // Every row shares one key among its duplicates: "dup", or the empty key.
    const QString key = pass->fields().first().key();
    QCOMPARE(labelsOf(pass->fields()), allLabels);
    QCOMPARE(pass->field(key).label(), fromLookup);
    const QVariantMap map = fieldMap(*pass);
    QCOMPARE(labelIn(map, key), fromMap);
    // One entry stands for all duplicates; they are not stacked under the key.
    QCOMPARE(map.count(key), 1);
    QCOMPARE(catcher.messages(), QStringList());
}

// Each row is looked up in the one pass that keyLookup() builds. Keys are compared character by
// character: no case folding, no trimming, no prefix match, no Unicode normalization.
void tst_Sections::keyLookup_data()
{
    QTest::addColumn<QString>("key");
    QTest::addColumn<QString>("label"); // empty: no field has that key

    QTest::newRow("exact key") << QStringLiteral("gate") << QStringLiteral("gate in primary");
    QTest::newRow("key differing in case only") << QStringLiteral("Gate") << QStringLiteral("Gate in back");
    QTest::newRow("upper-case key") << QStringLiteral("GATE") << QString();
    QTest::newRow("prefix") << QStringLiteral("gat") << QString();
    QTest::newRow("trailing space") << QStringLiteral("gate ") << QString();
    QTest::newRow("composed umlaut") << QStringLiteral("gr\u00f6\u00dfe") << QStringLiteral("size");
    // Looks the same as the key before it but is spelled as "o" followed by the combining mark
    // U+0308, so its characters differ and nothing is found.
    QTest::newRow("decomposed umlaut") << QStringLiteral("gro\u0308\u00dfe") << QString();
    // The file lists the keyless primary field first, but the header section comes earlier in
    // fields() and so answers.
    QTest::newRow("empty key finds the first keyless field") << QString() << QStringLiteral("keyless in header");
    // QString treats a null and an empty text as equal in comparisons, so both must find the same
    // field.
    QTest::newRow("empty but not null key") << QStringLiteral("") << QStringLiteral("keyless in header");
}

void tst_Sections::keyLookup()
{
    QFETCH(QString, key);
    QFETCH(QString, label);
    WarningCatcher catcher;
    const std::unique_ptr<Pass> pass = loadSections(R"({
        "primaryFields": [{"key": "gate", "label": "gate in primary"}, {"label": "keyless in primary"}],
        "backFields": [{"key": "Gate", "label": "Gate in back"}, {"key": "gr\u00f6\u00dfe", "label": "size"}],
        "headerFields": [{"label": "keyless in header"}]
    })");
    QVERIFY(pass);

    const Field field = pass->field(key);
    if (label.isEmpty()) {
        // Not found: a default field, which answers nothing, not even an empty text value.
        QCOMPARE(field.key(), QString());
        QCOMPARE(field.value(), QVariant());
        QVERIFY(!fieldMap(*pass).contains(key));
    } else {
        QCOMPARE(field.key(), key);
        QCOMPARE(field.label(), label);
        // The fields here have no "value" member, and still the value is a text, not an invalid
        // variant. The cast is needed because userType() returns an int and QCOMPARE wants both
        // sides of one type.
        QCOMPARE(field.value().userType(), int(QMetaType::QString));
    }
    QCOMPARE(catcher.messages(), QStringList());
}

// Gives the member named after the pass type a value that is no object. Two rows hide well-formed
// fields in an array, where they must not be found.
void tst_Sections::typeMemberNotAnObject_data()
{
    QTest::addColumn<QByteArray>("type");
    QTest::addColumn<QByteArray>("passData");

    // Serves two rows: wrapped as [{"primaryFields": ...}] for the boarding pass and bare for the
    // coupon.
    const QByteArray fields = R"([{"key": "p1"}])";
    QTest::newRow("boarding pass a number") << QByteArray("boardingPass") << QByteArray("5");
    QTest::newRow("boarding pass an array of sections")
        << QByteArray("boardingPass") << "[{\"primaryFields\": " + fields + "}]";
    QTest::newRow("boarding pass a string") << QByteArray("boardingPass") << QByteArray(R"("primaryFields")");
    QTest::newRow("boarding pass null") << QByteArray("boardingPass") << QByteArray("null");
    QTest::newRow("store card true") << QByteArray("storeCard") << QByteArray("true");
    QTest::newRow("coupon an array of fields") << QByteArray("coupon") << fields;
}

void tst_Sections::typeMemberNotAnObject()
{
    QFETCH(QByteArray, type);
    QFETCH(QByteArray, passData);
    WarningCatcher catcher;
    // Sections at the root belong to no pass type and are not read either.
    const QByteArray json = "{\"" + type + "\": " + passData + R"(, "primaryFields": [{"key": "p1"}]})";
    // The JSON is put together by hand instead of through loadSections(), since it needs a
    // "primaryFields" at the root, next to the type's member. The coupon row gives {"coupon":
    // [{"key": "p1"}], "primaryFields": [{"key": "p1"}]}.
    const std::unique_ptr<Pass> pass(Pass::fromData(passPackage(json)));
    QVERIFY(pass);

    for (const Section &section : sections) {
        QVERIFY((pass.get()->*section.fields)().isEmpty());
        // Compares with an empty list rather than testing for emptiness alone, so the marker of
        // propertyList() would show up here.
        QCOMPARE(propertyList(*pass, section.name), QVariantList());
    }
    QVERIFY(pass->fields().isEmpty());
    // "p1" does exist at the root in every row, so a valid value here would mean that root
    // sections are read.
    QCOMPARE(pass->field(QStringLiteral("p1")).value(), QVariant());
    QCOMPARE(pass->field(QString()).value(), QVariant());
    // fieldMap() hides a property of another type behind an empty map, so the type is checked
    // before the emptiness.
    QCOMPARE(pass->property("field").userType(), int(QMetaType::QVariantMap));
    QVERIFY(fieldMap(*pass).isEmpty());
    QCOMPARE(catcher.messages(), QStringList());
}

// Gets one field by five routes and expects the same translation from each. A route that made
// fields without a link to their pass would show "gate_label" instead of "Eingang".
void tst_Sections::fieldsTranslateThroughTheirPass()
{
    WarningCatcher catcher;
    // Set ahead of the load, so the German catalog applies no matter whether the pass picks it
    // while loading or when first asked.
    QLocale::setDefault(german);
    const std::unique_ptr<Pass> pass = loadSections(
        R"({"headerFields": [{"key": "gate", "label": "gate_label", "value": "gate_value"}]})", "eventTicket",
        {{QStringLiteral("de.lproj/pass.strings"),
          QByteArray("\"gate_label\" = \"Eingang\";\n\"gate_value\" = \"Nord\";\n")}});
    QVERIFY(pass);

    // value(0) gives a default Field for an empty list, where at(0) would assert, so a lost field
    // shows as a failed comparison below.
    const Field fromSection = pass->headerFields().value(0);
    const Field fromAll = pass->fields().value(0);
    const Field fromLookup = pass->field(QStringLiteral("gate"));
    const Field fromList = qvariant_cast<Field>(propertyList(*pass, "headerFields").value(0));
    const Field fromMap = qvariant_cast<Field>(fieldMap(*pass).value(QStringLiteral("gate")));
    for (const Field &field : {fromSection, fromAll, fromLookup, fromList, fromMap}) {
        QCOMPARE(field.key(), QStringLiteral("gate"));
        QCOMPARE(field.label(), QStringLiteral("Eingang"));
        QCOMPARE(field.valueDisplayString(), QStringLiteral("Nord"));
    }
    QCOMPARE(catcher.messages(), QStringList());
}

// Expects the keys of packages from the corpus, section by section and in file order, with
// repeated keys kept.
void tst_Sections::corpusSections_data()
{
    QTest::addColumn<QString>("file");
    // Keys of the auxiliary, back, header, primary and secondary fields, in this order.
    QTest::addColumn<QStringList>("auxiliary");
    QTest::addColumn<QStringList>("back");
    QTest::addColumn<QStringList>("header");
    QTest::addColumn<QStringList>("primary");
    QTest::addColumn<QStringList>("secondary");

    // Skipping empty parts makes keys("") an empty list; without it the result would be a list
    // with one empty key.
    const auto keys
        = [](const char *list) { return QString::fromUtf8(list).split(QLatin1Char(' '), Qt::SkipEmptyParts); };
    QTest::newRow("generic") << QStringLiteral("ueman-Generic.pkpass") << keys("level favorite")
                             << keys("numberStyle currency dateFull timeFull dateTime relStyle") << keys("")
                             << keys("member") << keys("subtitle");
    QTest::newRow("store card") << QStringLiteral("ueman-StoreCard.pkpass") << keys("deal") << keys("") << keys("")
                                << keys("balance") << keys("");
    QTest::newRow("boarding pass with catalogs")
        << QStringLiteral("catima-Eurowings.pkpass") << keys("flightNumber departureDate boarding closure")
        << keys("info recordlocator sequence notice baggage contact") << keys("gate seat") << keys("origin destination")
        << keys("name status boardinggroup tarif");
    // "date" occurs among both the back and the secondary fields. The last row of
    // corpusFields_data() relies on this for its two different labels.
    QTest::newRow("train ticket with a key twice")
        << QStringLiteral("passandroid-special.pkpass") << keys("tickettype")
        << keys("ticketno ticketcode disclaimer route agb feedback team date time date_now_short srcdst expiry "
                "prodcode vattext")
        << keys("code") << keys("from to") << keys("date validity");
    QTest::newRow("boarding pass without fields")
        << QStringLiteral("pkgen-exampleBooking.pkpass") << keys("") << keys("") << keys("") << keys("") << keys("");
}

void tst_Sections::corpusSections()
{
    QFETCH(QString, file);
    QFETCH(QStringList, auxiliary);
    QFETCH(QStringList, back);
    QFETCH(QStringList, header);
    QFETCH(QStringList, primary);
    QFETCH(QStringList, secondary);
    // Placed ahead of the load, so a row without its package ends before there is a null pass to
    // fail on.
    TOLVANE_SKIP_WITHOUT_CORPUS(file);
    WarningCatcher catcher;
    const std::unique_ptr<Pass> pass(Pass::fromFile(corpusFile(file)));
    QVERIFY(pass);

    QCOMPARE(keysOf(pass->auxiliaryFields()), auxiliary);
    QCOMPARE(keysOf(pass->backFields()), back);
    QCOMPARE(keysOf(pass->headerFields()), header);
    QCOMPARE(keysOf(pass->primaryFields()), primary);
    QCOMPARE(keysOf(pass->secondaryFields()), secondary);
    // One property list is enough here; sectionOrder() compares all five of them.
    QCOMPARE(keysOf(propertyList(*pass, "backFields")), back);
    QCOMPARE(keysOf(pass->fields()), auxiliary + back + header + primary + secondary);
    QCOMPARE(catcher.messages(), QStringList());
}

// Each row names a package, the locale to read it in, one key and what the field should show.
// mapLabel differs from label where the key occurs twice.
void tst_Sections::corpusFields_data()
{
    QTest::addColumn<QString>("file");
    QTest::addColumn<QLocale>("locale");
    QTest::addColumn<QString>("key");
    QTest::addColumn<QString>("label");
    QTest::addColumn<QString>("display");
    QTest::addColumn<QString>("mapLabel"); // the last field of that key

    const QString generic = QStringLiteral("ueman-Generic.pkpass");
    const QString eurowings = QStringLiteral("catima-Eurowings.pkpass");
    const QString multilang = QStringLiteral("pd95-example-pass-multilang.pkpass");
    const QString westbahn = QStringLiteral("passandroid-special.pkpass");
    const QLocale french(QLocale::French, QLocale::France);
    // Ten o'clock at five hours behind UTC, with the offset given in seconds: -5 * 3600 = -18000.
    // The rows that use it format it through QLocale, so the expected text follows Qt's own locale
    // data.
    const QDateTime birthday(QDate(1980, 5, 7), QTime(10, 0), Qt::OffsetFromUTC, -5 * 3600);

    QTest::newRow("generic, field without label") << generic << english << QStringLiteral("member") << QString()
                                                  << QStringLiteral("Johnny Appleseed") << QString();
    QTest::newRow("generic, amount in reals")
        << generic << english << QStringLiteral("currency") << QStringLiteral("in Reals") << QStringLiteral("BRL200.00")
        << QStringLiteral("in Reals");
    // The value stays in digits: the text is "200", not the number in words.
    QTest::newRow("generic, spelled-out number shown plain")
        << generic << english << QStringLiteral("numberStyle") << QStringLiteral("spelled out") << QStringLiteral("200")
        << QStringLiteral("spelled out");
    QTest::newRow("generic, full date style")
        << generic << english << QStringLiteral("dateFull") << QStringLiteral("full date")
        << english.toString(birthday, QLocale::LongFormat) << QStringLiteral("full date");
    QTest::newRow("generic, time style alone")
        << generic << english << QStringLiteral("timeFull") << QStringLiteral("full time")
        << english.toString(birthday, QLocale::ShortFormat) << QStringLiteral("full time");
    QTest::newRow("store card, balance in dollars")
        << QStringLiteral("ueman-StoreCard.pkpass") << english << QStringLiteral("balance")
        << QStringLiteral("remaining balance") << QStringLiteral("$21.75") << QStringLiteral("remaining balance");
    // This row and the next read the same key in two locales, so a label fixed to one language
    // would fail one of them.
    QTest::newRow("eurowings in German, translated label")
        << eurowings << german << QStringLiteral("seat") << QStringLiteral("Sitz") << QStringLiteral("12D")
        << QStringLiteral("Sitz");
    QTest::newRow("eurowings in English, translated label")
        << eurowings << english << QStringLiteral("seat") << QStringLiteral("Seat") << QStringLiteral("12D")
        << QStringLiteral("Seat");
    QTest::newRow("eurowings, label not in the catalog")
        << eurowings << german << QStringLiteral("origin") << QStringLiteral("Cologne-Bonn") << QStringLiteral("CGN")
        << QStringLiteral("Cologne-Bonn");
    // The value is plain text in the package, so it must come out unchanged and not in the German
    // date format.
    QTest::newRow("eurowings, text that looks like a date")
        << eurowings << german << QStringLiteral("departureDate") << QStringLiteral("Datum")
        << QStringLiteral("08/09/2019") << QStringLiteral("Datum");
    // The line breaks of the catalog's text are part of the expected value and must survive
    // unaltered. The field has no label, so both label columns are empty.
    QTest::newRow("eurowings, translated value over two paragraphs")
        << eurowings << german << QStringLiteral("info") << QString()
        << QStringLiteral("Eurowings w\u00fcnscht Ihnen einen angenehmen Flug.\r\n\r\n"
                          "Wir bitten Sie, sich zur angegeben Boarding Zeit am Gate einzufinden.")
        << QString();
    QTest::newRow("multilingual card in French")
        << multilang << french << QStringLiteral("tier") << QStringLiteral("Niveau") << QStringLiteral("Or")
        << QStringLiteral("Niveau");
    QTest::newRow("multilingual card, points")
        << multilang << german << QStringLiteral("points") << QStringLiteral("Punkte") << QStringLiteral("420")
        << QStringLiteral("Punkte");
    QTest::newRow("multilingual card, medium date with short time")
        << multilang << german << QStringLiteral("updated") << QStringLiteral("Aktualisiert")
        << german.toString(QDateTime(QDate(2026, 3, 13), QTime(9, 30), Qt::UTC), QLocale::ShortFormat)
        << QStringLiteral("Aktualisiert");
    // The back field "date" comes before the secondary one, so the lookup gives "Kaufdatum", while
    // the map keeps the later "Gekauft am".
    QTest::newRow("train ticket, first of a key twice")
        << westbahn << german << QStringLiteral("date") << QStringLiteral("Kaufdatum") << QStringLiteral("26.08.2013")
        << QStringLiteral("Gekauft am");
}

void tst_Sections::corpusFields()
{
    QFETCH(QString, file);
    QFETCH(QLocale, locale);
    QFETCH(QString, key);
    QFETCH(QString, label);
    QFETCH(QString, display);
    QFETCH(QString, mapLabel);
    TOLVANE_SKIP_WITHOUT_CORPUS(file);
    WarningCatcher catcher;
    // Has to precede the load, as in fieldsTranslateThroughTheirPass(); cleanup() restores English
    // after the row.
    QLocale::setDefault(locale);
    const std::unique_ptr<Pass> pass(Pass::fromFile(corpusFile(file)));
    QVERIFY(pass);

    const Field field = pass->field(key);
    QCOMPARE(field.key(), key);
    QCOMPARE(field.label(), label);
    QCOMPARE(field.valueDisplayString(), display);
    QCOMPARE(labelIn(fieldMap(*pass), key), mapLabel);
    QCOMPARE(catcher.messages(), QStringList());
}

// Runs on a QCoreApplication, so no display is needed. The moc file is included below because the
// Q_OBJECT class is defined in this source file and not in a header.
QTEST_GUILESS_MAIN(tst_Sections)
#include "tst_sections.moc"
