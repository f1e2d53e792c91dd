import QtQuick 2.15

// One field: its label over its value, aligned as the field asks. A value with links (a
// back field's) is shown as the StyledText the support made of it, every other text of the
// pass as plain text.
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
    // The value with its links, as StyledText; empty when it has none.
    property string linkedValue: ""
    property color linkColor: valueColor
    // What the texts are drawn on, for their legibility.
    property color under: style.background
    // When the block lies on an image: function(x, y, width, height) giving the colour under
    // that part of it.
    property var toneAt: null

    property int alignment: style.textAlignment(field.textAlignment)
    // A line too long for its place is set smaller, never cut.
    readonly property int smallestSize: 6

    function toneUnder(item) {
        return toneAt ? toneAt(item.x, item.y, item.width, item.height) : under
    }

    implicitWidth: Math.max(label.implicitWidth, value.implicitWidth)
    implicitHeight: label.height + value.height + 1

    Text {
        id: label
        objectName: block.section + "." + block.field.key + ".label"
        width: block.width
        text: block.field.label
        textFormat: Text.PlainText
        renderType: Text.QtRendering
        color: block.style.readable(block.labelColor, block.toneUnder(label), fontInfo.pixelSize, true)
        font.pixelSize: block.labelSize
        font.bold: true
        fontSizeMode: Text.HorizontalFit
        minimumPixelSize: Math.min(block.smallestSize, block.labelSize)
        horizontalAlignment: block.alignment
        // The alignment is already the absolute one; mirroring it again would undo that.
        LayoutMirroring.enabled: false
    }

    Text {
        id: value
        objectName: block.section + "." + block.field.key + ".value"
        y: label.height + 1
        width: block.width
        // Pass texts are data, never markup: the linked form escapes everything but its links.
        text: block.linkedValue.length > 0 ? block.linkedValue : block.field.valueDisplayString
        textFormat: block.linkedValue.length > 0 ? Text.StyledText : Text.PlainText
        renderType: Text.QtRendering
        color: block.style.readable(block.valueColor, block.toneUnder(value), fontInfo.pixelSize, false)
        linkColor: block.style.readable(block.linkColor, block.toneUnder(value), fontInfo.pixelSize, false)
        font.pixelSize: block.valueSize
        fontSizeMode: block.wrap ? Text.FixedSize : Text.HorizontalFit
        minimumPixelSize: Math.min(block.smallestSize, block.valueSize)
        wrapMode: block.wrap ? Text.Wrap : Text.NoWrap
        maximumLineCount: block.wrap ? 1000 : 1
        horizontalAlignment: block.alignment
        LayoutMirroring.enabled: false
        onLinkActivated: function(link) { block.style.support.activateLink(link) }
    }
}
