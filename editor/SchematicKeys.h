#pragma once
// The editor's key table of the schematic window (editor run mode, no gesture under way): one row
// per key or key range and the modifiers it needs, the first matching row runs. Also what only
// the keys own: the front-panel overlay hidden by X and the trigger-limit dialog of
// Ctrl+Shift+Alt+T. GUI thread.
#include "platform/win32/WindowTypes.h"

class CSchematicWnd;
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
    // X inverts it: the front-panel selection's handles and frames are not drawn while it is set.
    bool IsPanelOverlayHidden() const { return m_panelOverlayHidden; }

    // The rows' operations that are not the window's own.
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
    bool m_panelOverlayHidden = false;
};
