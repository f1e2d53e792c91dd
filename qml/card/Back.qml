import QtQuick 2.15
import Tolvane 1.0

// The back of the card: the back fields (their links tappable), what the semantic tags say
// of the event, the journey and the events to come, the dates, the places where the pass
// is relevant (tappable), and who issued it. A field's change message is the text of a
// notification sent when its value changes, not something that happened, so the card does
// not show it. Long texts sit on a light sheet framed by the pass's colour, since a pass's
// colours are chosen for its front and may not carry body text.
Rectangle {
    id: card
    objectName: "back"

    property QtObject style
    readonly property var pass: style.pass

    readonly property int frame: 8
    readonly property real innerWidth: width - 2 * (frame + style.padding)
    readonly property color ink: "#1c1c1e"
    readonly property color quiet: "#6c6c70"
    readonly property color paper: "#f7f7f8"
    // 6:1 on the paper.
    readonly property color link: "#0b57d0"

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
        var text = degrees(location.latitude, style.tr(QT_TRANSLATE_NOOP("PassCard", "N")),
                           style.tr(QT_TRANSLATE_NOOP("PassCard", "S")))
                + ", " + degrees(location.longitude, style.tr(QT_TRANSLATE_NOOP("PassCard", "E")),
                                 style.tr(QT_TRANSLATE_NOOP("PassCard", "W")))
        if (!isNaN(location.altitude))
            text += ", " + style.tr(QT_TRANSLATE_NOOP("PassCard", "%1 m")).arg(Math.round(location.altitude))
        return text
    }

    width: style.cardWidth
    // As tall as the front at least, taller where the texts need it.
    height: Math.max(Math.ceil(width * style.proportion), Math.ceil(content.height + 2 * (frame + style.padding)))
    radius: style.radius
    color: style.background

    MouseArea {
        anchors.fill: parent
        onClicked: card.style.support.tap()
    }

    Rectangle {
        id: sheet
        x: card.frame
        y: card.frame
        width: card.width - 2 * card.frame
        height: card.height - 2 * card.frame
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
            text: card.pass.description
            textFormat: Text.PlainText
            renderType: Text.QtRendering
            color: card.ink
            font.pixelSize: 15
            font.bold: true
            wrapMode: Text.Wrap
            visible: text.length > 0
            horizontalAlignment: Text.AlignLeft
        }

        Repeater {
            model: card.style.fields("back")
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
                linkColor: card.link
                linkedValue: card.pass ? card.style.support.linkedBackValue(index, modelData.valueDisplayString) : ""
                under: card.paper
            }
        }

        // The event, the journey, the events to come, as the pass's semantic tags tell them.
        Repeater {
            model: card.pass ? card.style.support.details(card.style.language) : []
            Column {
                id: details
                readonly property var detailSection: modelData
                width: content.width
                spacing: 6
                SectionTitle {
                    objectName: "title." + details.detailSection.key
                    text: details.detailSection.title
                    color: card.quiet
                }
                Repeater {
                    model: details.detailSection.entries
                    Item {
                        readonly property bool place: modelData.location !== undefined
                        width: content.width
                        height: entry.height + (place ? where.height : 0)
                        FieldBlock {
                            id: entry
                            width: parent.width
                            height: implicitHeight
                            field: ({ key: details.detailSection.key + "." + modelData.key, label: modelData.label,
                                      valueDisplayString: modelData.text,
                                      textAlignment: card.style.rightToLeft ? Qt.AlignRight : Qt.AlignLeft })
                            section: "details"
                            style: card.style
                            labelSize: 11
                            valueSize: 13
                            wrap: true
                            labelColor: card.quiet
                            valueColor: card.ink
                            under: card.paper
                        }
                        Text {
                            id: where
                            objectName: "details." + details.detailSection.key + "." + modelData.key + ".coordinates"
                            y: entry.height
                            width: parent.width
                            visible: parent.place
                            text: parent.place ? card.coordinates(modelData.location) : ""
                            renderType: Text.QtRendering
                            color: card.link
                            font.pixelSize: 11
                            wrapMode: Text.Wrap
                            horizontalAlignment: Text.AlignLeft
                        }
                        MouseArea {
                            anchors.fill: parent
                            enabled: parent.place
                            onClicked: card.style.support.activateLocation(modelData.location)
                        }
                    }
                }
            }
        }

        Column {
            width: parent.width
            spacing: 3
            visible: card.isValidDate(card.pass.relevantDate) || card.isValidDate(card.pass.expirationDate)
                     || card.pass.isVoided
            SectionTitle {
                objectName: "title.dates"
                text: card.style.tr(QT_TRANSLATE_NOOP("PassCard", "Dates"))
                color: card.quiet
            }
            Text {
                objectName: "relevantDate"
                width: content.width
                visible: card.isValidDate(card.pass.relevantDate)
                text: visible ? card.style.tr(QT_TRANSLATE_NOOP("PassCard", "Relevant: %1"))
                                    .arg(card.formatDate(card.pass.relevantDate)) : ""
                renderType: Text.QtRendering
                color: card.ink
                font.pixelSize: 12
                wrapMode: Text.Wrap
                horizontalAlignment: Text.AlignLeft
            }
            Text {
                objectName: "expirationDate"
                width: content.width
                visible: card.isValidDate(card.pass.expirationDate)
                text: visible ? card.style.tr(QT_TRANSLATE_NOOP("PassCard", "Expires: %1"))
                                    .arg(card.formatDate(card.pass.expirationDate)) : ""
                renderType: Text.QtRendering
                color: card.ink
                font.pixelSize: 12
                wrapMode: Text.Wrap
                horizontalAlignment: Text.AlignLeft
            }
            Text {
                objectName: "voided"
                width: content.width
                visible: card.pass.isVoided
                text: card.style.tr(QT_TRANSLATE_NOOP("PassCard", "This pass is void."))
                renderType: Text.QtRendering
                color: card.ink
                font.pixelSize: 12
                wrapMode: Text.Wrap
                horizontalAlignment: Text.AlignLeft
            }
        }

        Column {
            width: parent.width
            spacing: 6
            visible: card.pass.locations.length > 0
            SectionTitle {
                objectName: "title.locations"
                text: card.style.tr(QT_TRANSLATE_NOOP("PassCard", "Locations"))
                color: card.quiet
            }
            Repeater {
                model: card.pass.locations
                Item {
                    width: content.width
                    height: location.height
                    Column {
                        id: location
                        width: parent.width
                        Text {
                            objectName: "location." + index + ".text"
                            width: parent.width
                            visible: text.length > 0
                            text: modelData.relevantText
                            textFormat: Text.PlainText
                            renderType: Text.QtRendering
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
                            renderType: Text.QtRendering
                            color: card.link
                            font.pixelSize: 11
                            wrapMode: Text.Wrap
                            horizontalAlignment: Text.AlignLeft
                        }
                    }
                    MouseArea {
                        anchors.fill: parent
                        onClicked: card.style.support.activateLocation(modelData)
                    }
                }
            }
        }

        Column {
            width: parent.width
            spacing: 3
            SectionTitle {
                objectName: "title.issuer"
                text: card.style.tr(QT_TRANSLATE_NOOP("PassCard", "Issued by"))
                color: card.quiet
            }
            Text {
                objectName: "organizationName"
                width: content.width
                text: card.pass.organizationName
                textFormat: Text.PlainText
                renderType: Text.QtRendering
                color: card.ink
                font.pixelSize: 12
                wrapMode: Text.Wrap
                horizontalAlignment: Text.AlignLeft
            }
            Text {
                objectName: "serialNumber"
                width: content.width
                visible: card.pass.serialNumber.length > 0
                text: card.style.tr(QT_TRANSLATE_NOOP("PassCard", "Serial number: %1")).arg(card.pass.serialNumber)
                textFormat: Text.PlainText
                renderType: Text.QtRendering
                color: card.quiet
                font.pixelSize: 11
                wrapMode: Text.WrapAnywhere
                horizontalAlignment: Text.AlignLeft
            }
        }
    }

    // Texts here say left so that a right-to-left layout mirrors them to the right; as
    // wide as their column, for that to move them.
    component SectionTitle: Text {
        width: parent ? parent.width : 0
        font.pixelSize: 11
        font.bold: true
        font.capitalization: Font.AllUppercase
        renderType: Text.QtRendering
        horizontalAlignment: Text.AlignLeft
    }
}
