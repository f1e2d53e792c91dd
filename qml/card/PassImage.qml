import QtQuick 2.15

// One of the pass's images at the screen's density, shown at its size in points and never
// larger than maxWidth x maxHeight. Hidden when the pass has none that decodes.
Image {
    id: image

    property string baseName
    property QtObject style
    property real maxWidth: 100000
    property real maxHeight: 100000

    // The provider hands out the image at exactly style.ratio pixels per point. Its size in
    // pixels is sourceSize: Qt 6 divides the implicit size of a provider's image by the
    // screen's ratio, Qt 5 does not.
    readonly property real pointWidth: sourceSize.width / style.ratio
    readonly property real pointHeight: sourceSize.height / style.ratio
    readonly property real fit: Math.min(1, maxWidth / Math.max(pointWidth, 1), maxHeight / Math.max(pointHeight, 1))
    readonly property bool shown: status === Image.Ready && sourceSize.width > 1

    // The provider reads the pass, which only its own thread may use.
    asynchronous: false
    source: baseName.length > 0 ? style.imageUrl(baseName) : ""
    width: shown ? pointWidth * fit : 0
    height: shown ? pointHeight * fit : 0
    visible: shown
    smooth: true
    mipmap: true
}
