#pragma once
// The inside of a fake vendor library: a log of every call (its name and arguments, one line
// each), results a test scripted for the next calls of a function, and the control functions a
// test reaches with dlsym. Each fake library is built from one hand-written source that includes
// this; its exports carry the vendor's own function names.
#include <cstdio>
#include <deque>
#include <map>
#include <mutex>
#include <string>

namespace fakedriver {

// Added to each log line of a call made on this thread (a fake's own thread marks its calls).
inline thread_local const char* t_callSuffix = "";

// Written as it is: an argument the fake formatted itself (an array's contents).
inline std::string Argument(const std::string& text) { return text; }
inline std::string Argument(const char* text) { return text ? "\"" + std::string(text) + "\"" : "null"; }
inline std::string Argument(double value) {
    char text[32];
    std::snprintf(text, sizeof text, "%g", value);
    return text;
}
inline std::string Argument(long value) { return std::to_string(value); }
inline std::string Argument(int value) { return std::to_string(value); }
inline std::string Argument(unsigned long value) { return std::to_string(value); }
inline std::string Argument(unsigned value) { return std::to_string(value); }
inline std::string Argument(const void* pointer) { return pointer ? "ptr" : "null"; }

class Library {
public:
    // "name(a,b,c)" appended to the log; answers the next scripted result of the function, else
    // the fallback.
    template <class... Args>
    long Call(const char* function, long fallback, const Args&... args) {
        std::string line = function;
        line += '(';
        bool first = true;
        ((line += (first ? "" : ","), line += Argument(args), first = false), ...);
        line += ')';
        line += t_callSuffix;
        line += '\n';
        std::lock_guard lock(m_mutex);
        m_log += line;
        auto& queued = m_scripted[function];
        if (queued.empty()) return fallback;
        const long result = queued.front();
        queued.pop_front();
        return result;
    }
    void Script(const char* function, long result) {
        std::lock_guard lock(m_mutex);
        m_scripted[function].push_back(result);
    }
    void Reset() {
        std::lock_guard lock(m_mutex);
        m_log.clear();
        m_scripted.clear();
    }
    // Valid until the next call of Calls.
    const char* Calls() {
        std::lock_guard lock(m_mutex);
        m_snapshot = m_log;
        return m_snapshot.c_str();
    }

private:
    std::mutex m_mutex;
    std::string m_log;
    std::string m_snapshot;
    std::map<std::string, std::deque<long>> m_scripted;
};

}  // namespace fakedriver

// fake_<lib>_reset, fake_<lib>_calls and fake_<lib>_script over the library's one Library object.
#define QM_FAKE_DRIVER_CONTROLS(lib, object)                                                             \
    extern "C" void fake_##lib##_reset() { object.Reset(); }                                            \
    extern "C" const char* fake_##lib##_calls() { return object.Calls(); }                              \
    extern "C" void fake_##lib##_script(const char* function, long result) { object.Script(function, result); }
