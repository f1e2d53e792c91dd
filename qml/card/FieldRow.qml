import QtQuick 2.15

// The fields of one section side by side; in a right-to-left layout the first field is
// the rightmost.
Row {
    id: row

    property var fields: []
    property string section
    property QtObject style
    property real rowWidth: 0
    property int valueSize: 15
    property color under: style.background
    // When the row lies on an image: function(x, y, width, height) giving the colour under
    // that part of the row.
    property var toneAt: null
    // Header fields take the width their texts need instead of an equal share.
    property bool fitContent: false

    spacing: 10
    visible: fields.length > 0

    // Each field gets the width its texts need and an equal part of what is left; when the
    // texts need more than the row has, every field gives up the same fraction.
    property real neededWidth: 0
    readonly property real availableWidth: rowWidth - spacing * Math.max(fields.length - 1, 0)

    function measure() {
        var sum = 0
        for (var i = 0; i < repeater.count; ++i) {
            var item = repeater.itemAt(i)
            if (item)
                sum += item.implicitWidth
        }
        neededWidth = sum
    }

    function share(needed) {
        if (fitContent)
            return neededWidth <= availableWidth ? needed : needed * availableWidth / Math.max(neededWidth, 1)
        if (neededWidth <= 0)
            return availableWidth / Math.max(fields.length, 1)
        if (neededWidth <= availableWidth)
            return needed + (availableWidth - neededWidth) / fields.length
        return needed * availableWidth / neededWidth
    }

    Repeater {
        id: repeater
        model: row.fields
        onItemAdded: row.measure()
        onItemRemoved: row.measure()
        FieldBlock {
            field: modelData
            section: row.section
            style: row.style
            valueSize: row.valueSize
            under: row.under
            toneAt: row.toneAt ? function(tx, ty, tw, th) { return row.toneAt(x + tx, y + ty, tw, th) } : null
            width: row.share(implicitWidth)
            onImplicitWidthChanged: row.measure()
        }
    }
}
