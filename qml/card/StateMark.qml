import QtQuick 2.15

// A stamp across the card for a pass that can no longer be used.
Rectangle {
    id: mark

    property alias text: label.text
    // The height it takes turned, for the room it is given.
    readonly property real boundingHeight: Math.abs(width * Math.sin(rotation * Math.PI / 180))
                                           + Math.abs(height * Math.cos(rotation * Math.PI / 180))

    width: label.implicitWidth + 24
    height: label.implicitHeight + 8
    rotation: -12
    color: "#e6ffffff"
    border.color: "#c62828"
    border.width: 3
    radius: 4

    Text {
        id: label
        anchors.centerIn: parent
        color: "#c62828"
        renderType: Text.QtRendering
        font.pixelSize: 26
        font.bold: true
        font.letterSpacing: 2
    }
}
