/*
 * Keeps two thread-local marks, an engine thread's name and whether a GUI entry is running, and
 * judges the calling thread's role from them together with IsAudioThread. Each scope saves the old
 * mark and restores it at its end, so scopes must end in reverse order on the thread that made
 * them. A failed assert arrives in ReportWrongThread, which calls the installed handler or prints
 * and aborts.
 */
#include "platform/win32/ThreadRoles.h"

#include <sys/syscall.h>
#include <unistd.h>

#include <atomic>
#include <cstdio>
#include <cstdlib>

#include "platform/win32/MessageSink.h"

namespace {

thread_local const char* t_engineThreadName = nullptr;
thread_local bool t_inGuiEntry = false;

std::atomic<ThreadRoleCheckHandler> InstalledHandler{nullptr};

}  // namespace

EngineThreadScope::EngineThreadScope(const char* name) : m_previous(t_engineThreadName) { t_engineThreadName = name; }
EngineThreadScope::~EngineThreadScope() { t_engineThreadName = m_previous; }

GuiThreadScope::GuiThreadScope() : m_previous(t_inGuiEntry) { t_inGuiEntry = true; }
GuiThreadScope::~GuiThreadScope() { t_inGuiEntry = m_previous; }

const char* CurrentEngineThreadName() { return t_engineThreadName; }
bool IsInGuiEntry() { return t_inGuiEntry; }

std::string DescribeCurrentThread() {
    if (IsAudioThread()) return "the audio thread";
    if (t_engineThreadName) return t_engineThreadName;
    if (t_inGuiEntry) return "the GUI thread";
    return "a host thread (id " + std::to_string(static_cast<long>(::syscall(SYS_gettid))) + ")";
}

// An audio block may run inside a GUI entry (a host that renders from its idle call), so the
// audio mark decides first.
bool MayBeGuiThread() { return !IsAudioThread() && !t_engineThreadName; }
// An unmarked thread passes both this and MayBeGuiThread. Inside a GUI entry only the audio mark
// lets a thread pass.
bool MayBeAudioThread() { return IsAudioThread() || (!t_engineThreadName && !t_inGuiEntry); }

ThreadRoleCheckHandler SetThreadRoleCheckHandler(ThreadRoleCheckHandler handler) {
    return InstalledHandler.exchange(handler);
}

void ReportWrongThread(const LockCheckSite& where, const char* expected) {
    const std::string actual = DescribeCurrentThread();
    // Loaded once, so a handler removed meanwhile by another thread cannot become null between the
    // test and the call.
    if (ThreadRoleCheckHandler handler = InstalledHandler.load()) {
        handler(where, expected, actual);
        return;
    }
    char text[768];
    std::snprintf(text, sizeof text, "%s> not on %s but on %s (%s:%u)\r\n", where.function_name(), expected,
                  actual.c_str(), where.file_name(), static_cast<unsigned>(where.line()));
    OutputDebugString(text);
    std::abort();
}
