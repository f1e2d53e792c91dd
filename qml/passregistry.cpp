#include "passregistry.h"

#include <tolvane/pass.h>

#include <QtCore/QHash>
#include <QtCore/QMutex>
#include <QtCore/QMutexLocker>
#include <QtCore/QThread>

namespace TolvaneQml {
namespace PassRegistry {

namespace {

struct Entry
{
    const Tolvane::Pass *pass = nullptr;
    QThread *thread = nullptr;
    QByteArray package;
    Tolvane::PassLoader::Options options;
};

struct Registry
{
    QMutex mutex;
    QHash<QString, Entry> entries;
    quint64 lastId = 0;
};

Registry &registry()
{
    static Registry instance;
    return instance;
}

} // namespace

QString add(const Tolvane::Pass *pass, Tolvane::PassLoader::Options options)
{
    // Read here, in the pass's thread, once; a reload elsewhere never touches the pass.
    Entry entry{pass, pass->thread(), pass->rawData(), options};
    Registry &r = registry();
    QMutexLocker locker(&r.mutex);
    // Never reused: Qt Quick caches images by URL, and a new pass must not show the
    // pictures of an old one.
    const QString id = QStringLiteral("p%1").arg(++r.lastId);
    r.entries.insert(id, entry);
    return id;
}

void remove(const QString &id)
{
    Registry &r = registry();
    QMutexLocker locker(&r.mutex);
    r.entries.remove(id);
}

Handle::Handle(const QString &id)
{
    Entry entry;
    {
        Registry &r = registry();
        QMutexLocker locker(&r.mutex);
        const auto found = r.entries.constFind(id);
        if (found == r.entries.constEnd())
            return;
        entry = found.value();
    }
    // The pass is removed, then deleted, in its own thread: while this thread is that
    // one, the pointer stays good.
    if (entry.thread == QThread::currentThread()) {
        m_pass = entry.pass;
        return;
    }
    Tolvane::PassLoader loader(entry.options);
    m_copy.reset(loader.loadFromData(entry.package));
    m_pass = m_copy.get();
}

Handle::~Handle() = default;

} // namespace PassRegistry
} // namespace TolvaneQml
