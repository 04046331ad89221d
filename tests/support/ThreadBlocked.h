#pragma once
// Whether another thread of this process sleeps in the kernel (a lock, a wait), read from its
// state in /proc: a test that holds a lock can tell that the other thread waits for it without
// guessing a time by which it would have got there, however loaded the machine is.
#include <sys/types.h>

#include <chrono>
#include <fstream>
#include <functional>
#include <sstream>
#include <string>
#include <thread>

namespace qm::test {

inline bool ThreadSleeps(pid_t tid) {
    std::ifstream stat("/proc/self/task/" + std::to_string(tid) + "/stat");
    std::string line;
    if (!std::getline(stat, line)) return false;
    // The state follows the command name, which is in brackets and may hold spaces.
    const std::size_t close = line.rfind(')');
    return close != std::string::npos && close + 2 < line.size() && line[close + 2] == 'S';
}

// Polls until the thread sleeps (true) or finished says it ended without (false); a deadline of
// minutes only ends a test that hangs.
inline bool WaitUntilThreadSleeps(pid_t tid, const std::function<bool()>& finished) {
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::minutes(2);
    while (std::chrono::steady_clock::now() < deadline) {
        if (finished()) return false;
        if (ThreadSleeps(tid)) return true;
        std::this_thread::yield();
    }
    return false;
}

}  // namespace qm::test
