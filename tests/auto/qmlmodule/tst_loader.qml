import QtQuick 2.15
import QtTest 1.15
import Tolvane 1.0

// The declarative loader: its states in the order they come, the pass it holds, why it
// refused a package, and what a new source does to the old pass.
TestCase {
    name: "PassLoader"

    function init() {
        messageLog.start()
    }

    function cleanup() {
        compare(messageLog.take(), [], "messages written")
        messageLog.stop()
    }

    Component {
        id: loaderComponent
        PassLoader {}
    }

    Component {
        id: declaredComponent
        PassLoader {
            source: fixtures.url("boarding")
            strict: true
        }
    }

    function statusesOf(loader) {
        var seen = []
        loader.statusChanged.connect(function() { seen.push(loader.status) })
        return seen
    }

    function test_withoutSource() {
        var loader = createTemporaryObject(loaderComponent, this)
        compare(loader.status, PassLoader.Null)
        compare(loader.pass, null)
        compare(loader.error, LoadError.NoError)
        compare(loader.errorString, "")
        compare(loader.passId, "")
        compare(loader.strict, false)
        compare(loader.imageUrl("logo", 2), "")
        compare(loader.barcodeUrl(0, 100, 100), "")
    }

    function test_ready_data() {
        return [
            { tag: "boarding pass", file: "boarding", type: Pass.BoardingPass, description: "Train to Lund",
              barcodes: 5 },
            { tag: "coupon", file: "coupon", type: Pass.Coupon, description: "Soup", barcodes: 0 },
        ]
    }

    function test_ready(data) {
        var loader = createTemporaryObject(loaderComponent, this)
        var seen = statusesOf(loader)
        loader.source = fixtures.url(data.file)
        compare(seen, [PassLoader.Loading, PassLoader.Ready])
        verify(loader.pass !== null)
        compare(loader.pass.type, data.type)
        compare(loader.pass.description, data.description)
        compare(loader.pass.barcodes.length, data.barcodes)
        compare(loader.error, LoadError.NoError)
        compare(loader.errorString, "")
        verify(loader.passId.length > 0)
    }

    // Numbers from JavaScript become whole numbers only once they are known to fit.
    function test_imageUrlRatio_data() {
        return [
            { tag: "ratio 2", ratio: 2, asked: 2 },
            { tag: "ratio above the densest", ratio: 7, asked: 4 },
            { tag: "ratio beyond int's range", ratio: 1e308, asked: 4 },
            { tag: "negative ratio beyond int's range", ratio: -1e308, asked: 1 },
            { tag: "infinite ratio", ratio: Infinity, asked: 0 },
            { tag: "ratio that is not a number", ratio: NaN, asked: 0 },
        ]
    }

    function test_imageUrlRatio(data) {
        var loader = createTemporaryObject(loaderComponent, this, { source: fixtures.url("boarding") })
        compare(loader.imageUrl("logo", data.ratio),
                data.asked ? "image://tolvane/" + loader.passId + "/logo@" + data.asked : "")
    }

    function test_barcodeUrlIndex_data() {
        return [
            { tag: "index", index: 2, asked: "2" },
            { tag: "index as text", index: "3", asked: "3" },
            { tag: "fraction, rounded", index: 1.4, asked: "1" },
            { tag: "fraction rounded past the last", index: 4.5, asked: "" },
            { tag: "one past the last", index: 5, asked: "" },
            { tag: "index beyond int's range", index: 1e308, asked: "" },
            { tag: "negative index beyond int's range", index: -1e308, asked: "" },
            { tag: "infinite index", index: Infinity, asked: "" },
            { tag: "index that is not a number", index: NaN, asked: "" },
        ]
    }

    function test_barcodeUrlIndex(data) {
        var loader = createTemporaryObject(loaderComponent, this, { source: fixtures.url("boarding") })
        compare(loader.barcodeUrl(data.index, 100, 80),
                data.asked ? "image://tolvane/" + loader.passId + "/barcode/" + data.asked + "/100x80" : "")
    }

    function test_enumerationsByName() {
        var loader = createTemporaryObject(loaderComponent, this, { source: fixtures.url("boarding") })
        compare(loader.pass.type, Pass.BoardingPass)
        compare(Pass.BoardingPass, 0)
        compare(loader.pass.transitType, BoardingPass.Train)
        compare(BoardingPass.Train, 3)
        compare(loader.pass.barcodes[0].format, Barcode.QR)
        compare(loader.pass.barcodes[1].format, Barcode.PDF417)
        compare(loader.pass.barcodes[4].format, Barcode.Invalid)
        compare(Barcode.Code128, 4)
        compare(loader.pass.primaryFields[0].value, "Malm\u00f6")
    }

    function test_refused_data() {
        return [
            // The library's own warnings come with some refusals, in its category only.
            { tag: "no such file", file: "missing", strict: false, error: LoadError.FileOpenError, warnings: 1 },
            { tag: "empty file", file: "empty", strict: false, error: LoadError.EmptyInputError, warnings: 0 },
            { tag: "no ZIP archive", file: "notzip", strict: false, error: LoadError.NotZipArchiveError,
              warnings: 0 },
            { tag: "no pass.json", file: "nopassjson", strict: false, error: LoadError.MissingPassJsonError,
              warnings: 0 },
            { tag: "pass.json that does not parse", file: "broken", strict: true,
              error: LoadError.PassJsonSyntaxError, warnings: 2 },
            { tag: "newer format version", file: "newer", strict: false, error: LoadError.UnsupportedVersionError,
              warnings: 1 },
            { tag: "no pass style", file: "styleless", strict: false, error: LoadError.MissingPassStyleError,
              warnings: 1 },
        ]
    }

    // QML reads them beside the pass's own properties, on a pass of either class.
    function test_relevantDates_data() {
        return [
            { tag: "intervals and a single date, of a boarding pass", file: "boarding",
              dates: [["2024-05-01T08:00:00.000Z", "2024-05-01T10:30:00.000Z"], ["2024-06-01T08:00:00.000Z", ""]] },
            { tag: "the classic relevantDate alone, of a coupon", file: "coupon",
              dates: [["2024-07-01T09:15:00.000Z", ""]] },
        ]
    }

    function test_relevantDates(data) {
        var loader = createTemporaryObject(loaderComponent, this, { source: fixtures.url(data.file) })
        var dates = loader.pass.Pass.relevantDates
        var seen = []
        for (var i = 0; i < dates.length; ++i) {
            // An invalid QDateTime is an invalid Date.
            var end = dates[i].endDate
            seen.push([dates[i].startDate.toISOString(), isNaN(end.getTime()) ? "" : end.toISOString()])
        }
        compare(seen, data.dates)
    }

    // LoadError is the library's PassLoader: its codes, by their names and their values.
    function test_errorCodesAreTheLibrarys() {
        compare(LoadError.NoError, 0)
        compare(LoadError.FileOpenError, 1)
        compare(LoadError.PassJsonSyntaxError, 7)
        compare(LoadError.EmptyBundleError, 12)
    }

    function test_refused(data) {
        var loader = createTemporaryObject(loaderComponent, this, { strict: data.strict })
        var seen = statusesOf(loader)
        loader.source = fixtures.url(data.file)
        compare(seen, [PassLoader.Loading, PassLoader.Error])
        compare(loader.error, data.error)
        verify(loader.errorString.length > 0, "no sentence for the user")
        compare(loader.pass, null)
        compare(loader.passId, "")
        var warnings = messageLog.take()
        compare(warnings.length, data.warnings, warnings.join("\n"))
        for (var i = 0; i < warnings.length; ++i)
            verify(warnings[i].indexOf("tolvane: ") === 0, warnings[i])
    }

    function test_sourceThatIsNoFile() {
        var loader = createTemporaryObject(loaderComponent, this,
                                           { source: "https://example.com/tickets/t.pkpass" })
        compare(loader.status, PassLoader.Error)
        // What cannot be opened as a file is told as the library tells a file it cannot open.
        compare(loader.error, LoadError.FileOpenError)
        verify(loader.errorString.indexOf("https://example.com/tickets/t.pkpass") >= 0, loader.errorString)
        compare(loader.pass, null)
    }

    function test_newSourceReplacesThePass() {
        var loader = createTemporaryObject(loaderComponent, this, { source: fixtures.url("boarding") })
        var oldId = loader.passId
        var oldLogo = loader.imageUrl("logo", 1)
        compare(scanner.image(oldLogo).width, 20)

        loader.source = fixtures.url("coupon")
        compare(loader.status, PassLoader.Ready)
        compare(loader.pass.type, Pass.Coupon)
        verify(loader.passId !== oldId, "a new pass under the old id")
        // The old pass's images are gone with it: one transparent pixel.
        compare(scanner.image(oldLogo).width, 1)
        compare(scanner.image(loader.imageUrl("logo", 1)).width, 7)

        // A refused package leaves no pass behind, nor the error after a good one.
        loader.source = fixtures.url("newer")
        compare(loader.pass, null)
        compare(messageLog.take().length, 1)
        loader.source = fixtures.url("coupon")
        compare(loader.error, LoadError.NoError)
        compare(loader.errorString, "")

        loader.source = ""
        compare(loader.status, PassLoader.Null)
        compare(loader.pass, null)
        compare(loader.passId, "")
    }

    function test_strictReloads() {
        var loader = createTemporaryObject(loaderComponent, this, { source: fixtures.url("boarding") })
        var oldId = loader.passId
        var seen = statusesOf(loader)
        loader.strict = true
        compare(seen, [PassLoader.Loading, PassLoader.Ready])
        verify(loader.passId !== oldId)
        compare(loader.pass.type, Pass.BoardingPass)
    }

    function test_declared() {
        var loader = createTemporaryObject(declaredComponent, this)
        compare(loader.status, PassLoader.Ready)
        compare(loader.strict, true)
        compare(loader.pass.serialNumber, "T-1")
    }
}
