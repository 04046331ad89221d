#pragma once
// An event that stays signalled until it is reset, as the interpreter host's hand-over needs it:
// one word and a futex, so a hand-over costs one wake-up each way and no lock. Timed waits run on
// the monotonic clock, so a change of the wall clock never shortens or stretches them.
#include <atomic>
#include <cstdint>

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
    enum : std::uint32_t { kReset = 0, kSet = 1, kResetWithSleeper = 2 };
    // Sleeps until the event is set or the deadline (monotonic, null for none) passes.
    bool WaitUntil(const struct timespec* deadline);

    std::atomic<std::uint32_t> m_state{kReset};
    static_assert(std::atomic<std::uint32_t>::is_always_lock_free);
};
