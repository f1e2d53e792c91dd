#ifndef TOLVANE_QML_CARDWORDS_H
#define TOLVANE_QML_CARDWORDS_H

#include <QtCore/QString>
#include <QtCore/QStringList>

namespace TolvaneQml {

/**
 * The card's own words (section titles, "Expires:", the stamp ...) in a user-interface
 * language, from the module's translations: the files "tolvane_<language>.qm" in its
 * directory "translations", all in the context "PassCard". A language without a file
 * there gets the English words, so a further language needs that file alone.
 */
namespace CardWords {

/** Where the translations are: the plugin sets it to its own directory's "translations". */
void setDirectory(const QString &directory);
QString directory();

/**
 * source in language ("de", "fr-CA", "pt_BR"; empty for the user's languages), or
 * source itself when the language has no translation of it. A file is read once, the
 * first time its language is asked for.
 */
QString translate(const QString &language, const QString &source);

/** The languages that have a file in the directory, as their files name them ("de", "fr"). */
QStringList languages();

} // namespace CardWords

} // namespace TolvaneQml

#endif // TOLVANE_QML_CARDWORDS_H
