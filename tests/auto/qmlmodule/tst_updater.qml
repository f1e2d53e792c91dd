import QtQuick 2.15
import QtTest 1.15
import Tolvane 1.0

// The declarative updater against a local web service: a refresh as a wallet makes it,
// the statuses it ends in, and the new version saved where a PassLoader reads it. The
// module has the type only when it was built with the web service client; the updaters are
// made from text so that this file loads without it.
TestCase {
    id: testCase
    name: "PassUpdater"

    readonly property string lastModified: "Wed, 14 May 2031 07:10:00 GMT"

    function init() {
        if (typeof webService === "undefined")
            skip("the module was built without the web service client")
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

    function loadedPass(gate) {
        var loader = createTemporaryObject(loaderComponent, testCase, { source: webService.pass(gate) })
        compare(loader.status, PassLoader.Ready)
        return loader
    }

    function makeUpdater(properties) {
        var updater = Qt.createQmlObject("import Tolvane 1.0; PassUpdater {}", testCase)
        for (var name in properties)
            updater[name] = properties[name]
        return updater
    }

    function test_refresh() {
        var loader = loadedPass("B12")
        var updater = makeUpdater({ pass: loader.pass, allowHttp: true })
        var finished = 0
        updater.finished.connect(function() { ++finished })
        compare(updater.status, PassUpdater.Null)
        webService.answer(200, "C3", lastModified)

        updater.refresh()
        compare(updater.status, PassUpdater.Running)
        tryCompare(updater, "status", PassUpdater.Updated)
        compare(finished, 1)
        compare(updater.error, PassUpdater.NoError)
        compare(updater.lastModified, lastModified)
        compare(updater.updatedPass.serialNumber, "S1")
        compare(updater.changes.length, 1)
        compare(updater.changes[0].kind, PassChange.FieldChanged)
        compare(updater.changes[0].section, PassChange.PrimaryFields)
        compare(updater.changes[0].key, "gate")
        compare(updater.changes[0].oldValue, "B12")
        compare(updater.changes[0].newValue, "C3")
        compare(updater.notifications, ["Gate changed to C3"])

        // Stored where the loader reads it, the new version replaces the old one.
        var stored = webService.scratch("stored.pkpass")
        verify(updater.save(stored))
        loader.source = stored
        compare(loader.pass.primaryFields[0].value, "C3")
        updater.destroy()
    }

    function test_statuses_data() {
        return [
            { tag: "not modified", answer: 304, allowHttp: true, status: PassUpdater.NotModified,
              error: PassUpdater.NoError, requests: 1 },
            { tag: "no update", answer: 204, allowHttp: true, status: PassUpdater.NoUpdate,
              error: PassUpdater.NoError, requests: 1 },
            { tag: "not authorised", answer: 401, allowHttp: true, status: PassUpdater.NotAuthorized,
              error: PassUpdater.NotAuthorizedError, requests: 1 },
            { tag: "server error", answer: 500, allowHttp: true, status: PassUpdater.Failed,
              error: PassUpdater.HttpStatusError, requests: 1 },
            { tag: "plain http refused", answer: 200, allowHttp: false, status: PassUpdater.Failed,
              error: PassUpdater.InsecureUrlError, requests: 0 },
        ]
    }

    function test_statuses(data) {
        var loader = loadedPass("B12")
        var updater = makeUpdater({ pass: loader.pass, allowHttp: data.allowHttp, lastModified: lastModified })
        webService.answer(data.answer)
        var before = webService.requestCount()
        updater.refresh()
        tryVerify(function() { return updater.status !== PassUpdater.Running })
        compare(updater.status, data.status)
        compare(updater.error, data.error)
        compare(updater.errorString === "", data.error === PassUpdater.NoError)
        compare(webService.requestCount() - before, data.requests)
        if (data.requests > 0)
            compare(webService.lastIfModifiedSince(), lastModified)
        compare(updater.lastModified, lastModified)
        compare(updater.updatedPass, null)
        compare(updater.changes, [])
        verify(!updater.save(webService.scratch("never.pkpass")))
        updater.destroy()
    }

    function test_verifySignature() {
        var loader = loadedPass("B12")
        var updater = makeUpdater({ pass: loader.pass, allowHttp: true })
        compare(updater.verifySignature, false)
        updater.verifySignature = true
        webService.answer(200, "C3")
        updater.refresh()
        tryVerify(function() { return updater.status !== PassUpdater.Running })
        // The fixture's versions are unsigned.
        compare(updater.status, PassUpdater.Failed)
        compare(updater.error, PassUpdater.SignatureError)
        compare(updater.updatedPass, null)
        updater.destroy()
    }

    function test_withoutPass() {
        var updater = makeUpdater({})
        updater.refresh()
        compare(updater.status, PassUpdater.Failed)
        compare(updater.error, PassUpdater.NoPassError)
        updater.destroy()
    }

    function test_cancel() {
        var loader = loadedPass("B12")
        var updater = makeUpdater({ pass: loader.pass, allowHttp: true })
        webService.stall()
        var before = webService.requestCount()
        updater.refresh()
        tryVerify(function() { return webService.requestCount() === before + 1 })
        updater.cancel()
        compare(updater.status, PassUpdater.Failed)
        compare(updater.error, PassUpdater.CanceledError)
        updater.destroy()
    }
}
