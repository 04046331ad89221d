#pragma once
// Locks of the MFC-like layer. Both lock kinds are recursive: the owning thread may lock again and
// must unlock as often as it locked.
#include <pthread.h>

#include "platform/win32/Types.h"

constexpr DWORD INFINITE = 0xFFFFFFFF;

class CSyncObject {
public:
    virtual ~CSyncObject();
    // True when the object was acquired within the timeout (milliseconds, or INFINITE).
    virtual bool Lock(DWORD timeout = INFINITE) = 0;
    // False when the calling thread does not hold the object.
    virtual bool Unlock() = 0;
};

// The shared body of CMutex and CCriticalSection.
class CRecursiveLock : public CSyncObject {
public:
    CRecursiveLock();
    ~CRecursiveLock() override;
    CRecursiveLock(const CRecursiveLock&) = delete;
    CRecursiveLock& operator=(const CRecursiveLock&) = delete;

    bool Lock(DWORD timeout = INFINITE) override;
    bool Unlock() override;

private:
    pthread_mutex_t m_mutex;
};

class CMutex : public CRecursiveLock {
public:
    explicit CMutex(bool initiallyOwn = false) {
        if (initiallyOwn) Lock();
    }
};

class CCriticalSection : public CRecursiveLock {};

// Holds one sync object for a scope; releases it in the destructor when still held.
class CSingleLock {
public:
    explicit CSingleLock(CSyncObject* object, bool initialLock = false);
    ~CSingleLock();
    CSingleLock(const CSingleLock&) = delete;
    CSingleLock& operator=(const CSingleLock&) = delete;

    // Locking a lock already held by this guard succeeds without taking the object again.
    bool Lock(DWORD timeout = INFINITE);
    bool Unlock();
    bool IsLocked() const { return m_locked; }

private:
    CSyncObject* m_object;
    bool m_locked = false;
};
