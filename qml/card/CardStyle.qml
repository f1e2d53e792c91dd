import QtQuick 2.15
import Tolvane 1.0

// What every part of the card reads: the pass, its colours (the pass's where it gives them,
// a wallet's defaults where it does not), the measures, the density of the images, the
// card's own words, and the support that makes URLs and texts. Sizes are in the points of
// a card 320 points wide, the unit wallet artwork is made for; the card scales them.
QtObject {
    id: style

    // The PassCard, and its support in C++.
    property QtObject card: null
    property QtObject support: null
    // How many times 320 points the PassCard is wide.
    property real designScale: 1

    // The support's pass, set by the card once nothing that reads it can see it null.
    property var pass: null

    readonly property int cardWidth: 320
    readonly property int padding: 12
    readonly property int radius: 12
    // A wallet's card is at least this many times as tall as wide; its background image
    // is made 180 x 220 points.
    readonly property real proportion: 1.25

    // The screen's own ratio times the scale, which may be fractional, for symbols drawn
    // to the pixel; images are fetched at it rounded up to a whole @Nx file.
    readonly property real devicePixelRatio: Math.max(0.25, (card ? card.devicePixelRatio : 1) * designScale)
    readonly property int ratio: Math.max(1, Math.min(4, Math.ceil(devicePixelRatio - 1e-6)))

    readonly property color background: pass && pass.backgroundColor.valid ? pass.backgroundColor : "#ffffff"
    readonly property color foreground: pass && pass.foregroundColor.valid
                                        ? pass.foregroundColor
                                        : (luminance(background) > 0.5 ? "#000000" : "#ffffff")
    // The library already falls back to the foreground colour; this covers a pass with neither.
    readonly property color label: pass && pass.labelColor.valid ? pass.labelColor : foreground
    readonly property bool rightToLeft: Qt.application.layoutDirection === Qt.RightToLeft

    // The language of the card's own words: the PassCard's, else the pass's.
    readonly property string language: pass && support ? support.wordsLanguage(card.language) : ""

    function tr(source) {
        return support ? support.translate(language, source) : source
    }

    function imageUrl(name) {
        return pass ? support.imageUrl(name, ratio) : ""
    }

    // A front section's fields: the pass's own, else what its semantic tags give for it.
    function fields(section) {
        return pass ? support.fields(section, language) : []
    }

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
