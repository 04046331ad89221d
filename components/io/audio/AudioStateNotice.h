#pragma once
// The engine tells its audio device listeners of a device start or stop with the audio mutex held,
// on the GUI thread; what they do there must never wait for the audio thread.
#include "core/IComponentEngine.h"
#include "platform/win32/Sync.h"
#include "platform/win32/ThreadRoles.h"

inline void AssertInAudioStateNotice(IComponentEngine* engine, const LockCheckSite& where = LockCheckSite::current()) {
    if (!engine) return;
    AssertHeld(engine->GetAudioMutex(), where);
    AssertOnGuiThread(where);
}
