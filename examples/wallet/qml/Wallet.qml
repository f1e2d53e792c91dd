import QtQuick 2.15
import Tolvane 1.0

// A wallet's list of passes: the cards stacked, each showing its top above the next, as a
// phone's wallet shows them. A tap on a card opens it whole; a tap on the open card turns
// it over; Escape closes it, or the window when none is open. Scrolling moves the stack.
Rectangle {
    id: wallet

    readonly property alias list: list
    // The card open whole; -1 for none.
    property int openIndex: -1

    color: "#1c1c1e"
    focus: true
    Component.onCompleted: forceActiveFocus()
    Keys.onEscapePressed: {
        if (openIndex >= 0)
            openIndex = -1
        else
            Qt.quit()
    }

    ListView {
        id: list
        anchors.fill: parent
        anchors.margins: 16
        model: walletPasses
        boundsBehavior: Flickable.StopAtBounds

        delegate: Item {
            id: slot

            readonly property bool open: wallet.openIndex === index
            readonly property bool last: index === list.count - 1
            // How much of a card shows under the next: its logo and header fields.
            readonly property real peek: 64 * card.width / 320

            width: list.width
            height: card.status === PassCard.Error ? problem.height + 12
                                                   : (open || last ? card.height + 12 : peek)
            // Each card lies on the one before it.
            z: index

            // Opening and closing move the cards below; laying them out at first does not.
            property bool laidOut: false
            Component.onCompleted: Qt.callLater(function() { slot.laidOut = true })
            Behavior on height {
                enabled: slot.laidOut
                NumberAnimation { duration: 180; easing.type: Easing.OutCubic }
            }

            onOpenChanged: {
                if (!open)
                    card.flipped = false
                else
                    list.positionViewAtIndex(index, ListView.Contain)
            }

            PassCard {
                id: card
                objectName: "card." + index
                width: parent.width
                source: modelData.source !== undefined ? modelData.source : ""
                pass: modelData.pass !== undefined ? modelData.pass : null
                flipsOnTap: false
                onTapped: {
                    if (slot.open)
                        flipped = !flipped
                    else
                        wallet.openIndex = index
                }
                onLinkActivated: function(link) { Qt.openUrlExternally(link) }
                onLocationActivated: function(location) {
                    Qt.openUrlExternally("https://www.openstreetmap.org/?mlat=%1&mlon=%2&zoom=16"
                                         .arg(location.latitude).arg(location.longitude))
                }
            }

            // A file that holds no pass says why, in its place.
            Text {
                id: problem
                objectName: "problem." + index
                width: parent.width
                visible: card.status === PassCard.Error
                text: visible ? modelData.name + ": " + card.errorString : ""
                textFormat: Text.PlainText
                color: "#ffffff"
                font.pixelSize: 13
                wrapMode: Text.Wrap
            }
        }
    }
}
