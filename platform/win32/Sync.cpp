#include "platform/win32/Sync.h"

#include <ctime>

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
    if (timeout == INFINITE) return pthread_mutex_lock(&m_mutex) == 0;
    if (timeout == 0) return pthread_mutex_trylock(&m_mutex) == 0;
    // Against the monotonic clock, so a change of the wall clock cannot stretch the wait.
    timespec deadline;
    clock_gettime(CLOCK_MONOTONIC, &deadline);
    deadline.tv_sec += timeout / 1000;
    deadline.tv_nsec += static_cast<long>(timeout % 1000) * 1000000L;
    if (deadline.tv_nsec >= 1000000000L) {
        deadline.tv_sec += 1;
        deadline.tv_nsec -= 1000000000L;
    }
    return pthread_mutex_clocklock(&m_mutex, CLOCK_MONOTONIC, &deadline) == 0;
}

// A recursive mutex refuses (EPERM) an unlock by a thread that does not hold it.
bool CRecursiveLock::Unlock() { return pthread_mutex_unlock(&m_mutex) == 0; }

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
