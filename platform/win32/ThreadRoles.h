#pragma once
// The roles of threads, asserted where a method may run in one role only. The engine knows a
// thread's role only where it is marked: an audio block (AudioThreadScope), a GUI entry of the host
// (GuiThreadScope), a thread the engine started itself (EngineThreadScope: the Ruby thread, a
// component's worker, the descriptor watcher). A thread nothing marks is the host's and may be
// either, so the asserts catch contradictions: GUI work on an audio block or an engine thread,
// audio work inside a GUI entry or on an engine thread that is not an audio thread.
//
// Checked where QM_THREAD_CHECKS is on (debug and test builds). A miss goes to the installed
// handler; the default writes the method, its place and the thread to the debug output and aborts.
#include <string>

#include "platform/win32/AudioThread.h"
#include "platform/win32/Sync.h"

// For its life, the calling thread is one the engine started, under the name messages give it
// ("the Ruby thread", "a worker thread of CInstTriggerThread"). Scopes nest; the name must outlive
// the scope.
class EngineThreadScope {
public:
    explicit EngineThreadScope(const char* name);
    ~EngineThreadScope();
    EngineThreadScope(const EngineThreadScope&) = delete;
    EngineThreadScope& operator=(const EngineThreadScope&) = delete;

private:
    const char* m_previous;
};

// For its life, the calling thread runs a GUI entry of the host. Scopes nest.
class GuiThreadScope {
public:
    GuiThreadScope();
    ~GuiThreadScope();
    GuiThreadScope(const GuiThreadScope&) = delete;
    GuiThreadScope& operator=(const GuiThreadScope&) = delete;

private:
    bool m_previous;
};

// The name of the engine thread the caller runs on; null on a thread the engine did not start.
const char* CurrentEngineThreadName();
bool IsInGuiEntry();
// What the engine knows of the calling thread, for messages: "the audio thread", an engine
// thread's name, "the GUI thread" inside a GUI entry, else "a host thread (id n)".
std::string DescribeCurrentThread();

// Whether the calling thread may be the GUI thread or the audio thread, as far as the marks tell.
bool MayBeGuiThread();
bool MayBeAudioThread();

// Called with the place of a failed role assert, the role it expected and the calling thread's
// description. Process-wide; tests install one that records. Returns the handler it replaces;
// null restores the default.
using ThreadRoleCheckHandler = void (*)(const LockCheckSite& where, const char* expected, const std::string& actual);
ThreadRoleCheckHandler SetThreadRoleCheckHandler(ThreadRoleCheckHandler handler);
void ReportWrongThread(const LockCheckSite& where, const char* expected);

inline void AssertOnGuiThread(const LockCheckSite& where = LockCheckSite::current()) {
    if constexpr (QM_THREAD_CHECKS) {
        if (!MayBeGuiThread()) ReportWrongThread(where, "the GUI thread");
    } else {
        (void)where;
    }
}

inline void AssertOnAudioThread(const LockCheckSite& where = LockCheckSite::current()) {
    if constexpr (QM_THREAD_CHECKS) {
        if (!MayBeAudioThread()) ReportWrongThread(where, "the audio thread");
    } else {
        (void)where;
    }
}
