// Requests that reach the schematic window from outside its own input: the connector editor's and
// the components' connector commands ("*Delete" or "*Add", with "$" grouped with the action
// before, "*Name", "*MoveUp", "*MoveDn"; anything else and a connector number the component
// lacks do nothing), and the notifications of edit boxes and code editors whose edit ended
// (recorded in every run mode, the plug-in's too) and of the tooltip.
#include "components/frontpanel/EditEndNotification.h"
#include "core/IComponentEngine.h"
#include "core/ProcessGlobals.h"
#include "core/SynthWindowLink.h"
#include "editor/CSchematicWnd.h"
#include "editor/CIOModifierWnd.h"
#include "codeedit/EmbeddedEditNotification.h"
#include "platform/win32/Sync.h"
#include "window/KeyState.h"

namespace {

constexpr WPARAM kToolTipShowing = 99003;

BOOL OnEditEnd(CSchematicWnd& window, EditEndNotification& record) {
    CSchematicModifier* model = &window.GetModifier();
    // A box of a component deleted meanwhile has nothing left to record or to move on from.
    if (record.code != 0 || !model->IsComponentInSchematic(record.component)) return FALSE;
    const InstHandle component(record.component);
    if (record.oldText != record.newText)
        window.PerformAction(window.GetActionFactory().ChangeEdit(model, component, record.oldText, record.newText));
    IComponentEngine* synth = model->GetEngine();
    const bool componentHoldsMouse = synth && synth->Window().GetMouseCaptureHolder();
    if (record.tab) {
        window.RebuildBackBuffer();
        if (!componentHoldsMouse) window.GetPointer().capturedComponent = nullptr;
        if (GetKeyState(VK_SHIFT) < 0) model->FocusPrev(component);
        else model->FocusNext(component);
    } else if (record.clickedOutside) {
        if (!componentHoldsMouse) window.GetPointer().capturedComponent = nullptr;
        window.RebuildBackBuffer();
        window.ReplayLeftPressAtCursor();
    } else {
        window.RedrawNow();
    }
    return TRUE;
}

BOOL OnEmbeddedEditEnd(CSchematicWnd& window, EmbeddedEditNotification& record) {
    CSchematicModifier* model = &window.GetModifier();
    if (record.code != 0) return FALSE;
    if (!model->IsComponentInSchematic(record.component)) {
        record.before.reset();
        record.after.reset();
        return FALSE;
    }
    const bool recorded = RecordEmbeddedEdit(record, [&window, model](CInst& component, std::unique_ptr<CMultiLineStateData> before,
                                                            std::unique_ptr<CMultiLineStateData> after) {
        window.PerformAction(window.GetActionFactory().ChangeCode(model, InstHandle(&component), std::move(before), std::move(after)));
        window.GetPainting().RedrawWithoutWaiting();
    });
    // Also for an edit that changed nothing: the editor's own picture goes from the window.
    if (!recorded) window.GetPainting().RedrawWithoutWaiting();
    return TRUE;
}

}  // namespace

void CSchematicWnd::ApplyConnectorCommand(CInst& component, int connector, const CString& command) {
    const InstHandle handle(&component);
    if (connector < 0 || connector >= handle.GetConnectorCount() || !m_modifier->IsComponentInSchematic(&component)) return;
    CSchematicModifier* context = m_modifier.get();
    std::unique_ptr<CAction> action;
    // Tested in this order: "*Delete$" and "*Add$" are the second halves of connector pairs.
    if (command.Find("*Delete") >= 0) {
        action = GetActionFactory().DeleteConnector(context, handle, connector);
    } else if (command.Find("*Add") >= 0) {
        action = GetActionFactory().AddConnector(context, handle, connector);
    } else if (command == "*Name") {
        m_renaming.SetTarget(handle, connector);
        m_renaming.Start();
        return;
    } else if (command == "*MoveUp" || command == "*MoveDn") {
        const bool up = command == "*MoveUp";
        if (!handle.CanMoveConnector(connector, up)) return;
        action = GetActionFactory().MoveConnector(context, handle, connector, up);
    } else {
        return;
    }
    if (action && command.Find('$') >= 0) action->SetGrouped(true);
    PerformAction(std::move(action));
}

void CSchematicWnd::ChangeConnectorType(CInst& component, int connector, ConnectorTypeId type) {
    const InstHandle handle(&component);
    if (connector < 0 || connector >= handle.GetConnectorCount() || !m_modifier->IsComponentInSchematic(&component)) return;
    PerformAction(GetActionFactory().ChangeConnectorType(m_modifier.get(), handle, connector, type));
}

void CSchematicWnd::PerformConnectorTypeChange(const InstHandle& component, int connector, ConnectorTypeId type) {
    if (component.Get()) ChangeConnectorType(*component.Get(), connector, type);
}

bool CSchematicWnd::ShowConnectorEditor(POINT screenPoint, const InstHandle& component, int connector) {
    if (m_connectorEditor) m_connectorEditor->Close();
    auto* popup = new CIOModifierWnd(component, connector);
    if (!popup->CreatePopup(this, screenPoint)) {
        delete popup;
        return false;
    }
    m_connectorEditor = popup;
    popup->SetCapture();
    return true;
}

void CSchematicWnd::NotifyEditEnd(EditEndNotification& record) {
    LRESULT result = 0;
    OnNotify(EditEndNotification::kNotifyId, LPARAM(&record), &result);
}

void CSchematicWnd::NotifyEmbeddedEditEnd(EmbeddedEditNotification& record) {
    LRESULT result = 0;
    OnNotify(EmbeddedEditNotification::kNotifyId, LPARAM(&record), &result);
}

BOOL CSchematicWnd::OnNotify(WPARAM wParam, LPARAM lParam, LRESULT* result) {
    switch (wParam) {
        case EditEndNotification::kNotifyId:
        case EmbeddedEditNotification::kNotifyId: {
            *result = 0;
            if (!lParam) return TRUE;
            const BOOL handled = wParam == EditEndNotification::kNotifyId
                                     ? OnEditEnd(*this, *reinterpret_cast<EditEndNotification*>(lParam))
                                     : OnEmbeddedEditEnd(*this, *reinterpret_cast<EmbeddedEditNotification*>(lParam));
            if (!handled) return TRUE;
            RefreshNavStrip(false);
            *result = 1;
            return TRUE;
        }
        case kToolTipShowing:
            RebuildBackBuffer();
            *result = 1;
            return TRUE;
        default:
            return FALSE;
    }
}

