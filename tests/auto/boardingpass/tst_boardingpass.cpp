/*
 * Checks that a pass with a "boardingPass" member is loaded as a BoardingPass and that its transit
 * type is read from the JSON name. One table pairs JSON with the expected enumerator; unrecognised
 * values must give Generic without a message. The other tests fix what the meta-object system
 * shows, including the numeric values of the enum, and that other pass types are plain Pass
 * objects without the property.
 */
#include <tolvane/boardingpass.h>

#include "passfixtures.h"
#include "warningcatcher.h"
#include "zipbuilder.h"

#include <QtCore/QMetaEnum>
#include <QtTest/QtTest>

#include <memory>

using namespace Tolvane;

namespace {

// The value is inserted as raw JSON, so a string must bring its own quotation marks:
// "\"PKTransitTypeAir\"" gives {"transitType":"PKTransitTypeAir"}, while "3" gives a number. This
// lets a row pass values of any JSON type.
QByteArray withTransitType(const QByteArray &value)
{
    return passJson(QByteArray(), "boardingPass", "{\"transitType\":" + value + '}');
}

} // namespace

class tst_BoardingPass : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void transitType_data();
    void transitType();
    void metaObject();
    void otherTypesAreNoBoardingPass_data();
    void otherTypesAreNoBoardingPass();
};

// Only the first five rows hold a name in its exact form. In the rest the name is altered, has the
// wrong type, or stands in the wrong place, and Generic is the answer.
void tst_BoardingPass::transitType_data()
{
    QTest::addColumn<QByteArray>("json");
    QTest::addColumn<BoardingPass::TransitType>("expected");

    QTest::newRow("air") << withTransitType("\"PKTransitTypeAir\"") << BoardingPass::Air;
    QTest::newRow("boat") << withTransitType("\"PKTransitTypeBoat\"") << BoardingPass::Boat;
    QTest::newRow("bus") << withTransitType("\"PKTransitTypeBus\"") << BoardingPass::Bus;
    QTest::newRow("train") << withTransitType("\"PKTransitTypeTrain\"") << BoardingPass::Train;
    // The result equals the fallback, so this row only shows that the name does no harm, not that
    // it is recognised.
    QTest::newRow("the generic name") << withTransitType("\"PKTransitTypeGeneric\"") << BoardingPass::Generic;
    // Only the exact text counts: no other letter case, no white space around it.
    const char *const names[] = {"PKTransitTypeAir", "PKTransitTypeBoat", "PKTransitTypeBus", "PKTransitTypeTrain"};
    // Spoils each of the four specific names in six ways, which adds 24 rows. Generic is left out
    // because its spoiled forms could not be told from the real one.
    for (const char *name : names) {
        const QByteArray text(name);
        QTest::addRow("%s in lower case", name) << withTransitType('"' + text.toLower() + '"') << BoardingPass::Generic;
        QTest::addRow("%s in upper case", name) << withTransitType('"' + text.toUpper() + '"') << BoardingPass::Generic;
        QTest::addRow("%s after a space", name) << withTransitType("\" " + text + '"') << BoardingPass::Generic;
        // The doubled backslash puts the JSON escape \n into the text, which the parser turns into
        // a line break. A raw line break inside a JSON string would make the document invalid.
        QTest::addRow("%s before a line break", name) << withTransitType('"' + text + "\\n\"") << BoardingPass::Generic;
        QTest::addRow("%s with a suffix", name) << withTransitType('"' + text + "s\"") << BoardingPass::Generic;
        QTest::addRow("%s cut short", name) << withTransitType('"' + text.chopped(1) + '"') << BoardingPass::Generic;
    }
    QTest::newRow("without prefix") << withTransitType("\"Air\"") << BoardingPass::Generic;
    QTest::newRow("prefix only") << withTransitType("\"PKTransitType\"") << BoardingPass::Generic;
    QTest::newRow("empty text") << withTransitType("\"\"") << BoardingPass::Generic;
    // 0 and 3 are the enumerator values of Air and Train, so converting a JSON number straight to
    // the enum would fail here.
    QTest::newRow("number of Air") << withTransitType("0") << BoardingPass::Generic;
    QTest::newRow("number of Train") << withTransitType("3") << BoardingPass::Generic;
    QTest::newRow("true") << withTransitType("true") << BoardingPass::Generic;
    QTest::newRow("null") << withTransitType("null") << BoardingPass::Generic;
    QTest::newRow("array holding a name") << withTransitType("[\"PKTransitTypeAir\"]") << BoardingPass::Generic;
    QTest::newRow("object") << withTransitType("{\"type\":\"PKTransitTypeAir\"}") << BoardingPass::Generic;
    QTest::newRow("missing") << passJson(QByteArray(), "boardingPass", "{}") << BoardingPass::Generic;
    QTest::newRow("at the top level instead")
        << QByteArray(R"({"formatVersion":1,"transitType":"PKTransitTypeAir","boardingPass":{}})")
        << BoardingPass::Generic;
    // With two type members present the pass is still a boarding pass, and the transit type must
    // come from that member and not from the other.
    QTest::newRow("in another member of the pass")
        << QByteArray(R"({"boardingPass":{},"generic":{"transitType":"PKTransitTypeAir"}})") << BoardingPass::Generic;
    // From here on the member is no object. Its presence alone still makes the pass a boarding
    // pass, as transitType() checks for each row.
    QTest::newRow("boardingPass is an array")
        << passJson(QByteArray(), "boardingPass", "[{\"transitType\":\"PKTransitTypeAir\"}]") << BoardingPass::Generic;
    QTest::newRow("boardingPass is the name itself")
        << passJson(QByteArray(), "boardingPass", "\"PKTransitTypeAir\"") << BoardingPass::Generic;
    QTest::newRow("boardingPass is a number") << passJson(QByteArray(), "boardingPass", "1") << BoardingPass::Generic;
    QTest::newRow("boardingPass is null") << passJson(QByteArray(), "boardingPass", "null") << BoardingPass::Generic;
}

// The type, the cast and the transit type are checked separately, so a failure shows whether the
// wrong class was created or the value was misread.
void tst_BoardingPass::transitType()
{
    QFETCH(QByteArray, json);
    QFETCH(BoardingPass::TransitType, expected);

    WarningCatcher catcher;
    std::unique_ptr<Pass> pass(Pass::fromData(passPackage(json)));
    QVERIFY(pass);
    QCOMPARE(pass->type(), Pass::BoardingPass);
    auto *boarding = qobject_cast<BoardingPass *>(pass.get());
    QVERIFY(boarding);
    QCOMPARE(boarding->transitType(), expected);
    // The property must give the same enumerator as the accessor.
    QCOMPARE(pass->property("transitType").value<BoardingPass::TransitType>(), expected);
    QCOMPARE(catcher.messages(), QStringList());
}

// Guards what code using the meta-object system, such as QML or property(), depends on: class
// names, inheritance, property flags and enum values.
void tst_BoardingPass::metaObject()
{
    std::unique_ptr<Pass> pass(Pass::fromData(passPackage(withTransitType("\"PKTransitTypeBus\""))));
    QVERIFY(pass);
    const QMetaObject *meta = pass->metaObject();
    QCOMPARE(meta, &BoardingPass::staticMetaObject);
    QCOMPARE(meta->className(), "Tolvane::BoardingPass");
    QCOMPARE(meta->superClass(), &Pass::staticMetaObject);
    QVERIFY(pass->inherits("Tolvane::Pass"));
    QCOMPARE(pass->property("type").value<Pass::Type>(), Pass::BoardingPass);
    // The plain numbers are checked too, so reordering either enum fails here even if the names
    // stay right: BoardingPass is 0 and Bus is 2.
    QCOMPARE(pass->property("type").toInt(), 0);
    QCOMPARE(pass->property("transitType").toInt(), 2);

    const QMetaProperty transit = meta->property(meta->indexOfProperty("transitType"));
    QVERIFY(transit.isValid());
    // Constant and not writable: the transit type is fixed once the pass is loaded, so a binding
    // need not watch it for changes.
    QVERIFY(transit.isConstant());
    QVERIFY(!transit.isWritable());
    QVERIFY(transit.isEnumType());

    const QMetaEnum transitTypes = QMetaEnum::fromType<BoardingPass::TransitType>();
    QCOMPARE(transitTypes.keyCount(), 5);
    // The position in this array is the expected value. Together with the key count this pins the
    // enum to 0 to 4 without gaps.
    const char *const names[] = {"Air", "Boat", "Bus", "Train", "Generic"};
    for (int value = 0; value < 5; ++value)
        QCOMPARE(transitTypes.valueToKey(value), names[value]);
}

void tst_BoardingPass::otherTypesAreNoBoardingPass_data()
{
    QTest::addColumn<QByteArray>("json");
    QTest::addColumn<Pass::Type>("type");

    // A transit type inside another type's member must not turn the pass into a boarding pass.
    QTest::newRow("coupon") << QByteArray(R"({"coupon":{"transitType":"PKTransitTypeAir"}})") << Pass::Coupon;
    QTest::newRow("event ticket") << QByteArray(R"({"eventTicket":{}})") << Pass::EventTicket;
    QTest::newRow("generic") << QByteArray(R"({"generic":{}})") << Pass::Generic;
    QTest::newRow("store card") << QByteArray(R"({"storeCard":{}})") << Pass::StoreCard;
}

// For these types the object is exactly a Pass: the cast gives null, the meta object is that of
// the base class, and asking for the property yields an invalid variant.
void tst_BoardingPass::otherTypesAreNoBoardingPass()
{
    QFETCH(QByteArray, json);
    QFETCH(Pass::Type, type);

    std::unique_ptr<Pass> pass(Pass::fromData(passPackage(json)));
    QVERIFY(pass);
    QCOMPARE(pass->type(), type);
    QCOMPARE(qobject_cast<BoardingPass *>(pass.get()), nullptr);
    QCOMPARE(pass->metaObject(), &Pass::staticMetaObject);
    QVERIFY(!pass->property("transitType").isValid());
}

QTEST_GUILESS_MAIN(tst_BoardingPass)
#include "tst_boardingpass.moc"
