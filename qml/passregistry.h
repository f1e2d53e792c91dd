#ifndef TOLVANE_QML_PASSREGISTRY_H
#define TOLVANE_QML_PASSREGISTRY_H

#include <tolvane/passloader.h>

#include <QtCore/QDateTime>
#include <QtCore/QMutex>
#include <QtCore/QString>

#include <memory>
#include <mutex>

namespace Tolvane {
class Pass;
}

namespace TolvaneQml {

/**
 * The passes the image provider may draw from, by the id that their image URLs carry.
 *
 * A pass is used by one thread at a time, and Qt Quick asks for images in its loader
 * thread as soon as an Image is asynchronous. So the registry remembers where each pass
 * was read from: in the pass's own thread the provider reads the pass itself, in any other
 * it reads a second pass, read from the same file with the same options the first time a
 * thread other than the pass's asks for it. That copy reads the file as the pass does,
 * entry by entry, and is shared, one thread at a time, by every other thread until the
 * id is removed. A file that has changed since the pass was read is not read again: its
 * images are nothing in other threads.
 */
namespace PassRegistry {

/** Where a pass was read from, and what the file looked like just before. */
struct Source
{
    QString fileName; ///< a local file or a resource (":/...")
    Tolvane::PassLoader::Options options;
    qint64 size = -1;
    QDateTime modified;
    QDateTime changed; ///< of the file's metadata: a rename into its place changes it

    /** The file as it is now: taken before the pass is read, so that no change goes unseen. */
    static Source of(const QString &fileName, Tolvane::PassLoader::Options options);
    /** False once the file is gone or its size or times differ from when it was taken. */
    bool isUnchanged() const;
};

/** Registers a pass read from source, which must stay alive until remove(); returns its new id. */
QString add(const Tolvane::Pass *pass, const Source &source);
/** Forgets the id; later requests for it get nothing. */
void remove(const QString &id);

struct Copy;

/**
 * A pass that the calling thread may read for the id: the registered one in its own
 * thread, else the shared copy, held for this thread alone as long as the handle. Null for
 * an unknown id, and in another thread for a file that cannot be read again as it was.
 */
class Handle
{
public:
    explicit Handle(const QString &id);
    ~Handle();
    Handle(const Handle &) = delete;
    Handle &operator=(const Handle &) = delete;

    const Tolvane::Pass *pass() const { return m_pass; }

private:
    const Tolvane::Pass *m_pass = nullptr;
    std::shared_ptr<Copy> m_copy;
    // Released before the copy it locks.
    std::unique_lock<QMutex> m_lock;
};

} // namespace PassRegistry

} // namespace TolvaneQml

#endif // TOLVANE_QML_PASSREGISTRY_H
