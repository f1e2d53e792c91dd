#ifndef TOLVANE_TRANSLATION_P_H
#define TOLVANE_TRANSLATION_P_H

#include <QtCore/QHash>
#include <QtCore/QString>

namespace Tolvane {

/**
 * A pass's catalog as the values of its semantics keep it: shared with the pass, never
 * copied, so that they stay translated after the pass is gone.
 */
using MessageCatalog = QHash<QString, QString>;

/**
 * What the catalog makes of a text, as PassPrivate::message() does: its entry, else the
 * text. The entry is shared, not copied: a value may hand out one long entry many times.
 */
inline QString translatedText(const MessageCatalog &catalog, const QString &text)
{
    if (text.isEmpty() || catalog.isEmpty())
        return text;
    const auto it = catalog.constFind(text);
    return it != catalog.constEnd() ? it.value() : text;
}

} // namespace Tolvane

#endif // TOLVANE_TRANSLATION_P_H
