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

/** How the card is shown. */
struct Options
{
    bool strict = false;       ///< the package read without the wallet's options
    bool startsOnBack = false; ///< the back shown first
    /** The window as tall as the card, however tall, so that a picture of it shows all of it. */
    bool wholeCard = false;
    int width = 320; ///< of the card, in points
};

/**
 * Makes the view show the pass package in the file as the QML module's PassCard. The
 * window fits the card. A refusal's reason, in the library's words, goes to *refusal.
 */
Shown showPass(QQuickView *view, const QString &fileName, const Options &options, QString *refusal = nullptr);

} // namespace Viewer

#endif // TOLVANE_VIEWER_CARDVIEW_H
