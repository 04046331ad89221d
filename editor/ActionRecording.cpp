/*
 * Carries out editing actions through an undo stack, together with their clones for synchronised
 * module copies, and steps them back and forth. Perform and Step both end in FollowUp, which
 * brings the modified state, the engine and the window up to date, and both hold m_recording
 * meanwhile so that an undo or redo arriving in between is refused. Edits that arrive during a
 * recovery save are queued for PerformQueued. The rest serves the action buttons: UpdateHover
 * finds the one under the pointer, and ReleaseButton runs it through RunEntry, several of whose
 * entries lead back to Perform.
 */
#include "editor/ActionRecording.h"

#include <algorithm>
#include <cmath>
#include <exception>

#include "core/CPreferences.h"
#include "core/CRenderQualityScope.h"
#include "core/CStateData.h"
#include "core/IComponentEngine.h"
#include "core/GdiplusHelpers.h"
#include "core/ProcessGlobals.h"
#include "editor/CSchematicWnd.h"
#include "editor/GuiSelection.h"
#include "editor/IToolboxModel.h"
#include "editor/gestures/SyncModeGesture.h"
#include "modules/CInstCustom.h"
#include "platform/RunMode.h"
#include "platform/gdiplus/Gdiplus.h"
#include "platform/win32/MessageSink.h"
#include "window/KeyState.h"

using Gdiplus::PointF;
using Gdiplus::Rect;
using Gdiplus::RectF;

namespace {

// Alpha 0x32 is 50 of 255, so what lies under the button shows through the fill; the outline is
// opaque.
constexpr Gdiplus::ARGB kButtonFill = 0x32404040;
constexpr Gdiplus::ARGB kButtonPen = 0xffbebebe;

// Rounds outwards to whole pixels, then grows each side. With X 10.4, Width 5.2 and by 2, the left
// edge is 10 - 2 = 8 and the right edge 16 + 2 = 18. An empty rectangle stays empty instead of
// growing into a small one at its corner.
Rect GrownWindowRect(const RectF& r, int by) {
    if (r.Width <= 0 || r.Height <= 0) return Rect();
    const int x0 = int(std::floor(r.X)) - by, y0 = int(std::floor(r.Y)) - by;
    const int x1 = int(std::ceil(r.GetRight())) + by, y1 = int(std::ceil(r.GetBottom())) + by;
    return Rect(x0, y0, x1 - x0, y1 - y0);
}

// An empty rectangle adds nothing; merged as it is, its zero corner would stretch the union to the
// window's origin.
Rect UnionOf(const Rect& a, const Rect& b) {
    if (a.Width <= 0 || a.Height <= 0) return b;
    if (b.Width <= 0 || b.Height <= 0) return a;
    const int x0 = std::min(a.X, b.X), y0 = std::min(a.Y, b.Y);
    return Rect(x0, y0, std::max(a.GetRight(), b.GetRight()) - x0, std::max(a.GetBottom(), b.GetBottom()) - y0);
}

}  // namespace

ActionRecording::ActionRecording(CSchematicWnd& window) : m_window(window), m_factory(MakeEditActionFactory()) {}

ActionRecording::~ActionRecording() = default;

void ActionRecording::Perform(std::unique_ptr<CAction> action) {
    // The edit may remove the component under the pointer, so the hover is forgotten first.
    m_window.m_pointer.hoveredComponent = nullptr;
    // An open rename box keeps its target, unless the edit takes the target away.
    if (!m_window.GetRenaming().IsOpen()) {
        m_window.GetRenaming().SetTarget(InstHandle(nullptr), -1);
        m_window.m_renaming.SetMarked(false);
    }
    // The recovery save is writing the schematic: the edit waits for it rather than being lost.
    if (m_window.m_recoverySave.IsSaving()) {
        if (action) m_queued.push_back(std::move(action));
        return;
    }
    if (!action) return;
    m_recording = true;
    CSchematicModifier& modifier = m_window.GetModifier();
    std::vector<std::unique_ptr<CAction>> clones;
    if (action->Replicates()) {
        const std::vector<InstHandle>& selection = modifier.GetSelection();
        // The source tells which synchronised module the action is repeated for. A panel toggle
        // changes the one selected module itself, so that module is the source. Other actions work
        // inside a module: the shown one, or the one whose panel is being edited, and the search
        // for a synchronised ancestor starts there.
        InstHandle source(nullptr);
        if (action->TogglesPanel() && selection.size() == 1) {
            source = selection.front();
        } else {
            CInst* actedIn = modifier.GetShownModule();
            const GuiSelection& panel = m_window.GetGuiSelection();
            if (action->IsPanelItemAction() && panel.GetEditedModule()) actedIn = panel.GetEditedModule();
            source = InstHandle(actedIn).FindSyncedAncestor();
        }
        // The clones are made before the original is pushed, while the schematic is still as it
        // was before the edit.
        clones = modifier.ReplicateForSyncedCopies(*action, source);
    }
    // An edit the copies may not follow ends the stepping through them.
    if (!action->KeepsSyncMode()) {
        modifier.EndSyncCycle();
        EndSyncMode();
    }
    // Push takes ownership and leaves the unique_ptr null, so raw pointers are kept for FollowUp.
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
        // When the original itself fails there is nothing to follow up, and the flag must be
        // cleared here or later undos would be refused. When a clone fails, the actions already
        // pushed stay on the stack and still get their follow-up.
        if (pushed.empty()) {
            m_recording = false;
            return;
        }
    }
    FollowUp(pushed, true, false, false);
    m_recording = false;
    m_window.GetRecoverySave().Restart();
}

void ActionRecording::FollowUp(const std::vector<CAction*>& actions, bool applied, bool reapplied, bool reverted) {
    // Reached with an empty list when an undo or redo fails at its first action.
    if (actions.empty()) return;
    CSchematicModifier& modifier = m_window.GetModifier();
    modifier.SetModified(m_undoStack.IsModified());
    // The edit may have taken the renamed component out of the shown module, which leaves the open
    // box without a valid target.
    if (m_window.GetRenaming().IsOpen() && !m_window.IsInShownModule(m_window.m_renaming.GetTarget().Get())) m_window.m_renaming.Cancel();
    // Two passes: the wireless types of all the actions are restored before the first refresh
    // runs.
    for (CAction* action : actions) action->RestoreWirelessTypes(applied, reapplied, reverted);
    for (CAction* action : actions) action->RefreshAfter(applied, reapplied, reverted);
    // The engine is refreshed once for the whole set, and one action that affects stream code is
    // enough to set the flag.
    const bool streamCode = std::any_of(actions.begin(), actions.end(), [](const CAction* a) { return a->AffectsStreamCode(); });
    if (IComponentEngine* synth = modifier.GetEngine()) synth->RefreshEngine(streamCode, false, true);
    if (m_window.GetPainting().Flags().suppress) {
        // A code edit is recorded under the audio mutex, inside which the redraw mutex is never waited for.
        if (AudioMutex.IsHeldByCurrentThread()) m_window.GetPainting().RedrawWithoutWaiting();
        else m_window.RedrawNow();
    }
}

bool ActionRecording::UndoLast() { return Step(true); }

bool ActionRecording::RedoLast() { return Step(false); }

// Steps over one user operation, which can be several actions on the stack. Returns true when at
// least one action was stepped, even if a later one in the same operation failed.
bool ActionRecording::Step(bool undo) {
    if (m_recording || m_window.m_recoverySave.IsSaving()) return false;
    if (!(undo ? m_undoStack.NextToUndo() : m_undoStack.NextToRedo())) return false;
    m_recording = true;
    m_window.m_pointer.hoveredComponent = nullptr;
    // What the source was synchronised with may be undone.
    EndSyncMode();
    std::vector<CAction*> stepped;
    try {
        if (undo) {
            // The grouped actions after an operation's first go back before it.
            for (;;) {
                // With A, B, C, D on the stack and C and D grouped, D and C are undone first, then
                // B, whose cleared flag ends the loop; A stays.
                CAction* last = m_undoStack.NextToUndo();
                if (!last) break;
                const bool grouped = last->IsGrouped();
                m_undoStack.Undo();
                stepped.push_back(last);
                if (!grouped) break;
            }
        } else {
            CAction* first = m_undoStack.NextToRedo();
            m_undoStack.Redo();
            stepped.push_back(first);
            // The first action is redone whatever its flag, then the grouped ones behind it. In
            // the same example B brings back C and D, and the loop stops before the next ungrouped
            // action.
            while (CAction* next = m_undoStack.NextToRedo()) {
                if (!next->IsGrouped()) break;
                m_undoStack.Redo();
                stepped.push_back(next);
            }
        }
    } catch (const std::exception& error) {
        // The actions stepped before the failure stay stepped, so they still go through FollowUp
        // below.
        AfxMessageBox(CString(undo ? "The edit could not be undone: " : "The edit could not be redone: ") + error.what(), MB_OK);
    }
    FollowUp(stepped, false, !undo, undo);
    m_recording = false;
    m_window.GetRecoverySave().Restart();
    return !stepped.empty();
}

void ActionRecording::PerformQueued() {
    // The list is moved out first because Perform appends to m_queued again if a save is still
    // writing; the loop must not walk a list that grows under it.
    std::vector<std::unique_ptr<CAction>> queued = std::move(m_queued);
    m_queued.clear();
    for (std::unique_ptr<CAction>& action : queued) Perform(std::move(action));
}

void ActionRecording::StartSyncMode() {
    if (!IsSchematicEditable() || m_window.GetInteractionState() != CSchematicWnd::kIdle) return;
    CSchematicModifier& modifier = m_window.GetModifier();
    const std::vector<InstHandle>& selection = modifier.GetSelection();
    // Exactly one module that can be entered may become the source; anything else leaves the state
    // untouched.
    if (selection.size() != 1 || !selection.front().IsEnterableModule()) return;
    modifier.SetSyncSource(selection.front());
    SetHoveredButton(RectF(), -1);
    m_window.GetGestures().Begin(std::make_unique<SyncModeGesture>(m_window), m_window.GetPointer().currentPoint, 0);
}

void ActionRecording::EndSyncMode() {
    // Only the synchronise gesture is cancelled, so another gesture in progress survives an edit
    // or undo that calls this. The source is forgotten in either case.
    if (m_window.GetInteractionState() == CSchematicWnd::kSynchronising) m_window.GetGestures().Cancel();
    m_window.GetModifier().SetSyncSource(InstHandle(nullptr));
}

void ActionRecording::ToggleSyncWithSource() {
    if (!IsSchematicEditable()) return;
    CSchematicModifier& modifier = m_window.GetModifier();
    const InstHandle source = modifier.GetSyncSource();
    const std::vector<InstHandle>& selection = modifier.GetSelection();
    if (source.IsEmpty() || selection.size() != 1 || !selection.front().IsEnterableModule()) return;
    const InstHandle module = selection.front();
    // -1 means nothing to do, 0 takes the module out of its group, and a positive id puts it in
    // the source's group. With both at id 3 the module gets 0; a module without an id that can
    // follow the source gets 3.
    std::int16_t id = -1;
    if (module != source && module.GetSyncId() > 0 && module.GetSyncId() == source.GetSyncId()) {
        id = 0;
    } else if (source.CanSyncWith(module)) {
        // The source may not have an id yet, so it must be given one before the id is read.
        source.EnsureSyncId();
        id = source.GetSyncId();
    }
    if (id >= 0) Perform(m_factory->ChangeSync(&modifier, {module}, id, true));
}

void ActionRecording::UpdateHover(POINT point) {
    // A negative key state means the key is down: hovering pauses while left Alt is held, as it
    // does during a gesture.
    if (!IsSchematicEditable() || m_window.GetInteractionState() != CSchematicWnd::kIdle || GetKeyState(VK_LMENU) < 0) return;
    CSchematicModifier& modifier = m_window.GetModifier();
    const float zoom = modifier.GetZoom();
    // Covers the outline, which is zoom / 8 wide, plus one pixel for its smoothed edge. At zoom 16
    // this is int(2.5) + 1 = 3 pixels.
    const int grow = int(zoom * 0.125f + 0.5f) + 1;
    const int index = modifier.HitTestActionButtons(m_window.SchematicPointOf(point));
    // Taken before SetHoveredButton overwrites the rectangle, since the old button's area must be
    // repainted too.
    const Rect old = GrownWindowRect(m_hoveredRect, grow);
    if (index < 0) {
        // The position decides, not the rectangle: after ForgetHoveredPosition a button that is
        // still drawn is left alone here.
        if (m_hoveredPosition < 0) return;
        SetHoveredButton(RectF(), -1);
        m_window.GetAutoLinking().EraseProposals();
        m_window.m_autoLink.SetProposals({});
        m_window.RebuildBackBuffer();
        m_window.RedrawSelection();
        m_window.RedrawRect(old);
        return;
    }
    if (index == m_hoveredPosition) return;
    SetHoveredButton(modifier.SchematicToWindow(modifier.GetActionButtonRect(index)), index);
    const int code = modifier.GetActionCode(index);
    // The count before the change is compared with the one after it. If they differ, link
    // proposals appeared or vanished and the whole selection is redrawn; otherwise repainting the
    // old and new button areas is enough, except for code 5.
    const std::size_t shown = m_window.m_autoLink.GetProposals().size();
    m_window.GetAutoLinking().EraseProposals();
    m_window.m_autoLink.SetProposals(code == 4 ? modifier.LinkSelected() : std::vector<ConnectorPair>{});
    if (m_window.m_autoLink.GetProposals().size() != shown || code == 5) {
        m_window.RedrawSelection();
    } else {
        m_window.RedrawRect(UnionOf(old, GrownWindowRect(m_hoveredRect, grow)));
    }
}

bool ActionRecording::RunEntry(int index) {
    if (!IsSchematicEditable()) return false;
    CSchematicModifier& modifier = m_window.GetModifier();
    const int code = modifier.GetActionCode(index);
    if (code < 0) return false;
    // The highlight is dropped before the entry runs, because the entry may change the selection
    // the buttons belong to. It stays while link proposals are shown, and for codes 9 and 10,
    // which toggle a state of the selection.
    if (m_window.m_autoLink.GetProposals().empty() && code != 9 && code != 10) SetHoveredButton(RectF(), -1);
    // A copy, because entries such as deleting or making a module can change the modifier's own
    // selection while these handles are still in use.
    const std::vector<InstHandle> selection = modifier.GetSelection();
    const bool one = selection.size() == 1;
    CSchematicModifier* context = &modifier;
    switch (code) {
        case 0:
            m_window.DeleteSelection();
            return true;
        case 1:
            if (selection.empty()) return false;
            m_window.RedrawNow();
            m_window.GetRenaming().SetTarget(selection.front(), -1);
            m_window.GetRenaming().Start();
            return true;
        case 2:
            return m_window.GetKeys().MoveIntoSelectedModule();
        case 3:
            if (selection.empty()) return false;
            Perform(m_factory->MakeModule(context));
            m_window.RedrawNow();
            return true;
        case 4:
            if (selection.size() < 2) return false;
            m_window.GetAutoLinking().LinkSelectedByAction();
            return true;
        case 5: {
            if (!m_window.m_toolboxModel) return false;
            std::vector<CInst*> modules;
            // Components that cannot be entered are skipped, so a mixed selection adds only its
            // modules.
            for (const InstHandle& component : selection)
                if (component.IsEnterableModule()) modules.push_back(component.Get());
            m_window.m_toolboxModel->AddModules(modules);
            return true;
        }
        case 6: {
            if (!one) return false;
            // A module has its automatic properties panel switched, with the present state and its
            // opposite passed on: on gives (true, false). Any other component gets a property made
            // for it instead.
            if (CInstCustom* module = EnterableModule(selection.front().Get())) {
                const bool on = module->EnabledAutoPropertiesPanel() != nullptr;
                Perform(m_factory->ToggleAutoPGUI(context, selection.front(), on, !on));
            } else {
                Perform(m_factory->MakeProperty(context, selection.front()));
            }
            m_window.RedrawNow();
            modifier.RefreshNavStrip(false);
            return true;
        }
        case 7: {
            // Unlike code 6 there is no fallback: without exactly one enterable module nothing is
            // performed.
            CInstCustom* module = one ? EnterableModule(selection.front().Get()) : nullptr;
            if (!module) return false;
            const bool on = module->EnabledAutoFrontPanel() != nullptr;
            Perform(m_factory->ToggleAutoMGUI(context, selection.front(), on, !on));
            m_window.RedrawNow();
            modifier.RefreshNavStrip(false);
            return true;
        }
        case 8: {
            CInstCustom* module = selection.empty() ? nullptr : EnterableModule(selection.front().Get());
            // The first selected module decides. Its shown properties block the toggle only when
            // it is the sole selection.
            if (!module || !module->HasFrontPanelGui() || (one && selection.front().IsShowingProperties())) return false;
            // Called on the handle directly and not through Perform, so no action is pushed here.
            selection.front().ToggleMinimized();
            m_window.RedrawNow();
            return true;
        }
        case 9:
            modifier.ToggleSelectedShowInParent();
            m_window.RedrawSelection();
            return true;
        case 10:
            modifier.ToggleSelectedPanelEditMode();
            m_window.RedrawSelection();
            return true;
        case 11:
            modifier.ExportSelectedModule();
            return true;
        case 12:
            if (!one || !selection.front().IsEnterableModule()) return false;
            selection.front().RunExportExecutable();
            return true;
        case 13:
            if (!m_window.m_mainWindow) return false;
            m_window.m_mainWindow->SendMessage(WM_COMMAND, kFocusModeCommand, 0);
            return true;
        default:
            return false;
    }
}

void ActionRecording::SetHoveredButton(const RectF& rectangle, int position) {
    m_hoveredRect = rectangle;
    m_hoveredPosition = position;
}

bool ActionRecording::ReleaseButton(bool& ran) {
    if (!m_pressPending) return false;
    // Cleared before the entry runs, so one press runs at most one entry.
    m_pressPending = false;
    // If the pointer left the button before the release, the position is -1 and nothing runs, but
    // the release still counts as handled. Without a pending press, ran is left unwritten.
    ran = m_hoveredPosition >= 0 && RunEntry(m_hoveredPosition);
    return true;
}

void ActionRecording::DrawHoveredButton(Gdiplus::Graphics* graphics) {
    // Tests the rectangle and not the position, which keeps the button drawn after
    // ForgetHoveredPosition.
    if (m_hoveredRect.Width <= 0 || m_hoveredRect.Height <= 0) return;
    const float zoom = m_window.GetModifier().GetZoom();
    auto quality = CRenderQualityScope::BeginSmooth(graphics, false);
    Gdiplus::SolidBrush fill{Gdiplus::Color(kButtonFill)};
    // Outline and corners scale with the zoom: at zoom 16 the line is 2 pixels wide and the corner
    // value is 4. UpdateHover's repaint margin relies on this width, so the two must change
    // together.
    Gdiplus::Pen outline(Gdiplus::Color(kButtonPen), zoom / 8);
    FillRoundRect(graphics, &fill, m_hoveredRect, zoom / 4);
    DrawRoundRect(graphics, &outline, m_hoveredRect, zoom / 4);
}
