#ifndef TOLVANE_SHAREDPRIVATE_P_H
#define TOLVANE_SHAREDPRIVATE_P_H

#include "nothrow_p.h"
#include "pass_p.h"

#include <memory>
#include <utility>

namespace Tolvane {

/**
 * The one private of a default-constructed Private, shared by every value that falls back
 * to it: it is made once, and handing it out never allocates (a shared pointer that owns
 * nothing and points at the instance).
 */
template<typename Private> const std::shared_ptr<const Private> &emptyPrivate()
{
    static const Private instance;
    static const std::shared_ptr<const Private> shared(std::shared_ptr<const Private>(), &instance);
    return shared;
}

/**
 * A new private made of args, for a value type whose copies share one that never changes;
 * emptyPrivate() when memory runs out, so that a constructor never throws and no
 * accessor needs to test for null.
 */
template<typename Private, typename... Args> std::shared_ptr<const Private> makePrivate(Args &&...args) noexcept
{
    return madeOr(
        [&] { return std::shared_ptr<const Private>(std::make_shared<const Private>(std::forward<Args>(args)...)); },
        emptyPrivate<Private>());
}

} // namespace Tolvane

#endif // TOLVANE_SHAREDPRIVATE_P_H
