#ifndef TOLVANE_JSONREPAIR_P_H
#define TOLVANE_JSONREPAIR_P_H

#include <QtCore/QByteArray>

namespace Tolvane {

/**
 * The JSON text without the commas that pass generators leave after the last member of
 * an object when that member is an object or an array; nothing else is mended. It comes
 * back as UTF-8, cut at the first NUL, with invalid sequences replaced.
 */
QByteArray repairJsonSyntax(const QByteArray &json);

} // namespace Tolvane

#endif // TOLVANE_JSONREPAIR_P_H
