import QtQuick 2.15
import Tolvane 1.0

// What an application writes to show a pass.
PassCard {
    width: 320
    source: passFile
    language: cardLanguage
}
