#ifndef TOLVANE_CATALOG_P_H
#define TOLVANE_CATALOG_P_H

#include <QtCore/QByteArray>
#include <QtCore/QHash>
#include <QtCore/QString>

namespace Tolvane {

/**
 * The entries of a ".strings" catalog, read from its bytes. Keys are kept as written,
 * backslashes and all; in values the pairs \\, \n and \r are unescaped and every other
 * backslash stays. Of two entries with one key the later wins. Whatever cannot be read
 * ends the catalog, so the result is empty when the bytes hold no entry; it never warns.
 */
QHash<QString, QString> readCatalog(const QByteArray &bytes);

} // namespace Tolvane

#endif // TOLVANE_CATALOG_P_H
