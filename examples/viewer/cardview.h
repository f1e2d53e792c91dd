#ifndef TOLVANE_VIEWER_CARDVIEW_H
#define TOLVANE_VIEWER_CARDVIEW_H

#include <QtCore/QString>

QT_BEGIN_NAMESPACE
class QQuickView;
class QTranslator;
QT_END_NAMESPACE

namespace Tolvane {
class Pass;
}

namespace Viewer {

enum class Shown {
    Yes,
    Refused, ///< the package is no pass; the PassLoader's errorString says why
    Broken   ///< the card could not be built; the QML engine has written why
};

/**
 * Makes the view show the pass package in the file as a card, sized to the view. The QML
 * module "Tolvane" does the work: a PassLoader reads the package (with the wallet's
 * options, or none when strict), and the card binds to its pass and asks its image
 * provider for the artwork and the barcode. The pass lives as long as the view. With
 * wholeCard the window is as tall as the card, however tall that is, so that a picture
 * of it shows all of it. A refusal's reason, in the library's words, goes to *refusal.
 */
Shown showPass(QQuickView *view, const QString &fileName, bool strict, bool startsOnBack, bool wholeCard = false,
               QString *refusal = nullptr);

/** Loads the viewer's own words in language into translator; false when it has none. */
bool loadTranslation(QTranslator *translator, const QString &language);

/**
 * The language whose texts the library chose for the pass: that of the catalog it read,
 * English when it fell back to the English one. The user's own language when the package
 * has no catalog at all, as its texts are then in no language in particular.
 */
QString passLanguage(const Tolvane::Pass *pass);

} // namespace Viewer

#endif // TOLVANE_VIEWER_CARDVIEW_H
