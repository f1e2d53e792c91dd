import QtQuick 2.15
import QtTest 1.15
import Tolvane 1.0

// Reads the value types of a pass's semantics the way a user interface binds to them:
// "concertSemantics" (a SemanticTags), "concertUpcoming" (its upcoming entries) and
// "concertEvents" (its calendar events), all kept after their pass is gone.
TestCase {
    name: "SemanticsFromQml"

    function initTestCase() {
        verify(concertSemantics !== undefined && concertSemantics !== null, "the concert did not load")
        tolvaneLog.start()
    }

    function cleanup() {
        compare(tolvaneLog.take(), [])
    }

    function cleanupTestCase() {
        tolvaneLog.stop()
    }

    function test_tags_data() {
        return [
            { tag: "a translated text", read: function() { return concertSemantics.eventName }, expected: "Carmen" },
            { tag: "a missing text", read: function() { return concertSemantics.venueName }, expected: "" },
            { tag: "a number", read: function() { return concertSemantics.flightNumber }, expected: 12 },
            { tag: "a date", read: function() { return concertSemantics.eventStartDate.toISOString() },
              expected: "2031-06-01T18:00:00.000Z" },
            { tag: "a location's member", read: function() { return concertSemantics.venueLocation.latitude },
              expected: 59.9075 },
            { tag: "a name's part", read: function() { return concertSemantics.passengerName.givenName },
              expected: "Ada" },
            { tag: "an amount", read: function() { return concertSemantics.totalPrice.amount }, expected: "450.00" },
            { tag: "a list of texts", read: function() { return concertSemantics.performerNames.join("+") },
              expected: "Aurora+Sigrid" },
            { tag: "a seat", read: function() { return concertSemantics.seats[1].seatNumber }, expected: "13" },
            { tag: "the seats, mapped", read: function() {
                return concertSemantics.seats.map(function(seat) { return seat.seatNumber }).join(",") },
              expected: "12,13" },
            { tag: "a raw member", read: function() { return concertSemantics.json.venuePlaceID }, expected: "IB45" },
            { tag: "not empty", read: function() { return concertSemantics.isEmpty }, expected: false },
        ]
    }

    function test_tags(data) {
        compare(data.read(), data.expected)
    }

    function test_missingValues() {
        verify(isNaN(concertSemantics.duration), "a missing duration reads as NaN")
        verify(isNaN(concertSemantics.departureLocation.latitude), "a missing location has NaN coordinates")
        verify(isNaN(concertSemantics.eventEndDate.getTime()), "a missing date reads as an invalid Date")
        compare(concertSemantics.wifiAccess.length, 0)
        verify(Qt.colorEqual(concertSemantics.seats[0].seatSectionColor, "#010203"))
    }

    function test_upcomingEntry() {
        compare(concertUpcoming.length, 1)
        var entry = concertUpcoming[0]
        compare(entry.identifier, "u1")
        compare(entry.name, "Carmen")
        compare(entry.date.toISOString(), "2031-06-02T20:00:00.000Z")
        compare(entry.semantics.venueName, "Hall")
        compare(entry.urls.transferURL, "https://example.com/t")
        compare(entry.backFields.length, 1)
        compare(entry.backFields[0].key, "b")
    }

    function test_calendarEvents() {
        compare(concertEvents.length, 2)
        compare(concertEvents[0].kind, CalendarEvent.Event)
        compare(concertEvents[0].summary, "Carmen")
        compare(concertEvents[0].uid, "C-9@pass.example.qml")
        compare(concertEvents[0].startDate.toISOString(), "2031-06-01T18:00:00.000Z")
        compare(concertEvents[0].geo.longitude, 10.7531)
        compare(concertEvents[1].kind, CalendarEvent.UpcomingEvent)
        compare(concertEvents[1].location, "Hall")
    }
}
