#pragma once
// How a device callback takes the audio mutex: it waits for it, but gives up (false) once the
// device is being closed, because the thread that closes the device holds the mutex and waits for
// the callback to end.
#include <atomic>

#include "core/ProcessGlobals.h"
#include "platform/win32/Sync.h"

inline bool LockAudioMutexUnlessClosing(CSingleLock& lock, const std::atomic<bool>& closing) {
    while (!lock.Lock(1)) {
        if (closing.load()) return false;
    }
    return true;
}
