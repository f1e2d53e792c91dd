import QtQuick 2.15

// One field: its label over its value, aligned as the field asks.
Item {
    id: block

    property var field
    property string section
    property QtObject style
    property int labelSize: 10
    property int valueSize: 15
    property bool wrap: false
    property color labelColor: style.label
    property color valueColor: style.foreground

    readonly property int alignment: style.textAlignment(field.textAlignment)

    implicitWidth: Math.max(label.implicitWidth, value.implicitWidth)
    implicitHeight: label.height + value.height + 1

    Text {
        id: label
        objectName: block.section + "." + block.field.key + ".label"
        width: block.width
        text: block.field.label
        textFormat: Text.PlainText
        color: block.labelColor
        font.pixelSize: block.labelSize
        font.bold: true
        elide: Text.ElideRight
        horizontalAlignment: block.alignment
        // The alignment is already the absolute one; mirroring it again would undo that.
        LayoutMirroring.enabled: false
    }

    Text {
        id: value
        objectName: block.section + "." + block.field.key + ".value"
        y: label.height + 1
        width: block.width
        text: block.field.valueDisplayString
        // Pass texts are data, never markup.
        textFormat: Text.PlainText
        color: block.valueColor
        font.pixelSize: block.valueSize
        elide: block.wrap ? Text.ElideNone : Text.ElideRight
        wrapMode: block.wrap ? Text.Wrap : Text.NoWrap
        maximumLineCount: block.wrap ? 1000 : 1
        horizontalAlignment: block.alignment
        LayoutMirroring.enabled: false
    }
}
