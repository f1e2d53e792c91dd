import QtQuick 2.15
import QtTest 1.15
import Tolvane 1.0

// The card's own words come from the module's translations: in the language asked for,
// else in the one the library chose for the pass's texts, else the user's; a language
// without a file gets English.
CardCase {
    name: "PassCardWords"

    function words(card) {
        card.flipped = false
        var stamp = shown(card)["stateMark"].text
        card.flipped = true
        var back = shown(card)
        var out = [back["title.issuer"].text, back["voided"].text, stamp]
        card.flipped = false
        return out
    }

    function test_language_data() {
        var rows = [
            { tag: "English", language: "en", words: ["Issued by", "This pass is void.", "VOID"] },
            { tag: "a language without a file", language: "nl", words: ["Issued by", "This pass is void.", "VOID"] },
            { tag: "the user's, without a catalog of theirs", language: "", words: ["Issued by", "This pass is void.", "VOID"] },
        ]
        if (hasTranslations) {
            rows.push({ tag: "German", language: "de", words: ["Ausgestellt von", "Dieser Pass ist ungültig.", "UNGÜLTIG"] })
            rows.push({ tag: "German of Austria", language: "de-AT", words: ["Ausgestellt von", "Dieser Pass ist ungültig.", "UNGÜLTIG"] })
            rows.push({ tag: "French", language: "fr", words: ["Émis par", "Ce pass est annulé.", "ANNULÉ"] })
            rows.push({ tag: "French as Qt names it", language: "fr_CA", words: ["Émis par", "Ce pass est annulé.", "ANNULÉ"] })
        }
        return rows
    }

    function test_language(data) {
        var card = makeCard({ source: fixtures.url("catalogs"), animated: false, language: data.language })
        compare(words(card), data.words)
        checkLegible(card)
    }

    function test_followsThePass() {
        if (!hasTranslations)
            skip("the module was built without lrelease: its words are English only")
        // A German user: the library reads the German catalog, and the card speaks German.
        looks.setLocale("de_DE")
        var card = makeCard({ source: fixtures.url("catalogs"), animated: false })
        looks.setLocale("C")
        compare(shown(card)["header.first.label"].text, "Tor")
        compare(words(card), ["Ausgestellt von", "Dieser Pass ist ungültig.", "UNGÜLTIG"])
        // A language of the card's own overrides the pass's.
        card.language = "fr"
        settle(card)
        compare(words(card), ["Émis par", "Ce pass est annulé.", "ANNULÉ"])
        compare(shown(card)["header.first.label"].text, "Tor")
        card.language = ""
        settle(card)
        compare(words(card), ["Ausgestellt von", "Dieser Pass ist ungültig.", "UNGÜLTIG"])
    }

    function test_semanticLabels() {
        if (!hasTranslations)
            skip("the module was built without lrelease: its words are English only")
        var card = makeCard({ source: fixtures.url("semantic"), animated: false, language: "de" })
        compare(shown(card)["secondary.passenger.label"].text, "Passagier")
        compare(shown(card)["secondary.service.label"].text, "Flug")
        card.language = "fr"
        settle(card)
        compare(shown(card)["secondary.passenger.label"].text, "Passager")
        card.flipped = true
        compare(shown(card)["title.journey"].text, "Voyage")
    }
}
