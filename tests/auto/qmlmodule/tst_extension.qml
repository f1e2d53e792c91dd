import QtQuick 2.15
import QtTest 1.15
import Tolvane 1.0

// What QML reads of a pass beyond its Qt properties, as its attached properties: the
// semantic tags, the newer keys, the events to come, a field's own tags, and the
// signature's verdict, checked once for the pass whoever asks.
TestCase {
    name: "PassExtension"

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

    function test_semanticTags() {
        var loader = createTemporaryObject(loaderComponent, this, { source: fixtures.url("semantic") })
        var tags = loader.pass.Pass.semantics
        verify(!tags.isEmpty)
        compare(tags.eventName, "South Bay Jazz")
        compare(tags.venueName, "The Stadium")
        compare(tags.venueLocation.latitude, 51.5)
        compare(tags.seats.length, 1)
        compare(tags.seats[0].seatRow, "3")
        compare(tags.json.eventName, "South Bay Jazz")
        // A field's own tags, apart from the root's.
        var field = loader.pass.primaryFields[0]
        compare(loader.pass.Pass.fieldSemantics(field).performerNames, ["Maduk"])
        verify(loader.pass.Pass.fieldSemantics(field).eventName === "")
        verify(loader.pass.Pass.fieldSemantics("not a field").isEmpty)
    }

    function test_newerKeys() {
        var loader = createTemporaryObject(loaderComponent, this, { source: fixtures.url("semantic") })
        var pass = loader.pass
        compare(pass.Pass.eventLogoText, "Summer")
        compare(String(pass.Pass.footerBackgroundColor), "#0a141e")
        compare(pass.Pass.preferredStyleSchemes, ["posterEventTicket", "eventTicket"])
        compare(pass.Pass.teamIdentifier, "T3AM")
        compare(pass.Pass.sharingProhibited, true)
        compare(String(pass.Pass.appLaunchURL), "festival:ticket/7")
        // The whole numbers to 2^53, which JavaScript holds exactly.
        compare(pass.Pass.associatedStoreIdentifiers, [123456789, 9007199254740992])
        compare(pass.Pass.userInfo.tier, "gold")
        compare(pass.Pass.userInfo.visits, 3)
        compare(pass.Pass.hasNfcPayload, true)
        compare(pass.Pass.catalogLanguage, "")
    }

    function test_upcoming() {
        var loader = createTemporaryObject(loaderComponent, this, { source: fixtures.url("semantic") })
        var upcoming = loader.pass.Pass.upcomingPassInformation
        compare(upcoming.length, 1)
        compare(upcoming[0].identifier, "n2")
        compare(upcoming[0].name, "Second night")
        compare(upcoming[0].isActive, true)
        compare(upcoming[0].date.getTime(), Date.UTC(2025, 10, 9, 22, 0, 0))
        compare(upcoming[0].semantics.venueName, "Hall B")
    }

    function test_missing() {
        // A pass without any of it: the empty values, as the library gives them.
        var loader = createTemporaryObject(loaderComponent, this, { source: fixtures.url("coupon") })
        var pass = loader.pass
        verify(pass.Pass.semantics.isEmpty)
        compare(pass.Pass.semantics.eventName, "")
        compare(pass.Pass.upcomingPassInformation, [])
        compare(pass.Pass.eventLogoText, "")
        verify(!pass.Pass.footerBackgroundColor.valid)
        compare(pass.Pass.preferredStyleSchemes, [])
        compare(pass.Pass.teamIdentifier, "")
        compare(pass.Pass.sharingProhibited, false)
        compare(String(pass.Pass.appLaunchURL), "")
        compare(pass.Pass.associatedStoreIdentifiers, [])
        compare(Object.keys(pass.Pass.userInfo).length, 0)
        compare(pass.Pass.hasNfcPayload, false)
    }

    function test_authenticity() {
        var loader = createTemporaryObject(loaderComponent, this, { source: fixtures.url("tampered") })
        var pass = loader.pass
        compare(pass.Pass.authenticity.verdict, Authenticity.Tampered)
        compare(pass.Pass.authenticity.manifestProblems[0].fileName, "pass.json")
        // The loader's and the pass's are one check.
        compare(loader.authenticity.verdict, Authenticity.Tampered)
        compare(loader.authenticity.errorString, pass.Pass.authenticity.errorString)
        loader.source = fixtures.url("coupon")
        compare(loader.pass.Pass.authenticity.verdict, Authenticity.Unsigned)
        compare(loader.authenticity.verdict, Authenticity.Unsigned)
    }
}
