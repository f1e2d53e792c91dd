import QtQuick 2.15
import QtTest 1.15
import Tolvane 1.0

// What a user taps on the back: a link of a back field (its own, or one found in its text),
// which the card hands to the application, and a place, which it hands on as a Location.
CardCase {
    name: "PassCardTaps"

    SignalSpy {
        id: linkSpy
        signalName: "linkActivated"
    }

    SignalSpy {
        id: locationSpy
        signalName: "locationActivated"
    }

    SignalSpy {
        id: tapSpy
        signalName: "tapped"
    }

    function backOf(file) {
        var card = makeCard({ source: fixtures.url(file), animated: false, flipped: true, flipsOnTap: false })
        linkSpy.clear()
        linkSpy.target = card
        locationSpy.clear()
        locationSpy.target = card
        tapSpy.clear()
        tapSpy.target = card
        return card
    }

    // A click at the start of an item of the back, by its name.
    function clickOn(card, name) {
        var item = shown(card)[name]
        verify(item !== undefined, name + " is not shown")
        var s = side(card)
        mouseClick(s, item.x + 4, item.y + item.height / 2)
    }

    function test_link_data() {
        return [
            { tag: "a web address in the text", name: "back.web.value", link: "https://tickets.example/help",
              shows: "https://tickets.example/help" },
            { tag: "a phone number in the text", name: "back.phone.value", link: "tel:+43158800",
              shows: "+43 1 5880 0" },
            { tag: "the pass's own link", name: "back.site.value", link: "https://hall.example", shows: "Our hall" },
        ]
    }

    function test_link(data) {
        var card = backOf("links")
        var item = shown(card)[data.name]
        verify(item.text.indexOf("<a href=\"" + data.link + "\">" + data.shows + "</a>") >= 0, item.text)
        clickOn(card, data.name)
        compare(linkSpy.count, 1)
        compare(linkSpy.signalArguments[0][0], data.link)
        compare(tapSpy.count, 0)
        checkLegible(card)
    }

    function test_noLink() {
        // Its detectors switched off: the address is text, and a click is a tap on the card.
        var card = backOf("links")
        compare(shown(card)["back.plain.value"].text, "https://plain.example")
        clickOn(card, "back.plain.value")
        compare(linkSpy.count, 0)
        compare(tapSpy.count, 1)
    }

    function test_location() {
        var card = backOf("links")
        clickOn(card, "location.0.text")
        compare(locationSpy.count, 1)
        var location = locationSpy.signalArguments[0][0]
        compare(location.latitude, 48.2082)
        compare(location.longitude, 16.3738)
        compare(location.relevantText, "Main entrance")
        compare(tapSpy.count, 0)
        clickOn(card, "location.0.coordinates")
        compare(locationSpy.count, 2)
    }

    function test_semanticPlace() {
        var card = backOf("semantic")
        clickOn(card, "details.journey.departureLocation.coordinates")
        compare(locationSpy.count, 1)
        compare(locationSpy.signalArguments[0][0].latitude, 48.35)
        compare(tapSpy.count, 0)
    }
}
