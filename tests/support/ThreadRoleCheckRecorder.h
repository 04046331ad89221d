/*
 * Swaps in a handler that appends each failed check to a list shared by the whole process, and
 * puts the previous handler back at the end. A mutex guards the list, as checks may fail on other
 * threads while the test reads it.
 */
#pragma once
// Records the thread-role asserts that fail, in place of the default abort, for the lifetime of
// the object. One at a time.
#include <mutex>
#include <string>
#include <vector>

#include "platform/win32/ThreadRoles.h"

namespace qm::test {

class ThreadRoleCheckRecorder {
public:
    struct Miss {
        std::string function;
        std::string expected;
        std::string actual;
    };

    // The list outlives each recorder, so it is emptied here to drop misses left by an earlier
    // one.
    ThreadRoleCheckRecorder() : m_previous(SetThreadRoleCheckHandler(&Record)) { Clear(); }
    ~ThreadRoleCheckRecorder() { SetThreadRoleCheckHandler(m_previous); }
    ThreadRoleCheckRecorder(const ThreadRoleCheckRecorder&) = delete;
    ThreadRoleCheckRecorder& operator=(const ThreadRoleCheckRecorder&) = delete;

    // Returns a copy made under the lock, which the caller can walk while new misses arrive.
    std::vector<Miss> Misses() const {
        std::lock_guard lock(State().mutex);
        return State().misses;
    }
    void Clear() {
        std::lock_guard lock(State().mutex);
        State().misses.clear();
    }

private:
    struct Shared {
        std::mutex mutex;
        std::vector<Miss> misses;
    };
    static Shared& State() {
        static Shared shared;
        return shared;
    }
    static void Record(const LockCheckSite& where, const char* expected, const std::string& actual) {
        std::lock_guard lock(State().mutex);
        State().misses.push_back({where.function_name(), expected, actual});
    }

    ThreadRoleCheckHandler m_previous;
};

}  // namespace qm::test
