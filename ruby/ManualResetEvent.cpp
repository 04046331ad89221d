/*
 * Builds the event on one atomic word that is also the futex address. A waiter changes the word
 * from kReset to kResetWithSleeper before it sleeps, and Set makes the wake-up call when it finds
 * that mark.
 */
#include "ruby/ManualResetEvent.h"

#include <linux/futex.h>
#include <sys/syscall.h>
#include <unistd.h>

#include <cerrno>
#include <climits>
#include <ctime>

namespace {

// The kernel wants the address of a plain 32-bit word.
std::uint32_t* Word(std::atomic<std::uint32_t>& state) { return reinterpret_cast<std::uint32_t*>(&state); }

}  // namespace

void ManualResetEvent::Set() {
    // Only a sleeper that announced itself costs a system call.
    if (m_state.exchange(kSet, std::memory_order_acq_rel) == kResetWithSleeper)
        syscall(SYS_futex, Word(m_state), FUTEX_WAKE_PRIVATE, INT_MAX, nullptr, nullptr, 0);
}

void ManualResetEvent::Reset() {
    // Swaps from kSet alone: overwriting kResetWithSleeper would hide a sleeper from the next Set,
    // which would then skip its wake-up.
    std::uint32_t expected = kSet;
    m_state.compare_exchange_strong(expected, kReset, std::memory_order_acq_rel);
}

bool ManualResetEvent::IsSet() const { return m_state.load(std::memory_order_acquire) == kSet; }

void ManualResetEvent::Wait() { WaitUntil(nullptr); }

bool ManualResetEvent::WaitFor(std::int64_t milliseconds) {
    timespec deadline{};
    clock_gettime(CLOCK_MONOTONIC, &deadline);
    const std::int64_t ms = milliseconds > 0 ? milliseconds : 0;
    deadline.tv_sec += static_cast<time_t>(ms / 1000);
    deadline.tv_nsec += static_cast<long>((ms % 1000) * 1000000);
    // Keeps the nanoseconds below one second, as the kernel demands: 0.9 s plus 250 ms becomes 1 s
    // and 150000000 ns.
    if (deadline.tv_nsec >= 1000000000L) {
        deadline.tv_sec += 1;
        deadline.tv_nsec -= 1000000000L;
    }
    return WaitUntil(&deadline);
}

bool ManualResetEvent::WaitUntil(const timespec* deadline) {
    for (;;) {
        std::uint32_t state = m_state.load(std::memory_order_acquire);
        if (state == kSet) return true;
        if (state == kReset &&
            !m_state.compare_exchange_weak(state, kResetWithSleeper, std::memory_order_acq_rel))
            continue;
        // The bitset form takes an absolute deadline on the monotonic clock.
        const long slept = syscall(SYS_futex, Word(m_state), FUTEX_WAIT_BITSET_PRIVATE, kResetWithSleeper, deadline,
                                   nullptr, FUTEX_BITSET_MATCH_ANY);
        // Other returns, such as a wake-up, a signal or a word that changed before the sleep, go
        // round and read the state again.
        if (slept == -1 && errno == ETIMEDOUT) return m_state.load(std::memory_order_acquire) == kSet;
    }
}
