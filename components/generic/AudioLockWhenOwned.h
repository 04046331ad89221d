#pragma once
// Holds the process-wide audio mutex for a scope when the component belongs to an engine: the
// type-adaptive components that rebuild a cached array while answering a pull do it under it.
#include "core/CInst.h"
#include "core/ProcessGlobals.h"
#include "platform/win32/Sync.h"

class AudioLockWhenOwned {
public:
    explicit AudioLockWhenOwned(CInst& component) : m_lock(&AudioMutex) {
        if (component.GetSynth()) m_lock.Lock();
    }

private:
    CSingleLock m_lock;
};
