#include "support/AllocationCounter.h"

#include <cerrno>
#include <cstddef>
#include <cstdlib>

// Trivial thread_locals in the executable live in static TLS: reading them never allocates, so
// the interposed functions below may touch them.
namespace
{
thread_local bool countingArmed = false;
thread_local long allocationCount = 0;
} // namespace

namespace brasswick::test
{
ArmedAllocationCounter::ArmedAllocationCounter() noexcept
{
    allocationCount = 0;
    countingArmed = true;
}

ArmedAllocationCounter::~ArmedAllocationCounter()
{
    countingArmed = false;
}

long ArmedAllocationCounter::count() const noexcept
{
    return allocationCount;
}
} // namespace brasswick::test

#if BRASSWICK_COUNT_ALLOCATIONS
namespace
{
inline void noteAllocation() noexcept
{
    if (countingArmed)
        ++allocationCount;
}
} // namespace

// glibc's own entry points, which the replacements forward to.
extern "C" void* __libc_malloc (size_t);
extern "C" void* __libc_calloc (size_t, size_t);
extern "C" void* __libc_realloc (void*, size_t);
extern "C" void* __libc_memalign (size_t, size_t);

extern "C" void* malloc (size_t size)
{
    noteAllocation();
    return __libc_malloc (size);
}

extern "C" void* calloc (size_t n, size_t size)
{
    noteAllocation();
    return __libc_calloc (n, size);
}

extern "C" void* realloc (void* p, size_t size)
{
    noteAllocation();
    return __libc_realloc (p, size);
}

extern "C" void* aligned_alloc (size_t alignment, size_t size)
{
    noteAllocation();
    return __libc_memalign (alignment, size);
}

extern "C" int posix_memalign (void** out, size_t alignment, size_t size)
{
    noteAllocation();
    void* p = __libc_memalign (alignment, size);
    if (p == nullptr)
        return ENOMEM;
    *out = p;
    return 0;
}
#endif
