// The audio thread's allocation and lock counters count what they must, and only on the thread
// that armed them: without this, a clean thread test could come from counters that never count.

#include "support/AllocationCounter.h"
#include "threads/LockCounter.h"

#include <juce_core/juce_core.h>

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <functional>
#include <memory>
#include <mutex>
#include <shared_mutex>
#include <thread>
#include <vector>

#include <semaphore.h>

namespace
{
void* volatile heapSink = nullptr;

using brasswick::test::ArmedAllocationCounter;
using brasswick::test::ArmedLockCounter;

TEST (ThreadCounters, LockCounterSeesEveryKindOfLockOnItsThread)
{
    if (! BRASSWICK_COUNT_LOCKS)
        GTEST_SKIP() << "the sanitizer runtime intercepts the lock calls itself";

    std::mutex mutex;
    std::timed_mutex timedMutex;
    std::shared_mutex sharedMutex;
    juce::CriticalSection criticalSection;
    juce::WaitableEvent event;
    sem_t semaphore;
    sem_init (&semaphore, 0, 4);

    struct Case
    {
        const char* what;
        std::function<void()> lock;
    };
    const Case cases[] = {
        { "std::mutex", [&] { const std::lock_guard<std::mutex> held (mutex); } },
        { "std::mutex::try_lock",
          [&]
          {
              if (mutex.try_lock())
                  mutex.unlock();
          } },
        { "std::timed_mutex::try_lock_for",
          [&]
          {
              if (timedMutex.try_lock_for (std::chrono::milliseconds (1)))
                  timedMutex.unlock();
          } },
        { "std::shared_mutex shared", [&] { const std::shared_lock<std::shared_mutex> held (sharedMutex); } },
        { "std::shared_mutex exclusive", [&] { const std::unique_lock<std::shared_mutex> held (sharedMutex); } },
        { "juce::CriticalSection", [&] { const juce::ScopedLock held (criticalSection); } },
        { "juce::CriticalSection::tryEnter", [&] { const juce::ScopedTryLock held (criticalSection); } },
        { "juce::WaitableEvent::wait", [&] { event.wait (0.0); } },
        { "sem_wait", [&] { sem_wait (&semaphore); } },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.what);
        ArmedLockCounter counter;
        c.lock();
        EXPECT_GE (counter.count(), 1);
    }
    sem_destroy (&semaphore);
}

// Each counter on a thread of its own, as on the audio thread: counts there, and nothing that
// another thread does at the same time.
TEST (ThreadCounters, CountersCountOnTheArmedThreadOnly)
{
    if (BRASSWICK_UNDER_SANITIZER)
        GTEST_SKIP() << "the sanitizer runtime owns malloc and the lock calls";

    std::mutex mutex;
    std::atomic<bool> armed { false }, othersDone { false };
    long ownAllocations = -1, ownLocks = -1, quietAllocations = -1, quietLocks = -1;
    std::thread worker (
        [&]
        {
            {
                ArmedAllocationCounter allocations;
                ArmedLockCounter locks;
                auto block = std::make_unique<std::vector<float>> (256);
                heapSink = block->data(); // kept, so the compiler cannot drop the allocations
                const std::lock_guard<std::mutex> held (mutex);
                ownAllocations = allocations.count();
                ownLocks = locks.count();
            }
            // Armed while the main thread allocates and locks; this one only spins on atomics.
            ArmedAllocationCounter allocations;
            ArmedLockCounter locks;
            armed = true;
            while (! othersDone.load())
                std::this_thread::yield();
            quietAllocations = allocations.count();
            quietLocks = locks.count();
        });

    while (! armed.load())
        std::this_thread::yield();
    for (int i = 0; i < 100; ++i)
    {
        std::vector<int> v (64);
        const std::lock_guard<std::mutex> held (mutex);
    }
    othersDone = true;
    worker.join();

    EXPECT_GE (ownAllocations, 2);
    EXPECT_GE (ownLocks, 1);
    EXPECT_EQ (quietAllocations, 0);
    EXPECT_EQ (quietLocks, 0);
}
} // namespace
