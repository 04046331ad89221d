#pragma once
// Thread timers owned by the central tickers. One process-wide list maps each running timer id to
// the object that handles it; a timer whose id is not listed is killed when it fires.
#include <cstddef>
#include <cstdint>

#include "platform/win32/MessageQueue.h"

struct WindowsTimerEntry;

class IWindowsTimer {
public:
    virtual ~IWindowsTimer() = default;
    virtual void OnTimer(WindowsTimerEntry* entry) = 0;
};

struct WindowsTimerEntry {
    IWindowsTimer* owner = nullptr;  // not owned
    UINT_PTR timerId = 0;
    std::int32_t periodMs = 0;
};

// Set while a schematic is read from plug-in data or an export runs: ticks are dropped meanwhile,
// and are not caught up afterwards.
extern bool LoadOrExportInProgress;

// Raises LoadOrExportInProgress for its lifetime and puts back what was there on every way out.
class TickerPauseScope {
public:
    TickerPauseScope() : m_saved(LoadOrExportInProgress) { LoadOrExportInProgress = true; }
    ~TickerPauseScope() { LoadOrExportInProgress = m_saved; }
    TickerPauseScope(const TickerPauseScope&) = delete;
    TickerPauseScope& operator=(const TickerPauseScope&) = delete;

private:
    bool m_saved;
};

// Starts a windowless thread timer on the calling thread and lists the entry.
void StartWindowsTimer(WindowsTimerEntry* entry, std::int32_t periodMs, IWindowsTimer* owner);
// Unlists every occurrence of the entry and kills its timer; the caller frees the entry.
void StopWindowsTimer(WindowsTimerEntry* entry);
void WindowsTimerProc(HWND hwnd, UINT message, UINT_PTR timerId, DWORD time);
// How many entries are listed (for diagnostics and tests).
std::size_t CountWindowsTimers();
