// The schematic window's keyboard: the editor's key table, the letter shortcuts, nudging with the
// arrow keys, the focus handlers (the plug-in hands the focus straight back to its host) and the
// commands of the link menu.
#include <algorithm>
#include <cmath>

#include "core/CPreferences.h"
#include "core/CSynth.h"
#include "core/CSynthRuntime.h"
#include "core/ProcessGlobals.h"
#include "core/SynthMidiSlots.h"
#include "editor/CSchematicWnd.h"
#include "editor/IGuiSelectionView.h"
#include "editor/ITriggerLimitDialog.h"
#include "editor/IToolTip.h"
#include "editor/IToolboxModel.h"
#include "editor/ShortcutLetters.h"
#include "modules/CInstCustom.h"
#include "platform/RunMode.h"
#include "platform/gdiplus/Gdiplus.h"
#include "platform/win32/MessageQueue.h"
#include "platform/win32/MessageSink.h"
#include "stream/AsioDriverLayer.h"
#include "stream/DirectSoundStream.h"
#include "window/ForeignFocus.h"
#include "window/KeyState.h"

using Gdiplus::PointF;
using Gdiplus::Rect;
using Gdiplus::RectF;

namespace {

CSchematicWnd* ActiveSchematicWindow = nullptr;

// Bit 14 of a key message's flags: the key was already down (an auto-repeat).
constexpr UINT kKeyWasDown = 1u << 14;
// Bounds the pumping of paints before a key is handled.
constexpr int kMaxPaintsPumped = 64;
constexpr float kNudgeScrollUnits = 1.5f;

bool IsDown(int key) { return GetKeyState(key) < 0; }

bool IsArrowKey(UINT key) { return key == VK_LEFT || key == VK_UP || key == VK_RIGHT || key == VK_DOWN; }

// Found by pointer: a component freed since it was listed is never read.
bool IsInModuleTree(CInstCustom* module, const CInst* component, int depth = 0) {
    if (!module || depth > 1000) return false;
    for (const auto& child : module->GetContents().GetComponents()) {
        if (child.get() == component) return true;
        if (child->IsEnterableModule())
            if (IsInModuleTree(dynamic_cast<CInstCustom*>(child.get()), component, depth + 1)) return true;
    }
    return false;
}

// The engine's toolbox list without the components that have left its schematic.
std::vector<CInst*>& LiveToolboxComponents(CSynth& synth) {
    std::vector<CInst*>& list = synth.GetRuntime().m_toolboxComponents;
    std::erase_if(list, [&](CInst* component) { return !IsInModuleTree(synth.GetRootModule(), component); });
    return list;
}

std::vector<InstHandle> HandlesOf(const std::vector<CInst*>& components) {
    std::vector<InstHandle> handles;
    for (CInst* component : components) handles.emplace_back(component);
    return handles;
}

// A module's components in stored order, modules labelled "(T)" opened in place.
void CollectOpenedComponents(CInstCustom& module, std::vector<InstHandle>& out, int depth) {
    for (const auto& child : module.GetContents().GetComponents()) {
        auto* inner = child->IsEnterableModule() ? dynamic_cast<CInstCustom*>(child.get()) : nullptr;
        if (inner && depth < 1000 && child->GetLabel().Find("(T)") >= 0) {
            CollectOpenedComponents(*inner, out, depth + 1);
        } else {
            out.emplace_back(child.get());
        }
    }
}

// The entry stands for the component's kind: the same component, a primitive of its type, or a
// module of the same structure.
bool SameKind(const InstHandle& entry, const InstHandle& component) {
    if (entry == component) return true;
    if (entry.GetTypeId() != 1) return entry.GetTypeId() == component.GetTypeId();
    return entry.CanSyncWith(component);
}

// Our parent window, or the host's window we were made in.
HWND HostWindowOf(const CWnd& window) {
    if (const HWND parent = window.GetParentHandle()) return parent;
    return reinterpret_cast<HWND>(window.GetNativeParent());
}

}  // namespace

CSchematicWnd* CSchematicWnd::GetActiveSchematicWindow() { return ActiveSchematicWindow; }

void CSchematicWnd::ForgetActiveSchematicWindow(const CSchematicWnd* window) {
    if (ActiveSchematicWindow == window) ActiveSchematicWindow = nullptr;
}

void CSchematicWnd::SetToolboxModel(IToolboxModel* model) {
    if (model == m_toolboxModel) return;
    m_toolboxModel = model;
    if (model) model->SetSchematicWindow(this);
}

// --- Engine side of the keys

void CSchematicModifier::OnKeyDown(UINT key, UINT repeatCount, UINT flags) {
    if (m_synth) m_synth->Midi().OnKeyDown(key, repeatCount, flags);
}

void CSchematicModifier::OnKeyUp(UINT key, UINT repeatCount, UINT flags) {
    if (m_synth) m_synth->Midi().OnKeyUp(key, repeatCount, flags);
}

std::vector<InstHandle> CSchematicModifier::CollectDistinctComponents(std::vector<InstHandle> components) {
    std::vector<CInst*>* engineList = m_synth ? &m_synth->GetRuntime().m_toolboxComponents : nullptr;
    if (engineList) engineList->clear();
    if (components.size() == 1 && components.front().IsEnterableModule()) {
        auto* module = dynamic_cast<CInstCustom*>(components.front().Get());
        components.clear();
        if (module) CollectOpenedComponents(*module, components, 0);
    }
    std::vector<InstHandle> distinct;
    for (const InstHandle& component : components) {
        if (component.IsEmpty()) continue;
        if (std::any_of(distinct.begin(), distinct.end(), [&](const InstHandle& entry) { return SameKind(entry, component); }))
            continue;
        distinct.push_back(component);
        if (engineList) engineList->push_back(component.Get());
    }
    return distinct;
}

// --- Focus

void CSchematicWnd::OnSetFocus(CWnd* oldWindow) {
    if (IsPluginRunMode()) {
        // Our focus handling knows only its own windows; when the focus came from the host, the
        // host's window we live in is where it goes back.
        if (!m_focusReturnWindow) m_focusReturnWindow = oldWindow ? oldWindow->m_hWnd : HostWindowOf(*this);
        if (m_focusReturnWindow) {
            refreshPending = true;
            ::SetFocus(m_focusReturnWindow);
        }
    }
    if (ActiveSchematicWindow != this) {
        if (IsEditingEnvironment() && ActiveSchematicWindow && ActiveSchematicWindow->IsCodeCheckTimerRunning())
            ActiveSchematicWindow->m_timers.Stop(WindowTimers::kCodeCheck);
        ActiveSchematicWindow = this;
        if (IsEditingEnvironment()) m_timers.Start(WindowTimers::kCodeCheck);
        StartGuiTimer();
        CSynth* synth = m_modifier->GetSynth();
        if (m_toolboxModel) {
            std::vector<InstHandle> shown;
            if (synth && synth->GetRuntime().m_toolboxListShown) shown = HandlesOf(LiveToolboxComponents(*synth));
            m_toolboxModel->ShowSelectionItems(shown);
            m_toolboxModel->ResetFilter();
            m_toolboxModel->RedrawNow();
        }
        if (synth && !synth->IsDestroying()) {
            SetDirectSoundOwnerSynth(synth);
            SetAsioOwnerSynth(synth);
        }
    }
    CWnd::OnSetFocus(oldWindow);
}

void CSchematicWnd::OnKillFocus(CWnd* newWindow) {
    CWnd::OnKillFocus(newWindow);
    m_forcePaint = true;
    if (m_capturedComponent) {
        POINT cursor{};
        GetCursorPos(&cursor);
        ScreenToClient(&cursor);
        InstHandle(m_capturedComponent).SendLUpCaptured(SchematicPointOf(cursor), m_modifier->GetZoom());
        m_capturedComponent = nullptr;
    }
    EndPan();
    if (!m_recording.IsButtonHovered()) DropAutoLinkProposals();
    m_readouts.Reset();
    m_leftButtonDown = false;
    m_focusWasElsewhere = true;
}

// --- Keys

void CSchematicWnd::OnKeyDown(UINT key, UINT repeatCount, UINT flags) {
    CSynth* synth = m_modifier->GetSynth();
    if (synth && synth->GetUpdateDepth() > 0) {
        Default();
        return;
    }
    if (GetToolTip().IsShown()) {
        GetToolTip().Hide();
        MSG msg{};
        for (int i = 0; i < kMaxPaintsPumped && ::PeekMessage(&msg, nullptr, WM_PAINT, WM_PAINT, PM_REMOVE); ++i)
            ::DispatchMessage(&msg);
    }
    if (IsEditingEnvironment()) {
        if (GetInteractionState() == kLinkDrag) {
            if (key == VK_SHIFT || key == VK_CONTROL) DragLinkEnd(m_previousPoint, m_currentPoint);
        } else if (GetInteractionState() == kIdle) {
            const bool modifiers = IsDown(VK_SHIFT) || IsDown(VK_CONTROL) || IsDown(VK_MENU);
            if (!modifiers && !m_modifier->IsPcKeyboardMidiActive()) {
                const std::int16_t type = GetTypeIdForShortcutKey(key & 0xff);
                if (type > 0 && InsertShortcutComponent(type)) return;
            }
            if (RunKeyCommand(key, flags)) return;
        }
    }
    m_modifier->OnKeyDown(key, repeatCount, flags);
    if (!(flags & kKeyWasDown)) RedispatchMouseMove();
    Default();
}

bool CSchematicWnd::RunKeyCommand(UINT key, UINT flags) {
    (void)flags;
    const bool shift = IsDown(VK_SHIFT), ctrl = IsDown(VK_CONTROL), alt = IsDown(VK_MENU);
    const bool pgupLeaves = GetPreferences().m_pgupOutOfModule == 0;
    switch (key) {
        case VK_TAB:
            if (shift) {
                FocusPrevByKey();
            } else {
                FocusNextByKey();
            }
            return false;
        case VK_RETURN:
            m_modifier->TogglePcKeyboardMidi();
            RedrawNow();
            m_modifier->RefreshNavStrip(false);
            return false;
        case VK_ESCAPE:
            if (shift) {
                RedrawNow();
                m_modifier->RefreshNavStrip(false);
            } else if (!m_modifier->GetSelection().empty()) {
                ClearSelectionByKey();
                RedrawNow();
            }
            return false;
        case VK_PRIOR:
            if (pgupLeaves) {
                GoUpOneModule();
            } else {
                EnterOrStepForward();
            }
            return false;
        case VK_NEXT:
            if (pgupLeaves) {
                EnterOrStepForward();
            } else {
                GoUpOneModule();
            }
            return false;
        case VK_HOME:
            ResetViewByKey();
            return false;
        case VK_DELETE:
            DeleteSelection();
            return false;
        case VK_ADD:
        case VK_OEM_PLUS:
            ZoomInByKey();
            return false;
        case VK_SUBTRACT:
        case VK_OEM_MINUS:
            ZoomOutByKey();
            return false;
        case 'C':
        case 'D':
        case 'F':
            if (shift) CopySelectionPicture();
            return false;
        case 'X':
            if (shift) {
                CopySelectionPicture();
            } else {
                m_panelOverlayHidden = !m_panelOverlayHidden;
                const RectF r = GetSelectionWindowRect(true);
                const int x0 = int(std::round(r.X)), y0 = int(std::round(r.Y));
                RedrawRect(Rect(x0, y0, int(std::round(r.GetRight())) - x0, int(std::round(r.GetBottom())) - y0));
                RedrawAutoLinkProposals();
            }
            return false;
        case 'S':
            if (ctrl && shift) {
                CString question;
                question.LoadString(kClearSyncQuestionText);
                if (question.IsEmpty()) question = "Clear the synchronisation of all modules?";
                CSynth* synth = m_modifier->GetSynth();
                if (synth && AfxMessageBox(question, MB_YESNO) == IDYES) {
                    synth->ClearAllModuleSyncIds();
                    RedrawNow();
                    m_modifier->RefreshNavStrip(false);
                }
            }
            return false;
        case 'T':
            if (ctrl && shift && alt) {
                if (m_triggerLimitDialog && m_modifier->GetSynth()) m_triggerLimitDialog->RunModal(*m_modifier->GetSynth(), this);
                return true;
            }
            if (ctrl && shift) ToggleSelectionToolboxItems();
            return false;
        default:
            break;
    }
    if (IsArrowKey(key)) {
        IGuiSelectionView* panel = m_modifier->GetGuiSelectionView();
        const InstHandle panelModule(panel ? panel->GetModule() : nullptr);
        if (!panelModule.IsEmpty() && m_modifier->IsSelected(panelModule) && panelModule.IsEnterableModule() &&
            !panelModule.IsPanelEditModeOff() && !panel->GetSelectedItems().empty()) {
            NudgePanelItems(key);
        } else if (!m_modifier->GetSelection().empty()) {
            NudgeSelection(key);
        } else {
            Default();
            return true;
        }
        return false;
    }
    if (key >= '1' && key <= '9') {
        if (!m_modifier->IsPcKeyboardMidiActive()) m_modifier->GoToNavItem(int(key - '1'));
        return false;
    }
    if (key >= UINT(VK_F1) && key <= UINT(VK_F24)) {
        if (shift) {
            m_modifier->SetBookmark(int(key));
        } else {
            m_modifier->JumpToBookmark(int(key));
        }
    }
    return false;
}

void CSchematicWnd::OnKeyUp(UINT key, UINT repeatCount, UINT flags) {
    m_paintSuppress = false;
    if (IsEditingEnvironment() && GetInteractionState() == kLinkDrag && (key == VK_SHIFT || key == VK_CONTROL))
        DragLinkEnd(m_previousPoint, m_currentPoint);
    m_modifier->OnKeyUp(key, repeatCount, flags);
    RedispatchMouseMove();
    Default();
}

void CSchematicWnd::ClearSelectionByKey() {
    m_modifier->ClearSelection(true);
    m_modifier->ResetCycles();
}

// --- The key commands

bool CSchematicWnd::InsertShortcutComponent(std::int16_t typeId) {
    if (!m_modifier->CanPlace(typeId)) return false;
    const float z = m_modifier->GetZoom();
    const std::vector<InstHandle>& selection = m_modifier->GetSelection();
    PointF p;
    if (selection.size() == 1) {
        const RectF body = selection.front().GetBodyRectScaled(z);
        const float dx = typeId == 1 ? 2 * z : (typeId == 138 || typeId == 402) ? 0 : z;
        p = PointF(body.X + dx, body.GetBottom() + z);
    } else {
        p = SchematicPointOf(m_currentPoint);
    }
    const InstHandle made = InsertComponentAt(p, typeId);
    if (made.IsEmpty()) return false;
    RecordInsertedItems({made});
    return true;
}

void CSchematicWnd::NudgeSelection(UINT key) {
    m_noDirectRedraw = true;
    const float z = m_modifier->GetZoom();
    float dx = key == VK_LEFT ? -z : key == VK_RIGHT ? z : 0;
    float dy = key == VK_UP ? -z : key == VK_DOWN ? z : 0;
    const RectF b = m_modifier->GetSelectedComponentsBounds(true, false, false);
    const RectF w = m_modifier->SchematicToWindow(b);
    RECT client{};
    CWnd::GetClientRect(&client);
    const float extent = CSchematicModifier::kSchematicExtent * z;
    const PointF scroll = m_modifier->GetScrollOffset();
    const float step = kNudgeScrollUnits * z;
    PointF next = scroll;
    const auto axis = [&](float bStart, float bSize, float wStart, float wSize, float clientEnd, float s, float& n, float& d) {
        if (wStart < 0) n = std::max(s - step, 0.0f);
        if (bStart + d < 0) d = 0;
        if (wStart + wSize > clientEnd) n = std::max(s + step, 0.0f);
        if (bStart + bSize + d > extent) d = 0;
    };
    axis(b.X, b.Width, w.X, w.Width, float(client.right), scroll.X, next.X, dx);
    axis(b.Y, b.Height, w.Y, w.Height, float(client.bottom), scroll.Y, next.Y, dy);
    const bool scrolled = next.X != scroll.X || next.Y != scroll.Y;
    if (scrolled) {
        m_pressPoint.x -= LONG(std::lround(next.X - scroll.X));
        m_pressPoint.y -= LONG(std::lround(next.Y - scroll.Y));
        m_modifier->SetScrollOffset(next);
    }
    if (dx != 0 || dy != 0) PerformAction(GetActionFactory().OffsetSelected(m_modifier.get(), dx, dy));
    if (scrolled || dx != 0 || dy != 0) {
        m_modifier->RefreshNavStrip(true);
        RedrawNow();
    }
    m_noDirectRedraw = false;
}

void CSchematicWnd::NudgePanelItems(UINT key) {
    IGuiSelectionView* panel = m_modifier->GetGuiSelectionView();
    if (!panel) return;
    m_paintSuppress = true;
    GetToolTip().Hide();
    const float z = m_modifier->GetZoom();
    const bool ctrl = IsDown(VK_CONTROL);
    const float s = ctrl ? z / 8 : z;
    const bool snap = IsDown(VK_SHIFT) && !ctrl;
    const RectF r = panel->GetWindowBounds(z);
    float dx = 0, dy = 0;
    switch (key) {
        case VK_LEFT: dx = snap ? (std::ceil(r.X - 1) - r.X) * z : -s; break;
        case VK_UP: dy = snap ? (std::ceil(r.Y - 1) - r.Y) * z : -s; break;
        case VK_RIGHT: dx = snap ? (std::trunc(r.X + 1) - r.X) * z : s; break;
        case VK_DOWN: dy = snap ? (std::trunc(r.Y + 1) - r.Y) * z : s; break;
        default: return;
    }
    if (dx == 0 && dy == 0) return;
    const PointF scroll = m_modifier->GetScrollOffset();
    const RectF before = panel->GetClippedBounds(scroll, z);
    PerformAction(GetActionFactory().OffsetGuiSelection(m_modifier.get(), panel->GetSelectedItems(), PointF(dx, dy)));
    const RectF after = panel->GetClippedBounds(scroll, z);
    const float x0 = std::min(before.X, after.X), y0 = std::min(before.Y, after.Y);
    const float x1 = std::max(before.GetRight(), after.GetRight()), y1 = std::max(before.GetBottom(), after.GetBottom());
    const RECT area{LONG(std::lround(x0)), LONG(std::lround(y0)), LONG(std::lround(x1)), LONG(std::lround(y1))};
    if (CInst* module = panel->GetModule()) RedrawComponentRect(module, area);
    m_modifier->RefreshNavStrip(true);
}

void CSchematicWnd::FocusNextByKey() {
    if (!IsEditingEnvironment()) return;
    const std::vector<InstHandle>& selection = m_modifier->GetSelection();
    if (m_modifier->IsWirelessCycleActive()) {
        m_modifier->NextWirelessPartner(InstHandle(nullptr));
        RedrawNow();
    } else if (selection.size() == 1 && selection.front().IsWireless()) {
        m_modifier->NextWirelessPartner(selection.front());
        RedrawNow();
    } else {
        m_modifier->FocusNext(InstHandle(nullptr));
    }
}

void CSchematicWnd::FocusPrevByKey() {
    if (!IsEditingEnvironment()) return;
    const std::vector<InstHandle>& selection = m_modifier->GetSelection();
    if (m_modifier->IsWirelessCycleActive()) {
        m_modifier->PrevWirelessPartner(InstHandle(nullptr));
        RedrawNow();
    } else if (selection.size() == 1 && selection.front().IsWireless()) {
        m_modifier->PrevWirelessPartner(selection.front());
        RedrawNow();
    } else {
        m_modifier->FocusPrev(InstHandle(nullptr));
    }
}

bool CSchematicWnd::MoveIntoSelectedModule() {
    const std::vector<InstHandle> selection = m_modifier->GetSelection();
    if (selection.size() != 1 || !m_modifier->EnterModule(selection.front())) return false;
    RedrawNow();
    RepaintToolbox();
    return true;
}

void CSchematicWnd::DeleteSelection() {
    PerformAction(GetActionFactory().DeleteSelected(m_modifier.get()));
    m_readouts.EndHovers(true);
    RedrawNow();
    m_modifier->RefreshNavStrip(false);
    RepaintToolbox();
}

void CSchematicWnd::EnterOrStepForward() {
    if (MoveIntoSelectedModule()) return;
    if (m_modifier->GoToNextNavItem()) {
        RedrawNow();
        RepaintToolbox();
    }
}

void CSchematicWnd::ResetViewByKey() {
    m_modifier->ResetZoom();
    m_recording.SetHoveredButton(RectF(), -1);
    RedrawNow();
    RedispatchMouseMove();
}

void CSchematicWnd::ZoomInByKey() {
    if (!IsEditingEnvironment()) return;
    m_modifier->SetZoom(m_modifier->GetZoom() + 1, true);
    RedrawNow();
    RedispatchMouseMove();
}

void CSchematicWnd::ZoomOutByKey() {
    if (!IsEditingEnvironment()) return;
    m_modifier->SetZoom(m_modifier->GetZoom() - 1, true);
    RedrawNow();
    RedispatchMouseMove();
}

void CSchematicWnd::ToggleSelectionToolboxItems() {
    CSynth* synth = m_modifier->GetSynth();
    if (!synth) return;
    CSynthRuntime& runtime = synth->GetRuntime();
    bool toggle = true;
    if (!m_modifier->GetSelection().empty()) {
        const std::vector<CInst*> old = LiveToolboxComponents(*synth);
        const std::vector<InstHandle> kinds = m_modifier->CollectDistinctComponents(m_modifier->GetSelection());
        toggle = kinds.size() == old.size() && std::all_of(old.begin(), old.end(), [&](CInst* component) {
                     return std::any_of(kinds.begin(), kinds.end(),
                                        [&](const InstHandle& entry) { return SameKind(entry, InstHandle(component)); });
                 });
        if (!toggle) {
            if (m_toolboxModel) m_toolboxModel->ShowSelectionItems(kinds);
            runtime.m_toolboxListShown = !kinds.empty();
        }
    }
    if (toggle) {
        if (m_toolboxModel && m_toolboxModel->IsShowingSelectionItems()) {
            m_toolboxModel->ClearSelectionItems();
            runtime.m_toolboxListShown = false;
        } else if (!LiveToolboxComponents(*synth).empty()) {
            if (m_toolboxModel) m_toolboxModel->ShowSelectionItems(HandlesOf(runtime.m_toolboxComponents));
            runtime.m_toolboxListShown = true;
        }
    }
    if (m_toolboxModel) m_toolboxModel->ResetFilter();
}

// --- Link commands

BOOL CSchematicWnd::OnCommand(WPARAM wParam, LPARAM lParam) {
    switch (UINT(wParam & 0xffff)) {
        case kLinkAddBendPointCommand: OnLinkAddBendPoint(); return TRUE;
        case kLinkToggleStraightCommand: OnLinkToggleStraight(); return TRUE;
        case kLinkDeleteCommand: OnLinkDelete(); return TRUE;
        case kLinkRemoveBendPointCommand: OnLinkRemoveBendPoint(); return TRUE;
        case kLinkRemoveAllBendPointsCommand: OnLinkRemoveAllBendPoints(); return TRUE;
        default: return CWnd::OnCommand(wParam, lParam);
    }
}

void CSchematicWnd::AfterLinkCommand() {
    m_backBuffer.Release();
    m_moduleBuffer.Release();
    RedrawNow();
    m_modifier->RefreshNavStrip(true);
}

void CSchematicWnd::OnLinkAddBendPoint() {
    LinkHandle link = m_readouts.GetHoveredLink();
    if (link.IsNull()) return;
    const float z = m_modifier->GetZoom();
    const std::vector<PointF> before = link.GetBendPoints(z);
    const PointF p = m_modifier->WindowToSchematic(SnapToGrid(PointF(float(m_currentPoint.x), float(m_currentPoint.y)), false));
    if (link.InsertBendPoint(p, z) < 0) return;
    PerformAction(GetActionFactory().ChangeLinkPoints(m_modifier.get(), link, before, link.GetBendPoints(z), z));
    AfterLinkCommand();
}

void CSchematicWnd::OnLinkToggleStraight() {
    LinkHandle link = m_readouts.GetHoveredLink();
    if (link.IsNull() || !link.HasBendPoints()) return;
    link.ToggleStraight();
    AfterLinkCommand();
}

void CSchematicWnd::OnLinkDelete() {
    DeleteHoveredLink();
    AfterLinkCommand();
}

void CSchematicWnd::OnLinkRemoveBendPoint() {
    LinkHandle link = m_readouts.GetHoveredLink();
    if (link.IsNull()) return;
    const float z = m_modifier->GetZoom();
    PointF found;
    const int index = link.HitTestBendPoint(SchematicPointOf(m_currentPoint), z / 2, z, found);
    if (index < 0) return;
    const std::vector<PointF> before = link.GetBendPoints(z);
    link.RemoveBendPoint(index);
    PerformAction(GetActionFactory().ChangeLinkPoints(m_modifier.get(), link, before, link.GetBendPoints(z), z));
    AfterLinkCommand();
}

void CSchematicWnd::OnLinkRemoveAllBendPoints() {
    LinkHandle link = m_readouts.GetHoveredLink();
    if (link.IsNull() || !link.HasBendPoints()) return;
    const float z = m_modifier->GetZoom();
    PerformAction(GetActionFactory().ChangeLinkPoints(m_modifier.get(), link, link.GetBendPoints(z), {}, z));
    AfterLinkCommand();
}
