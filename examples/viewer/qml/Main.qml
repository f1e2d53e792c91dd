import QtQuick 2.15
import QtQuick.Window 2.15
import Tolvane 1.0

// The window: the module's PassCard on a plain backdrop. A click, the space bar or the
// Return key turns the card over; Escape closes the window. A long back scrolls inside
// the screen; a picture of the card shows all of it.
Rectangle {
    id: root

    readonly property alias card: card
    readonly property bool turning: card.turning
    readonly property int margin: 16

    width: card.width + 2 * margin
    height: viewerWholeCard ? card.height + 2 * margin
                            : Math.min(card.height + 2 * margin, Math.max(Screen.desktopAvailableHeight - 48, 200))
    color: "#dcdfe4"
    focus: true
    // Keys come to the card even before a window manager hands the window the focus.
    Component.onCompleted: forceActiveFocus()

    Keys.onSpacePressed: turn()
    Keys.onReturnPressed: turn()
    Keys.onEscapePressed: Qt.quit()

    // While the card turns, it takes no new turn.
    function turn() {
        if (!card.turning)
            card.flipped = !card.flipped
    }

    Flickable {
        id: scroller
        x: root.margin
        y: root.margin
        width: card.width
        height: root.height - 2 * root.margin
        contentWidth: width
        contentHeight: card.height
        interactive: contentHeight > height
        clip: interactive
        boundsBehavior: Flickable.StopAtBounds

        PassCard {
            id: card
            width: viewerWidth
            source: viewerFile
            strict: viewerStrict
            flipped: viewerStartsOnBack
            // Each side starts at its top.
            onFlippedChanged: scroller.contentY = 0
            onLinkActivated: function(link) { Qt.openUrlExternally(link) }
            onLocationActivated: function(location) {
                Qt.openUrlExternally("https://www.openstreetmap.org/?mlat=%1&mlon=%2&zoom=16"
                                     .arg(location.latitude).arg(location.longitude))
            }
        }
    }
}
