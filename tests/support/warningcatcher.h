#ifndef TOLVANE_TESTS_WARNINGCATCHER_H
#define TOLVANE_TESTS_WARNINGCATCHER_H

#include <QtCore/QStringList>
#include <QtCore/QtGlobal>

/**
 * Collects every message written while it lives, in every category, as
 * "category: text". The library may only ever write warnings in "tolvane", so a test
 * compares the whole list and any other message fails it.
 */
class WarningCatcher
{
public:
    WarningCatcher();
    ~WarningCatcher();
    WarningCatcher(const WarningCatcher &) = delete;
    WarningCatcher &operator=(const WarningCatcher &) = delete;

    QStringList messages() const; ///< "tolvane: text" for the library's warnings
    void clear();

private:
    QtMessageHandler m_previous;
};

/**
 * What Qt's PNG reader passes on from libpng about the colour profile of some third-party
 * files, as a WarningCatcher records it: a plain warning in Qt 5, an info message in the
 * category "qt.gui.imageio" in Qt 6. The library cannot silence it without taking over the
 * application's message handler.
 */
QString pngProfileNotice();
/** How a WarningCatcher records any of libpng's remarks: what precedes "libpng warning: ". */
QString pngRemarkPrefix();

#endif // TOLVANE_TESTS_WARNINGCATCHER_H
