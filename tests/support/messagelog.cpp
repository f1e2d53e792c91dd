/*
 * Collects messages from start() to stop(); take() hands each over once, and gives an empty list
 * outside that span.
 */
#include "messagelog.h"

void MessageLog::start()
{
    m_catcher = std::make_unique<WarningCatcher>();
}

void MessageLog::stop()
{
    m_catcher.reset();
}

QStringList MessageLog::take()
{
    if (!m_catcher)
        return QStringList();
    const QStringList messages = m_catcher->messages();
    m_catcher->clear();
    return messages;
}
