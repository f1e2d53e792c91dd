import QtQuick 2.15
import QtTest 1.15
import Tolvane 1.0

// A right-to-left user language mirrors the card: the logo at its right, the first field
// of a row right of the second, the route from right to left; the pass's own alignments
// stay as they are.
CardCase {
    name: "PassCardDirection"

    function cleanup() {
        looks.setRightToLeft(false)
        compare(messageLog.take(), [], "messages written")
        messageLog.stop()
    }

    function test_direction_data() {
        return [
            { tag: "left to right", rightToLeft: false },
            { tag: "right to left", rightToLeft: true },
        ]
    }

    function test_direction(data) {
        // The library turns natural alignment into left or right as a pass is read.
        looks.setRightToLeft(data.rightToLeft)
        var card = makeCard({ source: fixtures.url("boarding"), animated: false })
        var items = shown(card)
        var middle = card.width / 2
        compare(items["logo"].x > middle, data.rightToLeft, "logo at " + items["logo"].x)
        compare(items["primary.from.value"].x > items["primary.to.value"].x, data.rightToLeft)
        // The destination ends the line at the card's far edge.
        var to = items["primary.to.value"]
        if (data.rightToLeft)
            compare(Math.round(to.x), 12)
        else
            compare(Math.round(to.x + to.width), card.width - 12)
        checkLegible(card)
        card.flipped = true
        // On the back, titles and texts begin at the language's side.
        var back = shown(card)
        var start = data.rightToLeft ? Text.AlignRight : Text.AlignLeft
        compare(back["title.issuer"].alignment, start)
        compare(back["organizationName"].alignment, start)
        compare(back["location.0.text"].alignment, start)
        compare(back["back.about.value"].alignment, start)
        checkLegible(card)
    }
}
