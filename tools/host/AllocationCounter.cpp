/*
 * This counts the heap calls one thread makes between AllocationCounter::start and stop. The flag
 * and counter are thread-local, so other threads' allocations never add to the count. On glibc
 * without a sanitizer, the C allocator's entry points are replaced and every operator new and
 * delete reaches them. Otherwise only operator new and delete count. seesTheCAllocator reports
 * which mode was built.
 */
#include "host/AllocationCounter.h"

#include <cstdlib>
#include <new>

// Every heap call of the counting thread is seen: the C allocator's entry
// points (malloc, calloc, realloc, the aligned forms and free, which
// juce::HeapBlock, AudioBuffer and FFTW use) are replaced by versions that
// count and then call the C library's own; operator new and delete go
// through them. Under a sanitizer, which owns malloc, only operator new and
// delete are counted.
namespace
{
// Because these are thread-local, start and stop must run on the thread whose calls are measured.
thread_local bool counting = false;
thread_local size_t heapCalls = 0;

inline void count() noexcept
{
    if (counting)
        ++heapCalls;
}
} // namespace

#if defined(__SANITIZE_ADDRESS__) || defined(__SANITIZE_THREAD__) || ! defined(__GLIBC__)
#define QOR_COUNT_NEW_ONLY 1
#endif

#if ! QOR_COUNT_NEW_ONLY
extern "C"
{
// These are glibc's internal allocators, called to reach the real allocator without recursing into
// the replacements below.
void* __libc_malloc (size_t);
void* __libc_calloc (size_t, size_t);
void* __libc_realloc (void*, size_t);
void* __libc_memalign (size_t, size_t);
void __libc_free (void*);

void* malloc (size_t size)
{
    count();
    return __libc_malloc (size);
}

void* calloc (size_t n, size_t size)
{
    count();
    return __libc_calloc (n, size);
}

void* realloc (void* p, size_t size)
{
    count();
    return __libc_realloc (p, size);
}

void free (void* p)
{
    // Freeing null does nothing and is not counted.
    if (p != nullptr)
        count();
    __libc_free (p);
}

void* aligned_alloc (size_t align, size_t size)
{
    count();
    return __libc_memalign (align, size);
}

void* memalign (size_t align, size_t size)
{
    count();
    return __libc_memalign (align, size);
}

int posix_memalign (void** out, size_t align, size_t size)
{
    count();
    // The alignment must be a power of two and at least the size of a pointer; e.g. 24 fails
    // because 24 & 23 is 16.
    if (align < sizeof (void*) || (align & (align - 1)) != 0)
        return 22;   // EINVAL
    void* p = __libc_memalign (align, size);
    if (p == nullptr)
        return 12;   // ENOMEM
    *out = p;
    return 0;
}
}
#endif

namespace
{
void* allocate (std::size_t size)
{
#if QOR_COUNT_NEW_ONLY
    // In the full mode malloc itself counts, so counting here as well would count each call twice.
    count();
#endif
    // A zero-byte request asks for one byte, so new still returns a distinct non-null pointer.
    if (void* p = std::malloc (size == 0 ? 1 : size))
        return p;
    throw std::bad_alloc();
}

void* allocateAligned (std::size_t size, std::align_val_t align)
{
#if QOR_COUNT_NEW_ONLY
    count();
#endif
    const auto a = (std::size_t) align;
    // The size is rounded up to a multiple of the alignment, as aligned_alloc requires; e.g. 100
    // bytes at 64 becomes 128.
    if (void* p = std::aligned_alloc (a, (size + a - 1) / a * a))
        return p;
    throw std::bad_alloc();
}

void release (void* p) noexcept
{
#if QOR_COUNT_NEW_ONLY
    if (p != nullptr)
        count();
#endif
    std::free (p);
}
} // namespace

void* operator new (std::size_t size) { return allocate (size); }
void* operator new[] (std::size_t size) { return allocate (size); }
void* operator new (std::size_t size, const std::nothrow_t&) noexcept
{
    // The nothrow forms turn bad_alloc into a null return.
    try { return allocate (size); } catch (...) { return nullptr; }
}
void* operator new[] (std::size_t size, const std::nothrow_t&) noexcept
{
    try { return allocate (size); } catch (...) { return nullptr; }
}
void* operator new (std::size_t size, std::align_val_t a) { return allocateAligned (size, a); }
void* operator new[] (std::size_t size, std::align_val_t a) { return allocateAligned (size, a); }
// Every delete form ignores size and alignment and frees through release, since each allocation
// here came from malloc or aligned_alloc.
void operator delete (void* p) noexcept { release (p); }
void operator delete[] (void* p) noexcept { release (p); }
void operator delete (void* p, std::size_t) noexcept { release (p); }
void operator delete[] (void* p, std::size_t) noexcept { release (p); }
void operator delete (void* p, std::align_val_t) noexcept { release (p); }
void operator delete[] (void* p, std::align_val_t) noexcept { release (p); }
void operator delete (void* p, std::size_t, std::align_val_t) noexcept { release (p); }
void operator delete[] (void* p, std::size_t, std::align_val_t) noexcept { release (p); }

namespace qor
{
void AllocationCounter::start() noexcept
{
    // start resets the count, so each measured span begins at zero.
    heapCalls = 0;
    counting = true;
}

size_t AllocationCounter::stop() noexcept
{
    counting = false;
    // The returned count covers only calls since the matching start on this thread.
    return heapCalls;
}

bool AllocationCounter::seesTheCAllocator() noexcept
{
#if QOR_COUNT_NEW_ONLY
    return false;
#else
    return true;
#endif
}
} // namespace qor
