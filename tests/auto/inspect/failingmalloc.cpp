// Preloaded into the inspector by its suite: every allocation of more bytes than
// TOLVANE_FAIL_ALLOCATIONS_ABOVE fails, as large ones do first when memory runs short.
// Everything smaller goes to glibc's own allocator, which this takes the place of.

#include <cstddef>
#include <cstdlib>

extern "C" {

void *__libc_malloc(std::size_t size);
void *__libc_realloc(void *pointer, std::size_t size);
void *__libc_calloc(std::size_t count, std::size_t size);

static std::size_t limit()
{
    // Read on the first allocation: getenv() and strtoull() allocate nothing.
    static std::size_t bytes = 0;
    if (bytes == 0) {
        const char *text = std::getenv("TOLVANE_FAIL_ALLOCATIONS_ABOVE");
        const unsigned long long value = text ? std::strtoull(text, nullptr, 10) : 0;
        bytes = value ? std::size_t(value) : std::size_t(-1);
    }
    return bytes;
}

void *malloc(std::size_t size) noexcept
{
    return size > limit() ? nullptr : __libc_malloc(size);
}

void *realloc(void *pointer, std::size_t size) noexcept
{
    return size > limit() ? nullptr : __libc_realloc(pointer, size);
}

void *calloc(std::size_t count, std::size_t size) noexcept
{
    return size && count > limit() / size ? nullptr : __libc_calloc(count, size);
}

} // extern "C"
