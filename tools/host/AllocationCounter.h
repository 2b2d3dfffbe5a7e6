#pragma once

#include <cstddef>

namespace qor
{
// Counts the heap calls (allocations, reallocations and frees, through
// operator new/delete and the C allocator alike) made by the calling thread
// between start and stop. The programs that count link a replacement of the
// allocator's entry points to do it.
struct AllocationCounter
{
    static void start() noexcept;
    static size_t stop() noexcept;
    // False under a sanitizer, which owns malloc: then only operator new and
    // delete are seen.
    static bool seesTheCAllocator() noexcept;
};
} // namespace qor
