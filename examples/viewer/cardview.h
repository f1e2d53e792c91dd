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

/**
 * Makes the view show the pass as a card: registers the library's enumerations with QML,
 * adds the image providers, hands the pass to the QML and loads the card, sized to the
 * view. With wholeCard the window is as tall as the card, however tall that is, so that
 * a picture of it shows all of it. The pass must outlive the view. False when the card could not be built (the QML
 * engine has written why).
 */
bool showPass(QQuickView *view, Tolvane::Pass *pass, bool startsOnBack, bool wholeCard = false);

/** Loads the viewer's own words in language into translator; false when it has none. */
bool loadTranslation(QTranslator *translator, const QString &language);

/**
 * The language whose texts the library chose for the package in fileName, by the rule
 * it follows: the first of the user's languages with a catalog in the package, else
 * English when the package has an English catalog. The user's own language when the
 * package has no catalog at all, as its texts are then in no language in particular.
 */
QString passLanguage(const QString &fileName);

} // namespace Viewer

#endif // TOLVANE_VIEWER_CARDVIEW_H
