#include <tolvane/barcode.h>
#include <tolvane/boardingpass.h>
#include <tolvane/field.h>
#include <tolvane/location.h>
#include <tolvane/pass.h>
#include <tolvane/relevantdate.h>

#include "warningcatcher.h"
#include "zipbuilder.h"

#include <QtCore/QMetaProperty>
#include <QtTest/QtTest>

#include <cstring>
#include <memory>

// This suite owns its process: the four value types must still be unknown to the
// meta-type system when it starts, so nothing here may name them in a QVariant, a test
// column or a qMetaTypeId before the row that means to register them.

using namespace Tolvane;

namespace {

const char passJson[] = R"({
    "formatVersion": 1,
    "serialNumber": "BP-7",
    "relevantDate": "2024-05-01T10:00:00Z",
    "barcodes": [{"format": "PKBarcodeFormatAztec", "message": "ticket 7"}],
    "locations": [{"latitude": 59.91, "longitude": 10.75}],
    "boardingPass": {
        "transitType": "PKTransitTypeBoat",
        "headerFields": [{"key": "gate", "label": "Gate", "value": "B"}],
        "primaryFields": [{"key": "from", "label": "From", "value": "Oslo"}]
    }
})";

const char *const valueTypeNames[]
    = {"Tolvane::Field", "Tolvane::Barcode", "Tolvane::Location", "Tolvane::RelevantDate"};

/** The id registered under a name, as generic code looks a type up; 0 when there is none. */
int typeIdByName(const QByteArray &name)
{
#if QT_VERSION >= QT_VERSION_CHECK(6, 0, 0)
    return QMetaType::fromName(name).id();
#else
    return QMetaType::type(name);
#endif
}

QStringList knownValueTypes()
{
    QStringList known;
    for (const char *name : valueTypeNames) {
        if (typeIdByName(name) != QMetaType::UnknownType)
            known << QString::fromLatin1(name);
    }
    return known;
}

enum class Trigger { PrimaryFieldsProperty, BarcodesProperty, MetaTypeId, Variant };

/** Registers one type through the path an application takes; returns the id it saw. */
int registerThrough(Trigger trigger, const Pass *pass)
{
    switch (trigger) {
    case Trigger::PrimaryFieldsProperty:
        return pass->property("primaryFields").toList().value(0).userType();
    case Trigger::BarcodesProperty:
        return pass->property("barcodes").toList().value(0).userType();
    case Trigger::MetaTypeId:
        return qMetaTypeId<Location>();
    case Trigger::Variant:
        return QVariant::fromValue(pass->relevantDates().value(0)).userType();
    }
    return QMetaType::UnknownType;
}

/** The gadget's properties as text; NaN reads as "nan", so equal values give equal texts. */
QStringList readAll(const QMetaObject *metaObject, const void *gadget)
{
    QStringList values;
    for (int i = 0; i < metaObject->propertyCount(); ++i)
        values << metaObject->property(i).readOnGadget(gadget).toString();
    return values;
}

/** What the registered construct and destruct callbacks do with a value of type T. */
template<typename T> void checkCallbacks(int id, const T &source)
{
    const QMetaObject *metaObject = &T::staticMetaObject;
    const QMetaType type(id);
    QCOMPARE(int(type.sizeOf()), int(sizeof(T)));

    // Copying through the meta-type shares the source's private ...
    void *copy = type.create(&source);
    QVERIFY(copy);
    QVERIFY(std::memcmp(copy, static_cast<const void *>(&source), sizeof(T)) == 0);
    QCOMPARE(readAll(metaObject, copy), readAll(metaObject, &source));
    type.destroy(copy);

    // ... and making one from nothing gives a default value with a private of its own.
    void *fresh = type.create();
    QVERIFY(fresh);
    const T defaultValue;
    QVERIFY(std::memcmp(fresh, static_cast<const void *>(&source), sizeof(T)) != 0);
    QVERIFY(std::memcmp(fresh, static_cast<const void *>(&defaultValue), sizeof(T)) != 0);
    QCOMPARE(readAll(metaObject, fresh), readAll(metaObject, &defaultValue));
    QVERIFY(readAll(metaObject, fresh) != readAll(metaObject, &source));
    type.destroy(fresh);
}

} // namespace

Q_DECLARE_METATYPE(Trigger)

class tst_MetaType : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase();
    void unknownUntilFirstUse();
    void registration_data();
    void registration();
    void variantComparison();

private:
    std::unique_ptr<Pass> m_pass;
};

void tst_MetaType::initTestCase()
{
    // Before the library has done anything at all.
    QCOMPARE(knownValueTypes(), QStringList());

    WarningCatcher catcher;
    m_pass.reset(Pass::fromData(passPackage(passJson)));
    QVERIFY(m_pass);
    QCOMPARE(catcher.messages(), QStringList());
}

void tst_MetaType::unknownUntilFirstUse()
{
    // Loading, the plain accessors, the scalar properties and a walk over every
    // meta-object leave the value types unregistered.
    QCOMPARE(m_pass->primaryFields().size(), 1);
    QCOMPARE(m_pass->fields().size(), 2);
    QCOMPARE(m_pass->field(QStringLiteral("gate")).label(), QStringLiteral("Gate"));
    QCOMPARE(m_pass->barcodes().value(0).format(), Barcode::Aztec);
    QCOMPARE(m_pass->locations().value(0).latitude(), 59.91);
    QCOMPARE(m_pass->relevantDates().value(0).startDate(), QDateTime(QDate(2024, 5, 1), QTime(10, 0), Qt::UTC));
    QCOMPARE(m_pass->property("serialNumber").toString(), QStringLiteral("BP-7"));
    QCOMPARE(m_pass->property("transitType").toInt(), int(BoardingPass::Boat));

    const QMetaObject *const metaObjects[]
        = {&BoardingPass::staticMetaObject, &Field::staticMetaObject, &Barcode::staticMetaObject,
           &Location::staticMetaObject, &RelevantDate::staticMetaObject};
    int properties = 0;
    for (const QMetaObject *metaObject : metaObjects) {
        for (int i = 0; i < metaObject->propertyCount(); ++i) {
            const QMetaProperty property = metaObject->property(i);
            QVERIFY(property.typeName());
            property.userType();
            ++properties;
        }
    }
    QCOMPARE(properties, 29 + 6 + 4 + 4 + 2);

    QCOMPARE(knownValueTypes(), QStringList());
}

void tst_MetaType::registration_data()
{
    QTest::addColumn<QByteArray>("name");
    QTest::addColumn<Trigger>("trigger");
    QTest::addColumn<QStringList>("stillUnknown"); // after this row's registration

    // In order: each row also shows that registering one type leaves the later ones alone.
    QTest::newRow("field, wrapped by the primaryFields property")
        << QByteArray("Tolvane::Field") << Trigger::PrimaryFieldsProperty
        << QStringList{"Tolvane::Barcode", "Tolvane::Location", "Tolvane::RelevantDate"};
    QTest::newRow("barcode, wrapped by the barcodes property")
        << QByteArray("Tolvane::Barcode") << Trigger::BarcodesProperty
        << QStringList{"Tolvane::Location", "Tolvane::RelevantDate"};
    QTest::newRow("location, asked for its id")
        << QByteArray("Tolvane::Location") << Trigger::MetaTypeId << QStringList{"Tolvane::RelevantDate"};
    // Pass has no property of it; the QML module wraps the list as this row does.
    QTest::newRow("relevant date, wrapped in a variant")
        << QByteArray("Tolvane::RelevantDate") << Trigger::Variant << QStringList();
}

void tst_MetaType::registration()
{
    QFETCH(QByteArray, name);
    QFETCH(Trigger, trigger);
    QFETCH(QStringList, stillUnknown);

    QCOMPARE(typeIdByName(name), int(QMetaType::UnknownType));

    const int id = registerThrough(trigger, m_pass.get());
    QVERIFY(id >= QMetaType::User);
    QCOMPARE(typeIdByName(name), id);
    QCOMPARE(QByteArray(QMetaType(id).name()), name);
    for (const QString &other : qAsConst(stillUnknown))
        QCOMPARE(typeIdByName(other.toLatin1()), int(QMetaType::UnknownType));

    const QMetaType::TypeFlags flags = QMetaType(id).flags();
    QVERIFY(flags.testFlag(QMetaType::NeedsConstruction));
    QVERIFY(flags.testFlag(QMetaType::NeedsDestruction));
    QVERIFY(flags.testFlag(QMetaType::IsGadget));
#if QT_VERSION >= QT_VERSION_CHECK(6, 0, 0)
    QVERIFY(!flags.testFlag(QMetaType::RelocatableType));
#else
    QVERIFY(flags.testFlag(QMetaType::WasDeclaredAsMetaType));
    QVERIFY(!flags.testFlag(QMetaType::MovableType));
#endif
    QVERIFY(!flags.testFlag(QMetaType::PointerToGadget));
    QVERIFY(!flags.testFlag(QMetaType::IsEnumeration));

    // The id the application asks for is the one the library registered, and the type
    // carries its gadget's meta-object so that generic code can read its properties.
    const QMetaObject *metaObject = QMetaType(id).metaObject();
    switch (trigger) {
    case Trigger::PrimaryFieldsProperty:
        QCOMPARE(qMetaTypeId<Field>(), id);
        QCOMPARE(metaObject, &Field::staticMetaObject);
        checkCallbacks(id, m_pass->primaryFields().value(0));
        break;
    case Trigger::BarcodesProperty:
        QCOMPARE(qMetaTypeId<Barcode>(), id);
        QCOMPARE(metaObject, &Barcode::staticMetaObject);
        checkCallbacks(id, m_pass->barcodes().value(0));
        break;
    case Trigger::MetaTypeId:
        QCOMPARE(QVariant::fromValue(m_pass->locations().value(0)).userType(), id);
        QCOMPARE(metaObject, &Location::staticMetaObject);
        checkCallbacks(id, m_pass->locations().value(0));
        break;
    case Trigger::Variant:
        QCOMPARE(qMetaTypeId<RelevantDate>(), id);
        QCOMPARE(metaObject, &RelevantDate::staticMetaObject);
        checkCallbacks(id, m_pass->relevantDates().value(0));
        break;
    }
    QCOMPARE(QMetaType(id).metaObject(), metaObject);
}

void tst_MetaType::variantComparison()
{
    // The value types have no operator==. Qt 5 then compares two variants by the bytes of
    // their values, which holds for two copies of one value (they share its private);
    // Qt 6 compares through operator== alone and finds no two such variants equal.
    const Field field = m_pass->primaryFields().value(0);
    const Barcode barcode = m_pass->barcodes().value(0);
    const Location location = m_pass->locations().value(0);
    const bool copiesEqual = QT_VERSION < QT_VERSION_CHECK(6, 0, 0);
    QCOMPARE(QVariant::fromValue(field) == QVariant::fromValue(field), copiesEqual);
    QCOMPARE(QVariant::fromValue(barcode) == QVariant::fromValue(barcode), copiesEqual);
    QCOMPARE(QVariant::fromValue(location) == QVariant::fromValue(location), copiesEqual);
    // Two reads never share a private, so in neither version do they compare equal.
    QVERIFY(QVariant::fromValue(field) != QVariant::fromValue(m_pass->primaryFields().value(0)));
    QVERIFY(m_pass->property("primaryFields") != m_pass->property("primaryFields"));
    QVERIFY(QVariant::fromValue(Location()) != QVariant::fromValue(Location()));
}

QTEST_GUILESS_MAIN(tst_MetaType)
#include "tst_metatype.moc"
