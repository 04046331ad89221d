#include "platform/win32/Sync.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <iterator>
#include <vector>

#include "platform/win32/MessageSink.h"

#if defined(__SANITIZE_THREAD__)
#include <sanitizer/tsan_interface.h>
#endif

namespace {

std::atomic<LockCheckHandler> InstalledLockCheckHandler{nullptr};

}  // namespace

CSyncObject::~CSyncObject() = default;

CRecursiveLock::CRecursiveLock() {
    pthread_mutexattr_t attributes;
    pthread_mutexattr_init(&attributes);
    pthread_mutexattr_settype(&attributes, PTHREAD_MUTEX_RECURSIVE);
    pthread_mutex_init(&m_mutex, &attributes);
    pthread_mutexattr_destroy(&attributes);
}

CRecursiveLock::~CRecursiveLock() { pthread_mutex_destroy(&m_mutex); }

bool CRecursiveLock::Lock(DWORD timeout) {
    int result;
    if (timeout == INFINITE) {
        result = pthread_mutex_lock(&m_mutex);
    } else if (timeout == 0) {
        result = pthread_mutex_trylock(&m_mutex);
    } else {
        result = TimedLock(timeout);
    }
    if (result != 0) return false;
    if (m_depth++ == 0) m_owner.store(pthread_self(), std::memory_order_relaxed);
    return true;
}

int CRecursiveLock::TimedLock(DWORD timeout) {
    // Against the monotonic clock, so a change of the wall clock cannot stretch the wait.
    timespec deadline;
    clock_gettime(CLOCK_MONOTONIC, &deadline);
    deadline.tv_sec += timeout / 1000;
    deadline.tv_nsec += static_cast<long>(timeout % 1000) * 1000000L;
    if (deadline.tv_nsec >= 1000000000L) {
        deadline.tv_sec += 1;
        deadline.tv_nsec -= 1000000000L;
    }
#if defined(__SANITIZE_THREAD__)
    // The thread sanitizer of this compiler does not intercept clocklock: without the annotation
    // it would miss the acquisition and report the unlock.
    __tsan_mutex_pre_lock(&m_mutex, __tsan_mutex_try_lock);
    const int result = pthread_mutex_clocklock(&m_mutex, CLOCK_MONOTONIC, &deadline);
    __tsan_mutex_post_lock(&m_mutex, __tsan_mutex_try_lock | (result != 0 ? __tsan_mutex_try_lock_failed : 0), 0);
    return result;
#else
    return pthread_mutex_clocklock(&m_mutex, CLOCK_MONOTONIC, &deadline);
#endif
}

bool CRecursiveLock::Unlock() {
    // The mutex itself would refuse (EPERM) an unlock by a thread that does not hold it; the
    // record must not be touched then.
    if (!IsHeldByCurrentThread()) return false;
    if (--m_depth == 0) m_owner.store(kNoOwner, std::memory_order_relaxed);
    return pthread_mutex_unlock(&m_mutex) == 0;
}

bool CRecursiveLock::IsHeldByCurrentThread() const {
    return pthread_equal(m_owner.load(std::memory_order_relaxed), pthread_self()) != 0;
}

namespace {

std::atomic<CRecursiveLock*> LockReleasedWhileWaiting{nullptr};
// This thread's push locks, in the order taken.
thread_local std::vector<CRecursiveLock*> PushLocks;

}  // namespace

void SetLockReleasedWhileWaiting(CRecursiveLock* lock) { LockReleasedWhileWaiting.store(lock); }

WaitReleasable::WaitReleasable(CRecursiveLock* lock) : m_lock(lock) {
    if (m_lock) PushLocks.push_back(m_lock);
}

WaitReleasable::~WaitReleasable() {
    if (!m_lock) return;
    const auto last = std::find(PushLocks.rbegin(), PushLocks.rend(), m_lock);
    if (last != PushLocks.rend()) PushLocks.erase(std::next(last).base());
}

WaitingScope::WaitingScope() {
    // Each lock once, in the order first taken; the process-wide one last.
    CRecursiveLock* order[kMostReleased];
    int n = 0;
    const auto add = [&](CRecursiveLock* lock) {
        if (!lock || n == kMostReleased || std::find(order, order + n, lock) != order + n) return;
        order[n++] = lock;
    };
    for (CRecursiveLock* lock : PushLocks) add(lock);
    add(LockReleasedWhileWaiting.load());
    for (int i = n; i-- > 0;) {
        int depth = 0;
        while (order[i]->IsHeldByCurrentThread() && order[i]->Unlock()) ++depth;
        if (depth) m_released[m_count++] = Released{order[i], depth};
    }
}

WaitingScope::~WaitingScope() {
    // Released innermost first, so taken back from the end of the list.
    for (int i = m_count; i-- > 0;)
        for (int k = 0; k < m_released[i].depth; ++k) m_released[i].lock->Lock(INFINITE);
}

LockCheckHandler SetLockCheckHandler(LockCheckHandler handler) { return InstalledLockCheckHandler.exchange(handler); }

void ReportLockNotHeld(const LockCheckSite& where) {
    if (LockCheckHandler handler = InstalledLockCheckHandler.load()) {
        handler(where);
        return;
    }
    char text[512];
    std::snprintf(text, sizeof text, "Lock not held: %s:%u in %s\r\n", where.file_name(),
                  static_cast<unsigned>(where.line()), where.function_name());
    OutputDebugString(text);
    std::abort();
}

CSingleLock::CSingleLock(CSyncObject* object, bool initialLock) : m_object(object) {
    if (initialLock) Lock();
}

CSingleLock::~CSingleLock() { Unlock(); }

bool CSingleLock::Lock(DWORD timeout) {
    if (!m_locked && m_object) m_locked = m_object->Lock(timeout);
    return m_locked;
}

bool CSingleLock::Unlock() {
    if (m_locked) m_locked = !m_object->Unlock();
    return !m_locked;
}
