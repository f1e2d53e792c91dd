#include "passregistry.h"

#include <tolvane/pass.h>

#include <QtCore/QFileInfo>
#include <QtCore/QHash>
#include <QtCore/QMutexLocker>
#include <QtCore/QThread>

#include <utility>

namespace TolvaneQml {
namespace PassRegistry {

// The pass that threads other than the registered pass's read. Read once: a file that
// could not be read again as it was is not tried on every request, nor are the warnings
// of its reading written again.
struct Copy
{
    QMutex mutex;
    bool read = false;
    std::unique_ptr<Tolvane::Pass> pass;
};

namespace {

struct Entry
{
    const Tolvane::Pass *pass = nullptr;
    QThread *thread = nullptr;
    Source source;
    std::shared_ptr<Copy> copy;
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

Source Source::of(const QString &fileName, Tolvane::PassLoader::Options options)
{
    const QFileInfo info(fileName);
    Source source;
    source.fileName = fileName;
    source.options = options;
    if (info.exists()) {
        source.size = info.size();
        source.modified = info.lastModified();
        source.changed = info.metadataChangeTime();
    }
    return source;
}

bool Source::isUnchanged() const
{
    const Source now = of(fileName, options);
    return size >= 0 && now.size == size && now.modified == modified && now.changed == changed;
}

QString add(const Tolvane::Pass *pass, const Source &source)
{
    Entry entry{pass, pass->thread(), source, std::make_shared<Copy>()};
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
    Entry removed;
    {
        Registry &r = registry();
        QMutexLocker locker(&r.mutex);
        removed = r.entries.take(id);
    }
    // The copy goes here, outside the lock, unless a handle in another thread still
    // reads it; then it goes with that handle.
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
    m_copy = std::move(entry.copy);
    m_lock = std::unique_lock<QMutex>(m_copy->mutex);
    if (!m_copy->read) {
        m_copy->read = true;
        // Checked before and after: a file replaced between the look and the opening
        // is another package.
        if (entry.source.isUnchanged()) {
            Tolvane::PassLoader loader(entry.source.options);
            std::unique_ptr<Tolvane::Pass> pass(loader.load(entry.source.fileName));
            if (pass && entry.source.isUnchanged())
                m_copy->pass = std::move(pass);
        }
    }
    m_pass = m_copy->pass.get();
}

Handle::~Handle() = default;

} // namespace PassRegistry
} // namespace TolvaneQml
