/*
 * Defines malloc and its relatives over glibc's own versions, keeping three atomics shared by all
 * threads. Each block handed out passes through counted(), which adds its usable size; free()
 * takes the size off again through uncount(). The functions at the end just read those totals or
 * restart the peak.
 */
#include "countingallocator.h"

#include <atomic>
#include <cerrno>
#include <cstddef>
#include <cstdlib>

#include <malloc.h>

// glibc's own entry points, which a replacement may call.
extern "C" {
void *__libc_malloc(size_t size);
void *__libc_calloc(size_t count, size_t size);
void *__libc_realloc(void *pointer, size_t size);
void *__libc_memalign(size_t alignment, size_t size);
void *__libc_valloc(size_t size);
void *__libc_pvalloc(size_t size);
void __libc_free(void *pointer);
}

namespace {

// Constant-initialised, so allocations made before other static objects are constructed count too.
std::atomic<std::int64_t> current{0};
std::atomic<std::int64_t> peak{0};
std::atomic<std::int64_t> count{0};

void *counted(void *pointer)
{
    if (pointer) {
        const auto size = std::int64_t(malloc_usable_size(pointer));
        const std::int64_t now = current.fetch_add(size) + size;
        count.fetch_add(1, std::memory_order_relaxed);
        std::int64_t seen = peak.load(std::memory_order_relaxed);
        // A failed exchange reloads seen: with now 600 and peak 500, another thread storing 700
        // ends the loop and 700 stays.
        while (now > seen && !peak.compare_exchange_weak(seen, now, std::memory_order_relaxed)) {
        }
    }
    return pointer;
}

void uncount(void *pointer)
{
    if (pointer)
        current.fetch_sub(std::int64_t(malloc_usable_size(pointer)));
}

} // namespace

extern "C" {

void *malloc(size_t size)
{
    return counted(__libc_malloc(size));
}

void *calloc(size_t n, size_t size)
{
    return counted(__libc_calloc(n, size));
}

void *realloc(void *pointer, size_t size)
{
    // Counted as a free and an allocation; the old block's size is only known before.
    const std::int64_t before = pointer ? std::int64_t(malloc_usable_size(pointer)) : 0;
    void *moved = __libc_realloc(pointer, size);
    // Null with a nonzero size means failure: the old block is still live and stays counted.
    if (!moved) {
        if (pointer && size == 0)
            current.fetch_sub(before); // glibc freed it
        return moved;
    }
    current.fetch_sub(before);
    return counted(moved);
}

void free(void *pointer)
{
    // The size must be read while the block still exists.
    uncount(pointer);
    __libc_free(pointer);
}

void *memalign(size_t alignment, size_t size)
{
    return counted(__libc_memalign(alignment, size));
}

void *aligned_alloc(size_t alignment, size_t size)
{
    return counted(__libc_memalign(alignment, size));
}

void *valloc(size_t size)
{
    return counted(__libc_valloc(size));
}

void *pvalloc(size_t size)
{
    return counted(__libc_pvalloc(size));
}

int posix_memalign(void **result, size_t alignment, size_t size)
{
    // A multiple of the pointer size that is also a power of two: 24 fails, as 24 & 23 is 16.
    if (alignment % sizeof(void *) != 0 || (alignment & (alignment - 1)) != 0)
        return EINVAL;
    void *pointer = counted(__libc_memalign(alignment, size));
    if (!pointer && size)
        return ENOMEM;
    *result = pointer;
    return 0;
}

} // extern "C"

namespace CountingAllocator {

std::int64_t currentBytes()
{
    return current.load();
}

std::int64_t peakBytes()
{
    return peak.load();
}

// Never falls, so a caller measures a stretch by difference; a successful realloc adds one.
std::int64_t allocations()
{
    return count.load();
}

void resetPeak()
{
    peak.store(current.load());
}

} // namespace CountingAllocator
