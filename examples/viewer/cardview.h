#ifndef TOLVANE_VIEWER_CARDVIEW_H
#define TOLVANE_VIEWER_CARDVIEW_H

#include <QtCore/QString>

QT_BEGIN_NAMESPACE
class QQuickView;
QT_END_NAMESPACE

namespace Viewer {

enum class Shown {
    Yes,
    Refused, ///< the package is no pass; the card's errorString says why
    Broken   ///< the window could not be built; the QML engine has written why
};

/**
 * Makes the view show the pass package in the file as the QML module's PassCard, read
 * with the wallet's options or, when strict, without. The window fits the card; with
 * wholeCard it is as tall as the card, however tall that is, so that a picture of it shows
 * all of it. A refusal's reason, in the library's words, goes to *refusal.
 */
Shown showPass(QQuickView *view, const QString &fileName, bool strict, bool startsOnBack, bool wholeCard = false,
               QString *refusal = nullptr);

} // namespace Viewer

#endif // TOLVANE_VIEWER_CARDVIEW_H
