#pragma once
// Records the AssertHeld checks that find their lock free, in place of the default abort, for the
// lifetime of the object. One at a time.
#include <atomic>
#include <mutex>
#include <string>

#include "platform/win32/Sync.h"

namespace qm::test {

class LockCheckRecorder {
public:
    LockCheckRecorder() : m_previous(SetLockCheckHandler(&Record)) { Clear(); }
    ~LockCheckRecorder() { SetLockCheckHandler(m_previous); }
    LockCheckRecorder(const LockCheckRecorder&) = delete;
    LockCheckRecorder& operator=(const LockCheckRecorder&) = delete;

    int Misses() const { return State().misses.load(); }
    // The function of the latest miss.
    std::string LastFunction() const {
        std::lock_guard<std::mutex> lock(State().mutex);
        return State().lastFunction;
    }
    void Clear() {
        std::lock_guard<std::mutex> lock(State().mutex);
        State().misses = 0;
        State().lastFunction.clear();
    }

private:
    struct Shared {
        std::atomic<int> misses{0};
        std::mutex mutex;
        std::string lastFunction;
    };
    static Shared& State() {
        static Shared shared;
        return shared;
    }
    static void Record(const LockCheckSite& where) {
        std::lock_guard<std::mutex> lock(State().mutex);
        ++State().misses;
        State().lastFunction = where.function_name();
    }

    LockCheckHandler m_previous;
};

}  // namespace qm::test
