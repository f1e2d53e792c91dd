#ifndef TOLVANE_TESTS_MESSAGELOG_H
#define TOLVANE_TESTS_MESSAGELOG_H

#include "warningcatcher.h"

#include <QtCore/QObject>
#include <QtCore/QStringList>

#include <memory>

/**
 * A WarningCatcher for QtQuickTest suites, given to QML as a context property, so that a
 * suite can see that the module and the engine stay quiet: the library's warnings for a
 * refused package, and nothing else. The test log installs its own handler when the first
 * test case starts, so the catcher goes on top of it only then (start()).
 */
class MessageLog : public QObject
{
    Q_OBJECT
public:
    Q_INVOKABLE void start();
    Q_INVOKABLE void stop();

    /** Every message since the last call, as "category: text". */
    Q_INVOKABLE QStringList take();

private:
    std::unique_ptr<WarningCatcher> m_catcher;
};

#endif // TOLVANE_TESTS_MESSAGELOG_H
