import QtQuick 2.15
import QtTest 1.15
import Tolvane 1.0

// The loader's check of its pass: the verdict and what it rests on, read as QML reads
// gadgets, with the enumerations by name.
TestCase {
    name: "Authenticity"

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

    function test_withoutPass() {
        var loader = createTemporaryObject(loaderComponent, this)
        compare(loader.authenticity.verdict, Authenticity.Unverified)
        loader.source = fixtures.url("newer")
        compare(loader.authenticity.verdict, Authenticity.Unverified)
        messageLog.take()
    }

    function test_unsignedAndTampered() {
        var loader = createTemporaryObject(loaderComponent, this, { source: fixtures.url("coupon") })
        compare(loader.authenticity.verdict, Authenticity.Unsigned)
        compare(loader.authenticity.signatureState, Authenticity.SignatureAbsent)
        compare(loader.authenticity.errorString, "It is not signed.")

        var changes = 0
        loader.passChanged.connect(function() { ++changes })
        loader.source = fixtures.url("tampered")
        verify(changes > 0)
        var authenticity = loader.authenticity
        compare(authenticity.verdict, Authenticity.Tampered)
        compare(authenticity.manifestState, Authenticity.ManifestHasProblems)
        compare(authenticity.manifestProblems.length, 1)
        compare(authenticity.manifestProblems[0].fileName, "pass.json")
        compare(authenticity.manifestProblems[0].kind, ManifestProblem.HashMismatch)
        verify(authenticity.signer.isNull)
    }

    function test_authentic() {
        var url = fixtures.corpusUrl("ueman-coffee_club.pkpass")
        if (url.toString() === "")
            skip("the corpus is not on this machine")
        var loader = createTemporaryObject(loaderComponent, this, { source: url })
        var authenticity = loader.authenticity
        compare(authenticity.verdict, Authenticity.Authentic)
        compare(authenticity.digestAlgorithm, Authenticity.Sha256)
        compare(authenticity.signer.passTypeIdentifier, "pass.com.kudit.temp4")
        compare(authenticity.signer.teamIdentifier, "3QPV894C33")
        verify(authenticity.signer.hasPassTypeExtension)
        verify(authenticity.identityMatches)
        verify(authenticity.expiredNow)
        compare(authenticity.chain.length, 3)
        compare(authenticity.addedIntermediates.length, 1)
        compare(authenticity.addedIntermediates[0].teamIdentifier, "G4")
        compare(authenticity.signingTime.getTime(), Date.UTC(2024, 6, 21, 10, 2, 5))
    }
}
