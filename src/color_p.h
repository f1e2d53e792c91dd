#ifndef TOLVANE_COLOR_P_H
#define TOLVANE_COLOR_P_H

#include <QtGui/QColor>

QT_BEGIN_NAMESPACE
class QString;
QT_END_NAMESPACE

namespace Tolvane {

/**
 * A colour as pass.json writes it: "rgb(r, g, b)" with each component a whole number
 * from 0 to 255, or any form QColor::setNamedColor() reads. Invalid otherwise.
 */
QColor parseColor(const QString &text);

} // namespace Tolvane

#endif // TOLVANE_COLOR_P_H
