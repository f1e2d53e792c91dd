import QtQuick 2.15
import QtTest 1.15
import Tolvane 1.0

// A card reads its source as a PassLoader does, or shows a pass it is given; it lays out
// each type of pass as a wallet does, and shows nothing without a pass.
CardCase {
    name: "PassCardLoading"

    Component {
        id: loaderComponent
        PassLoader {}
    }

    function test_types_data() {
        return [
            { tag: "boarding pass", file: "boarding", type: Pass.BoardingPass,
              names: ["logo", "logoText", "header.gate.value", "primary.from.value", "primary.to.value",
                      "transitType", "secondary.name.value", "auxiliary.seat.value", "footer"] },
            { tag: "coupon with a strip", file: "coupon", type: Pass.Coupon,
              names: ["logo", "strip", "primary.offer.label", "primary.offer.value", "secondary.until.value"] },
            { tag: "event ticket with a background and a thumbnail", file: "event", type: Pass.EventTicket,
              names: ["background", "thumbnail", "primary.event.value", "secondary.door.value"] },
            { tag: "expired generic pass with a thumbnail", file: "generic", type: Pass.Generic,
              names: ["thumbnail", "primary.name.value", "auxiliary.level.value", "stateMark"] },
            { tag: "void store card with a strip", file: "store", type: Pass.StoreCard,
              names: ["strip", "header.points.value", "primary.balance.value", "stateMark"] },
        ]
    }

    function test_types(data) {
        var card = makeCard({ source: fixtures.url(data.file) })
        compare(card.status, PassCard.Ready)
        compare(card.error, LoadError.NoError)
        compare(card.errorString, "")
        verify(card.pass !== null)
        compare(card.pass.type, data.type)
        var items = shown(card)
        for (var i = 0; i < data.names.length; ++i)
            verify(items[data.names[i]] !== undefined, data.names[i] + " is not shown")
        compare(items["barcode"] !== undefined, drawsBarcodes, "barcode")
        compare(items["stateMark"] !== undefined, data.names.indexOf("stateMark") >= 0, "stamp")
        checkLegible(card)
        // A wallet's proportions, at its width of 320 points.
        compare(card.width, 320)
        verify(card.height >= 400, "the card is " + card.height + " points tall")
        compare(card.height, side(card).height)
    }

    function test_refused_data() {
        return [
            { tag: "no such file", file: "missing", error: LoadError.FileOpenError },
            { tag: "a newer format", file: "newer", error: LoadError.UnsupportedVersionError },
            { tag: "a remote file", url: "https://example.com/pass.pkpass", error: LoadError.FileOpenError },
        ]
    }

    function test_refused(data) {
        var card = makeCard({ source: data.url !== undefined ? data.url : fixtures.url(data.file) })
        compare(card.status, PassCard.Error)
        compare(card.error, data.error)
        verify(card.errorString.length > 0)
        compare(card.pass, null)
        compare(card.implicitHeight, 0)
        compare(side(card), null)
        // The library says why in its own category, as a PassLoader's refusal does.
        var messages = messageLog.take()
        for (var i = 0; i < messages.length; ++i)
            verify(messages[i].indexOf("tolvane: ") === 0, messages[i])
    }

    function test_strict() {
        // A comma before a closing bracket, which a wallet's tolerance reads.
        var card = makeCard({ source: fixtures.url("trailing") })
        compare(card.status, PassCard.Ready)
        compare(shown(card)["primary.name.value"].text, "Comma")
        var messages = messageLog.take()
        compare(messages[messages.length - 1], "tolvane: pass.json read only after tolerant repairs: \"trailing commas\"")
        card.strict = true
        compare(card.status, PassCard.Error)
        compare(card.error, LoadError.PassJsonSyntaxError)
        compare(card.pass, null)
        verify(messageLog.take().length > 0)
        card.strict = false
        compare(card.status, PassCard.Ready)
        settle(card)
        compare(shown(card)["primary.name.value"].text, "Comma")
        messageLog.take()
    }

    function test_declaredStrict() {
        // Both properties of a declaration count before the package is read.
        var card = makeCard({ source: fixtures.url("trailing"), strict: true })
        compare(card.status, PassCard.Error)
        compare(card.error, LoadError.PassJsonSyntaxError)
        verify(messageLog.take().length > 0)
    }

    function test_givenPass() {
        var loader = createTemporaryObject(loaderComponent, this, { source: fixtures.url("coupon") })
        var card = makeCard({ pass: loader.pass })
        compare(card.status, PassCard.Ready)
        compare(card.pass, loader.pass)
        verify(shown(card)["strip"] !== undefined)
        // The card follows the loader to a new pass, and the old one's images are not asked for.
        loader.source = fixtures.url("boarding")
        card.pass = loader.pass
        settle(card)
        compare(card.pass.type, Pass.BoardingPass)
        verify(shown(card)["transitType"] !== undefined)
        verify(shown(card)["strip"] === undefined)
        checkLegible(card)
        // The pass goes with its loader's next source: the card shows nothing.
        loader.source = ""
        tryCompare(card, "pass", null)
        compare(card.status, PassCard.Null)
        compare(card.implicitHeight, 0)
    }

    function test_sourceComesFirst() {
        var loader = createTemporaryObject(loaderComponent, this, { source: fixtures.url("coupon") })
        var card = makeCard({ pass: loader.pass, source: fixtures.url("event") })
        compare(card.pass.type, Pass.EventTicket)
        card.source = ""
        compare(card.pass, loader.pass)
        compare(card.status, PassCard.Ready)
        card.source = fixtures.url("generic")
        compare(card.pass.type, Pass.Generic)
        settle(card)
        checkLegible(card)
    }

    function test_withoutPass() {
        var card = makeCard({})
        compare(card.status, PassCard.Null)
        compare(card.pass, null)
        compare(card.implicitWidth, 320)
        compare(card.implicitHeight, 0)
        compare(side(card), null)
    }

    function test_semanticTags() {
        // A boarding pass that has nothing but its semantic tags.
        var card = makeCard({ source: fixtures.url("semantic"), animated: false })
        var front = shown(card)
        compare(front["primary.origin.value"].text, "MUC")
        compare(front["primary.origin.label"].text, "Munich")
        compare(front["primary.destination.value"].text, "KEF")
        verify(front["transitType"] !== undefined)
        compare(front["secondary.passenger.value"].text, "John Doe")
        compare(front["secondary.service.value"].text, "FI533")
        compare(front["auxiliary.gate.value"].text, "A12")
        checkLegible(card)
        card.flipped = true
        var back = shown(card)
        compare(back["title.journey"].text, "Journey")
        compare(back["details.journey.service.value"].text, "FI533")
        compare(back["details.journey.departure.value"].text, "Munich (MUC)")
        verify(back["details.journey.departureLocation.coordinates"] !== undefined)
        checkLegible(card)
    }

    function test_corpus_data() {
        return [
            { tag: "poster event ticket with upcoming events", file: "pkgen-posterEventTicketWithUpcomingEvents.pkpass" },
            { tag: "semantic boarding pass", file: "pkgen-semanticBoardingPass.pkpass" },
            { tag: "cinema ticket with a thumbnail", file: "ueman-cinema.pkpass" },
            { tag: "long back", file: "catima-Eurowings.pkpass" },
        ]
    }

    function test_corpus(data) {
        var url = fixtures.corpusUrl(data.file)
        if (url.toString() === "")
            skip("the corpus is not on this machine")
        var card = makeCard({ source: url, animated: false })
        compare(card.status, PassCard.Ready)
        checkLegible(card)
        card.flipped = true
        checkLegible(card)
        // libpng's remarks on the colour profiles of some packages' images.
        var messages = messageLog.take()
        for (var i = 0; i < messages.length; ++i)
            verify(messages[i].indexOf("libpng warning") >= 0 || messages[i].indexOf("tolvane: ") === 0, messages[i])
    }
}
