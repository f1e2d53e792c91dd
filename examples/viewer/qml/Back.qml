import QtQuick 2.15
import Tolvane 1.0

// The back of the card: the back fields, the dates, the places where the pass is relevant,
// and who issued it. A field's change message is the text of a notification sent when its
// value changes, not something that happened, so the card does not show it. Long texts
// sit on a light sheet framed by the pass's colour, since a pass's colours are chosen for
// its front and may not carry body text.
Rectangle {
    id: card
    objectName: "back"

    property QtObject style

    readonly property int frame: 8
    readonly property real innerWidth: width - 2 * (frame + style.padding)
    readonly property color ink: "#1c1c1e"
    readonly property color quiet: "#6c6c70"
    readonly property color paper: "#f7f7f8"

    signal turnRequested()

    function formatDate(date) {
        return date.toLocaleString(Qt.locale(), Locale.LongFormat)
    }

    function isValidDate(date) {
        return date instanceof Date && !isNaN(date.getTime())
    }

    function degrees(value, positive, negative) {
        return Math.abs(value).toFixed(5) + "\u00b0\u00a0" + (value < 0 ? negative : positive)
    }

    function coordinates(location) {
        if (isNaN(location.latitude) || isNaN(location.longitude))
            return ""
        var text = degrees(location.latitude, qsTr("N"), qsTr("S")) + ", " + degrees(location.longitude, qsTr("E"), qsTr("W"))
        if (!isNaN(location.altitude))
            text += ", " + qsTr("%1 m").arg(Math.round(location.altitude))
        return text
    }

    width: style.cardWidth
    height: Math.ceil(content.height + 2 * (frame + style.padding))
    radius: style.radius
    color: style.background

    MouseArea {
        anchors.fill: parent
        onClicked: card.turnRequested()
    }

    Rectangle {
        id: sheet
        x: card.frame
        y: card.frame
        width: card.width - 2 * card.frame
        height: content.height + 2 * card.style.padding
        radius: card.radius - card.frame / 2
        color: card.paper
    }

    Column {
        id: content
        x: card.frame + card.style.padding
        y: card.frame + card.style.padding
        width: card.innerWidth
        spacing: 14

        Text {
            objectName: "description"
            width: parent.width
            text: pass.description
            textFormat: Text.PlainText
            color: card.ink
            font.pixelSize: 15
            font.bold: true
            wrapMode: Text.Wrap
            visible: text.length > 0
            horizontalAlignment: Text.AlignLeft
        }

        Repeater {
            model: pass.backFields
            FieldBlock {
                width: content.width
                height: implicitHeight
                field: modelData
                section: "back"
                style: card.style
                labelSize: 11
                valueSize: 13
                wrap: true
                labelColor: card.quiet
                valueColor: card.ink
                under: card.paper
            }
        }

        Column {
            width: parent.width
            spacing: 3
            visible: card.isValidDate(pass.relevantDate) || card.isValidDate(pass.expirationDate) || pass.isVoided
            SectionTitle { objectName: "title.dates"; text: qsTr("Dates"); color: card.quiet }
            Text {
                objectName: "relevantDate"
                width: content.width
                visible: card.isValidDate(pass.relevantDate)
                text: card.isValidDate(pass.relevantDate) ? qsTr("Relevant: %1").arg(card.formatDate(pass.relevantDate)) : ""
                color: card.ink
                font.pixelSize: 12
                wrapMode: Text.Wrap
                horizontalAlignment: Text.AlignLeft
            }
            Text {
                objectName: "expirationDate"
                width: content.width
                visible: card.isValidDate(pass.expirationDate)
                text: card.isValidDate(pass.expirationDate) ? qsTr("Expires: %1").arg(card.formatDate(pass.expirationDate)) : ""
                color: card.ink
                font.pixelSize: 12
                wrapMode: Text.Wrap
                horizontalAlignment: Text.AlignLeft
            }
            Text {
                objectName: "voided"
                width: content.width
                visible: pass.isVoided
                text: qsTr("This pass is void.")
                color: card.ink
                font.pixelSize: 12
                horizontalAlignment: Text.AlignLeft
            }
        }

        Column {
            width: parent.width
            spacing: 6
            visible: pass.locations.length > 0
            SectionTitle { objectName: "title.locations"; text: qsTr("Locations"); color: card.quiet }
            Repeater {
                model: pass.locations
                Column {
                    width: content.width
                    Text {
                        objectName: "location." + index + ".text"
                        width: parent.width
                        visible: text.length > 0
                        text: modelData.relevantText
                        textFormat: Text.PlainText
                        color: card.ink
                        font.pixelSize: 12
                        wrapMode: Text.Wrap
                        horizontalAlignment: Text.AlignLeft
                    }
                    Text {
                        objectName: "location." + index + ".coordinates"
                        width: parent.width
                        visible: text.length > 0
                        text: card.coordinates(modelData)
                        color: card.quiet
                        font.pixelSize: 11
                        horizontalAlignment: Text.AlignLeft
                    }
                }
            }
        }

        Column {
            width: parent.width
            spacing: 3
            SectionTitle { objectName: "title.issuer"; text: qsTr("Issued by"); color: card.quiet }
            Text {
                objectName: "organizationName"
                width: content.width
                text: pass.organizationName
                textFormat: Text.PlainText
                color: card.ink
                font.pixelSize: 12
                wrapMode: Text.Wrap
                horizontalAlignment: Text.AlignLeft
            }
            Text {
                objectName: "serialNumber"
                width: content.width
                visible: pass.serialNumber.length > 0
                text: qsTr("Serial number: %1").arg(pass.serialNumber)
                textFormat: Text.PlainText
                color: card.quiet
                font.pixelSize: 11
                wrapMode: Text.WrapAnywhere
                horizontalAlignment: Text.AlignLeft
            }
        }
    }

    // Texts here say left so that a right-to-left layout mirrors them to the right.
    component SectionTitle: Text {
        font.pixelSize: 11
        font.bold: true
        font.capitalization: Font.AllUppercase
        horizontalAlignment: Text.AlignLeft
    }
}
