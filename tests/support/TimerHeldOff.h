#pragma once
// Holds the audio mutex for a fixture's life. While no audio runs, an engine's timer thread
// dispatches the due events of its queue under that mutex; a test that posts events and pops them
// itself must keep the timer off them, or an event can run on the timer thread first.
// Declare it before the engine, so the engine is gone before the mutex is let go.
#include "core/ProcessGlobals.h"
#include "platform/win32/Sync.h"

namespace qm::test {

struct TimerHeldOff {
    CSingleLock audio{&AudioMutex, true};
};

}  // namespace qm::test
