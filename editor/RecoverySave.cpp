/*
 * Handles a tick of the recovery timer and arms the next one. Run stops the timer, saves if a
 * change is pending, and calls Restart only while the window has the focus. Restart also marks the
 * schematic as changed.
 */
#include "editor/RecoverySave.h"

#include <algorithm>

#include "core/CPreferences.h"
#include "editor/IRecoverySaveHandler.h"
#include "platform/RunMode.h"
#include "platform/win32/MessageSink.h"

void RecoverySave::Run() {
    if (!IsEditingEnvironment()) return;
    m_busy = true;
    m_window.KillTimer(kTimer);
    m_timer = 0;
    CPreferences& preferences = GetPreferences();
    if (preferences.m_enableAutoRecovery && !m_savedSinceChange) {
        m_saving = true;
        preferences.m_enableAutoRecovery = m_handler && m_handler->Save();
        m_saving = false;
        if (!preferences.m_enableAutoRecovery) {
            CString text;
            text.LoadString(kFailedText);
            AfxMessageBox(text, MB_OK);
        }
    }
    if (preferences.m_enableAutoRecovery) {
        // Restart does nothing while busy is set, so it is cleared first.
        m_busy = false;
        const HWND window = m_window.GetSafeHwnd();
        if (window && CWnd::GetFocus() == window) {
            Restart();
            // Has to follow Restart, which clears the flag; otherwise the next tick would save
            // again without a change.
            m_savedSinceChange = true;
        }
    } else {
        m_window.KillTimer(kTimer);
        m_timer = 0;
        if (m_handler) m_handler->Stop();
    }
}

void RecoverySave::Restart() {
    m_savedSinceChange = false;
    if (!IsEditingEnvironment() || m_timer || m_busy || !m_window.GetSafeHwnd()) return;
    const auto seconds = UINT(std::max(GetPreferences().m_recoverySaveFrequency, 1));
    m_timer = m_window.SetTimer(kTimer, seconds * 1000);
}
