#pragma once
// The schematic window's recording of editing actions: the one entry every edit passes through
// (applied, replicated into synchronised module copies, put on the undo stack), the edits that
// wait for a recovery save's end, and the action list's buttons under the selection (the hovered
// one and what each runs). Editor run mode for the action list; GUI thread.
#include <memory>
#include <vector>

#include "editor/CUndoStack.h"
#include "editor/IEditActionFactory.h"
#include "platform/gdiplus/GdiplusTypes.h"
#include "platform/win32/WindowTypes.h"

class CSchematicWnd;
namespace Gdiplus {
class Graphics;
}

class ActionRecording {
public:
    // Sent to the main window by the action list's focus-mode button.
    static constexpr UINT kFocusModeCommand = 17074;

    explicit ActionRecording(CSchematicWnd& window);
    ~ActionRecording();

    // Applies the action, then its clones into every synchronised copy, tells the engine that the
    // schematic changed, refreshes it and arms the recovery save. Null does nothing; an action
    // arriving during a recovery save waits for its end.
    void Perform(std::unique_ptr<CAction> action);
    // The actions that waited for the recovery save.
    void PerformQueued();
    // Takes back the last user operation (an action with the actions grouped after it, as its
    // clones into synchronised copies are), or does again the last one taken back, with the same
    // follow-ups as a performed action. False when there is none, or while an action is being
    // recorded or the recovery save is writing.
    bool UndoLast();
    bool RedoLast();
    bool CanUndo() const { return m_undoStack.NextToUndo() != nullptr; }
    bool CanRedo() const { return m_undoStack.NextToRedo() != nullptr; }
    // Editor run mode, one selected module and a synchronise source: a module already synchronised
    // with the source loses its id, else one that may follow the source gets the source's id (the
    // source given one first). Both through a ChangeSync action that keeps the mode.
    void ToggleSyncWithSource();
    // Editor run mode, idle, one selected module: the synchronise mode starts with it as the
    // source (editor/gestures/SyncModeGesture.h).
    void StartSyncMode();
    // The mode ends and the source is forgotten.
    void EndSyncMode();
    IEditActionFactory& GetFactory() { return *m_factory; }
    void SetFactory(std::unique_ptr<IEditActionFactory> factory) { m_factory = std::move(factory); }
    CUndoStack& GetUndoStack() { return m_undoStack; }
    const CUndoStack& GetUndoStack() const { return m_undoStack; }
    bool IsRecording() const { return m_recording; }

    // --- The action list; points in client pixels, rectangles in window pixels
    void UpdateHover(POINT point);
    // The entry at index; true when something ran.
    bool RunEntry(int index);
    // An empty rectangle: no button is hovered.
    void SetHoveredButton(const Gdiplus::RectF& rectangle, int position);
    int GetHoveredPosition() const { return m_hoveredPosition; }
    // Empty when no button is hovered.
    const Gdiplus::RectF& GetHoveredRect() const { return m_hoveredRect; }
    bool IsButtonHovered() const { return m_hoveredPosition >= 0; }
    // The button stays drawn, but counts as hovered no more.
    void ForgetHoveredPosition() { m_hoveredPosition = -1; }
    // A press on the hovered button runs its entry at the release.
    void PressButton() { m_pressPending = true; }
    // The release of such a press: false without one; ran tells whether an entry ran.
    bool ReleaseButton(bool& ran);
    void DrawHoveredButton(Gdiplus::Graphics* graphics);

private:
    bool Step(bool undo);
    // What a performed, undone or redone set of actions asks of the window and the engine.
    void FollowUp(const std::vector<CAction*>& actions, bool applied, bool reapplied, bool reverted);

    CSchematicWnd& m_window;
    std::unique_ptr<IEditActionFactory> m_factory;
    CUndoStack m_undoStack;
    std::vector<std::unique_ptr<CAction>> m_queued;
    bool m_recording = false;
    Gdiplus::RectF m_hoveredRect;
    int m_hoveredPosition = -1;
    bool m_pressPending = false;
};
