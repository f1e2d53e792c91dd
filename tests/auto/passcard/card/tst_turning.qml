import QtQuick 2.15
import QtTest 1.15
import Tolvane 1.0

// Front and back: a change of flipped turns the card over, animated or at once; flips
// asked for while it turns come after; a tap turns it unless the application takes taps.
CardCase {
    name: "PassCardTurning"

    SignalSpy {
        id: tapSpy
        signalName: "tapped"
    }

    function sideName(card) {
        var s = side(card)
        return s ? s.objectName : ""
    }

    function test_atOnce() {
        var card = makeCard({ source: fixtures.url("boarding"), animated: false })
        compare(sideName(card), "front")
        var frontHeight = card.implicitHeight
        card.flipped = true
        compare(card.turning, false)
        compare(sideName(card), "back")
        compare(card.implicitHeight, side(card).height)
        verify(shown(card)["back.about.value"] !== undefined)
        checkLegible(card)
        card.flipped = false
        compare(sideName(card), "front")
        compare(card.implicitHeight, frontHeight)
        // The front whole again: nothing hidden while the back showed stays hidden.
        verify(shown(card)["primary.from.value"] !== undefined)
        verify(shown(card)["transitType"] !== undefined)
    }

    function test_startsOnTheBack() {
        var card = makeCard({ source: fixtures.url("boarding"), flipped: true })
        compare(card.turning, false)
        compare(sideName(card), "back")
    }

    function test_animated() {
        var card = makeCard({ source: fixtures.url("boarding") })
        var turnings = []
        card.turningChanged.connect(function() { turnings.push(card.turning) })
        card.flipped = true
        compare(card.turning, true)
        // The front shows until the card stands on its edge.
        compare(sideName(card), "front")
        tryCompare(card, "turning", false, 2000)
        compare(turnings, [true, false])
        compare(sideName(card), "back")
        compare(card.implicitHeight, side(card).height)
    }

    function test_flipsWhileTurning() {
        var card = makeCard({ source: fixtures.url("boarding") })
        card.flipped = true
        card.flipped = false
        card.flipped = true
        tryCompare(card, "turning", false, 3000)
        compare(sideName(card), "back")
        // Back and forth before the edge: it turns again, and ends where it was asked.
        card.flipped = false
        wait(50)
        card.flipped = true
        card.flipped = false
        tryCompare(card, "turning", false, 3000)
        compare(sideName(card), "front")
    }

    function test_animationSwitchedOffWhileTurning() {
        var card = makeCard({ source: fixtures.url("boarding") })
        card.flipped = true
        compare(card.turning, true)
        card.animated = false
        compare(card.turning, false)
        compare(sideName(card), "back")
    }

    function test_tap_data() {
        return [
            { tag: "the card turns itself", flips: true, side: "back" },
            { tag: "the application takes the tap", flips: false, side: "front" },
        ]
    }

    function test_tap(data) {
        var card = makeCard({ source: fixtures.url("generic"), animated: false, flipsOnTap: data.flips })
        tapSpy.clear()
        tapSpy.target = card
        mouseClick(card, 40, 40)
        compare(tapSpy.count, 1)
        compare(card.flipped, data.flips)
        compare(sideName(card), data.side)
        // On the back too.
        card.flipped = true
        mouseClick(card, 40, 40)
        compare(tapSpy.count, 2)
        compare(card.flipped, !data.flips)
    }

    function test_tapWhileTurning() {
        // It is told, but takes no new turn.
        var card = makeCard({ source: fixtures.url("generic") })
        tapSpy.clear()
        tapSpy.target = card
        card.flipped = true
        mouseClick(card, 40, 40)
        compare(tapSpy.count, 1)
        compare(card.flipped, true)
        tryCompare(card, "turning", false, 2000)
        compare(sideName(card), "back")
    }
}
