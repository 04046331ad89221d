#pragma once
// Locks of the MFC-like layer. Both lock kinds are recursive: the owning thread may lock again and
// must unlock as often as it locked.
//
// Thread rules are checked: code that needs a lock held by its caller says AssertHeld(lock). A miss
// goes to the installed handler; the default writes the place to the debug output and aborts. The
// check is compiled out where QM_THREAD_CHECKS is 0 (Release builds); the owner record it reads is
// kept always, at the cost of one relaxed store per outermost lock and unlock.
#include <pthread.h>

#include <atomic>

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
    // Whether the calling thread holds the lock, however often.
    bool IsHeldByCurrentThread() const;

private:
    int TimedLock(DWORD timeout);

    pthread_mutex_t m_mutex;
    // The holding thread, or kNoOwner. Written only by the holder, so a thread that reads its own
    // id knows it holds the lock.
    static constexpr pthread_t kNoOwner = 0;
    std::atomic<pthread_t> m_owner{kNoOwner};
    int m_depth = 0;  // only the holder touches it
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

// The locks a thread lets go of while it waits for what may need them: the user (a modal dialog,
// a popup menu, a chooser) or another thread it hands work to. One is process-wide (the engine
// names its audio mutex, so that a dialog opened inside a push never holds the audio back); the
// others are those the thread holds for a push (WaitReleasable).
void SetLockReleasedWhileWaiting(CRecursiveLock* lock);

// Names a lock this thread holds for the scope as one to let go of while it waits; innermost last.
class WaitReleasable {
public:
    explicit WaitReleasable(CRecursiveLock* lock);
    ~WaitReleasable();
    WaitReleasable(const WaitReleasable&) = delete;
    WaitReleasable& operator=(const WaitReleasable&) = delete;

private:
    CRecursiveLock* m_lock;
};

// Lets go of those locks for the scope, each however often this thread holds it, and takes them
// back as often at the end, in the order they were first taken. Other locks stay held; one taken
// after those and held over the wait would reverse their order when they are taken back.
class WaitingScope {
public:
    WaitingScope();
    ~WaitingScope();
    WaitingScope(const WaitingScope&) = delete;
    WaitingScope& operator=(const WaitingScope&) = delete;

private:
    struct Released {
        CRecursiveLock* lock;
        int depth;
    };
    static constexpr int kMostReleased = 8;
    Released m_released[kMostReleased]{};
    int m_count = 0;
};

#ifndef QM_THREAD_CHECKS
#define QM_THREAD_CHECKS 1
#endif

// The place of a check in the source. LockCheckSite would do, but not every compiler the
// project builds with has it; the builtins as default arguments give the caller's place in both.
struct LockCheckSite {
    const char* file;
    unsigned lineNumber;
    const char* function;
    const char* file_name() const { return file; }
    unsigned line() const { return lineNumber; }
    const char* function_name() const { return function; }
    static LockCheckSite current(const char* file = __builtin_FILE(), unsigned line = __builtin_LINE(),
                                 const char* function = __builtin_FUNCTION()) {
        return {file, line, function};
    }
};

// Called with the place of an AssertHeld that found its lock free. Process-wide; tests install
// one that records. Returns the handler it replaces; null restores the default.
using LockCheckHandler = void (*)(const LockCheckSite& where);
LockCheckHandler SetLockCheckHandler(LockCheckHandler handler);
void ReportLockNotHeld(const LockCheckSite& where);

inline void AssertHeld(const CRecursiveLock& lock,
                       const LockCheckSite& where = LockCheckSite::current()) {
    if constexpr (QM_THREAD_CHECKS) {
        if (!lock.IsHeldByCurrentThread()) ReportLockNotHeld(where);
    } else {
        (void)lock;
        (void)where;
    }
}
