#ifndef TOLVANE_BENCH_COUNTINGALLOCATOR_H
#define TOLVANE_BENCH_COUNTINGALLOCATOR_H

#include <cstdint>

/**
 * Counts the heap of the whole process. The executable that links this replaces
 * malloc and its relatives (glibc lets a program do that), so every allocation of Qt,
 * libzip, the library and the C++ runtime is counted, in usable bytes.
 */
namespace CountingAllocator {

std::int64_t currentBytes();
std::int64_t peakBytes();   ///< the highest currentBytes() since the last resetPeak()
std::int64_t allocations(); ///< calls that allocated, since the start
void resetPeak();           ///< the peak becomes the current value

} // namespace CountingAllocator

#endif // TOLVANE_BENCH_COUNTINGALLOCATOR_H
