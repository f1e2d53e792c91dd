import QtQuick 2.15
import QtTest 1.15
import Tolvane 1.0

// Reads the passes that the C++ set-up put into the context, the way a user interface
// binds to them: "coupon" (with fields, barcodes, a location and a catalog) and
// "boardingPass" (a train ticket).
TestCase {
    name: "PassFromQml"

    function initTestCase() {
        verify(coupon !== null, "the coupon did not load")
        verify(boardingPass !== null, "the boarding pass did not load")
        tolvaneLog.start()
    }

    function cleanup() {
        compare(tolvaneLog.take(), [])
    }

    function cleanupTestCase() {
        tolvaneLog.stop()
    }

    function test_scalar_data() {
        return [
            { tag: "description", property: "description", expected: "Lunch voucher" },
            { tag: "organization name", property: "organizationName", expected: "Canteen Ltd" },
            { tag: "serial number", property: "serialNumber", expected: "SN-0042" },
            { tag: "logo text, translated", property: "logoText", expected: "Canteen" },
            { tag: "missing identity string", property: "groupingIdentifier", expected: "" },
            { tag: "voided flag", property: "isVoided", expected: true },
            { tag: "image present", property: "hasIcon", expected: true },
            { tag: "image absent", property: "hasLogo", expected: false },
        ]
    }

    function test_scalar(data) {
        compare(coupon[data.property], data.expected)
    }

    function test_dateAndColour() {
        compare(coupon.expirationDate.toISOString(), "2031-05-01T10:00:00.000Z")
        verify(isNaN(coupon.relevantDate.getTime()), "a missing date reads as an invalid Date")
        verify(Qt.colorEqual(coupon.backgroundColor, "#0a141e"), String(coupon.backgroundColor))
        compare(Math.round(coupon.backgroundColor.g * 255), 20)
    }

    function test_enumerationsByName_data() {
        return [
            { tag: "type of a coupon", actual: function() { return coupon.type }, expected: Pass.Coupon, value: 1 },
            { tag: "type of a boarding pass", actual: function() { return boardingPass.type },
              expected: Pass.BoardingPass, value: 0 },
            { tag: "transit type", actual: function() { return boardingPass.transitType },
              expected: BoardingPass.Train, value: 3 },
            { tag: "barcode format", actual: function() { return coupon.barcodes[0].format },
              expected: Barcode.PDF417, value: 2 },
            { tag: "text alignment", actual: function() { return coupon.primaryFields[0].textAlignment },
              expected: Qt.AlignRight, value: 2 },
        ]
    }

    function test_enumerationsByName(data) {
        // An unregistered enumeration would read as undefined, so the value is pinned too.
        compare(data.expected, data.value)
        compare(data.actual(), data.expected)
    }

    function test_primaryFields_data() {
        return [
            { tag: "text field with a translated label", index: 0, label: "Today's offer",
              valueDisplayString: "Soup" },
            { tag: "number field", index: 1, label: "Price", valueDisplayString: "4.5" },
        ]
    }

    function test_primaryFields(data) {
        compare(coupon.primaryFields.length, 2)
        var field = coupon.primaryFields[data.index]
        compare(field.label, data.label)
        compare(field.valueDisplayString, data.valueDisplayString)
    }

    function test_fieldByKey_data() {
        return [
            { tag: "number value", key: "price", expected: 4.5 },
            { tag: "key also on the back, the later one wins", key: "offer", expected: "Soup" },
        ]
    }

    function test_fieldByKey(data) {
        compare(coupon.field[data.key].value, data.expected)
        compare(coupon.field[data.key].key, data.key)
    }

    function test_fieldByKeyEdges() {
        compare(typeof coupon.field["price"].value, "number")
        compare(coupon.field["until"].value.toISOString(), "2030-04-02T12:00:00.000Z")
        compare(coupon.field["nothing"], undefined)
        compare(Object.keys(coupon.field).sort(), ["offer", "price", "until"])
    }

    function test_barcodesAndLocations() {
        compare(coupon.barcodes.length, 2)
        compare(coupon.barcodes[0].message, "M-1")
        compare(coupon.barcodes[0].alternativeText, "Voucher code")
        compare(coupon.barcodes[1].format, Barcode.QR)
        compare(coupon.locations.length, 1)
        compare(coupon.locations[0].latitude, 48.8584)
        compare(coupon.locations[0].longitude, 2.2945)
        compare(coupon.locations[0].relevantText, "Near the tower")
        compare(boardingPass.barcodes, [])
        compare(boardingPass.primaryFields, [])
    }

    function test_listsAreArraysOrSequences() {
        // Qt 5 hands a QVariantList to QML as a JavaScript Array, Qt 6 as a sequence that
        // only behaves like one: Array.isArray() tells them apart, and two reads of the
        // property compare equal as sequences but not as two Arrays.
        compare(Array.isArray(coupon.primaryFields), qtMajorVersion === 5)
        compare(Object.prototype.toString.call(coupon.barcodes),
                qtMajorVersion === 5 ? "[object Array]" : "[object V4Sequence]")
        compare(coupon.primaryFields == coupon.primaryFields, qtMajorVersion !== 5)
        // What a user interface does with a list works alike in both.
        verify(coupon.primaryFields instanceof Array)
        compare(coupon.primaryFields.map(function(field) { return field.key }), ["offer", "price"])
        compare(coupon.backFields.slice(1)[0].label, "Later offer")
        compare([].concat(coupon.barcodes).length, 2)
        compare(coupon.locations.filter(function(location) { return location.altitude > 30 }).length, 1)
        compare(JSON.parse(JSON.stringify(coupon.barcodes))[1].message, "M-2")
        compare(boardingPass.primaryFields.length, 0)
    }

    function test_assignmentFails_data() {
        return [
            { tag: "string of a pass", target: "coupon", property: "description", value: "changed" },
            { tag: "flag of a pass", target: "coupon", property: "isVoided", value: false },
            { tag: "enumeration of a pass", target: "coupon", property: "type", value: Pass.Generic },
            { tag: "list of a pass", target: "coupon", property: "primaryFields", value: [] },
            { tag: "field map of a pass", target: "coupon", property: "field", value: ({}) },
            { tag: "transit type", target: "boardingPass", property: "transitType", value: BoardingPass.Bus },
        ]
    }

    function test_assignmentFails(data) {
        var pass = data.target === "coupon" ? coupon : boardingPass
        var before = JSON.stringify(pass[data.property])
        var error = null
        try {
            pass[data.property] = data.value
        } catch (e) {
            error = e
        }
        verify(error instanceof TypeError, "the assignment did not throw")
        compare(error.message, "Cannot assign to read-only property \"" + data.property + "\"")
        compare(JSON.stringify(pass[data.property]), before)
    }

    function test_assignmentToValueIsLost_data() {
        return [
            { tag: "label of a field", read: function() { return coupon.primaryFields[0] }, property: "label" },
            { tag: "message of a barcode", read: function() { return coupon.barcodes[0] }, property: "message" },
            { tag: "latitude of a location", read: function() { return coupon.locations[0] }, property: "latitude" },
            { tag: "entry of the field map", read: function() { return coupon.field }, property: "offer" },
        ]
    }

    function test_assignmentToValueIsLost(data) {
        // A value read from a pass is a copy without writable properties: the engine
        // ignores the write, and neither the copy nor the pass changes.
        var value = data.read()
        var before = JSON.stringify(value[data.property])
        value[data.property] = 7
        compare(JSON.stringify(data.read()[data.property]), before)
        if (data.property !== "offer")
            compare(JSON.stringify(value[data.property]), before)
    }
}
