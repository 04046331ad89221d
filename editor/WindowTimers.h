#pragma once
// The schematic window's own timers: 101 (10 ms) drains the engine's GUI-side events and queued
// redraws, 100 (20 ms) the hover animations and redraw-timer listeners, 5 (100 ms, editor) the
// check for faults in generated code. Each runs at most once; the native window takes them with
// it. GUI thread.
#include "window/CWnd.h"

class WindowTimers {
public:
    enum Timer { kGui, kAnimation, kCodeCheck, kCount };
    static constexpr UINT_PTR kIds[kCount] = {101, 100, 5};
    static constexpr UINT kPeriodsMs[kCount] = {10, 20, 100};

    explicit WindowTimers(CWnd& window) : m_window(window) {}

    // Nothing while it runs or without a native window.
    void Start(Timer timer);
    void Stop(Timer timer);
    bool IsRunning(Timer timer) const { return m_running[timer] != 0; }
    // The native window went, and its timers with it.
    void Forget();

private:
    CWnd& m_window;
    UINT_PTR m_running[kCount] = {};
};
