/*
 * Records Qt messages in one file-wide list, under a mutex because Qt calls the handler on
 * whichever thread logs. Constructing a catcher empties that list and destroying it restores the
 * previous handler, so a second catcher made meanwhile would erase the first one's messages.
 */
#include "warningcatcher.h"

#include <QtCore/QMutex>

namespace {

QMutex mutex;
QStringList caught;

void catchMessage(QtMsgType type, const QMessageLogContext &context, const QString &text)
{
    QMutexLocker lock(&mutex);
    // A critical message in "tolvane" becomes "[type 2] tolvane: text"; a warning there stays
    // "tolvane: text".
    const QString prefix = type == QtWarningMsg ? QString() : QStringLiteral("[type %1] ").arg(int(type));
    caught.append(prefix + QString::fromLatin1(context.category ? context.category : "default") + QStringLiteral(": ")
                  + text);
}

} // namespace

QString pngRemarkPrefix()
{
#if QT_VERSION >= QT_VERSION_CHECK(6, 0, 0)
    return QStringLiteral("[type %1] qt.gui.imageio: ").arg(int(QtInfoMsg));
#else
    return QStringLiteral("default: ");
#endif
}

QString pngProfileNotice()
{
    return pngRemarkPrefix() + QStringLiteral("libpng warning: iCCP: known incorrect sRGB profile");
}

WarningCatcher::WarningCatcher()
{
    clear();
    m_previous = qInstallMessageHandler(catchMessage);
}

WarningCatcher::~WarningCatcher()
{
    qInstallMessageHandler(m_previous);
}

QStringList WarningCatcher::messages() const
{
    QMutexLocker lock(&mutex);
    return caught;
}

void WarningCatcher::clear()
{
    QMutexLocker lock(&mutex);
    caught.clear();
}
