/*
 * Counts the lock calls a thread makes while an ArmedLockCounter is alive on it. With
 * BRASSWICK_COUNT_LOCKS set, the functions below take the place of the C library's lock and
 * semaphore calls: each one notes the call, finds the next definition of the same name and passes
 * the arguments and result through unchanged. The counter object and these functions meet only in
 * two thread-local variables. Without the switch nothing raises the count, so it stays 0.
 */
#include "threads/LockCounter.h"

#include <atomic>

#if BRASSWICK_COUNT_LOCKS
#include <dlfcn.h>
#include <pthread.h>
#include <semaphore.h>
#include <time.h>
#endif

namespace
{
// One pair per thread: locks taken by other threads are left out, and counting needs no lock of
// its own.
thread_local bool countingArmed = false;
thread_local long lockCount = 0;
} // namespace

namespace brasswick::test
{
// The state belongs to the thread, not to the object. A second counter nested on the same thread
// would zero the outer one's count and disarm it when it ends.
ArmedLockCounter::ArmedLockCounter() noexcept
{
    lockCount = 0;
    countingArmed = true;
}

ArmedLockCounter::~ArmedLockCounter()
{
    countingArmed = false;
}

// Reads the calling thread's count, so ask on the thread that armed the counter.
long ArmedLockCounter::count() const noexcept
{
    return lockCount;
}
} // namespace brasswick::test

#if BRASSWICK_COUNT_LOCKS
namespace
{
// Runs before the real call, so a call that blocks, fails or times out counts as one too.
inline void noteLock() noexcept
{
    if (countingArmed)
        ++lockCount;
}

// The C library's function of that name, looked up once. Racing first calls store the same
// address; dlsym itself locks only through the loader's own lock, never through these.
template <typename Function>
Function next (std::atomic<Function>& cached, const char* name) noexcept
{
    auto f = cached.load (std::memory_order_acquire);
    if (f == nullptr)
    {
        // RTLD_NEXT searches the objects after this one. A plain lookup could find the function
        // defined here, which would then call itself without end.
        f = reinterpret_cast<Function> (dlsym (RTLD_NEXT, name));
        cached.store (f, std::memory_order_release);
    }
    return f;
}

// Forms the whole body of a function: sem_wait gets its own cache, real_sem_wait, and looks up
// "sem_wait". The cache starts as a constant, so it needs no guarded initialisation on first use.
// Signature must match the real function, as the call goes through a cast pointer.
#define BRASSWICK_FORWARD(name, Signature, ...)                                                                        \
    noteLock();                                                                                                        \
    static std::atomic<Signature> real_##name { nullptr };                                                             \
    return next (real_##name, #name) (__VA_ARGS__)

using MutexCall = int (*) (pthread_mutex_t*);
using MutexTimedCall = int (*) (pthread_mutex_t*, const timespec*);
using MutexClockCall = int (*) (pthread_mutex_t*, clockid_t, const timespec*);
using RwCall = int (*) (pthread_rwlock_t*);
using RwTimedCall = int (*) (pthread_rwlock_t*, const timespec*);
using RwClockCall = int (*) (pthread_rwlock_t*, clockid_t, const timespec*);
using SemCall = int (*) (sem_t*);
using SemTimedCall = int (*) (sem_t*, const timespec*);
using SemClockCall = int (*) (sem_t*, clockid_t, const timespec*);
using SpinCall = int (*) (pthread_spinlock_t*);
} // namespace

// A trylock counts too: it touches memory another thread holds, and a failed one means the audio
// thread loses the block's work or retries.
extern "C" int pthread_mutex_lock (pthread_mutex_t* m)
{
    BRASSWICK_FORWARD (pthread_mutex_lock, MutexCall, m);
}
extern "C" int pthread_mutex_trylock (pthread_mutex_t* m)
{
    BRASSWICK_FORWARD (pthread_mutex_trylock, MutexCall, m);
}
extern "C" int pthread_mutex_timedlock (pthread_mutex_t* m, const timespec* t)
{
    BRASSWICK_FORWARD (pthread_mutex_timedlock, MutexTimedCall, m, t);
}
extern "C" int pthread_mutex_clocklock (pthread_mutex_t* m, clockid_t c, const timespec* t)
{
    BRASSWICK_FORWARD (pthread_mutex_clocklock, MutexClockCall, m, c, t);
}
extern "C" int pthread_rwlock_rdlock (pthread_rwlock_t* l)
{
    BRASSWICK_FORWARD (pthread_rwlock_rdlock, RwCall, l);
}
extern "C" int pthread_rwlock_wrlock (pthread_rwlock_t* l)
{
    BRASSWICK_FORWARD (pthread_rwlock_wrlock, RwCall, l);
}
extern "C" int pthread_rwlock_tryrdlock (pthread_rwlock_t* l)
{
    BRASSWICK_FORWARD (pthread_rwlock_tryrdlock, RwCall, l);
}
extern "C" int pthread_rwlock_trywrlock (pthread_rwlock_t* l)
{
    BRASSWICK_FORWARD (pthread_rwlock_trywrlock, RwCall, l);
}
extern "C" int pthread_rwlock_timedrdlock (pthread_rwlock_t* l, const timespec* t)
{
    BRASSWICK_FORWARD (pthread_rwlock_timedrdlock, RwTimedCall, l, t);
}
extern "C" int pthread_rwlock_timedwrlock (pthread_rwlock_t* l, const timespec* t)
{
    BRASSWICK_FORWARD (pthread_rwlock_timedwrlock, RwTimedCall, l, t);
}
extern "C" int pthread_rwlock_clockrdlock (pthread_rwlock_t* l, clockid_t c, const timespec* t)
{
    BRASSWICK_FORWARD (pthread_rwlock_clockrdlock, RwClockCall, l, c, t);
}
extern "C" int pthread_rwlock_clockwrlock (pthread_rwlock_t* l, clockid_t c, const timespec* t)
{
    BRASSWICK_FORWARD (pthread_rwlock_clockwrlock, RwClockCall, l, c, t);
}
extern "C" int pthread_spin_lock (pthread_spinlock_t* l)
{
    BRASSWICK_FORWARD (pthread_spin_lock, SpinCall, l);
}
// Counts even when the semaphore is free and the call returns at once. On failure the real call
// returns -1 and sets errno, and nothing runs after it that could change either.
extern "C" int sem_wait (sem_t* s)
{
    BRASSWICK_FORWARD (sem_wait, SemCall, s);
}
extern "C" int sem_timedwait (sem_t* s, const timespec* t)
{
    BRASSWICK_FORWARD (sem_timedwait, SemTimedCall, s, t);
}
extern "C" int sem_clockwait (sem_t* s, clockid_t c, const timespec* t)
{
    BRASSWICK_FORWARD (sem_clockwait, SemClockCall, s, c, t);
}
#endif
