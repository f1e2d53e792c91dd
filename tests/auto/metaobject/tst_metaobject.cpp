/*
 * Checks what generic code sees of the pass classes through Qt's meta-object system: class names,
 * property order and types, enumerations, casts, and reads that match the C++ accessors. Two
 * passes are loaded once in initTestCase(), which must succeed first, because the data functions
 * and tests read those passes and the field, barcode and location copied from the coupon. One
 * table of properties feeds three tests, which check the declarations, the values read, and that
 * writes and resets change nothing. Values are compared as text made by describe(), since
 * comparing the value types directly would compare their pointers. The last tests load packages of
 * their own for empty lists and duplicate keys.
 */
#include <tolvane/barcode.h>
#include <tolvane/boardingpass.h>
#include <tolvane/field.h>
#include <tolvane/location.h>
#include <tolvane/pass.h>

#include "warningcatcher.h"
#include "zipbuilder.h"

#include <QtCore/QMetaEnum>
#include <QtCore/QMetaProperty>
#include <QtTest/QtTest>

#include <cstring>
#include <memory>
#include <type_traits>

using namespace Tolvane;

// Lets a test table column and QFETCH carry this pointer type. The macro specialises a template of
// Qt's, so it has to stand at global scope and before the first use.
Q_DECLARE_METATYPE(const QMetaObject *)

// Generic code copies these values freely, so they must stay one shared pointer with no
// virtual table; sharing is then visible in the bytes of a copy (see sameRepresentation).
static_assert(!std::is_polymorphic<Field>::value, "Field must have no virtual operations");
static_assert(!std::is_polymorphic<Barcode>::value, "Barcode must have no virtual operations");
static_assert(!std::is_polymorphic<Location>::value, "Location must have no virtual operations");
// The size checks also support the memcmp in sameRepresentation(): a further member or padding
// would let copies of one value differ in bytes that say nothing about sharing.
static_assert(sizeof(Field) == sizeof(std::shared_ptr<const void>), "Field is one shared pointer");
static_assert(sizeof(Barcode) == sizeof(std::shared_ptr<const void>), "Barcode is one shared pointer");
static_assert(sizeof(Location) == sizeof(std::shared_ptr<const void>), "Location is one shared pointer");

namespace {

// Every property has a value of its own, so a property that reads the wrong accessor shows.
const char couponJson[] = R"json({
    "formatVersion": 1,
    "description": "Lunch voucher",
    "organizationName": "Canteen Ltd",
    "passTypeIdentifier": "pass.org.example.lunch",
    "serialNumber": "SN-0042",
    "groupingIdentifier": "weekly lunches",
    "expirationDate": "2031-05-01T10:00:00Z",
    "relevantDate": "2030-04-01T08:30:00Z",
    "voided": true,
    "backgroundColor": "rgb(10,20,30)",
    "foregroundColor": "rgb(200,210,220)",
    "labelColor": "rgb(1,2,3)",
    "logoText": "logo_text",
    "barcodes": [
        {"format": "PKBarcodeFormatPDF417", "message": "M-1", "messageEncoding": "iso-8859-1",
         "altText": "alt_text"},
        {"format": "PKBarcodeFormatQR", "message": "M-2", "messageEncoding": "utf-8"}
    ],
    "locations": [
        {"latitude": 48.8584, "longitude": 2.2945, "altitude": 35.5, "relevantText": "Near the tower"}
    ],
    "coupon": {
        "auxiliaryFields": [{"key": "aux", "label": "Aux", "value": "a"}],
        "backFields": [{"key": "back", "label": "Back", "value": "b"}],
        "headerFields": [{"key": "header", "label": "Header", "value": 7}],
        "primaryFields": [
            {"key": "offer", "label": "offer_label", "value": "Soup", "changeMessage": "Now %@",
             "textAlignment": "PKTextAlignmentRight"},
            {"key": "until", "label": "Valid until", "value": "2030-04-02T12:00:00Z",
             "dateStyle": "PKDateStyleShort", "timeStyle": "PKDateStyleShort"}
        ],
        "secondaryFields": [{"key": "price", "label": "Price", "value": 4.5}]
    }
})json";

// The keys are the placeholder texts used in couponJson, so a property that skips translation
// shows the placeholder: the first field's label must read "Today's offer" and not "offer_label".
const char catalog[] = "\"offer_label\" = \"Today's offer\";\n"
                       "\"logo_text\" = \"Canteen\";\n"
                       "\"alt_text\" = \"Voucher code\";\n";

// The train is value 3 of its enumeration, so a transit type left at zero would be noticed.
const char boardingJson[] = R"({
    "formatVersion": 1,
    "serialNumber": "BP-1",
    "boardingPass": {
        "transitType": "PKTransitTypeTrain",
        "primaryFields": [{"key": "from", "label": "From", "value": "Oslo"}]
    }
})";

// Icon, strip and footer are present while logo, background and thumbnail are not. In property
// order the image flags therefore alternate true, false, true, false, true, false, and a flag that
// reads its neighbour's image gives the wrong answer.
QByteArray couponPackage()
{
    return passPackage(couponJson,
                       {{QStringLiteral("en.lproj/pass.strings"), QByteArray(catalog)},
                        {QStringLiteral("icon.png"), pngBytes(2, 2)},
                        {QStringLiteral("strip.png"), pngBytes(3, 3)},
                        {QStringLiteral("footer.png"), pngBytes(4, 4)}});
}

// Declared ahead because describeGadget() and describe() call each other: a gadget's property can
// itself be a variant, and a list can hold gadgets.
QString describe(const QVariant &value);

// Lists the class's own properties in declaration order, as in
// "Tolvane::Location{altitude=double(35.5), latitude=...}". The gadget pointer must point to an
// object of exactly the class that the meta-object describes.
QString describeGadget(const QMetaObject *metaObject, const void *gadget)
{
    QStringList parts;
    for (int i = metaObject->propertyOffset(); i < metaObject->propertyCount(); ++i) {
        const QMetaProperty property = metaObject->property(i);
        parts << QString::fromLatin1(property.name()) + QLatin1Char('=') + describe(property.readOnGadget(gadget));
    }
    return QString::fromLatin1(metaObject->className()) + QLatin1Char('{') + parts.join(QLatin1String(", "))
        + QLatin1Char('}');
}

/**
 * A text that tells two values apart by content. QVariant's own comparison of the value
 * types compares their bytes, and two reads of a property never share a private, so it
 * cannot say whether two reads agree.
 */
QString describe(const QVariant &value)
{
    // An invalid variant gets a text of its own, so it cannot be confused with an empty string,
    // which is written as two quotes.
    if (!value.isValid())
        return QStringLiteral("invalid");
    const int type = value.userType();
    // Depending on how it was read, an enumeration may arrive under its own type or as a plain
    // int. Both are written alike, so Train gives "int(3)" either way and can be compared with the
    // expected values, which are ints.
    if (QMetaType(type).flags() & QMetaType::IsEnumeration)
        return QStringLiteral("int(%1)").arg(value.toInt());
    switch (type) {
    case QMetaType::QVariantList: {
        QStringList parts;
        const QVariantList list = value.toList();
        for (const QVariant &element : list)
            parts << describe(element);
        return QLatin1Char('[') + parts.join(QLatin1String(", ")) + QLatin1Char(']');
    }
    // A QVariantMap iterates in key order, so equal maps give equal text whatever the order of
    // insertion.
    case QMetaType::QVariantMap: {
        QStringList parts;
        const QVariantMap map = value.toMap();
        for (auto it = map.cbegin(); it != map.cend(); ++it)
            parts << it.key() + QLatin1String(": ") + describe(it.value());
        return QLatin1Char('{') + parts.join(QLatin1String(", ")) + QLatin1Char('}');
    }
    case QMetaType::QString:
        return QLatin1Char('"') + value.toString() + QLatin1Char('"');
    case QMetaType::Double:
        // Seventeen significant digits are enough to tell any two different doubles apart, so this
        // comparison is exact and not fuzzy.
        return QStringLiteral("double(%1)").arg(QString::number(value.toDouble(), 'g', 17));
    case QMetaType::Int:
        return QStringLiteral("int(%1)").arg(value.toInt());
    case QMetaType::Bool:
        return value.toBool() ? QStringLiteral("true") : QStringLiteral("false");
    case QMetaType::QDateTime: {
        const QDateTime dateTime = value.toDateTime();
        // An invalid date would otherwise turn into an empty string.
        return dateTime.isValid() ? dateTime.toString(Qt::ISODateWithMs) : QStringLiteral("invalid date");
    }
    case QMetaType::QColor: {
        const QColor color = value.value<QColor>();
        // The alpha channel is included: an opaque 10, 20, 30 gives "#ff0a141e". An invalid colour
        // needs its own text because name() would give it the look of black.
        return color.isValid() ? color.name(QColor::HexArgb) : QStringLiteral("invalid colour");
    }
    default:
        break;
    }
    // Field, Barcode and Location end up here, since their type ids are assigned at run time and
    // cannot be case labels.
    if (QMetaType(type).flags() & QMetaType::IsGadget)
        return describeGadget(QMetaType(type).metaObject(), value.constData());
    // Keeps the type name, so values of two different types with the same text still differ.
    return QString::fromLatin1(value.typeName()) + QLatin1Char('(') + value.toString() + QLatin1Char(')');
}

// Wraps the typed vector in the kind of list that the properties return, so the text of an
// accessor's result can be compared with that of a property read.
template<typename T> QString describeAll(const QVector<T> &values)
{
    QVariantList list;
    for (const T &value : values)
        list << QVariant::fromValue(value);
    return describe(list);
}

/**
 * A value type is one shared pointer, so a copy that shares its private is byte for byte
 * the original, and one that got a private of its own is not.
 */
template<typename T> bool sameRepresentation(const T &a, const T &b)
{
    // Compares identity and not content: two values with equal members but separate privates are
    // unequal here.
    return std::memcmp(static_cast<const void *>(&a), static_cast<const void *>(&b), sizeof(T)) == 0;
}

// Gives null for a name outside the table. The names must match those written by properties_data()
// and tested in targetFor().
const QMetaObject *metaObjectFor(const QByteArray &className)
{
    const QMetaObject *const all[]
        = {&Pass::staticMetaObject, &BoardingPass::staticMetaObject, &Field::staticMetaObject,
           &Barcode::staticMetaObject, &Location::staticMetaObject};
    for (const QMetaObject *metaObject : all) {
        if (className == metaObject->className())
            return metaObject;
    }
    return nullptr;
}

// Joins scope and name, as in "Tolvane::Pass::Type" or "Qt::Alignment", so enumerations with the
// same short name in different classes stay distinct.
QByteArray qualifiedName(const QMetaEnum &metaEnum)
{
    return QByteArray(metaEnum.scope()) + "::" + metaEnum.name();
}

// Lets a table row choose the template argument of checkSharing(), which has to be fixed at
// compile time.
enum class Kind { Field, Barcode, Location };

} // namespace

// Needed for the table column of this type. The unnamed namespace is closed first because the
// macro must be at global scope.
Q_DECLARE_METATYPE(Kind)

class tst_MetaObject : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    // Qt Test calls this slot by its name, once, before the tests and their data functions.
    void initTestCase();

    void classes_data();
    void classes();
    void objectsReportTheirClass();
    void properties_data();
    void properties();
    void reads_data();
    void reads();
    void writesAndResetsFail_data();
    void writesAndResetsFail();
    void imagePropertiesFollowTheirImage_data();
    void imagePropertiesFollowTheirImage();
    void enumerations_data();
    void enumerations();
    void metacast_data();
    void metacast();

    void emptyListsAreValid_data();
    void emptyListsAreValid();
    void unwrappedElementSharesData_data();
    void unwrappedElementSharesData();
    void fieldMapHoldsLaterDuplicate_data();
    void fieldMapHoldsLaterDuplicate();

private:
    /** The object or gadget the rows of a class are read from. */
    struct Target
    {
        // One of the two pointers is set and the other is null; read() and the write test decide
        // by whether this one is set.
        QObject *object = nullptr;
        void *gadget = nullptr;
    };
    Target targetFor(const QByteArray &className);
    static QVariant read(const Target &target, const QMetaProperty &property);

    // Both passes are shared by the tests and must not be changed by any of them, or later rows
    // would depend on the order of the run.
    std::unique_ptr<Pass> m_coupon;
    std::unique_ptr<Pass> m_boarding;
    // These three are default-constructed until initTestCase() replaces them with values from the
    // coupon.
    Field m_field;
    Barcode m_barcode;
    Location m_location;
};

// If a check in here fails, Qt Test runs none of the other tests, so they may use the members
// without testing them for null again.
void tst_MetaObject::initTestCase()
{
    WarningCatcher catcher;
    m_coupon.reset(Pass::fromData(couponPackage()));
    m_boarding.reset(Pass::fromData(passPackage(boardingJson)));
    QCOMPARE(catcher.messages(), QStringList());
    QVERIFY(m_coupon);
    QVERIFY(m_boarding);
    QCOMPARE(m_coupon->type(), Pass::Coupon);
    // properties_data() later casts this pass down to BoardingPass without a check of its own, so
    // the type is settled here.
    QCOMPARE(m_boarding->type(), Pass::BoardingPass);

    const QVector<Field> primary = m_coupon->primaryFields();
    const QVector<Barcode> barcodes = m_coupon->barcodes();
    const QVector<Location> locations = m_coupon->locations();
    // The sizes are checked before first() is called, which must not be used on an empty vector.
    QCOMPARE(primary.size(), 2);
    QCOMPARE(barcodes.size(), 2);
    QCOMPARE(locations.size(), 1);
    // The first primary field is the one with a translated label, a change message and a right
    // alignment, so its text properties all have something to show.
    m_field = primary.first();
    m_barcode = barcodes.first();
    m_location = locations.first();
}

// Any name other than the first four falls through to the location, so a class added to the table
// needs a branch here as well.
tst_MetaObject::Target tst_MetaObject::targetFor(const QByteArray &className)
{
    if (className == "Tolvane::Pass")
        return {m_coupon.get(), nullptr};
    if (className == "Tolvane::BoardingPass")
        return {m_boarding.get(), nullptr};
    if (className == "Tolvane::Field")
        return {nullptr, &m_field};
    if (className == "Tolvane::Barcode")
        return {nullptr, &m_barcode};
    return {nullptr, &m_location};
}

// QObject classes and gadgets need different read calls; a gadget is passed as a bare pointer to
// its value.
QVariant tst_MetaObject::read(const Target &target, const QMetaProperty &property)
{
    return target.object ? property.read(target.object) : property.readOnGadget(target.gadget);
}

void tst_MetaObject::classes_data()
{
    QTest::addColumn<const QMetaObject *>("metaObject");
    QTest::addColumn<QByteArray>("className");
    QTest::addColumn<const QMetaObject *>("superClass");
    QTest::addColumn<int>("propertyOffset");
    QTest::addColumn<int>("ownProperties");
    QTest::addColumn<int>("ownEnumerations");

    // The offsets are what generic code relies on: type is property 1 of a pass, transitType 28.
    QTest::newRow("pass") << &Pass::staticMetaObject << QByteArray("Tolvane::Pass") << &QObject::staticMetaObject << 1
                          << 27 << 1;
    // The offset is the sum of what comes before: one property from QObject, its objectName, and
    // the 27 of Pass. Adding a property to Pass moves transitType and changes this row too.
    QTest::newRow("boarding pass") << &BoardingPass::staticMetaObject << QByteArray("Tolvane::BoardingPass")
                                   << &Pass::staticMetaObject << 28 << 1 << 1;
    // A gadget without a base has no superclass, and its properties start at 0. The cast gives the
    // null the exact type of the column, which a bare nullptr does not have.
    QTest::newRow("field") << &Field::staticMetaObject << QByteArray("Tolvane::Field")
                           << static_cast<const QMetaObject *>(nullptr) << 0 << 6 << 0;
    QTest::newRow("barcode") << &Barcode::staticMetaObject << QByteArray("Tolvane::Barcode")
                             << static_cast<const QMetaObject *>(nullptr) << 0 << 4 << 1;
    QTest::newRow("location") << &Location::staticMetaObject << QByteArray("Tolvane::Location")
                              << static_cast<const QMetaObject *>(nullptr) << 0 << 4 << 0;
}

void tst_MetaObject::classes()
{
    QFETCH(const QMetaObject *, metaObject);
    QFETCH(QByteArray, className);
    QFETCH(const QMetaObject *, superClass);
    QFETCH(int, propertyOffset);
    QFETCH(int, ownProperties);
    QFETCH(int, ownEnumerations);

    QCOMPARE(QByteArray(metaObject->className()), className);
    QCOMPARE(metaObject->superClass(), superClass);
    QCOMPARE(metaObject->propertyOffset(), propertyOffset);
    // Counts include what is inherited, so the offset is subtracted to leave the class's own: for
    // a boarding pass 29 - 28 = 1.
    QCOMPARE(metaObject->propertyCount() - metaObject->propertyOffset(), ownProperties);
    QCOMPARE(metaObject->enumeratorCount() - metaObject->enumeratorOffset(), ownEnumerations);
    // No signals, slots, invokables, constructors or class information of its own.
    QCOMPARE(metaObject->methodCount(), metaObject->methodOffset());
    QCOMPARE(metaObject->constructorCount(), 0);
    QCOMPARE(metaObject->classInfoCount(), metaObject->classInfoOffset());
}

void tst_MetaObject::objectsReportTheirClass()
{
    QCOMPARE(m_coupon->metaObject(), &Pass::staticMetaObject);
    QCOMPARE(m_boarding->metaObject(), &BoardingPass::staticMetaObject);
    QVERIFY(m_boarding->inherits("Tolvane::Pass"));
    QVERIFY(!m_coupon->inherits("Tolvane::BoardingPass"));
    // The coupon is a plain Pass, so a downcast must give null and not a pointer of the wrong
    // class.
    QCOMPARE(qobject_cast<BoardingPass *>(m_coupon.get()), nullptr);
    // Starting from a QObject pointer makes the cast go through the meta-object chain up to the
    // base class.
    QCOMPARE(qobject_cast<Pass *>(static_cast<QObject *>(m_boarding.get())), m_boarding.get());

    // A boarding pass is read through the properties of both classes.
    const QMetaObject *metaObject = m_boarding->metaObject();
    // Absolute indexes are used on purpose in these lines: 28 belongs to the derived class and 1
    // to the base, and one object must answer to both.
    QCOMPARE(QByteArray(metaObject->property(28).name()), QByteArray("transitType"));
    QCOMPARE(metaObject->property(28).read(m_boarding.get()).toInt(), int(BoardingPass::Train));
    QCOMPARE(QByteArray(metaObject->property(1).name()), QByteArray("type"));
    QCOMPARE(metaObject->property(1).read(m_boarding.get()).toInt(), int(Pass::BoardingPass));
    // Looked up by name, starting from the derived class, and still found in the base.
    QCOMPARE(m_boarding->property("serialNumber").toString(), QStringLiteral("BP-1"));
}

// Fills the table shared by properties(), reads() and writesAndResetsFail(). Rows must stand in
// the order in which the classes declare their properties, because the index is counted up from
// row to row; a row put in the wrong place makes those after it fail as well. The expected texts
// come from calling the accessors while the table is built, so the members must already be loaded.
void tst_MetaObject::properties_data()
{
    QTest::addColumn<QByteArray>("className");
    QTest::addColumn<int>("index"); // among the class's own properties
    QTest::addColumn<QByteArray>("name");
    QTest::addColumn<QByteArray>("typeName");
    QTest::addColumn<int>("typeId");            // unused for enumerations and flags
    QTest::addColumn<QByteArray>("enumerator"); // "scope::name" of an enumeration or flag type
    QTest::addColumn<bool>("flagType");
    QTest::addColumn<QString>("expected"); // what the accessor gives, described

    const Pass *c = m_coupon.get();
    const auto *b = static_cast<const BoardingPass *>(m_boarding.get());
    int index = 0;
    QByteArray className;
    // Adds a row for a property of a plain type and advances the index. The row name skips the 9
    // characters of "Tolvane::", so a row reads "Pass description".
    const auto row = [&](const char *name, const char *typeName, int typeId, const QVariant &expected) {
        QTest::addRow("%s %s", className.constData() + 9, name)
            << className << index++ << QByteArray(name) << QByteArray(typeName) << typeId << QByteArray() << false
            << describe(expected);
    };
    // Adds a row for an enumeration or flag type. The type id is left unknown because it is not a
    // fixed number, and the value is passed as an int, which describe() writes just as it writes
    // an enumeration.
    const auto enumRow = [&](const char *name, const char *typeName, const char *enumerator, bool flag, int expected) {
        QTest::addRow("%s %s", className.constData() + 9, name)
            << className << index++ << QByteArray(name) << QByteArray(typeName) << int(QMetaType::UnknownType)
            << QByteArray(enumerator) << flag << describe(expected);
    };
    // Starts the rows of a class. It must be called before its first row, or the index would carry
    // on from the previous class.
    const auto begin = [&](const char *name) {
        className = name;
        index = 0;
    };
    // Qt 6's moc names a property's type as the meta-type system does, fully qualified;
    // Qt 5's keeps it as the declaration spells it.
    const auto declared
        = [](const char *qt5, const char *qt6) { return QT_VERSION >= QT_VERSION_CHECK(6, 0, 0) ? qt6 : qt5; };

    begin("Tolvane::Pass");
    enumRow("type", declared("Type", "Tolvane::Pass::Type"), "Tolvane::Pass::Type", false, c->type());
    row("description", "QString", QMetaType::QString, c->description());
    row("organizationName", "QString", QMetaType::QString, c->organizationName());
    row("passTypeIdentifier", "QString", QMetaType::QString, c->passTypeIdentifier());
    row("serialNumber", "QString", QMetaType::QString, c->serialNumber());
    row("expirationDate", "QDateTime", QMetaType::QDateTime, c->expirationDate());
    row("isVoided", "bool", QMetaType::Bool, c->isVoided());
    row("relevantDate", "QDateTime", QMetaType::QDateTime, c->relevantDate());
    row("backgroundColor", "QColor", QMetaType::QColor, c->backgroundColor());
    row("foregroundColor", "QColor", QMetaType::QColor, c->foregroundColor());
    row("groupingIdentifier", "QString", QMetaType::QString, c->groupingIdentifier());
    row("labelColor", "QColor", QMetaType::QColor, c->labelColor());
    row("logoText", "QString", QMetaType::QString, c->logoText());
    row("hasIcon", "bool", QMetaType::Bool, c->hasIcon());
    row("hasLogo", "bool", QMetaType::Bool, c->hasLogo());
    row("hasStrip", "bool", QMetaType::Bool, c->hasStrip());
    row("hasBackground", "bool", QMetaType::Bool, c->hasBackground());
    row("hasFooter", "bool", QMetaType::Bool, c->hasFooter());
    row("hasThumbnail", "bool", QMetaType::Bool, c->hasThumbnail());
    // Written out instead of using row(), because describeAll() already returns finished text;
    // row() would describe that text again as a quoted string.
    QTest::addRow("Pass barcodes") << className << index++ << QByteArray("barcodes") << QByteArray("QVariantList")
                                   << int(QMetaType::QVariantList) << QByteArray() << false
                                   << describeAll(c->barcodes());
    // Pairs each section's property name with its accessor through a member function pointer. The
    // entries continue the running index, from 20 for auxiliaryFields to 24 for secondaryFields,
    // so their order matters too.
    const struct
    {
        const char *name;
        QVector<Field> (Pass::*accessor)() const;
    } sections[] = {{"auxiliaryFields", &Pass::auxiliaryFields},
                    {"backFields", &Pass::backFields},
                    {"headerFields", &Pass::headerFields},
                    {"primaryFields", &Pass::primaryFields},
                    {"secondaryFields", &Pass::secondaryFields}};
    for (const auto &section : sections) {
        QTest::addRow("Pass %s", section.name)
            << className << index++ << QByteArray(section.name) << QByteArray("QVariantList")
            << int(QMetaType::QVariantList) << QByteArray() << false << describeAll((c->*section.accessor)());
    }
    QTest::addRow("Pass locations") << className << index++ << QByteArray("locations") << QByteArray("QVariantList")
                                    << int(QMetaType::QVariantList) << QByteArray() << false
                                    << describeAll(c->locations());
    // Rebuilds the expected map from fields(). insert() replaces an entry with the same key, so
    // the last field with a key would win, the rule that fieldMapHoldsLaterDuplicate() tests; the
    // coupon's own keys are all different.
    QVariantMap byKey;
    const QVector<Field> all = c->fields();
    for (const Field &field : all)
        byKey.insert(field.key(), QVariant::fromValue(field));
    QTest::addRow("Pass field") << className << index++ << QByteArray("field") << QByteArray("QVariantMap")
                                << int(QMetaType::QVariantMap) << QByteArray() << false << describe(byKey);

    begin("Tolvane::BoardingPass");
    enumRow("transitType", declared("TransitType", "Tolvane::BoardingPass::TransitType"),
            "Tolvane::BoardingPass::TransitType", false, b->transitType());

    begin("Tolvane::Field");
    row("key", "QString", QMetaType::QString, m_field.key());
    row("label", "QString", QMetaType::QString, m_field.label());
    // The property is declared as QVariant, so its type id says nothing about what the field
    // holds; describe() shows the type of the content.
    row("value", "QVariant", QMetaType::QVariant, m_field.value());
    row("valueDisplayString", "QString", QMetaType::QString, m_field.valueDisplayString());
    row("changeMessage", "QString", QMetaType::QString, m_field.changeMessage());
    // The one flag type in the table. Its enumerator belongs to the Qt namespace and not to the
    // class that has the property.
    enumRow("textAlignment", declared("Qt::Alignment", "QFlags<Qt::AlignmentFlag>"), "Qt::Alignment", true,
            int(m_field.textAlignment()));

    begin("Tolvane::Barcode");
    row("alternativeText", "QString", QMetaType::QString, m_barcode.alternativeText());
    enumRow("format", declared("Format", "Tolvane::Barcode::Format"), "Tolvane::Barcode::Format", false,
            m_barcode.format());
    row("message", "QString", QMetaType::QString, m_barcode.message());
    row("messageEncoding", "QString", QMetaType::QString, m_barcode.messageEncoding());

    begin("Tolvane::Location");
    row("altitude", "double", QMetaType::Double, m_location.altitude());
    row("latitude", "double", QMetaType::Double, m_location.latitude());
    row("longitude", "double", QMetaType::Double, m_location.longitude());
    row("relevantText", "QString", QMetaType::QString, m_location.relevantText());
}

void tst_MetaObject::properties()
{
    QFETCH(QByteArray, className);
    QFETCH(int, index);
    QFETCH(QByteArray, name);
    QFETCH(QByteArray, typeName);
    QFETCH(int, typeId);
    QFETCH(QByteArray, enumerator);
    QFETCH(bool, flagType);

    const QMetaObject *metaObject = metaObjectFor(className);
    QVERIFY(metaObject);
    // The table counts within a class, while QMetaObject counts from the root: index 0 of
    // BoardingPass is 28 here.
    const int absolute = metaObject->propertyOffset() + index;
    QCOMPARE(metaObject->indexOfProperty(name), absolute);
    const QMetaProperty property = metaObject->property(absolute);
    QCOMPARE(QByteArray(property.name()), name);
    QCOMPARE(QByteArray(property.typeName()), typeName);
    QCOMPARE(property.propertyIndex(), absolute);
    // Confirms that the property is declared by this class and not inherited.
    QCOMPARE(property.enclosingMetaObject(), metaObject);

    // An empty enumerator marks a plain type. Only then is the type id compared, as the table has
    // none for enumerations.
    if (enumerator.isEmpty()) {
        QVERIFY(!property.isEnumType());
        QCOMPARE(property.userType(), typeId);
    } else {
        QVERIFY(property.isEnumType());
        QCOMPARE(property.isFlagType(), flagType);
        const QMetaEnum metaEnum = property.enumerator();
        QVERIFY(metaEnum.isValid());
        QCOMPARE(qualifiedName(metaEnum), enumerator);
    }

    // Read-only and constant, nothing else declared.
    QVERIFY(property.isReadable());
    QVERIFY(!property.isWritable());
    QVERIFY(!property.isResettable());
    QVERIFY(property.isConstant());
    QVERIFY(!property.hasNotifySignal());
    QCOMPARE(property.notifySignalIndex(), -1);
    QVERIFY(property.isDesignable());
    QVERIFY(property.isScriptable());
    QVERIFY(property.isStored());
    QVERIFY(!property.isUser());
    QVERIFY(!property.isFinal());
    QCOMPARE(property.revision(), 0);
}

void tst_MetaObject::reads_data()
{
    // Reuses the whole table although the test fetches only three of its columns.
    properties_data();
}

void tst_MetaObject::reads()
{
    QFETCH(QByteArray, className);
    QFETCH(int, index);
    QFETCH(QString, expected);

    const QMetaObject *metaObject = metaObjectFor(className);
    const QMetaProperty property = metaObject->property(metaObject->propertyOffset() + index);
    const QVariant value = read(targetFor(className), property);
    // A property declared as QVariant may rightly hold an invalid value; for any other type an
    // invalid result means that the read itself failed.
    QVERIFY(value.isValid() || property.userType() == QMetaType::QVariant);
    QCOMPARE(describe(value), expected);
}

void tst_MetaObject::writesAndResetsFail_data()
{
    properties_data();
}

// Tries to change each property in two ways, first through QMetaProperty, which refuses because of
// the declared flags, and then through the raw meta-call, which does not look at them. After each
// attempt the described value must equal the one taken at the start.
void tst_MetaObject::writesAndResetsFail()
{
    QFETCH(QByteArray, className);
    QFETCH(int, index);

    const QMetaObject *metaObject = metaObjectFor(className);
    const int absolute = metaObject->propertyOffset() + index;
    const QMetaProperty property = metaObject->property(absolute);
    const Target target = targetFor(className);
    const QString before = describe(read(target, property));

    // A value of the property's own type that differs from what the pass holds.
    QString text = QStringLiteral("written");
    QDateTime dateTime(QDate(2001, 2, 3), QTime(4, 5, 6), Qt::UTC);
    // The opposite of the current value, since writing the same one would leave no trace to
    // detect. For properties of other types the result is not used.
    bool boolean = !read(target, property).toBool();
    QColor color(Qt::magenta);
    QVariantList list{QStringLiteral("written")};
    QVariantMap map{{QStringLiteral("written"), 1}};
    double number = 1234.5;
    QVariant variant = QStringLiteral("written");
    // A valid key of every enumeration here (and Qt::AlignLeft or Qt::AlignRight), unlike the current one.
    int enumValue = read(target, property).toInt() == 1 ? 2 : 1;
    void *data = nullptr;
    // Enumerations are treated as int. The pointer chosen must match the property's type, because
    // a meta-call that did write would read through it as that type.
    switch (property.isEnumType() ? int(QMetaType::Int) : property.userType()) {
    case QMetaType::QString:
        data = &text;
        break;
    case QMetaType::QDateTime:
        data = &dateTime;
        break;
    case QMetaType::Bool:
        data = &boolean;
        break;
    case QMetaType::QColor:
        data = &color;
        break;
    case QMetaType::QVariantList:
        data = &list;
        break;
    case QMetaType::QVariantMap:
        data = &map;
        break;
    case QMetaType::Double:
        data = &number;
        break;
    case QMetaType::QVariant:
        data = &variant;
        break;
    case QMetaType::Int:
        data = &enumValue;
        break;
    }
    // A property of a type that the switch does not cover stops here with the type's name, before
    // the null pointer is used.
    QVERIFY2(data, property.typeName());
    const int otherType = property.isEnumType() ? int(QMetaType::Int) : property.userType();
#if QT_VERSION >= QT_VERSION_CHECK(6, 0, 0)
    // A QVariant property takes the variant as it is; building one from its type id and data would
    // put a variant inside another. Qt 6 wants a QMetaType object here and Qt 5 the plain id.
    const QVariant other = property.userType() == QMetaType::QVariant ? variant : QVariant(QMetaType(otherType), data);
#else
    const QVariant other = property.userType() == QMetaType::QVariant ? variant : QVariant(otherType, data);
#endif

    WarningCatcher catcher;
    if (target.object) {
        QVERIFY(!property.write(target.object, other));
        QVERIFY(!property.reset(target.object));
    } else {
        QVERIFY(!property.writeOnGadget(target.gadget, other));
        QVERIFY(!property.resetOnGadget(target.gadget));
    }
    // Read again and compared by content, because a refused call alone does not prove that nothing
    // was stored.
    QCOMPARE(describe(read(target, property)), before);

    // Behind the flags: the meta-call itself ignores writes and resets.
    int status = -1;
    // Together with the value, its carrier and the status, this fills the four slots that
    // QMetaProperty passes for a write: pointer to the value, the variant, the status and the
    // flags.
    int flags = 0;
    QVariant carrier = other;
    void *writeArguments[] = {data, &carrier, &status, &flags};
    void *resetArguments[] = {nullptr};
    if (target.object) {
        // For objects the call starts at the most derived class and expects the absolute index.
        QMetaObject::metacall(target.object, QMetaObject::WriteProperty, absolute, writeArguments);
        QMetaObject::metacall(target.object, QMetaObject::ResetProperty, absolute, resetArguments);
    } else {
        // The static meta-call is declared with a QObject pointer even for gadgets. It is merely a
        // carrier for the address here and must not be used as an object.
        auto *object = reinterpret_cast<QObject *>(target.gadget);
        // This function belongs to one class and expects the index within that class, not the
        // absolute one used above.
        metaObject->d.static_metacall(object, QMetaObject::WriteProperty, index, writeArguments);
        metaObject->d.static_metacall(object, QMetaObject::ResetProperty, index, resetArguments);
    }
    QCOMPARE(describe(read(target, property)), before);
    // QObject can store unknown names as dynamic properties, so this makes sure that no write
    // ended up there.
    if (target.object)
        QCOMPARE(target.object->dynamicPropertyNames(), QList<QByteArray>());
    QCOMPARE(catcher.messages(), QStringList());
}

void tst_MetaObject::imagePropertiesFollowTheirImage_data()
{
    QTest::addColumn<QString>("image");

    // The coupon's pattern of images cannot tell two present (or two absent) images
    // apart; a package with one image alone can.
    const char *const images[] = {"icon", "logo", "strip", "background", "footer", "thumbnail"};
    for (const char *image : images)
        QTest::newRow(image) << QString::fromLatin1(image);
}

// Loads a pass with a single image and collects the names of all "has" properties that read true.
// For icon.png the result must be hasIcon alone, which catches both a flag that misses its image
// and one that answers to another.
void tst_MetaObject::imagePropertiesFollowTheirImage()
{
    QFETCH(QString, image);

    WarningCatcher catcher;
    const std::unique_ptr<Pass> pass(Pass::fromData(
        passPackage(R"({"formatVersion": 1, "generic": {}})", {{image + QLatin1String(".png"), pngBytes(1, 1)}})));
    QVERIFY(pass);
    QStringList present;
    const QMetaObject *metaObject = pass->metaObject();
    for (int i = metaObject->propertyOffset(); i < metaObject->propertyCount(); ++i) {
        const QMetaProperty property = metaObject->property(i);
        const QString name = QString::fromLatin1(property.name());
        if (name.startsWith(QLatin1String("has")) && property.read(pass.get()).toBool())
            present << name;
    }
    // Builds the property name from the image name: "icon" becomes "has" + "I" + "con".
    QCOMPARE(present, QStringList{QLatin1String("has") + image.at(0).toUpper() + image.mid(1)});
    QCOMPARE(catcher.messages(), QStringList());
}

void tst_MetaObject::enumerations_data()
{
    QTest::addColumn<const QMetaObject *>("metaObject");
    QTest::addColumn<QByteArray>("name");
    QTest::addColumn<QByteArray>("fromType"); // as QMetaEnum::fromType() names it
    // The order of keys is part of the check: the key at position 3 must have the value 3, so
    // inserting an enumerator in the middle fails the test.
    QTest::addColumn<QStringList>("keys");    // their values are their positions

    QTest::newRow("pass type") << &Pass::staticMetaObject << QByteArray("Type")
                               << qualifiedName(QMetaEnum::fromType<Pass::Type>())
                               << QStringList{"BoardingPass", "Coupon", "EventTicket", "Generic", "StoreCard"};
    QTest::newRow("transit type") << &BoardingPass::staticMetaObject << QByteArray("TransitType")
                                  << qualifiedName(QMetaEnum::fromType<BoardingPass::TransitType>())
                                  << QStringList{"Air", "Boat", "Bus", "Train", "Generic"};
    QTest::newRow("barcode format") << &Barcode::staticMetaObject << QByteArray("Format")
                                    << qualifiedName(QMetaEnum::fromType<Barcode::Format>())
                                    << QStringList{"Invalid", "QR", "PDF417", "Aztec", "Code128"};
}

void tst_MetaObject::enumerations()
{
    QFETCH(const QMetaObject *, metaObject);
    QFETCH(QByteArray, name);
    QFETCH(QByteArray, fromType);
    QFETCH(QStringList, keys);

    const int index = metaObject->indexOfEnumerator(name);
    // Each of these classes has one enumeration of its own, so it must sit right at the offset.
    QCOMPARE(index, metaObject->enumeratorOffset());
    const QMetaEnum metaEnum = metaObject->enumerator(index);
    QCOMPARE(QByteArray(metaEnum.name()), name);
    QCOMPARE(QByteArray(metaEnum.scope()), QByteArray(metaObject->className()));
    QVERIFY(!metaEnum.isFlag());
    QVERIFY(!metaEnum.isScoped());
    // The enumeration must be the same whether it is found through the class or through its C++
    // type.
    QCOMPARE(qualifiedName(metaEnum), fromType);

    QCOMPARE(metaEnum.keyCount(), keys.size());
    for (int value = 0; value < keys.size(); ++value) {
        const QByteArray key = keys.at(value).toLatin1();
        QCOMPARE(QByteArray(metaEnum.key(value)), key);
        QCOMPARE(metaEnum.value(value), value);
        QCOMPARE(QByteArray(metaEnum.valueToKey(value)), key);
        bool ok = false;
        QCOMPARE(metaEnum.keyToValue(key, &ok), value);
        QVERIFY(ok);
    }
    // One past the last value has no key, which also shows that the list above is complete at its
    // end.
    QCOMPARE(metaEnum.valueToKey(keys.size()), nullptr);
    // Set to true beforehand, so that the failed lookup is seen to clear it.
    bool ok = true;
    // Keys are case-sensitive: "boardingpass" is not found. The result -1 could in principle be a
    // real value, which is why ok is checked as well.
    QCOMPARE(metaEnum.keyToValue(keys.first().toLower().toLatin1(), &ok), -1);
    QVERIFY(!ok);
}

void tst_MetaObject::metacast_data()
{
    QTest::addColumn<bool>("boarding"); // else the coupon
    // A column of its own, because constData() of an empty QByteArray returns a pointer to an
    // empty string and never null; the null name and the empty name are separate cases.
    QTest::addColumn<bool>("nullName");
    QTest::addColumn<QByteArray>("name");
    // True for the class itself and its bases. Derived classes, gadgets, and names that differ in
    // case, namespace or a trailing space must give null.
    QTest::addColumn<bool>("self"); // else null

    QTest::newRow("pass, null name") << false << true << QByteArray() << false;
    QTest::newRow("pass, own name") << false << false << QByteArray("Tolvane::Pass") << true;
    QTest::newRow("pass, base name") << false << false << QByteArray("QObject") << true;
    QTest::newRow("pass, derived name") << false << false << QByteArray("Tolvane::BoardingPass") << false;
    QTest::newRow("pass, foreign name") << false << false << QByteArray("QTimer") << false;
    QTest::newRow("pass, gadget name") << false << false << QByteArray("Tolvane::Field") << false;
    QTest::newRow("pass, name without namespace") << false << false << QByteArray("Pass") << false;
    QTest::newRow("pass, name in lower case") << false << false << QByteArray("tolvane::pass") << false;
    QTest::newRow("pass, own name and a space") << false << false << QByteArray("Tolvane::Pass ") << false;
    QTest::newRow("pass, empty name") << false << false << QByteArray("") << false;
    QTest::newRow("boarding pass, null name") << true << true << QByteArray() << false;
    QTest::newRow("boarding pass, own name") << true << false << QByteArray("Tolvane::BoardingPass") << true;
    QTest::newRow("boarding pass, base name") << true << false << QByteArray("Tolvane::Pass") << true;
    QTest::newRow("boarding pass, root name") << true << false << QByteArray("QObject") << true;
    QTest::newRow("boarding pass, foreign name") << true << false << QByteArray("QTimer") << false;
    QTest::newRow("boarding pass, name without namespace") << true << false << QByteArray("BoardingPass") << false;
}

void tst_MetaObject::metacast()
{
    QFETCH(bool, boarding);
    QFETCH(bool, nullName);
    QFETCH(QByteArray, name);
    QFETCH(bool, self);

    Pass *pass = boarding ? m_boarding.get() : m_coupon.get();
    void *const expected = self ? static_cast<void *>(pass) : nullptr;
    // Calls the virtual function directly, so names can be tried that have no C++ type to cast to.
    // A match must return the address of the pass itself.
    QCOMPARE(pass->qt_metacast(nullName ? nullptr : name.constData()), expected);
}

// Combines three packages with seven list properties and the field map, 24 rows in all. The
// packages have no sections, members of the wrong type, or a type member that is an array.
void tst_MetaObject::emptyListsAreValid_data()
{
    QTest::addColumn<QByteArray>("json");
    QTest::addColumn<QByteArray>("property");
    QTest::addColumn<int>("type");

    const struct
    {
        const char *name;
        const char *json;
    } passes[] = {
        {"no sections", R"({"formatVersion": 1, "generic": {}})"},
        {"sections that are no arrays",
         R"({"formatVersion": 1, "barcodes": {}, "locations": 7,
              "generic": {"auxiliaryFields": {}, "backFields": "x", "headerFields": 1,
                          "primaryFields": {"key": "k"}, "secondaryFields": null}})"},
        {"type member that is no object", R"({"formatVersion": 1, "generic": [1, 2]})"},
    };
    const char *const lists[] = {"barcodes",      "auxiliaryFields", "backFields", "headerFields",
                                 "primaryFields", "secondaryFields", "locations"};
    for (const auto &pass : passes) {
        for (const char *list : lists)
            QTest::addRow("%s, %s", pass.name, list)
                << QByteArray(pass.json) << QByteArray(list) << int(QMetaType::QVariantList);
        QTest::addRow("%s, field", pass.name)
            << QByteArray(pass.json) << QByteArray("field") << int(QMetaType::QVariantMap);
    }
}

void tst_MetaObject::emptyListsAreValid()
{
    QFETCH(QByteArray, json);
    QFETCH(QByteArray, property);
    QFETCH(int, type);

    WarningCatcher catcher;
    const std::unique_ptr<Pass> pass(Pass::fromData(passPackage(json)));
    QVERIFY(pass);
    const QVariant value = pass->property(property);
    // QObject::property() returns an invalid variant for a name it does not know, so an empty list
    // has to be told apart from no property at all.
    QVERIFY(value.isValid());
    // Must come before the content is compared: toList() and toMap() give an empty result for an
    // unrelated type too, which would hide a wrong one.
    QCOMPARE(value.userType(), type);
    if (type == QMetaType::QVariantList)
        QCOMPARE(value.toList(), QVariantList());
    else
        QCOMPARE(value.toMap(), QVariantMap());
    QCOMPARE(catcher.messages(), QStringList());
}

// Takes two variants from separate reads of the same property. Both must be alive during the call;
// if the first were gone, the second's private could lie at the same address and look shared. A
// failed check returns from this helper only, so the caller goes on with its own checks although
// the test is already marked as failed.
template<typename T> static void checkSharing(const QVariant &element, const QVariant &elementReadAgain)
{
    QCOMPARE(element.userType(), qMetaTypeId<T>());
    QCOMPARE(elementReadAgain.userType(), qMetaTypeId<T>());
    // Refers to the value stored inside the variant without copying it, which is valid only
    // because the type was checked just above.
    const T &held = *static_cast<const T *>(element.constData());

    const T unwrapped = qvariant_cast<T>(element);
    QVERIFY(sameRepresentation(unwrapped, held));
    QCOMPARE(describe(QVariant::fromValue(unwrapped)), describe(element));
    // Copying the variant must not give the value a new private either.
    const QVariant copy = element;
    QVERIFY(sameRepresentation(copy.value<T>(), held));

    // The control that makes the checks above mean something: a second read of the
    // property gives the same answers from a private of its own.
    const T &heldByOtherRead = *static_cast<const T *>(elementReadAgain.constData());
    QVERIFY(!sameRepresentation(heldByOtherRead, held));
    QCOMPARE(describe(elementReadAgain), describe(element));
}

void tst_MetaObject::unwrappedElementSharesData_data()
{
    QTest::addColumn<QByteArray>("property");
    // A null string means that the property is a list, so the test asks isNull() and not whether
    // the key is empty.
    QTest::addColumn<QString>("key"); // for the field map; else the first element is taken
    QTest::addColumn<Kind>("kind");

    QTest::newRow("barcode") << QByteArray("barcodes") << QString() << Kind::Barcode;
    QTest::newRow("primary field") << QByteArray("primaryFields") << QString() << Kind::Field;
    QTest::newRow("field from the map") << QByteArray("field") << QStringLiteral("offer") << Kind::Field;
    QTest::newRow("location") << QByteArray("locations") << QString() << Kind::Location;
}

void tst_MetaObject::unwrappedElementSharesData()
{
    QFETCH(QByteArray, property);
    QFETCH(QString, key);
    QFETCH(Kind, kind);

    // Reads the property anew on each call, which is what makes the two elements below
    // independent. An empty list or a missing key gives an invalid variant, and the type check in
    // checkSharing() then fails.
    const auto element = [&]() -> QVariant {
        const QVariant value = m_coupon->property(property);
        return key.isNull() ? value.toList().value(0) : value.toMap().value(key);
    };
    const QVariant first = element();
    const QVariant second = element();
    switch (kind) {
    case Kind::Field:
        checkSharing<Field>(first, second);
        // Checks the content too, as sharing alone would also hold for two copies of an empty
        // value. The label is the translated one.
        QCOMPARE(qvariant_cast<Field>(first).label(), QStringLiteral("Today's offer"));
        break;
    case Kind::Barcode:
        checkSharing<Barcode>(first, second);
        QCOMPARE(qvariant_cast<Barcode>(first).format(), Barcode::PDF417);
        QCOMPARE(qvariant_cast<Barcode>(first).message(), QStringLiteral("M-1"));
        QCOMPARE(qvariant_cast<Barcode>(first).alternativeText(), QStringLiteral("Voucher code"));
        break;
    case Kind::Location:
        checkSharing<Location>(first, second);
        QCOMPARE(qvariant_cast<Location>(first).latitude(), 48.8584);
        break;
    }
}

// Earlier and later refer to the order in which the pass lists its fields, and the keys column is
// sorted as a map returns it.
void tst_MetaObject::fieldMapHoldsLaterDuplicate_data()
{
    QTest::addColumn<QByteArray>("json");
    QTest::addColumn<QString>("key");
    QTest::addColumn<QString>("earlier");
    QTest::addColumn<QString>("later");
    QTest::addColumn<QStringList>("keys");

    // The JSON names the secondary section first, yet the auxiliary field is the earlier one: the
    // fixed order of the sections decides, not the order in the file.
    QTest::newRow("same key in two sections") << QByteArray(R"({"formatVersion": 1, "eventTicket": {
                   "secondaryFields": [{"key": "gate", "value": "from secondary"}],
                   "auxiliaryFields": [{"key": "gate", "value": "from auxiliary"},
                                       {"key": "row", "value": "12"}]}})")
                                              << QStringLiteral("gate") << QStringLiteral("from auxiliary")
                                              << QStringLiteral("from secondary") << QStringList{"gate", "row"};
    // Within one section the order of the array decides, even with another field between the two.
    QTest::newRow("same key twice in one section")
        << QByteArray(R"({"formatVersion": 1, "eventTicket": {
                   "primaryFields": [{"key": "seat", "value": "first"}, {"key": "row", "value": "12"},
                                     {"key": "seat", "value": "second"}]}})")
        << QStringLiteral("seat") << QStringLiteral("first") << QStringLiteral("second") << QStringList{"row", "seat"};
}

void tst_MetaObject::fieldMapHoldsLaterDuplicate()
{
    QFETCH(QByteArray, json);
    QFETCH(QString, key);
    QFETCH(QString, earlier);
    QFETCH(QString, later);
    QFETCH(QStringList, keys);

    WarningCatcher catcher;
    const std::unique_ptr<Pass> pass(Pass::fromData(passPackage(json)));
    QVERIFY(pass);
    const QVariantMap map = pass->property("field").toMap();
    // The duplicate key appears once, and the field beside it is not lost.
    QCOMPARE(map.keys(), keys);
    const QVariant entry = map.value(key);
    // Checked first, because a cast from a missing entry would quietly give a default field.
    QCOMPARE(entry.userType(), qMetaTypeId<Field>());
    QCOMPARE(qvariant_cast<Field>(entry).value().toString(), later);
    // The lookup by key answers the other way round, by design.
    QCOMPARE(pass->field(key).value().toString(), earlier);
    QCOMPARE(catcher.messages(), QStringList());
}

// A core application is enough, as colours are plain values that need no display.
QTEST_GUILESS_MAIN(tst_MetaObject)
#include "tst_metaobject.moc"
