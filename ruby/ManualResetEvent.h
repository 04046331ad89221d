#pragma once
// An event that stays signalled until it is reset, as the interpreter host's hand-over needs it.
// Timed waits run on the monotonic clock, so a change of the wall clock never shortens or
// stretches them.
#include <condition_variable>
#include <cstdint>
#include <mutex>

class ManualResetEvent {
public:
    ManualResetEvent() = default;
    ManualResetEvent(const ManualResetEvent&) = delete;
    ManualResetEvent& operator=(const ManualResetEvent&) = delete;

    void Set();
    void Reset();
    bool IsSet() const;
    void Wait();
    // False when the time ran out before the event was signalled.
    bool WaitFor(std::int64_t milliseconds);

private:
    mutable std::mutex m_mutex;
    std::condition_variable m_signalled;
    bool m_set = false;
};
