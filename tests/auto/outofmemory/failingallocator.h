#ifndef TOLVANE_TESTS_FAILINGALLOCATOR_H
#define TOLVANE_TESTS_FAILINGALLOCATOR_H

#include <cstddef>

/**
 * The program's allocator, taken over for the out-of-memory suite: malloc, calloc,
 * realloc and every operator new of the executable and of every library it loads (Qt,
 * libzip, OpenSSL, the C and C++ runtimes) come here, so that any one allocation can be
 * made to fail. Only the allocations of a thread while it is armed count; the one
 * numbered by failAt() (from 0) fails, as memory that has run out does: malloc, calloc
 * and realloc give null (realloc leaves the block as it was), operator new throws
 * std::bad_alloc, the nothrow forms give null. Nothing here allocates.
 */
namespace FailingAllocator {

/** Arms or disarms the calling thread; returns whether it was armed. */
bool setArmed(bool armed);
bool isArmed();

/** From now on, allocation n of the armed threads fails, and the counts start afresh; -1: none fails. */
void failAt(long n);
/** Whether the allocation that failAt() chose has failed since. */
bool hasFailed();
/** How many allocations the armed threads made since failAt(). */
long count();

/** A call stack: return addresses, innermost first. */
struct Stack
{
    static constexpr int MaxFrames = 32;
    long allocation = -1; ///< its number since failAt()
    bool array = false;   ///< made through operator new[]
    int depth = 0;
    void *frames[MaxFrames];
};

/**
 * While on, the stack of every armed allocation is kept, up to MaxStacks of them, for
 * the caller to tell which allocations Qt makes where it may not throw; turning it on
 * forgets those of the last time.
 */
void recordStacks(bool on);
constexpr int MaxStacks = 1 << 16;
int recordedStacks();
const Stack &recordedStack(int i);

/** The stack of the allocation that failed since failAt(); depth 0 while none has. */
const Stack &failedStack();

/** Makes the first, allocating, call of the stack walker, so that later ones allocate nothing. */
void prepareStacks();

} // namespace FailingAllocator

#endif // TOLVANE_TESTS_FAILINGALLOCATOR_H
