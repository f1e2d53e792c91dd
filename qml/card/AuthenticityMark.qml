import QtQuick 2.15
import Tolvane 1.0

// Whether the pass is what its issuer signed: a small line for one that is, a warning in
// a box of its own for one that was changed or that its signature does not vouch for, and
// nothing for a pass without a signature (most passes made by hand).
Item {
    id: mark

    property var authenticity
    property QtObject style
    // The colour under the line of an authentic pass.
    property color under: "#ffffff"

    readonly property int verdict: authenticity ? authenticity.verdict : Authenticity.Unverified
    readonly property bool warns: verdict === Authenticity.Tampered || verdict === Authenticity.Untrusted

    visible: verdict === Authenticity.Authentic || warns
    height: !visible ? 0 : warns ? warning.height : signedBy.implicitHeight

    Text {
        id: signedBy
        objectName: "authenticityMark"
        visible: mark.verdict === Authenticity.Authentic
        width: mark.width
        horizontalAlignment: Text.AlignHCenter
        wrapMode: Text.WordWrap
        textFormat: Text.PlainText
        font.pixelSize: 12
        color: mark.style.readable(mark.style.foreground, mark.under, font.pixelSize, false)
        renderType: Text.QtRendering
        text: visible ? "\u2713 " + mark.style.tr(QT_TRANSLATE_NOOP("PassCard", "Signed by %1 (team %2)"))
                                         .arg(mark.authenticity.signer.organization)
                                         .arg(mark.authenticity.signer.teamIdentifier)
                      : ""
    }

    Rectangle {
        id: warning
        visible: mark.warns
        width: mark.width
        height: warningText.implicitHeight + 8
        radius: 4
        color: "#b71c1c"

        Text {
            id: warningText
            objectName: "authenticityWarning"
            x: 6
            y: 4
            width: parent.width - 12
            horizontalAlignment: Text.AlignHCenter
            wrapMode: Text.WordWrap
            textFormat: Text.PlainText
            font.pixelSize: 13
            font.bold: true
            color: "#ffffff"
            renderType: Text.QtRendering
            text: !mark.warns ? ""
                              : "\u26a0 " + (mark.verdict === Authenticity.Tampered
                                             ? mark.style.tr(QT_TRANSLATE_NOOP("PassCard", "Changed after it was signed"))
                                             : mark.style.tr(QT_TRANSLATE_NOOP("PassCard",
                                                                               "Not signed by the issuer it names")))
        }
    }
}
