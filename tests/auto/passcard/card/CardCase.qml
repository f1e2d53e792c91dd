import QtQuick 2.15
import QtTest 1.15
import Tolvane 1.0

// A TestCase for cards: each test starts with nothing written and ends with nothing more
// than it took; it reads the side a card shows as a person does.
TestCase {
    id: testCase

    // A TestCase is invisible, and so would be the cards in it.
    visible: true
    width: 900
    height: 1600
    when: windowShown

    function init() {
        messageLog.start()
    }

    function cleanup() {
        compare(messageLog.take(), [], "messages written")
        messageLog.stop()
    }

    Component {
        id: cardComponent
        PassCard {}
    }

    // A card made for the test, at the top left of the window, as long as the test runs.
    function makeCard(properties) {
        var card = createTemporaryObject(cardComponent, testCase, properties)
        verify(card !== null, "no card")
        return card
    }

    // After a change of the pass or the words: the card's rows are placed anew before the
    // next frame.
    function settle(card) {
        waitForRendering(card)
    }

    function side(card) {
        return looks.side(card)
    }

    // The visible items of the side shown, by name (the first of each name).
    function shown(card) {
        var items = looks.items(side(card))
        var byName = {}
        for (var i = 0; i < items.length; ++i) {
            if (byName[items[i].name] === undefined)
                byName[items[i].name] = items[i]
        }
        return byName
    }

    function intersects(a, b) {
        return a.x < b.x + b.width && b.x < a.x + a.width && a.y < b.y + b.height && b.y < a.y + a.height
    }

    // What the viewer checks of every card: no text cut, everything on the card, and the
    // stamp over none of the primary fields.
    function checkLegible(card) {
        var s = side(card)
        verify(s !== null, "no side shows")
        var items = looks.items(s)
        var stamp = null
        for (var i = 0; i < items.length; ++i) {
            var item = items[i]
            if (item.isText && item.text.length > 0)
                verify(!item.cut, item.name + " is cut: " + item.text)
            verify(item.x >= -0.5 && item.y >= -0.5 && item.x + item.width <= s.width + 0.5
                   && item.y + item.height <= s.height + 0.5, item.name + " is off the card")
            if (item.name === "stateMark")
                stamp = item
        }
        if (stamp === null)
            return
        for (var j = 0; j < items.length; ++j) {
            if (items[j].name.indexOf("primary.") === 0 || items[j].name === "transitType")
                verify(!intersects(stamp, items[j]), items[j].name + " is under the stamp")
        }
    }
}
