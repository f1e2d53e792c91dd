import QtQuick 2.15
import Tolvane 1.0

// What a QML application writes: a loader for the file, its images and its barcode.
Item {
    PassLoader {
        id: loader
        source: passFile
    }

    Image {
        id: logo
        // Reading pass makes the binding follow the loader to a new pass.
        source: loader.pass ? loader.imageUrl("logo", 2) : ""
    }

    Image {
        id: symbol
        source: loader.pass && loader.pass.barcodes.length > 0 ? loader.barcodeUrl(loader.pass.barcodes[0], 200, 200) : ""
    }

    readonly property string summary: loader.status !== PassLoader.Ready
        ? "refused: " + loader.errorString
        : loader.pass.organizationName + ", " + (loader.pass.type === Pass.BoardingPass ? "boarding pass" : "other")
          + " by " + (loader.pass.transitType === BoardingPass.Air ? "air" : "other")
          + ", logo " + logo.implicitWidth + "x" + logo.implicitHeight
          + ", " + (loader.pass.barcodes[0].format === Barcode.QR ? "QR code" : "other barcode")
          + " " + (symbol.implicitWidth > 1 ? "drawn" : "not drawn")
}
