#pragma once

// Heap allocations counted on one thread: AllocationCounter.cpp interposes malloc and friends for
// the whole test program (operator new, juce::HeapBlock and std containers all end up there) and
// counts only calls made on a thread while it has armed the counter, so the rest of the program
// sees a plain allocator.

// Sanitizers own malloc (and TSan the pthread calls): nothing of ours is interposed under them.
#if defined(__SANITIZE_ADDRESS__) || defined(__SANITIZE_THREAD__)
#define BRASSWICK_UNDER_SANITIZER 1
#elif defined(__has_feature)
#if __has_feature(address_sanitizer) || __has_feature(thread_sanitizer) || __has_feature(memory_sanitizer)
#define BRASSWICK_UNDER_SANITIZER 1
#endif
#endif
#ifndef BRASSWICK_UNDER_SANITIZER
#define BRASSWICK_UNDER_SANITIZER 0
#endif

#define BRASSWICK_COUNT_ALLOCATIONS (! BRASSWICK_UNDER_SANITIZER)

namespace brasswick::test
{
// Counts from construction to destruction, on the constructing thread only. Not nestable.
class ArmedAllocationCounter
{
public:
    ArmedAllocationCounter() noexcept;
    ~ArmedAllocationCounter();
    long count() const noexcept;

    ArmedAllocationCounter (const ArmedAllocationCounter&) = delete;
    ArmedAllocationCounter& operator= (const ArmedAllocationCounter&) = delete;
};
} // namespace brasswick::test
