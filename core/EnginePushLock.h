#pragma once
// What a push from the editor window's thread holds for its whole run, as a host's entry does:
// the engine's state mutex, then the process-wide audio mutex (the entries' order, so an update
// bracket inside the push may take the state mutex again). Nothing without an engine. Taken
// after the painting lock where both are held; nothing paints while it is held (repaints asked
// meanwhile wait for the window's tick).
#include "platform/win32/Sync.h"

class CSynth;

class EnginePushLock {
public:
    explicit EnginePushLock(CSynth* synth);
    EnginePushLock(const EnginePushLock&) = delete;
    EnginePushLock& operator=(const EnginePushLock&) = delete;

private:
    // Both are let go of while the push waits for the user or another thread (WaitingScope).
    CSingleLock m_state;
    WaitReleasable m_stateWhileWaiting;
    CSingleLock m_audio;
    WaitReleasable m_audioWhileWaiting;
};
