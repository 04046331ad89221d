/*
 * Runs the tickers' timers through one shared callback: starting lists an entry under its timer
 * id, a tick is matched by that id and passed to the entry's owner, and stopping unlists it.
 */
#include "core/WindowsTimers.h"

#include <algorithm>
#include <vector>

#include "platform/win32/ThreadRoles.h"

bool LoadOrExportInProgress = false;

namespace {

// Built on first use, so tickers made by other static initialisers find it.
std::vector<WindowsTimerEntry*>& TimerList() {
    static std::vector<WindowsTimerEntry*> list;
    return list;
}

}  // namespace

void StartWindowsTimer(WindowsTimerEntry* entry, std::int32_t periodMs, IWindowsTimer* owner) {
    entry->owner = owner;
    entry->periodMs = periodMs;
    // Without a window the system picks the id and ignores the 0 passed; the returned id is the
    // lookup key.
    entry->timerId = SetTimer(nullptr, 0, static_cast<UINT>(periodMs), &WindowsTimerProc);
    TimerList().push_back(entry);
}

void StopWindowsTimer(WindowsTimerEntry* entry) {
    auto& list = TimerList();
    list.erase(std::remove(list.begin(), list.end(), entry), list.end());
    KillTimer(nullptr, entry->timerId);
}

void WindowsTimerProc(HWND, UINT, UINT_PTR timerId, DWORD) {
    AssertOnGuiThread();
    if (LoadOrExportInProgress) return;
    for (WindowsTimerEntry* entry : TimerList()) {
        if (entry->timerId == timerId) {
            entry->owner->OnTimer(entry);
            // Leaves at once, because OnTimer may start or stop timers and so invalidate this
            // loop's iterators.
            return;
        }
    }
    KillTimer(nullptr, timerId);
}

std::size_t CountWindowsTimers() { return TimerList().size(); }
