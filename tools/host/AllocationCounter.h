#pragma once

#include <cstddef>

namespace qor
{
// Counts heap allocations made by the calling thread between start and stop.
// The test binary replaces the global operator new to do it.
struct AllocationCounter
{
    static void start() noexcept;
    static size_t stop() noexcept;
};
} // namespace qor
