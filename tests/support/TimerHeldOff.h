#pragma once
// Keeps the engines' timer threads off the events for a fixture's life, so a test that posts
// events and pops them itself sees them all. The audio mutex alone does not do it: a wait for the
// Ruby thread lets the mutex go, and a timer tick then runs the due events first.
// Declare it before the engine, so the engine is gone before the mutex is let go.
#include "core/CTimedEventQueue.h"
#include "core/ProcessGlobals.h"
#include "platform/win32/Sync.h"

namespace qm::test {

struct TimerHeldOff {
    TimerHeldOff() { CTimedEventQueue::HoldTimerThreads(); }
    ~TimerHeldOff() { CTimedEventQueue::ReleaseTimerThreads(); }
    TimerHeldOff(const TimerHeldOff&) = delete;
    TimerHeldOff& operator=(const TimerHeldOff&) = delete;

    CSingleLock audio{&AudioMutex, true};
};

}  // namespace qm::test
