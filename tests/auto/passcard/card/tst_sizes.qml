import QtQuick 2.15
import QtTest 1.15
import Tolvane 1.0

// Sized by its width: from a phone's 320 points to wide, the card is the wallet's card
// scaled, at the wallet's proportions, its images denser as it grows; a long back makes it
// taller, never cut.
CardCase {
    name: "PassCardSizes"

    // Where each item is, in the card's own points. A barcode keeps whole device pixels
    // to a module, so its symbol differs by a few points from one density to another,
    // inside a place that does not.
    function layout(card) {
        var items = looks.items(side(card))
        var out = []
        for (var i = 0; i < items.length; ++i) {
            var it = items[i]
            if (it.name === "barcode")
                continue
            out.push(it.name + " " + Math.round(it.x) + "," + Math.round(it.y) + " " + Math.round(it.width) + "x"
                     + Math.round(it.height) + " " + it.text)
        }
        return out
    }

    function test_width_data() {
        return [
            { tag: "320 points, a small phone", width: 320 },
            { tag: "375 points", width: 375 },
            { tag: "480 points", width: 480 },
            { tag: "800 points, a wide window", width: 800 },
            { tag: "240 points, narrower than a wallet", width: 240 },
        ]
    }

    function test_width(data) {
        var reference = makeCard({ source: fixtures.url("boarding"), animated: false })
        var card = makeCard({ source: fixtures.url("boarding"), animated: false, width: data.width })
        var factor = data.width / 320
        // The same card, scaled: every item where the narrow card has it.
        compare(layout(card), layout(reference))
        fuzzyCompare(card.implicitHeight, side(card).height * factor, 0.01)
        compare(card.height, card.implicitHeight)
        verify(card.implicitHeight >= 1.25 * data.width - 0.01, card.implicitHeight)
        checkLegible(card)
        // The logo at the density its size on the screen asks for, rounded up to whole
        // pixels a point: 60 points wide, its @2x file scaled where it needs 3.
        var logo = shown(card)["logo"]
        compare(logo.sourceWidth, 60 * Math.max(1, Math.ceil(factor)))
        // The back scales alike.
        card.flipped = true
        reference.flipped = true
        compare(layout(card), layout(reference))
        fuzzyCompare(card.implicitHeight, side(card).height * factor, 0.01)
    }

    function test_picture_data() {
        return [
            { tag: "320 points", width: 320 },
            { tag: "480 points", width: 480 },
        ]
    }

    function test_picture(data) {
        // Drawn as large as it says it is, in the pass's colour, with the corners round.
        var card = makeCard({ source: fixtures.url("coupon"), width: data.width })
        var factor = data.width / 320
        var seen = null
        // The result lives as long as the call.
        verify(card.grabToImage(function(result) {
            seen = {
                size: looks.pictureSize(result),
                bottomLeft: looks.pixel(result, 6 * factor, card.height - 6 * factor),
                top: looks.pixel(result, card.width / 2, 4 * factor),
                corner: looks.pixel(result, 1, 1),
                farCorner: looks.pixel(result, card.width - 1, card.height - 1)
            }
        }))
        tryVerify(function() { return seen !== null }, 5000)
        compare(seen.size.width, Math.round(card.width))
        compare(seen.size.height, Math.round(card.height))
        compare(seen.bottomLeft, "#f0f0e6")
        compare(seen.top, "#f0f0e6")
        verify(seen.corner !== "#f0f0e6", "the corners are square")
        verify(seen.farCorner !== "#f0f0e6", "the corners are square")
    }

    function test_longBack() {
        var card = makeCard({ source: fixtures.url("longback"), animated: false })
        var frontHeight = card.implicitHeight
        compare(frontHeight, 400)
        card.flipped = true
        var back = shown(card)
        verify(back["back.terms0.value"] !== undefined)
        verify(back["back.terms39.value"] !== undefined)
        verify(card.implicitHeight > 8 * frontHeight, card.implicitHeight)
        compare(card.implicitHeight, side(card).height)
        checkLegible(card)
        // The last of its texts ends on the card.
        var last = back["organizationName"]
        verify(last.y + last.height < card.implicitHeight, last.y + " of " + card.implicitHeight)
        // Wider, the same texts on a taller card.
        card.width = 480
        fuzzyCompare(card.implicitHeight, side(card).height * 1.5, 0.01)
        checkLegible(card)
    }
}
