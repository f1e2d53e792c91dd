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

    // Legibility as WCAG measures it: the ratio of the relative luminances, 3:1 at least
    // for large text (24 px, or 18.66 px bold) and 4.5:1 for the rest.
    function linear(v) {
        return v <= 0.04045 ? v / 12.92 : Math.pow((v + 0.055) / 1.055, 2.4)
    }
    function relativeLuminance(c) {
        return 0.2126 * linear(c.r) + 0.7152 * linear(c.g) + 0.0722 * linear(c.b)
    }
    function contrast(a, b) {
        var la = relativeLuminance(a)
        var lb = relativeLuminance(b)
        return (Math.max(la, lb) + 0.05) / (Math.min(la, lb) + 0.05)
    }
    function neededContrast(pixelSize, bold) {
        return pixelSize >= 24 || (bold && pixelSize >= 18.66) ? 3 : 4.5
    }
    // The issuer's colour where it can be read on what lies under it; black or white,
    // whichever reads better, where it cannot.
    function readable(colour, under, pixelSize, bold) {
        if (contrast(colour, under) >= neededContrast(pixelSize, bold))
            return colour
        return contrast(Qt.rgba(0, 0, 0, 1), under) >= contrast(Qt.rgba(1, 1, 1, 1), under) ? Qt.rgba(0, 0, 0, 1)
                                                                                               : Qt.rgba(1, 1, 1, 1)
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
