/*
 * Starts and kills the window's timers, keeping each SetTimer result as the running mark that
 * blocks a second start.
 */
#include "editor/WindowTimers.h"

void WindowTimers::Start(Timer timer) {
    if (m_running[timer] || !m_window.GetSafeHwnd()) return;
    m_running[timer] = m_window.SetTimer(kIds[timer], kPeriodsMs[timer]);
}

void WindowTimers::Stop(Timer timer) {
    m_window.KillTimer(kIds[timer]);
    m_running[timer] = 0;
}

void WindowTimers::Forget() {
    for (UINT_PTR& running : m_running) running = 0;
}
