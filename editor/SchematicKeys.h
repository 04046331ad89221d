#pragma once
// The editor's key table of the schematic window (editor run mode, no gesture under way): one row
// per key or key range and the modifiers it needs, the first matching row runs. Also what only
// the keys own: the front-panel overlay hidden by X and the trigger-limit dialog of
// Ctrl+Shift+Alt+T. GUI thread.
#include <cstdint>

#include "platform/win32/WindowTypes.h"

class CSchematicWnd;
class CWnd;
class ITriggerLimitDialog;

class SchematicKeys {
public:
    // String resource of the Ctrl+Shift+S question.
    static constexpr UINT kClearSyncQuestionText = 19244;

    explicit SchematicKeys(CSchematicWnd& window) : m_window(window) {}

    // The row for the key under the live Shift, Ctrl and Alt state; true when the key's handling
    // ends there (no key components, no redispatch). Keys without a row do nothing.
    bool Run(UINT key);

    // Not owned; without one Ctrl+Shift+Alt+T does nothing.
    void SetTriggerLimitDialog(ITriggerLimitDialog* dialog) { m_triggerLimitDialog = dialog; }
    // The front-panel selection's hidden flag, which X inverts: its handles and frames are not
    // drawn while it is set.
    bool IsPanelOverlayHidden() const;

    // The schematic window that last took the keyboard focus; null until one did.
    static CSchematicWnd* GetActiveSchematicWindow();
    static void ForgetActiveSchematicWindow(const CSchematicWnd* window);
    // Plug-in: the window the focus goes back to (the host's, or where it came from), once the
    // schematic window first took it; null before.
    HWND GetFocusReturnWindow() const { return m_focusReturnWindow; }
    void SendFocusBack(CWnd* oldWindow);
    void ReturnFocus() const;

    // The key commands' work.
    // The letter shortcut's component below the single selected one, else at the pointer; false
    // when none was made.
    bool InsertShortcutComponent(std::int16_t typeId);
    void NudgeSelection(UINT key);
    void NudgePanelItems(UINT key);
    void FocusNextByKey();
    void FocusPrevByKey();
    // The action list's "Move Into Module" too.
    bool MoveIntoSelectedModule();
    void EnterOrStepForward();
    // Shows the kinds of the selected components in the toolbox, or takes them away again.
    void ToggleSelectionToolboxItems();
    // Shift+C, D, F, X (editor/SelectionPicture.cpp): the live keys choose the mode. C and F the
    // selected components without marks (the selection is cleared), X and D the selection frame;
    // Ctrl leaves the links out. The picture goes to the clipboard; D and F also save a clipping.
    void CopySelectionPicture();
    void ClearSelection();
    void TogglePanelOverlay();
    void AskToClearSync();
    void RunTriggerLimitDialog();
    // An arrow key nudges the front-panel items or the selection; true (after the default
    // processing) with nothing selected.
    bool Nudge(UINT key);

private:
    CSchematicWnd& m_window;
    ITriggerLimitDialog* m_triggerLimitDialog = nullptr;
    HWND m_focusReturnWindow = nullptr;
};
