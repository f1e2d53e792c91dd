#ifndef TOLVANE_UTF8_P_H
#define TOLVANE_UTF8_P_H

#include <QtCore/QString>

#include <cstring>

namespace Tolvane {

/**
 * The bytes before the first NUL, decoded as UTF-8 with invalid sequences replaced. Qt 5's
 * QString::fromUtf8(QByteArray) stops at a NUL by itself; Qt 6's decodes the NULs too.
 */
inline QString utf8UpToNul(const char *data, qsizetype size)
{
    const void *nul = std::memchr(data, '\0', std::size_t(size));
    return QString::fromUtf8(data, nul ? int(static_cast<const char *>(nul) - data) : int(size));
}

} // namespace Tolvane

#endif // TOLVANE_UTF8_P_H
