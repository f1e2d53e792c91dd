#ifndef TOLVANE_NOTHROW_P_H
#define TOLVANE_NOTHROW_P_H

#include <exception>
#include <utility>

namespace Tolvane {

/**
 * What body gives, or fallback when Qt or the standard library throws inside it: when
 * memory runs out, a public call gives its documented empty result, and no exception
 * leaves the library. The fallbacks are types that are empty without allocating.
 */
template<typename Body, typename Result = decltype(std::declval<Body &>()())>
Result noThrow(Body &&body, Result fallback = Result()) noexcept
{
    try {
        return body();
    } catch (const std::exception &) {
        return fallback;
    }
}

} // namespace Tolvane

#endif // TOLVANE_NOTHROW_P_H
