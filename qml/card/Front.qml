import QtQuick 2.15
import Tolvane 1.0

// The front of the card, laid out as a wallet lays out each type of pass: logo, logo text
// and header fields on top; then the primary fields (between origin and destination the
// means of transport for a boarding pass, over the strip image for coupons, store cards
// and event tickets with a strip, beside the thumbnail for generic passes and event
// tickets); the secondary and auxiliary fields; the footer image of a boarding pass; and
// at the bottom the barcode and the signature's verdict, on the footer colour where the
// pass names one. A section the pass leaves empty shows what its semantic tags give.
Rectangle {
    id: card
    objectName: "front"

    property QtObject style
    readonly property var pass: style.pass

    readonly property int type: pass.type
    readonly property bool usesStrip: pass.hasStrip
                                      && (type === Pass.Coupon || type === Pass.StoreCard || type === Pass.EventTicket)
    readonly property bool usesBackground: !usesStrip && type === Pass.EventTicket && pass.hasBackground
    readonly property bool usesThumbnail: !usesStrip && (type === Pass.EventTicket || type === Pass.Generic)
                                          && pass.hasThumbnail
    readonly property bool usesFooter: type === Pass.BoardingPass && pass.hasFooter
    readonly property var primaryList: style.fields("primary")
    readonly property bool showsTransit: type === Pass.BoardingPass && primaryList.length === 2
    // A wallet shows the first barcode in a format it knows.
    readonly property int barcodeIndex: {
        var barcodes = pass.barcodes
        for (var i = 0; i < barcodes.length; ++i) {
            if (barcodes[i].format !== Barcode.Invalid)
                return i
        }
        return -1
    }
    readonly property var barcode: barcodeIndex >= 0 && style.card.showsBarcodes ? pass.barcodes[barcodeIndex] : null
    readonly property bool expired: {
        var date = pass.expirationDate
        return date instanceof Date && !isNaN(date.getTime()) && date.getTime() < Date.now()
    }
    readonly property bool stamped: pass.isVoided || expired
    // A poster event ticket's logo text stands in for the classic one it lacks.
    readonly property string logoTextShown: pass.logoText.length > 0 || type !== Pass.EventTicket
                                            ? pass.logoText : pass.Pass.eventLogoText
    readonly property color footerColour: pass.Pass.footerBackgroundColor
    readonly property bool hasFooterColour: footerColour.valid && bottom.height > 0
    readonly property real innerWidth: width - 2 * style.padding
    // What the texts are drawn on: the pass's colour, or its background image.
    readonly property color surface: style.background

    // The colour of the background image under a part of item; the reads of the layout's
    // positions make the binding that calls it follow the layout as it settles.
    function backgroundTone(item, x, y, w, h) {
        if (!usesBackground || height <= 0 || item.parent.y < 0 || content.y < 0)
            return surface
        var at = item.mapToItem(card, x, y)
        var tone = style.support.toneUnder("background", at.x, at.y, w, h, width, Math.ceil(height), style.ratio,
                                           radius)
        return tone.valid ? tone : surface
    }

    width: style.cardWidth
    // A wallet's proportions, or taller where the pass's texts need more room.
    height: Math.max(Math.ceil(width * style.proportion),
                     Math.ceil(content.height + (bottom.height > 0 ? bottom.height + 2 * style.padding : 0)
                               + 2 * style.padding))
    radius: style.radius
    color: style.background

    // Tapped anywhere but on what takes taps of its own.
    MouseArea {
        anchors.fill: parent
        onClicked: card.style.support.tap()
    }

    // Fills the card behind everything; its size follows the card's, so it is asked for
    // only once the layout has settled.
    Image {
        id: backgroundImage
        objectName: "background"
        anchors.fill: parent
        visible: card.usesBackground && status === Image.Ready && sourceSize.width > 1
        asynchronous: false
        source: card.pass && card.usesBackground && card.height > 0
                ? card.style.support.backgroundUrl(card.style.ratio, card.width, Math.ceil(card.height), card.radius)
                : ""
    }

    // Behind the barcode and the verdict, to the card's bottom corners.
    Rectangle {
        id: footerBand
        visible: card.hasFooterColour
        x: 0
        y: bottom.y - card.style.padding
        width: card.width
        height: card.height - y
        radius: card.radius
        color: card.footerColour
        Rectangle {
            width: parent.width
            height: Math.min(parent.height, card.radius)
            color: parent.color
        }
    }

    Column {
        id: content
        x: card.style.padding
        y: card.style.padding
        width: card.innerWidth
        spacing: 12

        Item {
            id: top
            width: parent.width
            height: Math.max(logo.height, logoText.implicitHeight, header.height)
            // The logo text keeps room to be read, however wide the header fields are: up
            // to two fifths of what the logo leaves; the header fields shrink into the rest.
            readonly property real besideLogo: width - logo.width - (logo.width > 0 ? 8 : 0)
            readonly property real logoTextRoom: card.logoTextShown.length > 0
                                                 ? Math.min(logoText.implicitWidth, 0.4 * besideLogo) : 0

            PassImage {
                id: logo
                objectName: "logo"
                anchors.left: parent.left
                anchors.verticalCenter: parent.verticalCenter
                baseName: card.pass.hasLogo ? "logo" : ""
                style: card.style
                maxWidth: 160
                maxHeight: 44
            }

            Text {
                id: logoText
                objectName: "logoText"
                anchors.left: logo.right
                anchors.leftMargin: logo.width > 0 ? 8 : 0
                anchors.right: header.left
                anchors.rightMargin: 8
                anchors.verticalCenter: parent.verticalCenter
                text: card.logoTextShown
                textFormat: Text.PlainText
                renderType: Text.QtRendering
                color: card.style.readable(card.style.foreground,
                                           card.backgroundTone(logoText, 0, 0, width + 0 * x, height + 0 * top.y),
                                           fontInfo.pixelSize, true)
                font.pixelSize: 16
                font.bold: true
                fontSizeMode: Text.HorizontalFit
                minimumPixelSize: 6
                // Set, so that a right-to-left layout mirrors it to sit by the logo.
                horizontalAlignment: Text.AlignLeft
            }

            FieldRow {
                id: header
                anchors.right: parent.right
                anchors.verticalCenter: parent.verticalCenter
                fields: card.style.fields("header")
                section: "header"
                style: card.style
                toneAt: function(x, y, w, h) { return card.backgroundTone(header, x, y, w, h + 0 * header.x) }
                rowWidth: Math.max(0, top.besideLogo - (top.logoTextRoom > 0 ? top.logoTextRoom + 8 : 0))
                valueSize: 17
                fitContent: true
            }
        }

        Loader {
            id: strip
            width: parent.width
            active: card.usesStrip
            visible: active
            sourceComponent: Component {
                // The strip runs from edge to edge; the primary fields sit on it.
                Item {
                    height: Math.max(stripImage.height, stripFields.height + 2 * card.style.padding)
                    PassImage {
                        id: stripImage
                        objectName: "strip"
                        x: -card.style.padding
                        width: card.width
                        height: shown ? Math.min(pointHeight * card.width / Math.max(pointWidth, 1), 144) : 0
                        fillMode: Image.PreserveAspectCrop
                        clip: true
                        baseName: "strip"
                        style: card.style
                    }
                    FieldRow {
                        id: stripFields
                        y: card.style.padding
                        fields: card.primaryList
                        section: "primary"
                        style: card.style
                        toneAt: function(x, y, w, h) {
                            var tone = card.style.support.toneUnder("strip", card.style.padding + x, y + stripFields.y,
                                                                    w, h, card.width, stripImage.height,
                                                                    card.style.ratio)
                            return tone.valid ? tone : card.surface
                        }
                        rowWidth: card.innerWidth
                        valueSize: 30
                    }
                }
            }
        }

        Loader {
            width: parent.width
            active: card.showsTransit
            visible: active
            sourceComponent: Component {
                Item {
                    height: Math.max(origin.height, destination.height)
                    FieldBlock {
                        id: origin
                        anchors.left: parent.left
                        width: (parent.width - symbol.width) / 2 - 10
                        height: implicitHeight
                        field: card.primaryList[0]
                        section: "primary"
                        style: card.style
                        under: card.surface
                        valueSize: 36
                    }
                    TransitSymbol {
                        id: symbol
                        objectName: "transitType"
                        anchors.horizontalCenter: parent.horizontalCenter
                        anchors.bottom: origin.bottom
                        anchors.bottomMargin: 6
                        transitType: card.pass.transitType
                        color: card.style.readable(card.style.foreground, card.surface, 24, false)
                        mirrored: card.style.rightToLeft
                    }
                    FieldBlock {
                        id: destination
                        anchors.right: parent.right
                        width: origin.width
                        height: implicitHeight
                        field: card.primaryList[1]
                        section: "primary"
                        style: card.style
                        under: card.surface
                        valueSize: 36
                        // The destination ends the line at the card's far edge, as in a wallet.
                        alignment: card.style.rightToLeft ? Text.AlignLeft : Text.AlignRight
                    }
                }
            }
        }

        Item {
            id: primary
            width: parent.width
            // Reading a child's visible here would read false while the back is shown, and
            // keep the section hidden once the card is turned back.
            visible: !card.usesStrip && !card.showsTransit && (primaryFields.fields.length > 0 || thumbnail.shown)
            height: Math.max(primaryFields.height, thumbnail.height)

            FieldRow {
                id: primaryFields
                anchors.left: parent.left
                fields: card.primaryList
                section: "primary"
                style: card.style
                toneAt: function(x, y, w, h) { return card.backgroundTone(primaryFields, x, y, w, h + 0 * primary.y) }
                rowWidth: parent.width - (thumbnail.shown ? thumbnail.width + 10 : 0)
                valueSize: 24
            }

            PassImage {
                id: thumbnail
                objectName: "thumbnail"
                anchors.right: parent.right
                baseName: card.usesThumbnail ? "thumbnail" : ""
                style: card.style
                maxWidth: 90
                maxHeight: 90
            }
        }

        // Under the primary fields, in a row of its own, so that it covers none of them.
        Item {
            width: parent.width
            visible: card.stamped
            height: stateMark.boundingHeight

            StateMark {
                id: stateMark
                objectName: "stateMark"
                anchors.centerIn: parent
                text: card.pass.isVoided ? card.style.tr(QT_TRANSLATE_NOOP("PassCard", "VOID"))
                                         : card.style.tr(QT_TRANSLATE_NOOP("PassCard", "EXPIRED"))
            }
        }

        FieldRow {
            id: secondary
            fields: card.style.fields("secondary")
            section: "secondary"
            style: card.style
            toneAt: function(x, y, w, h) { return card.backgroundTone(secondary, x, y, w, h + 0 * secondary.y) }
            rowWidth: parent.width
        }

        FieldRow {
            id: auxiliary
            fields: card.style.fields("auxiliary")
            section: "auxiliary"
            style: card.style
            toneAt: function(x, y, w, h) { return card.backgroundTone(auxiliary, x, y, w, h + 0 * auxiliary.y) }
            rowWidth: parent.width
        }

        PassImage {
            objectName: "footer"
            anchors.horizontalCenter: parent.horizontalCenter
            baseName: card.usesFooter ? "footer" : ""
            style: card.style
            maxWidth: 286
            maxHeight: 15
        }
    }

    // At the card's bottom, as in a wallet: the barcode, and the signature's verdict.
    Column {
        id: bottom
        x: card.style.padding
        y: card.height - card.style.padding - height
        width: card.innerWidth
        spacing: 12

        Loader {
            anchors.horizontalCenter: parent.horizontalCenter
            active: card.barcode !== null
            visible: active
            sourceComponent: Component {
                BarcodeBox {
                    barcode: card.barcode
                    index: card.barcodeIndex
                    style: card.style
                    maxWidth: card.innerWidth
                }
            }
        }

        AuthenticityMark {
            id: authenticityMark
            width: parent.width
            authenticity: card.style.card.showsAuthenticity ? card.pass.Pass.authenticity : null
            style: card.style
            under: card.hasFooterColour ? card.footerColour
                                        : card.backgroundTone(authenticityMark, 0, 0, width, height + 0 * y + 0 * bottom.y)
        }
    }
}
