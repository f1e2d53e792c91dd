import QtQuick 2.15
import QtTest 1.15
import Tolvane 1.0

// Barcodes as real symbols: each URL the loader gives is drawn by the module's provider,
// scanned back with zxing-cpp's reader, and must carry the message in its encoding.
TestCase {
    name: "Barcodes"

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

    PassLoader {
        id: coupon
        source: fixtures.url("coupon")
    }

    Component {
        id: imageComponent
        Image {}
    }

    function test_scannedBack_data() {
        return [
            { tag: "QR code, ISO-8859-1", index: 0, format: Barcode.QR, width: 200, height: 200,
              hex: scanner.latin1Hex("M-1 \u00fc") },
            { tag: "PDF417, UTF-8", index: 1, format: Barcode.PDF417, width: 400, height: 150, highBytes: true,
              hex: scanner.utf8Hex("Ticket \u20ac 12") },
            { tag: "Aztec, a slash in the message", index: 2, format: Barcode.Aztec, width: 150, height: 150,
              hex: scanner.latin1Hex("AZ/7") },
            { tag: "Code 128", index: 3, format: Barcode.Code128, width: 300, height: 64,
              hex: scanner.latin1Hex("12345678") },
        ]
    }

    function test_scannedBack(data) {
        if (!drawsBarcodes)
            skip("the module was built without zxing-cpp")
        var barcode = loader.pass.barcodes[data.index]
        compare(barcode.format, data.format)
        var url = loader.barcodeUrl(barcode, data.width, data.height)
        compare(url, loader.barcodeUrl(data.index, data.width, data.height), "by value and by index differ")
        var scanned = scanner.scan(url)
        if (data.highBytes && miswritesPdf417Bytes) {
            verify(!scanned.valid, "a symbol that does not read back was shown: " + url)
            return
        }
        verify(scanned.valid, "did not scan: " + url)
        compare(scanned.format, data.format)
        compare(scanned.hex, data.hex)
        verify(scanned.width <= data.width && scanned.height <= data.height, scanned.width + "x" + scanned.height)
        // Large enough to scan from a screen: at least half the box in one direction.
        verify(scanned.width * 2 > data.width || scanned.height * 2 > data.height)

        var image = createTemporaryObject(imageComponent, this, { source: url })
        tryCompare(image, "status", Image.Ready)
        compare(image.implicitWidth, scanned.width)
        compare(image.implicitHeight, scanned.height)
    }

    function test_noSymbol() {
        // A format no wallet draws: a URL, but one transparent pixel behind it.
        var unknownFormat = loader.barcodeUrl(4, 200, 200)
        verify(unknownFormat.length > 0)
        var scanned = scanner.scan(unknownFormat)
        verify(!scanned.valid)
        compare(scanned.width, 1)
        // No URL for what the pass does not have, nor for an empty box.
        compare(loader.barcodeUrl(5, 200, 200), "")
        compare(loader.barcodeUrl(-1, 200, 200), "")
        compare(loader.barcodeUrl("first", 200, 200), "")
        compare(loader.barcodeUrl(0, 0, 200), "")
        compare(coupon.barcodeUrl(loader.pass.barcodes[0], 200, 200), "", "a barcode of another pass")
    }
}
