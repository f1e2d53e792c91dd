import QtQuick 2.15
import QtTest 1.15
import Tolvane 1.0

// The pass's images as an Image shows them, at device pixel ratios 1 to 3: the URL the
// loader gives, and the image's size in pixels, which tells the file that was read and
// whether it was scaled to the ratio. Each row runs with a synchronous Image, which the
// provider answers from the pass, and an asynchronous one, answered in Qt Quick's loader
// thread from a second reading of the package. No Image caches, so that each asks.
TestCase {
    name: "PassImages"

    function init() {
        messageLog.start()
    }

    function cleanup() {
        compare(messageLog.take(), [], "messages written")
        messageLog.stop()
    }

    PassLoader {
        id: loader
        source: fixtures.url("boarding")
    }

    Component {
        id: imageComponent
        Image {
            cache: false
        }
    }

    Component {
        id: resourceComponent
        PassLoader {
            source: "qrc:/fixtures/sample.pkpass"
        }
    }

    // The binding an application writes: it reads pass, so it follows a new source.
    Component {
        id: logoComponent
        Item {
            property alias loader: ownLoader
            property alias logo: logoImage
            PassLoader {
                id: ownLoader
                source: fixtures.url("boarding")
            }
            Image {
                id: logoImage
                source: ownLoader.pass ? ownLoader.imageUrl("logo", 2) : ""
            }
        }
    }

    function test_ratio_data() {
        var rows = [
            { tag: "logo at 1", name: "logo", ratio: 1, asked: 1, width: 20, height: 10 },
            { tag: "logo at 2", name: "logo", ratio: 2, asked: 2, width: 40, height: 20 },
            { tag: "logo at 3, its own @3x file", name: "logo", ratio: 3, asked: 3, width: 63, height: 31 },
            { tag: "logo at 1.5, rounded up to 2", name: "logo", ratio: 1.5, asked: 2, width: 40, height: 20 },
            { tag: "logo at 2.25, rounded up to 3", name: "logo", ratio: 2.25, asked: 3, width: 63, height: 31 },
            { tag: "logo below 1, at 1", name: "logo", ratio: 0.5, asked: 1, width: 20, height: 10 },
            { tag: "icon at 1", name: "icon", ratio: 1, asked: 1, width: 29, height: 29 },
            { tag: "icon at 2, only 1x, enlarged", name: "icon", ratio: 2, asked: 2, width: 58, height: 58 },
            { tag: "icon at 3, only 1x, enlarged", name: "icon", ratio: 3, asked: 3, width: 87, height: 87 },
            { tag: "strip at 1, only @2x, reduced", name: "strip", ratio: 1, asked: 1, width: 50, height: 20 },
            { tag: "strip at 2", name: "strip", ratio: 2, asked: 2, width: 100, height: 40 },
            { tag: "strip at 3, only @2x, enlarged", name: "strip", ratio: 3, asked: 3, width: 150, height: 60 },
            // Nothing to show is one transparent pixel, never an error or a warning.
            { tag: "footer that does not decode", name: "footer", ratio: 2, asked: 2, width: 1, height: 1 },
            { tag: "thumbnail the package lacks", name: "thumbnail", ratio: 1, asked: 1, width: 1, height: 1 },
            { tag: "name that is no pass image", name: "pass", ratio: 1, asked: 1, width: 1, height: 1 },
        ]
        var both = []
        for (var i = 0; i < rows.length; ++i) {
            for (var asynchronous = 0; asynchronous < 2; ++asynchronous) {
                var row = Object.assign({}, rows[i])
                row.asynchronous = asynchronous === 1
                row.tag += asynchronous ? ", asynchronous" : ", synchronous"
                both.push(row)
            }
        }
        return both
    }

    function test_ratio(data) {
        compare(loader.status, PassLoader.Ready)
        var url = loader.imageUrl(data.name, data.ratio)
        compare(url, "image://tolvane/" + loader.passId + "/" + data.name + "@" + data.asked)
        var image = createTemporaryObject(imageComponent, this, { asynchronous: data.asynchronous, source: url })
        tryCompare(image, "status", Image.Ready)
        compare(image.implicitWidth, data.width)
        compare(image.implicitHeight, data.height)
    }

    function test_bindingFollowsTheSource() {
        var item = createTemporaryObject(logoComponent, this)
        tryCompare(item.logo, "status", Image.Ready)
        compare(item.logo.implicitWidth, 40)
        item.loader.source = fixtures.url("coupon")
        tryCompare(item.logo, "implicitWidth", 14)
        compare(item.logo.implicitHeight, 10)
        item.loader.source = ""
        compare(item.logo.source, "")
    }

    function test_resource() {
        // A package among the application's resources, read again there by the loader thread.
        var loader = createTemporaryObject(resourceComponent, this)
        compare(loader.status, PassLoader.Ready)
        if (!loader.pass.hasLogo)
            skip("the sample pass was made without its images (cross-built without an emulator)")
        var url = loader.imageUrl("logo", 2)
        var inThisThread = scanner.image(url)
        verify(inThisThread.width > 1)
        var image = createTemporaryObject(imageComponent, this, { asynchronous: true, source: url })
        tryCompare(image, "status", Image.Ready)
        compare(image.implicitWidth, inThisThread.width)
        compare(image.implicitHeight, inThisThread.height)
    }

    function test_cardBackground() {
        // The blurred background behind an event ticket, 30 x 20 points with corners of
        // 4 at ratio 2: the strip would do as well, but the package has no background.
        var missing = createTemporaryObject(imageComponent, this,
                                            { source: loader.imageUrl("background", 2) + "/card/30x20/4" })
        tryCompare(missing, "status", Image.Ready)
        compare(missing.implicitWidth, 1)
        var strip = createTemporaryObject(imageComponent, this,
                                          { source: loader.imageUrl("strip", 2) + "/card/30x20/4" })
        tryCompare(strip, "status", Image.Ready)
        compare(strip.implicitWidth, 60)
        compare(strip.implicitHeight, 40)
    }
}
