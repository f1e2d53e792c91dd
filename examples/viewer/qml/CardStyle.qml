import QtQuick 2.15

// The card's colours and measures: the pass's colours where it gives them, a wallet's
// defaults where it does not. Sizes are in points, the unit wallet artwork is made for.
QtObject {
    readonly property int cardWidth: 320
    readonly property int padding: 12
    readonly property int radius: 12
    // Images are fetched at the density of the screen, rounded up to a whole @Nx file.
    property int ratio: 1
    // The screen's own ratio, which may be fractional, for symbols drawn to the pixel.
    property real devicePixelRatio: 1

    readonly property color background: pass.backgroundColor.valid ? pass.backgroundColor : "#ffffff"
    readonly property color foreground: pass.foregroundColor.valid ? pass.foregroundColor
                                                                   : (luminance(background) > 0.5 ? "#000000" : "#ffffff")
    // The library already falls back to the foreground colour; this covers a pass with neither.
    readonly property color label: pass.labelColor.valid ? pass.labelColor : foreground
    readonly property bool rightToLeft: Qt.application.layoutDirection === Qt.RightToLeft

    function luminance(c) {
        return 0.2126 * c.r + 0.7152 * c.g + 0.0722 * c.b
    }

    // A field's Qt::Alignment as a Text alignment; the library has already turned
    // natural alignment into left or right for the application's layout direction.
    function textAlignment(alignment) {
        if (alignment & Qt.AlignRight)
            return Text.AlignRight
        if (alignment & Qt.AlignHCenter)
            return Text.AlignHCenter
        return Text.AlignLeft
    }
}
