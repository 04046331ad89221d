#pragma once
// Pumping the calling thread's message queue from a test, always with a deadline so a timer that
// never fires fails the test instead of hanging it.
#include <chrono>
#include <functional>

#include "platform/win32/MessageQueue.h"
#include "platform/win32/Time.h"

// Reads and dispatches everything pending; returns how many messages that was.
inline int PumpPendingMessages() {
    int count = 0;
    MSG msg;
    while (PeekMessage(&msg, nullptr, 0, 0, PM_REMOVE)) {
        DispatchMessage(&msg);
        ++count;
    }
    return count;
}

// Pumps until done() answers true (checked after every pass) or the time is up; answers done().
inline bool PumpMessagesUntil(const std::function<bool()>& done, std::chrono::milliseconds timeout = std::chrono::seconds(2)) {
    const auto deadline = std::chrono::steady_clock::now() + timeout;
    for (;;) {
        PumpPendingMessages();
        if (done()) return true;
        if (std::chrono::steady_clock::now() >= deadline) return false;
        Sleep(1);
    }
}

// Pumps for the whole given time (to show that something does NOT happen).
inline void PumpMessagesFor(std::chrono::milliseconds duration) {
    PumpMessagesUntil([] { return false; }, duration);
}

// Throws away whatever is pending, without dispatching it.
inline void DiscardPendingMessages() {
    MSG msg;
    while (PeekMessage(&msg, nullptr, 0, 0, PM_REMOVE)) {
    }
}

// Holds the calling thread's timer clock for its lifetime: its timers fall due only as Run moves
// the clock (HoldThreadTimerClock).
class HeldTimerClock {
public:
    HeldTimerClock() { HoldThreadTimerClock(true); }
    ~HeldTimerClock() { HoldThreadTimerClock(false); }
    HeldTimerClock(const HeldTimerClock&) = delete;
    HeldTimerClock& operator=(const HeldTimerClock&) = delete;

    // Moves the clock on a millisecond at a time, pumping after each step, so that every period
    // in between is delivered.
    void Run(DWORD ms) {
        for (DWORD step = 0; step < ms; ++step) {
            AdvanceThreadTimerClock(1);
            PumpPendingMessages();
        }
    }
};
