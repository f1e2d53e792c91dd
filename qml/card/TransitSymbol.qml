import QtQuick 2.15
import Tolvane 1.0

// The means of transport between origin and destination, drawn in a 24 x 24 design box.
// It points the way the fields read: to the right, or to the left in a right-to-left layout.
Canvas {
    id: symbol

    property int transitType: BoardingPass.Generic
    property color color: "black"
    property bool mirrored: false
    // What the symbol shows, for --texts and for screen readers.
    readonly property string text: {
        switch (transitType) {
        case BoardingPass.Air: return "air"
        case BoardingPass.Boat: return "boat"
        case BoardingPass.Bus: return "bus"
        case BoardingPass.Train: return "train"
        }
        return "generic"
    }

    Accessible.role: Accessible.Graphic
    Accessible.name: text
    implicitWidth: 30
    implicitHeight: 30

    onTransitTypeChanged: requestPaint()
    onColorChanged: requestPaint()
    onMirroredChanged: requestPaint()

    function polygon(ctx, points) {
        ctx.beginPath()
        ctx.moveTo(points[0], points[1])
        for (var i = 2; i < points.length; i += 2)
            ctx.lineTo(points[i], points[i + 1])
        ctx.closePath()
        ctx.fill()
    }

    function roundedBox(ctx, x, y, w, h, r) {
        ctx.beginPath()
        ctx.roundedRect(x, y, w, h, r, r)
        ctx.fill()
    }

    function disc(ctx, x, y, r) {
        ctx.beginPath()
        ctx.arc(x, y, r, 0, 2 * Math.PI, false)
        ctx.fill()
    }

    onPaint: {
        var ctx = getContext("2d")
        ctx.reset()
        ctx.scale(width / 24, height / 24)
        if (mirrored) {
            ctx.translate(24, 0)
            ctx.scale(-1, 1)
        }
        ctx.fillStyle = color
        switch (transitType) {
        case BoardingPass.Air:
            polygon(ctx, [22.5, 12, 21, 10.8, 14, 10.8, 9, 3, 7, 3, 10, 10.8, 5, 10.8, 3, 7.5, 1.5, 7.5, 2.5, 12,
                          1.5, 16.5, 3, 16.5, 5, 13.2, 10, 13.2, 7, 21, 9, 21, 14, 13.2, 21, 13.2])
            break
        case BoardingPass.Boat:
            polygon(ctx, [2, 14, 22, 14, 19, 20, 5, 20])
            ctx.fillRect(7, 9, 10, 4)
            ctx.fillRect(10, 4, 3, 4)
            break
        case BoardingPass.Bus:
            roundedBox(ctx, 3, 4, 18, 14, 2)
            disc(ctx, 7, 19, 2)
            disc(ctx, 17, 19, 2)
            ctx.globalCompositeOperation = "destination-out"
            ctx.fillRect(5, 6, 14, 5)
            break
        case BoardingPass.Train:
            roundedBox(ctx, 5, 2, 14, 15, 3)
            ctx.fillRect(6.5, 18, 2, 4)
            ctx.fillRect(15.5, 18, 2, 4)
            ctx.globalCompositeOperation = "destination-out"
            ctx.fillRect(7, 4, 10, 5)
            disc(ctx, 8.5, 13, 1.3)
            disc(ctx, 15.5, 13, 1.3)
            break
        default:
            ctx.fillRect(3, 11, 13, 2)
            polygon(ctx, [15, 7, 22, 12, 15, 17])
        }
    }
}
