// The schematic window's recording of editing actions: the one entry every edit passes through,
// its replication into synchronised module copies, and the action list's operations.
#include <algorithm>
#include <cmath>
#include <exception>

#include "core/CPreferences.h"
#include "core/CSynth.h"
#include "core/CStateData.h"
#include "core/ProcessGlobals.h"
#include "editor/CSchematicWnd.h"
#include "editor/IGuiSelectionView.h"
#include "editor/IToolboxModel.h"
#include "modules/CInstCustom.h"
#include "platform/win32/MessageSink.h"
#include "window/KeyState.h"

using Gdiplus::PointF;
using Gdiplus::Rect;
using Gdiplus::RectF;

namespace {

Rect GrownWindowRect(const RectF& r, int by) {
    if (r.Width <= 0 || r.Height <= 0) return Rect();
    const int x0 = int(std::floor(r.X)) - by, y0 = int(std::floor(r.Y)) - by;
    const int x1 = int(std::ceil(r.GetRight())) + by, y1 = int(std::ceil(r.GetBottom())) + by;
    return Rect(x0, y0, x1 - x0, y1 - y0);
}

Rect UnionOf(const Rect& a, const Rect& b) {
    if (a.Width <= 0 || a.Height <= 0) return b;
    if (b.Width <= 0 || b.Height <= 0) return a;
    const int x0 = std::min(a.X, b.X), y0 = std::min(a.Y, b.Y);
    return Rect(x0, y0, std::max(a.GetRight(), b.GetRight()) - x0, std::max(a.GetBottom(), b.GetBottom()) - y0);
}

}  // namespace

void CSchematicWnd::PerformAction(std::unique_ptr<CAction> action) {
    m_hoveredComponent = nullptr;
    // An open rename box keeps its target, unless the edit takes the target away.
    if (!IsRenaming()) {
        SetRenameTarget(InstHandle(nullptr), -1);
        m_renaming.SetMarked(false);
    }
    // The recovery save is writing the schematic: the edit waits for it rather than being lost.
    if (m_recoverySave.IsSaving()) {
        if (action) m_queuedActions.push_back(std::move(action));
        return;
    }
    if (!action) return;
    m_recording = true;
    CSynth* synth = m_modifier->GetSynth();
    std::vector<std::unique_ptr<CAction>> clones;
    if (action->Replicates()) {
        const std::vector<InstHandle>& selection = m_modifier->GetSelection();
        InstHandle source(nullptr);
        if (action->TogglesPanel() && selection.size() == 1) {
            source = selection.front();
        } else {
            CInst* actedIn = m_modifier->GetShownModule();
            const IGuiSelectionView* panel = m_modifier->GetGuiSelectionView();
            if (action->IsPanelItemAction() && panel && panel->GetModule()) actedIn = panel->GetModule();
            source = InstHandle(actedIn).FindSyncedAncestor();
        }
        clones = m_modifier->ReplicateForSyncedCopies(*action, source);
    }
    // An edit the copies may not follow ends the stepping through them.
    if (!action->KeepsSyncMode()) m_modifier->EndSyncCycle();
    CAction* original = action.get();
    std::vector<CAction*> pushed;
    try {
        m_undoStack.Push(std::move(action));
        pushed.push_back(original);
        for (std::unique_ptr<CAction>& clone : clones) {
            CAction* raw = clone.get();
            m_undoStack.Push(std::move(clone));
            pushed.push_back(raw);
        }
    } catch (const std::exception& error) {
        AfxMessageBox(CString("The edit could not be made: ") + error.what(), MB_OK);
        if (pushed.empty()) {
            m_recording = false;
            return;
        }
    }
    m_modifier->SetModified(m_undoStack.IsModified());
    if (IsRenaming() && !IsInShownModule(m_renaming.GetTarget().Get())) m_renaming.Cancel();
    for (CAction* done : pushed) done->RestoreWirelessTypes(true, false, false);
    for (CAction* done : pushed) done->RefreshAfter(true, false, false);
    if (synth) synth->RefreshEngine(original->AffectsStreamCode(), false, true);
    if (m_paintSuppress) {
        // A code edit is recorded under the audio mutex, inside which the redraw mutex is never waited for.
        if (AudioMutex.IsHeldByCurrentThread()) RedrawWithoutWaiting();
        else RedrawNow();
    }
    m_recording = false;
    RestartRecoverySave();
}

void CSchematicWnd::PerformQueuedActions() {
    std::vector<std::unique_ptr<CAction>> queued = std::move(m_queuedActions);
    m_queuedActions.clear();
    for (std::unique_ptr<CAction>& action : queued) PerformAction(std::move(action));
}

void CSchematicWnd::RecordStateChange(CInst& component, CStateData* before) {
    std::unique_ptr<CStateData> old(before);
    std::unique_ptr<CStateData> now(component.GetStateData());
    PerformAction(m_actionFactory->StateChange(m_modifier.get(), InstHandle(&component), std::move(old), std::move(now)));
    RedrawNow();
    m_modifier->RefreshNavStrip(false);
}

bool CSchematicWnd::GoUpOneModule() {
    if (!m_modifier->GetSynth() || !m_modifier->LeaveModule()) return false;
    RedrawNow();
    RedispatchMouseMove();
    RepaintToolbox();
    return true;
}

void CSchematicWnd::RepaintToolbox() {
    if (m_toolboxModel) m_toolboxModel->RedrawNow();
}

void CSchematicWnd::UpdateActionListHover(POINT point) {
    if (!IsEditingEnvironment() || GetInteractionState() != kIdle || GetKeyState(VK_LMENU) < 0) return;
    const float zoom = m_modifier->GetZoom();
    const int grow = int(zoom * 0.125f + 0.5f) + 1;
    const int index = m_modifier->HitTestActionButtons(SchematicPointOf(point));
    const Rect old = GrownWindowRect(m_hoveredActionRect, grow);
    if (index < 0) {
        if (m_hoveredActionPosition < 0) return;
        SetHoveredActionButton(RectF(), -1);
        EraseAutoLinkProposals();
        m_autoLink.SetProposals({});
        RebuildBackBuffer();
        RedrawSelection();
        RedrawRect(old);
        return;
    }
    if (index == m_hoveredActionPosition) return;
    SetHoveredActionButton(m_modifier->SchematicToWindow(m_modifier->GetActionButtonRect(index)), index);
    const int code = m_modifier->GetActionCode(index);
    const std::size_t shown = m_autoLink.GetProposals().size();
    EraseAutoLinkProposals();
    m_autoLink.SetProposals(code == 4 ? m_modifier->LinkSelected() : std::vector<ConnectorPair>{});
    if (m_autoLink.GetProposals().size() != shown || code == 5) {
        RedrawSelection();
    } else {
        RedrawRect(UnionOf(old, GrownWindowRect(m_hoveredActionRect, grow)));
    }
}

bool CSchematicWnd::RunActionListEntry(int index) {
    if (!IsEditingEnvironment()) return false;
    const int code = m_modifier->GetActionCode(index);
    if (code < 0) return false;
    if (m_autoLink.GetProposals().empty() && code != 9 && code != 10) SetHoveredActionButton(RectF(), -1);
    const std::vector<InstHandle> selection = m_modifier->GetSelection();
    const bool one = selection.size() == 1;
    CSchematicModifier* context = m_modifier.get();
    switch (code) {
        case 0:
            DeleteSelection();
            return true;
        case 1:
            if (selection.empty()) return false;
            RedrawNow();
            SetRenameTarget(selection.front(), -1);
            StartRename();
            return true;
        case 2:
            return MoveIntoSelectedModule();
        case 3:
            if (selection.empty()) return false;
            PerformAction(m_actionFactory->MakeModule(context));
            RedrawNow();
            return true;
        case 4:
            if (selection.size() < 2) return false;
            LinkSelectedByAction();
            return true;
        case 5: {
            if (!m_toolboxModel) return false;
            std::vector<CInst*> modules;
            for (const InstHandle& component : selection)
                if (component.IsEnterableModule()) modules.push_back(component.Get());
            m_toolboxModel->AddModules(modules);
            return true;
        }
        case 6: {
            if (!one) return false;
            if (CInstCustom* module = EnterableModule(selection.front().Get())) {
                const bool on = module->EnabledAutoPropertiesPanel() != nullptr;
                PerformAction(m_actionFactory->ToggleAutoPGUI(context, selection.front(), on, !on));
            } else {
                PerformAction(m_actionFactory->MakeProperty(context, selection.front()));
            }
            RedrawNow();
            m_modifier->RefreshNavStrip(false);
            return true;
        }
        case 7: {
            CInstCustom* module = one ? EnterableModule(selection.front().Get()) : nullptr;
            if (!module) return false;
            const bool on = module->EnabledAutoFrontPanel() != nullptr;
            PerformAction(m_actionFactory->ToggleAutoMGUI(context, selection.front(), on, !on));
            RedrawNow();
            m_modifier->RefreshNavStrip(false);
            return true;
        }
        case 8: {
            CInstCustom* module = selection.empty() ? nullptr : EnterableModule(selection.front().Get());
            if (!module || !module->HasFrontPanelGui() || (one && selection.front().IsShowingProperties())) return false;
            module->ToggleFrontPanel();
            RedrawNow();
            return true;
        }
        case 9:
            m_modifier->ToggleSelectedShowInParent();
            RedrawSelection();
            return true;
        case 10:
            m_modifier->ToggleSelectedPanelEditMode();
            RedrawSelection();
            return true;
        case 11:
            m_modifier->ExportSelectedModule();
            return true;
        case 12:
            if (!one || !selection.front().IsEnterableModule()) return false;
            selection.front().RunExportExecutable();
            return true;
        case 13:
            if (!m_mainWindow) return false;
            m_mainWindow->SendMessage(WM_COMMAND, kFocusModeCommand, 0);
            return true;
        default:
            return false;
    }
}
