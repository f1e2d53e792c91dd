import QtQuick 2.15
import QtQuick.Window 2.15

// The window: one side of the card on a plain backdrop. A click, the space bar or the
// Return key turns the card over; Escape closes the window.
Rectangle {
    id: root

    property bool showsBack: viewerStartsOnBack
    // While the card turns, it takes no new turn.
    readonly property bool turning: turnAnimation.running
    readonly property int margin: 16
    readonly property Item side: showsBack ? back : front

    width: cardStyle.cardWidth + 2 * margin
    // A long back scrolls inside the screen; a picture of the card shows all of it.
    height: viewerWholeCard ? side.height + 2 * margin
                            : Math.min(side.height + 2 * margin, Math.max(Screen.desktopAvailableHeight - 48, 200))
    color: "#dcdfe4"
    focus: true
    // Keys come to the card even before a window manager hands the window the focus.
    Component.onCompleted: forceActiveFocus()

    LayoutMirroring.enabled: cardStyle.rightToLeft
    LayoutMirroring.childrenInherit: true

    Keys.onSpacePressed: turn()
    Keys.onReturnPressed: turn()
    Keys.onEscapePressed: Qt.quit()

    function turn() {
        if (!turnAnimation.running)
            turnAnimation.start()
    }

    CardStyle {
        id: cardStyle
        ratio: Math.max(1, Math.ceil(Screen.devicePixelRatio))
        devicePixelRatio: Math.max(1, Screen.devicePixelRatio)
    }

    Flickable {
        id: scroller
        x: root.margin
        y: root.margin
        width: cardStyle.cardWidth
        height: root.height - 2 * root.margin
        contentWidth: width
        contentHeight: root.side.height
        interactive: contentHeight > height
        clip: interactive
        boundsBehavior: Flickable.StopAtBounds

        Item {
            id: turner
            width: cardStyle.cardWidth
            height: root.side.height
            transform: Rotation {
                id: rotation
                origin.x: turner.width / 2
                origin.y: turner.height / 2
                axis { x: 0; y: 1; z: 0 }
            }

            Front {
                id: front
                style: cardStyle
                visible: !root.showsBack
                onTurnRequested: root.turn()
            }

            Back {
                id: back
                style: cardStyle
                visible: root.showsBack
                onTurnRequested: root.turn()
            }
        }
    }

    SequentialAnimation {
        id: turnAnimation
        NumberAnimation { target: rotation; property: "angle"; from: 0; to: 90; duration: 140; easing.type: Easing.InQuad }
        ScriptAction { script: { root.showsBack = !root.showsBack; scroller.contentY = 0 } }
        NumberAnimation { target: rotation; property: "angle"; from: -90; to: 0; duration: 140; easing.type: Easing.OutQuad }
    }
}
