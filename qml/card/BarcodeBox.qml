import QtQuick 2.15
import Tolvane 1.0

// A barcode on white, as scanners want it, with its alternative text under it. The symbol
// is drawn at the screen's density with whole pixels per module, as large as fits its
// place; the place itself is the same at every density, so the card's layout is too.
Rectangle {
    id: box

    property var barcode
    // Its place in the pass's barcodes.
    property int index: -1
    property QtObject style
    property real maxWidth: 296

    readonly property bool square: barcode.format === Barcode.QR || barcode.format === Barcode.Aztec
    readonly property size symbolBox: square ? Qt.size(140, 140)
                                             : Qt.size(maxWidth - 2 * padding, barcode.format === Barcode.PDF417 ? 90 : 64)
    readonly property real dpr: style.devicePixelRatio
    readonly property bool drawn: symbol.status === Image.Ready && symbol.sourceSize.width > 1
    readonly property int padding: 8
    // Device pixels back to points (sourceSize, as PassImage explains).
    readonly property real symbolWidth: drawn ? symbol.sourceSize.width / dpr : 0
    readonly property real symbolHeight: drawn ? symbol.sourceSize.height / dpr : 0

    width: Math.min(maxWidth, Math.max(drawn ? symbolBox.width : problem.implicitWidth, altText.implicitWidth)
                              + 2 * padding)
    height: column.height + 2 * padding
    color: "white"
    radius: 6

    Column {
        id: column
        x: box.padding
        y: box.padding
        width: box.width - 2 * box.padding
        spacing: 4

        Item {
            width: parent.width
            height: box.drawn ? box.symbolBox.height : 0
            visible: box.drawn

            Image {
                id: symbol
                objectName: "barcode"
                anchors.centerIn: parent
                asynchronous: false
                source: box.style.pass ? box.style.support.barcodeUrl(box.index, Math.round(box.symbolBox.width * box.dpr),
                                                                      Math.round(box.symbolBox.height * box.dpr))
                                       : ""
                // A linear symbol too wide for the card is squeezed.
                width: Math.min(box.symbolWidth, parent.width)
                height: box.symbolHeight
                smooth: false
            }
        }

        Text {
            id: problem
            objectName: "barcodeProblem"
            width: parent.width
            visible: !box.drawn
            text: box.style.tr(QT_TRANSLATE_NOOP("PassCard", "This barcode cannot be drawn"))
            renderType: Text.QtRendering
            color: "#606060"
            font.pixelSize: 11
            wrapMode: Text.Wrap
            horizontalAlignment: Text.AlignHCenter
        }

        Text {
            id: altText
            objectName: "barcodeText"
            width: parent.width
            visible: text.length > 0
            text: box.barcode.alternativeText
            textFormat: Text.PlainText
            renderType: Text.QtRendering
            color: "black"
            font.pixelSize: 11
            wrapMode: Text.Wrap
            horizontalAlignment: Text.AlignHCenter
        }
    }
}
