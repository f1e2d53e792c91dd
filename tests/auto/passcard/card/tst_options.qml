import QtQuick 2.15
import QtTest 1.15
import Tolvane 1.0

// What applications vary: the barcode shown or not, the signature's verdict shown or
// not, the density of the images.
CardCase {
    name: "PassCardOptions"

    function test_barcodes() {
        if (!drawsBarcodes)
            skip("the module was built without zxing-cpp: it draws no barcodes")
        var card = makeCard({ source: fixtures.url("boarding") })
        var barcode = shown(card)["barcode"]
        verify(barcode !== undefined)
        verify(barcode.sourceWidth > 1)
        compare(shown(card)["barcodeText"].text, "B-1")
        card.showsBarcodes = false
        settle(card)
        compare(shown(card)["barcode"], undefined)
        compare(shown(card)["barcodeText"], undefined)
        checkLegible(card)
        card.showsBarcodes = true
        verify(shown(card)["barcode"] !== undefined)
    }

    function test_undrawableBarcode() {
        // Code 128 has no code for the euro sign: the card says so, and shows the text.
        var card = makeCard({ source: fixtures.url("undrawable") })
        var items = shown(card)
        compare(items["barcode"], undefined)
        verify(items["barcodeProblem"] !== undefined)
        compare(items["barcodeText"].text, "Zoe")
        checkLegible(card)
    }

    function test_authenticity() {
        var card = makeCard({ source: fixtures.url("tampered") })
        compare(shown(card)["authenticityWarning"].text, "\u26a0 Changed after it was signed")
        compare(card.pass.Pass.authenticity.verdict, Authenticity.Tampered)
        checkLegible(card)
        card.showsAuthenticity = false
        compare(shown(card)["authenticityWarning"], undefined)
        // An unsigned pass has no mark at all.
        var unsigned = makeCard({ source: fixtures.url("coupon") })
        compare(shown(unsigned)["authenticityWarning"], undefined)
        compare(shown(unsigned)["authenticityMark"], undefined)
    }

    function test_authentic() {
        var url = fixtures.corpusUrl("ueman-coffee_club.pkpass")
        if (url.toString() === "")
            skip("the corpus is not on this machine")
        var card = makeCard({ source: url, language: "en" })
        compare(shown(card)["authenticityMark"].text, "\u2713 Signed by Kudit LLC (team 3QPV894C33)")
        checkLegible(card)
        if (hasTranslations) {
            card.language = "de"
            settle(card)
            compare(shown(card)["authenticityMark"].text, "\u2713 Signiert von Kudit LLC (Team 3QPV894C33)")
        }
        messageLog.take()
    }

    function test_devicePixelRatio() {
        var card = makeCard({ source: fixtures.url("boarding") })
        var windowRatio = card.devicePixelRatio
        verify(windowRatio >= 1)
        card.devicePixelRatio = 2
        compare(shown(card)["logo"].sourceWidth, 120)
        // Points stay points.
        compare(Math.round(shown(card)["logo"].width), 60)
        card.devicePixelRatio = 1
        compare(shown(card)["logo"].sourceWidth, 60)
        card.devicePixelRatio = undefined
        compare(card.devicePixelRatio, windowRatio)
        card.devicePixelRatio = 0
        compare(messageLog.take().length, 1)
        compare(card.devicePixelRatio, windowRatio)
    }
}
