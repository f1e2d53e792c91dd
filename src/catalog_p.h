#ifndef TOLVANE_CATALOG_P_H
#define TOLVANE_CATALOG_P_H

#include <QtCore/QByteArray>
#include <QtCore/QHash>
#include <QtCore/QString>

namespace Tolvane {

class ZipDirectory;

/**
 * The entries of a ".strings" catalog, read from its bytes. Keys are kept as written,
 * backslashes and all; in values the pairs \\, \n and \r are unescaped and every other
 * backslash stays. Of two entries with one key the later wins. Whatever cannot be read
 * ends the catalog, so the result is empty when the bytes hold no entry; it never warns.
 */
QHash<QString, QString> readCatalog(const QByteArray &bytes);

/**
 * The directory a user-interface language's catalog is in: its text up to its first '-',
 * unless that '-' comes first, and ".lproj"; de-DE and de give de.lproj.
 */
QString languageDirectoryFor(const QString &language);

/**
 * Whether the user's languages can change what loading settles from the archive's root:
 * the catalog, the language that led to it (kept even for English), and with
 * localizedImages the directory the images come from. When they cannot, loading goes on
 * as for a user without any, and asking Qt for them (the dearest part of loading a small
 * pass) is skipped.
 */
bool languagesCanMatter(const ZipDirectory *root, bool localizedImages);

} // namespace Tolvane

#endif // TOLVANE_CATALOG_P_H
