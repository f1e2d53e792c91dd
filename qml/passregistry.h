#ifndef TOLVANE_QML_PASSREGISTRY_H
#define TOLVANE_QML_PASSREGISTRY_H

#include <tolvane/passloader.h>

#include <QtCore/QByteArray>
#include <QtCore/QString>

#include <memory>

namespace Tolvane {
class Pass;
}

namespace TolvaneQml {

/**
 * The passes the image provider may draw from, by the id that their image URLs carry.
 *
 * A pass is used by one thread at a time, and Qt Quick asks for images in its loader
 * thread as soon as an Image is asynchronous. So the registry keeps the package's bytes
 * with the pass: in the pass's own thread the provider reads the pass itself, in any other
 * thread it reads a copy of its own, loaded from those bytes with the same options.
 */
namespace PassRegistry {

/** Registers a pass, which must stay alive until remove(); returns its new id. */
QString add(const Tolvane::Pass *pass, Tolvane::PassLoader::Options options);
/** Forgets the id; later requests for it get nothing. */
void remove(const QString &id);

/**
 * A pass that the calling thread may read for the id: the registered one in its own
 * thread, else a copy that lives as long as the handle. Null for an unknown id.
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
    std::unique_ptr<Tolvane::Pass> m_copy;
};

} // namespace PassRegistry

} // namespace TolvaneQml

#endif // TOLVANE_QML_PASSREGISTRY_H
