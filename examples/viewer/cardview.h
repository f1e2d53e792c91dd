#ifndef TOLVANE_VIEWER_CARDVIEW_H
#define TOLVANE_VIEWER_CARDVIEW_H

#include <QtCore/qglobal.h>

QT_BEGIN_NAMESPACE
class QQuickView;
QT_END_NAMESPACE

namespace Tolvane {
class Pass;
}

namespace Viewer {

/**
 * Makes the view show the pass as a card: registers the library's enumerations with QML,
 * adds the image providers, hands the pass to the QML and loads the card, sized to the
 * view. The pass must outlive the view. False when the card could not be built (the QML
 * engine has written why).
 */
bool showPass(QQuickView *view, Tolvane::Pass *pass, bool startsOnBack);

} // namespace Viewer

#endif // TOLVANE_VIEWER_CARDVIEW_H
