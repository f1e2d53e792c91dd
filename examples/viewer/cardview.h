#ifndef TOLVANE_VIEWER_CARDVIEW_H
#define TOLVANE_VIEWER_CARDVIEW_H

#include <QtCore/QString>

QT_BEGIN_NAMESPACE
class QQuickView;
QT_END_NAMESPACE

namespace Viewer {

enum class Shown {
    Yes,
    Refused, ///< the package is no pass; the library has written why, and says it in reason
    Broken   ///< the card could not be built; the QML engine has written why
};

/**
 * Makes the view show the pass package in the file as a card, sized to the view. The QML
 * module "Tolvane" does the work: a PassLoader reads the package (with the wallet's
 * options, or none when strict), and the card binds to its pass and asks its image
 * provider for the artwork and the barcode. The pass lives as long as the view. A refused
 * package leaves the loader's sentence for the user in reason, when one is given.
 */
Shown showPass(QQuickView *view, const QString &fileName, bool strict, bool startsOnBack, QString *reason = nullptr);

} // namespace Viewer

#endif // TOLVANE_VIEWER_CARDVIEW_H
