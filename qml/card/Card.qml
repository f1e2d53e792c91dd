import QtQuick 2.15

// What a PassCard shows: one side of the card, 320 points wide and scaled to the PassCard's
// width. A change of the PassCard's flipped turns it over, in two quarter turns around its
// upright axis, the side changing at the edge; flips asked for while it turns come after.
Item {
    id: root

    property QtObject passCard: null
    property QtObject support: null

    readonly property real factor: passCard && passCard.width > 0 ? passCard.width / cardStyle.cardWidth : 1
    property bool showsBack: false
    readonly property Item side: sides.item ? (showsBack ? sides.item.back : sides.item.front) : null

    width: cardStyle.cardWidth
    height: side ? side.height : 0
    scale: factor
    transformOrigin: Item.TopLeft
    visible: cardStyle.pass !== null

    LayoutMirroring.enabled: cardStyle.rightToLeft
    LayoutMirroring.childrenInherit: true

    Binding {
        target: root.passCard
        property: "implicitHeight"
        value: root.height * root.factor
    }

    CardStyle {
        id: cardStyle
        card: root.passCard
        support: root.support
        designScale: root.factor
    }

    Component.onCompleted: {
        showsBack = passCard.flipped
        showPass()
    }

    // The sides see no pass but the one they are made for, or a later one: without a
    // pass they go before the pass does; with one they come after it.
    function showPass() {
        if (!support.pass) {
            sides.active = false
            cardStyle.pass = null
        } else {
            cardStyle.pass = support.pass
            sides.active = true
        }
    }

    Connections {
        target: root.support
        function onPassChanged() { root.showPass() }
    }

    function follow() {
        if (passCard.flipped === showsBack)
            return
        if (!passCard.animated || !visible || !side) {
            turnAnimation.stop()
            rotation.angle = 0
            showsBack = passCard.flipped
            return
        }
        if (!turnAnimation.running)
            turnAnimation.start()
    }

    Connections {
        target: root.passCard
        function onFlippedChanged() { root.follow() }
        function onAnimatedChanged() { if (!root.passCard.animated) root.follow() }
    }

    Item {
        id: turner
        width: root.width
        height: root.height
        transform: Rotation {
            id: rotation
            origin.x: turner.width / 2
            origin.y: turner.height / 2
            axis { x: 0; y: 1; z: 0 }
        }

        Loader {
            id: sides
            // Nothing is laid out without a pass.
            active: false
            sourceComponent: Component {
                Item {
                    property alias front: front
                    property alias back: back
                    Front {
                        id: front
                        style: cardStyle
                        visible: !root.showsBack
                    }
                    Back {
                        id: back
                        style: cardStyle
                        visible: root.showsBack
                    }
                }
            }
        }
    }

    SequentialAnimation {
        id: turnAnimation
        onRunningChanged: {
            root.support.setTurning(running)
            // A flip asked for on the way: the card turns again.
            if (!running)
                root.follow()
        }
        NumberAnimation { target: rotation; property: "angle"; from: 0; to: 90; duration: 140; easing.type: Easing.InQuad }
        ScriptAction { script: root.showsBack = root.passCard.flipped }
        NumberAnimation { target: rotation; property: "angle"; from: -90; to: 0; duration: 140; easing.type: Easing.OutQuad }
    }
}
