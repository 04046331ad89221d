#pragma once
// The engine's part that links it to the schematic window: the window, the painting mutex, the
// mouse capture holder and target, and the queue of redraw requests that the central ticker
// flushes. Without a window every request is dropped and the capture calls do nothing.
//
// The painting mutex is never waited for while the audio mutex is held: immediate invalidation
// only tries it and otherwise queues the repaint. The queue itself (this part's whole-component
// set and the run-time object's rectangles) is guarded by the run-time object's redraw-queue
// mutex, a leaf.
#include <set>
#include <thread>

#include "platform/gdiplus/GdiplusTypes.h"
#include "platform/win32/Sync.h"
#include "platform/win32/WindowTypes.h"

class CInst;
class CStateData;
class CSynth;
class ISchematicWindow;
class IStandaloneFrame;

// The editor's stepping through wireless partners and through the synchronised copies of a
// module: which components the cycles reached. A cycle is active while its origin and current are
// both set. The window's navigation drives them; a member that leaves its module or is deleted
// resets both cycles, so nothing reads a stale pointer.
struct NavigationCycles {
    CInst* wirelessOrigin = nullptr;
    CInst* wirelessCurrent = nullptr;
    CInst* syncOrigin = nullptr;
    CInst* syncCurrent = nullptr;
    // Steps from the origin, modulo the copy count.
    int syncStep = 0;
    int syncCount = 0;
    bool outOfSync = false;

    bool IsWirelessActive() const { return wirelessOrigin && wirelessCurrent; }
    bool IsSyncActive() const { return syncOrigin && syncCurrent; }
    bool Names(const CInst* component) const {
        return component && (component == wirelessOrigin || component == wirelessCurrent || component == syncOrigin ||
                             component == syncCurrent);
    }
    void Reset() { *this = NavigationCycles(); }
};

class SynthWindowLink {
public:
    explicit SynthWindowLink(CSynth& synth) : m_synth(synth) {}
    SynthWindowLink(const SynthWindowLink&) = delete;
    SynthWindowLink& operator=(const SynthWindowLink&) = delete;

    // Set on the window's own thread, the only one that paints it.
    void SetSchematicWindow(ISchematicWindow* window) {
        m_window = window;
        m_windowThread = std::this_thread::get_id();
    }
    ISchematicWindow* GetSchematicWindow() const { return m_window; }
    // A stand-alone program's frame; null from construction (core/IStandaloneFrame.h). Not owned.
    void SetStandaloneFrame(IStandaloneFrame* frame) { m_standaloneFrame = frame; }
    IStandaloneFrame* GetStandaloneFrame() const { return m_standaloneFrame; }
    // Held while painting; the lock object for callers that paint outside the engine.
    CSyncObject& PaintingLock() { return m_paintingMutex; }

    // --- Mouse
    void CaptureMouse();
    // Gives the window's mouse capture back.
    void ReleaseMouse();
    // Every listed component's first input releases the capture; then the holder and list clear.
    void ReleaseMouseCaptures();
    CInst* GetMouseCaptureHolder() const { return m_mouseCaptureHolder; }
    void SetMouseCaptureHolder(CInst* holder) { m_mouseCaptureHolder = holder; }
    CInst* GetMouseTarget() const { return m_mouseTarget; }
    void SetMouseTarget(CInst* target) { m_mouseTarget = target; }

    NavigationCycles& Cycles() { return m_cycles; }
    // Resets the cycles when the component is one of their members.
    void ForgetCycleMember(const CInst* component) {
        if (m_cycles.Names(component)) m_cycles.Reset();
    }

    // --- Redraws
    // An empty rectangle (width or height at most the float epsilon) stands for the whole component.
    void QueueRedraw(CInst* component, const Gdiplus::RectF& area, bool merge);
    void DropFromRedrawQueues(CInst* component);
    // Under the painting lock: takes the queue under its mutex and paints it outside that mutex.
    void FlushRedrawQueue();
    // Dropped without a visible window or inside an update bracket; null repaints the window.
    void RedrawQueuedArea(CInst* component, const Gdiplus::RectF& area);
    // Repaints at once on the window's thread; from another thread, or under the audio mutex (a
    // push), the component (or, for null, the window) is queued for the next tick instead. The rectangle is in window pixels before the view
    // origin is taken off.
    void InvalidateComponent(CInst* component, bool rectangleGiven, const RECT* rectangle, bool refreshNavigator,
                             bool refreshWholeNavigator);
    // The component (the whole window for null), or the rectangle; the navigator is left alone.
    void InvalidateComponent(CInst* component, const RECT* rectangle = nullptr) {
        InvalidateComponent(component, rectangle != nullptr, rectangle, false, false);
    }
    // With a window, it records an undoable change holding the component, its current state
    // (GetStateData) and the state before; otherwise nothing.
    void RecordStateChange(CInst& component, CStateData* before);
    // GUI thread only; no lock and no visibility test. Under the audio mutex the component is queued.
    void RedrawComponentNow(CInst* component, bool flag, bool refreshNavigator);
    // The whole window under the painting mutex, when it is visible; the end of an update bracket.
    // From another thread than the window's, or under the audio mutex, the window is queued for the
    // next tick instead.
    void RedrawWindowNow();
    // Navigator thumbnails after a repaint, as "Navigator Updates" says: 0 all, 1 the current, 2 none.
    void RefreshNavigatorAfterRepaint();
    const std::set<CInst*>& GetWholeComponentRedraws() const { return m_wholeComponentRedraws; }

private:
    CSynth& m_synth;
    ISchematicWindow* m_window = nullptr;
    IStandaloneFrame* m_standaloneFrame = nullptr;
    std::thread::id m_windowThread;
    CMutex m_paintingMutex;
    CInst* m_mouseCaptureHolder = nullptr;
    CInst* m_mouseTarget = nullptr;
    std::set<CInst*> m_wholeComponentRedraws;
    NavigationCycles m_cycles;
};
