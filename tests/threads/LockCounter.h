#pragma once

#include "support/AllocationCounter.h"

// Locks and waits counted on one thread: LockCounter.cpp interposes the pthread and semaphore
// calls a lock or a wait ends in (std::mutex, juce::CriticalSection, std::shared_mutex,
// juce::WaitableEvent, POSIX semaphores) and counts the calls made on a thread while it has
// armed the counter. Off under the sanitizers, whose runtimes intercept these calls themselves.
#define BRASSWICK_COUNT_LOCKS (! BRASSWICK_UNDER_SANITIZER)

namespace brasswick::test
{
// Counts from construction to destruction, on the constructing thread only. Not nestable.
class ArmedLockCounter
{
public:
    ArmedLockCounter() noexcept;
    ~ArmedLockCounter();
    long count() const noexcept;

    ArmedLockCounter (const ArmedLockCounter&) = delete;
    ArmedLockCounter& operator= (const ArmedLockCounter&) = delete;
};
} // namespace brasswick::test
