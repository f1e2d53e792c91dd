#ifndef TOLVANE_NOTHROW_P_H
#define TOLVANE_NOTHROW_P_H

#include <atomic>
#include <cerrno>
#include <exception>
#include <new>
#include <utility>

namespace Tolvane {

/**
 * How many times an answer has been made empty for want of memory since the program
 * started: a call that fell back (noThrow(), noThrowOrTell()) or a value whose
 * constructor did (madeOr()). Every one of those functions gives its fallback when the
 * count changes while its body runs, so that an answer is whole or empty: never a list
 * with a blank value in it, an address with an empty part, or a verdict without its
 * signer. One count for the program: a count per thread would be thread-local storage,
 * which glibc allocates on first use where the library is loaded late (as the QML
 * plugin loads it); a shortage that empties an answer in another thread meanwhile
 * empties this one too.
 */
inline std::atomic<unsigned> answersMadeEmpty{0};

namespace Detail {

template<typename Body, typename Result, typename RanOut>
Result giveWholeOr(Body &body, Result fallback, RanOut &ranOut) noexcept
{
    const unsigned before = answersMadeEmpty.load(std::memory_order_relaxed);
    try {
        Result result = body();
        if (answersMadeEmpty.load(std::memory_order_relaxed) == before)
            return result;
    } catch (const std::exception &) {
        answersMadeEmpty.fetch_add(1, std::memory_order_relaxed);
    }
    ranOut();
    return fallback;
}

} // namespace Detail

/**
 * What body gives, or fallback when Qt or the standard library throws inside it: when
 * memory runs out, a public call gives its documented empty result, and no exception
 * leaves the library. So it does when an answer body made use of was made empty. The
 * fallbacks are types that are empty without allocating.
 */
template<typename Body, typename Result = decltype(std::declval<Body &>()())>
Result noThrow(Body &&body, Result fallback = Result()) noexcept
{
    const auto nothing = [] {};
    return Detail::giveWholeOr(body, std::move(fallback), nothing);
}

/**
 * As noThrow(), with an empty Result, for a call that records why it gave that:
 * ranOut() is called first, and must not throw.
 */
template<typename Body, typename RanOut, typename Result = decltype(std::declval<Body &>()())>
Result noThrowOrTell(Body &&body, RanOut &&ranOut) noexcept
{
    return Detail::giveWholeOr(body, Result(), ranOut);
}

/** As noThrow(), for the private of a value: its constructor cannot fail, and falls back to it. */
template<typename Body, typename Result = decltype(std::declval<Body &>()())>
Result madeOr(Body &&body, Result fallback) noexcept
{
    return noThrow(std::forward<Body>(body), std::move(fallback));
}

/**
 * What body gives, for a value kept for good (a static's): std::bad_alloc where noThrow()
 * would give its fallback, so that an empty answer is never kept, and the next call tries
 * again.
 */
template<typename Body, typename Result = decltype(std::declval<Body &>()())> Result wholeOrThrow(Body &&body)
{
    const unsigned before = answersMadeEmpty.load(std::memory_order_relaxed);
    Result result = body();
    if (answersMadeEmpty.load(std::memory_order_relaxed) != before)
        throw std::bad_alloc();
    return result;
}

/**
 * What body gives, when the C libraries it calls had the memory they asked for:
 * std::bad_alloc when one ran out. Some report a failed allocation as any other failure,
 * or not at all (a half-made result), which would make a damaged file or a different
 * answer of it; the C library's malloc says it, in errno.
 */
template<typename Body> auto withMemory(Body &&body) -> decltype(body())
{
    const int saved = errno;
    errno = 0;
    auto result = body();
    if (errno == ENOMEM)
        throw std::bad_alloc();
    if (errno == 0)
        errno = saved;
    return result;
}

} // namespace Tolvane

#endif // TOLVANE_NOTHROW_P_H
