/*
 * Replaces malloc, calloc, realloc, free and the new and delete operators, so that a test can make
 * one chosen allocation fail. The allocating functions ask failNow(), which numbers the requests
 * of armed threads, and then either report failure in their own way or pass the request to the
 * allocator underneath. A test calls failAt(), arms its thread, runs the code and then asks
 * hasFailed(), count() or failedStack(). Arming belongs to a thread, while the counter, the target
 * and the stacks are shared by the process.
 */
#include "failingallocator.h"

#include <atomic>
#include <cerrno>
#include <cstdlib>
#include <new>

#include <execinfo.h>
#include <sys/mman.h>

// The allocator underneath: glibc's own entry points, or AddressSanitizer's, which would
// otherwise be the program's malloc and must still see every block.
#if defined(__SANITIZE_ADDRESS__)
#define TOLVANE_UNDER_ASAN 1
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
#define TOLVANE_UNDER_ASAN 1
#endif
#endif

extern "C" {
#ifdef TOLVANE_UNDER_ASAN
void *__interceptor_malloc(size_t size);
void *__interceptor_calloc(size_t count, size_t size);
void *__interceptor_realloc(void *block, size_t size);
void __interceptor_free(void *block);
#define REAL(name) __interceptor_##name
#else
// Calling plain malloc from the replacements would enter them again without end, so they use these
// names.
void *__libc_malloc(size_t size);
void *__libc_calloc(size_t count, size_t size);
void *__libc_realloc(void *block, size_t size);
void __libc_free(void *block);
#define REAL(name) __libc_##name
#endif
}

namespace FailingAllocator {

namespace {

// Numbers start at 0, so -1 matches none and nothing fails.
std::atomic<long> failing{-1};
std::atomic<long> made{0};
std::atomic<bool> failedYet{false};
thread_local bool armedHere = false;
// Set while the stack walker runs, which may itself allocate the first time.
thread_local bool walking = false;

bool recording = false;
// Also the index of the next free slot in stacks.
int recorded = 0;
// Mapped the first time it is wanted, from the system: not from the heap it watches.
Stack *stacks = nullptr;
Stack failure;

void walk(Stack &stack, long allocation, bool array)
{
    // An allocation made by backtrace() comes back into failNow(); the flag lets it through
    // uncounted and stops a walk from starting another.
    walking = true;
    stack.allocation = allocation;
    stack.array = array;
    stack.depth = backtrace(stack.frames, Stack::MaxFrames);
    walking = false;
}

// Array marks new[] alone. The kind is stored with a stack and has no say in which allocation
// fails.
enum class Kind { Plain, Array };

// Whether this allocation is to fail; counts it when the thread is armed.
bool failNow(Kind kind)
{
    if (!armedHere || walking)
        return false;
    // fetch_add returns the value before the increment, so after failAt(2) the third allocation
    // fails.
    const long number = made.fetch_add(1, std::memory_order_relaxed);
    // Runs before the failure test, so the failing allocation is recorded too. Once MaxStacks is
    // reached, further stacks are dropped but counting goes on.
    if (recording && recorded < MaxStacks)
        walk(stacks[recorded++], number, kind == Kind::Array);
    // An exact match: later allocations succeed again, which lets clean-up code run normally.
    if (number != failing.load(std::memory_order_relaxed))
        return false;
    failedYet = true;
    walk(failure, number, kind == Kind::Array);
    return true;
}

void *allocate(std::size_t size, Kind kind)
{
    if (failNow(kind))
        throw std::bad_alloc();
    // operator new must return a real pointer even for size 0, where malloc may return null, hence
    // the one byte. Going to the real malloc directly keeps a single new from being counted twice.
    if (void *block = REAL(malloc)(size ? size : 1))
        return block;
    throw std::bad_alloc();
}

void *allocate(std::size_t size, Kind kind, const std::nothrow_t &) noexcept
{
    if (failNow(kind))
        return nullptr;
    return REAL(malloc)(size ? size : 1);
}

} // namespace

// Returns the previous state, so that a nested caller can restore it.
bool setArmed(bool armed)
{
    const bool was = armedHere;
    armedHere = armed;
    return was;
}

bool isArmed()
{
    return armedHere;
}

// Restarts the numbering, so n counts from this call. A negative n only counts, and count() then
// tells how many positions there are to try. Arming and recorded stacks are left alone.
void failAt(long n)
{
    failing = n;
    made = 0;
    failedYet = false;
    failure.depth = 0;
    failure.allocation = -1;
}

bool hasFailed()
{
    return failedYet;
}

long count()
{
    return made;
}

void recordStacks(bool on)
{
    if (on && !stacks) {
        void *mapped
            = mmap(nullptr, sizeof(Stack) * MaxStacks, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
        // Recording stays off here, so failNow() never writes through the null stacks pointer.
        if (mapped == MAP_FAILED)
            return;
        stacks = static_cast<Stack *>(mapped);
    }
    // Only switching on discards the old stacks; after switching off they can still be read.
    if (on)
        recorded = 0;
    recording = on;
}

int recordedStacks()
{
    return recorded;
}

// The index is not checked: it must be at least 0 and below recordedStacks().
const Stack &recordedStack(int i)
{
    return stacks[i];
}

// Has depth 0 and allocation -1 after failAt() until an allocation is made to fail.
const Stack &failedStack()
{
    return failure;
}

// Gets the stack walker's first-time work done early. The walking flag is not set here, so on an
// armed thread its allocations would be counted.
void prepareStacks()
{
    void *frames[4];
    backtrace(frames, 4);
}

} // namespace FailingAllocator

using FailingAllocator::Kind;

extern "C" {

void *malloc(size_t size)
{
    if (FailingAllocator::failNow(Kind::Plain)) {
        errno = ENOMEM;
        return nullptr;
    }
    return REAL(malloc)(size);
}

void *calloc(size_t count, size_t size)
{
    if (FailingAllocator::failNow(Kind::Plain)) {
        errno = ENOMEM;
        return nullptr;
    }
    return REAL(calloc)(count, size);
}

void *realloc(void *block, size_t size)
{
    // Freeing through realloc (size 0) allocates nothing, and cannot fail.
    if ((size > 0 || !block) && FailingAllocator::failNow(Kind::Plain)) {
        // The old block is not touched, so it still belongs to the caller, as realloc promises on
        // failure.
        errno = ENOMEM;
        return nullptr;
    }
    return REAL(realloc)(block, size);
}

void free(void *block)
{
    REAL(free)(block);
}

} // extern "C"

void *operator new(std::size_t size)
{
    return FailingAllocator::allocate(size, Kind::Plain);
}
void *operator new[](std::size_t size)
{
    return FailingAllocator::allocate(size, Kind::Array);
}
void *operator new(std::size_t size, const std::nothrow_t &tag) noexcept
{
    return FailingAllocator::allocate(size, Kind::Plain, tag);
}
void *operator new[](std::size_t size, const std::nothrow_t &tag) noexcept
{
    return FailingAllocator::allocate(size, Kind::Array, tag);
}
void operator delete(void *block) noexcept
{
    REAL(free)(block);
}
void operator delete[](void *block) noexcept
{
    REAL(free)(block);
}
// The size is not needed: both forms of new take their blocks from the real malloc, so the real
// free suits them all.
void operator delete(void *block, std::size_t) noexcept
{
    REAL(free)(block);
}
void operator delete[](void *block, std::size_t) noexcept
{
    REAL(free)(block);
}
