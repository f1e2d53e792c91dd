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

#endif // TOLVANE_TESTS_WARNINGCATCHER_H
