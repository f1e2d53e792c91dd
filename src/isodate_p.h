#ifndef TOLVANE_ISODATE_P_H
#define TOLVANE_ISODATE_P_H

#include <QtCore/QDateTime>

QT_BEGIN_NAMESPACE
class QString;
QT_END_NAMESPACE

namespace Tolvane {

/**
 * An ISO 8601 date and time of pass.json, read as Qt 5.15's QDateTime::fromString() with
 * Qt::ISODate reads it: "yyyy-MM-dd", then 'T' or a space and "HH:mm", ":ss" and a
 * fraction, "Z" or an offset. Invalid when the text is none.
 */
QDateTime parseIsoDateTime(const QString &text);

} // namespace Tolvane

#endif // TOLVANE_ISODATE_P_H
