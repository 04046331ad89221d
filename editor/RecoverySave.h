#pragma once
// The editor's recovery save (timer 102 of the schematic window): after a recorded change the
// next tick saves through the handler, every "Recovery Save Frequency" seconds while the window
// has the focus. A failed save switches "Enable Auto Recovery" off and says so once. Editor
// run mode only; GUI thread.
#include "window/CWnd.h"

class IRecoverySaveHandler;

class RecoverySave {
public:
    static constexpr UINT_PTR kTimer = 102;
    // String resource of the message after a failed save.
    static constexpr UINT kFailedText = 19248;

    explicit RecoverySave(CWnd& window) : m_window(window) {}

    // Not owned; none by default, and then the first save fails.
    void SetHandler(IRecoverySaveHandler* handler) { m_handler = handler; }
    // After a recorded change: the next save saves, and the timer runs unless a save does.
    void Restart();
    // The timer's tick.
    void Run();
    // A save is writing the schematic: edits must wait for its end.
    bool IsSaving() const { return m_saving; }
    bool IsTimerRunning() const { return m_timer != 0; }

private:
    CWnd& m_window;
    IRecoverySaveHandler* m_handler = nullptr;
    UINT_PTR m_timer = 0;
    bool m_savedSinceChange = false;
    bool m_busy = false;
    bool m_saving = false;
};
