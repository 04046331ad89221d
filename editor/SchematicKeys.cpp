// The schematic window's keyboard: the editor's key table (editor/SchematicKeys.h), the letter
// shortcuts, nudging with the arrow keys, the focus handlers (the plug-in hands the focus straight
// back to its host) and the commands of the link menu.
#include "editor/SchematicKeys.h"

#include <algorithm>
#include <cmath>

#include "core/CPreferences.h"
#include "core/IComponentEngine.h"
#include "core/CSynthRuntime.h"
#include "core/ProcessGlobals.h"
#include "core/SynthMidiSlots.h"
#include "editor/CSchematicWnd.h"
#include "editor/EditingMenus.h"
#include "editor/GuiSelection.h"
#include "editor/ITriggerLimitDialog.h"
#include "editor/CToolTip.h"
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

// Turns key presses and focus changes into editor commands. OnKeyDown tries the letter shortcuts,
// then the key table through SchematicKeys::Run, and a key that neither ends goes on to the engine
// and to Default. The table's rows are small functions that call the window, its modifier or the
// key commands further down. This pointer names the schematic window that last took the focus; the
// code check timer, the toolbox and the sound owners are switched when it changes. The toolbox
// commands share the engine's m_toolboxComponents list, which holds raw pointers and so is pruned
// before its entries are used.
CSchematicWnd* ActiveSchematicWindow = nullptr;

// Bit 14 of a key message's flags: the key was already down (an auto-repeat).
constexpr UINT kKeyWasDown = 1u << 14;
// Bounds the pumping of paints before a key is handled.
constexpr int kMaxPaintsPumped = 64;
// In grid units, so the distance follows the zoom: 15 pixels at zoom 10.
constexpr float kNudgeScrollUnits = 1.5f;

// GetKeyState sets the high bit while a key is down, which makes the result negative. The low bit
// is the toggle state, so a plain test for non-zero would also accept a released key that is
// toggled on.
bool IsDown(int key) { return GetKeyState(key) < 0; }

// Found by pointer: a component freed since it was listed is never read.
bool IsInModuleTree(CInstCustom* module, const CInst* component, int depth = 0) {
    // A failed dynamic_cast in the recursion arrives here as null and ends that branch. The depth
    // limit bounds the recursion.
    if (!module || depth > 1000) return false;
    for (const auto& child : module->GetContents().GetComponents()) {
        if (child.get() == component) return true;
        if (child->IsEnterableModule())
            if (IsInModuleTree(dynamic_cast<CInstCustom*>(child.get()), component, depth + 1)) return true;
    }
    return false;
}

// The engine's toolbox list without the components that have left its schematic.
std::vector<CInst*>& LiveToolboxComponents(IComponentEngine& synth) {
    std::vector<CInst*>& list = synth.GetRuntime().m_toolboxComponents;
    // Shortens the engine's own list, not a copy. Callers go on to read the components through
    // these pointers, so entries no longer found under the root module have to go first.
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
        // Find gives -1 when the text is absent, so a label that starts with "(T)" counts too. A
        // module without the mark, or beyond the depth limit, is listed as itself.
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
    // Type id 1 is the one compared by structure, through CanSyncWith; for the others an equal id
    // is enough.
    if (entry.GetTypeId() != 1) return entry.GetTypeId() == component.GetTypeId();
    return entry.CanSyncWith(component);
}

// Our parent window, or the host's window we were made in.
HWND HostWindowOf(const CWnd& window) {
    if (const HWND parent = window.GetParentHandle()) return parent;
    return reinterpret_cast<HWND>(window.GetNativeParent());
}

}  // namespace

CSchematicWnd* SchematicKeys::GetActiveSchematicWindow() { return ActiveSchematicWindow; }

void SchematicKeys::ForgetActiveSchematicWindow(const CSchematicWnd* window) {
    // The comparison keeps one window from clearing the entry after another window has become the
    // active one.
    if (ActiveSchematicWindow == window) ActiveSchematicWindow = nullptr;
}

void CSchematicWnd::SetToolboxModel(IToolboxModel* model) {
    if (model == m_toolboxModel) return;
    m_toolboxModel = model;
    if (model) model->SetSchematicWindow(this);
}

// --- Engine side of the keys

void SchematicEditingModel::OnKeyDown(UINT key, UINT repeatCount, UINT flags) {
    if (m_synth) m_engine->Midi().OnKeyDown(key, repeatCount, flags);
}

void SchematicEditingModel::OnKeyUp(UINT key, UINT repeatCount, UINT flags) {
    if (m_synth) m_engine->Midi().OnKeyUp(key, repeatCount, flags);
}

// Returns one component for each kind and, when a synth is set, rewrites the engine's toolbox list
// to match. A caller that still needs the old list must copy it first, as
// ToggleSelectionToolboxItems does.
std::vector<InstHandle> SchematicEditingModel::CollectDistinctComponents(std::vector<InstHandle> components) {
    std::vector<CInst*>* engineList = m_synth ? &m_engine->GetRuntime().m_toolboxComponents : nullptr;
    if (engineList) engineList->clear();
    // A module passed alone stands for its contents, so the list is replaced by the components
    // inside it. Two or more modules passed together are listed as themselves.
    if (components.size() == 1 && components.front().IsEnterableModule()) {
        auto* module = dynamic_cast<CInstCustom*>(components.front().Get());
        components.clear();
        if (module) CollectOpenedComponents(*module, components, 0);
    }
    std::vector<InstHandle> distinct;
    for (const InstHandle& component : components) {
        if (component.IsEmpty()) continue;
        // The first component of a kind wins and the order is kept: primitives with type ids 5, 7
        // and 5 leave the first 5 and the 7.
        if (std::any_of(distinct.begin(), distinct.end(), [&](const InstHandle& entry) { return SameKind(entry, component); }))
            continue;
        distinct.push_back(component);
        if (engineList) engineList->push_back(component.Get());
    }
    return distinct;
}

// --- Focus

void SchematicKeys::SendFocusBack(CWnd* oldWindow) {
    // Filled in only while it is still empty, so later calls do not replace a window that is
    // already remembered.
    if (!m_focusReturnWindow) m_focusReturnWindow = oldWindow ? oldWindow->m_hWnd : HostWindowOf(m_window);
    if (m_focusReturnWindow) {
        // Has to be set before SetFocus, which sends the focus messages before it returns;
        // OnKillFocus can therefore run inside that call.
        m_window.refreshPending = true;
        ::SetFocus(m_focusReturnWindow);
    }
}

void SchematicKeys::ReturnFocus() const {
    if (m_focusReturnWindow) ::SetFocus(m_focusReturnWindow);
}

void CSchematicWnd::OnSetFocus(CWnd* oldWindow) {
    if (IsPluginRunMode()) {
        // Our focus handling knows only its own windows; when the focus came from the host, the
        // host's window we live in is where it goes back.
        m_keys.SendFocusBack(oldWindow);
    }
    // The rest is done when the active window changes, not each time the same window gets the
    // focus again.
    if (ActiveSchematicWindow != this) {
        // The previous window's timer is stopped before the pointer moves on, since afterwards
        // there is no way to reach that window from here.
        if (IsEditingEnvironment() && ActiveSchematicWindow && ActiveSchematicWindow->m_timers.IsRunning(WindowTimers::kCodeCheck))
            ActiveSchematicWindow->m_timers.Stop(WindowTimers::kCodeCheck);
        ActiveSchematicWindow = this;
        if (IsEditingEnvironment()) m_timers.Start(WindowTimers::kCodeCheck);
        StartGuiTimer();
        IComponentEngine* synth = m_modifier->GetEngine();
        if (m_toolboxModel) {
            std::vector<InstHandle> shown;
            // The saved list is offered only if it was being shown. Otherwise the empty vector
            // goes to the toolbox, which replaces what the previous window had there.
            if (synth && synth->GetRuntime().m_toolboxListShown) shown = HandlesOf(LiveToolboxComponents(*synth));
            m_toolboxModel->ShowSelectionItems(shown);
            m_toolboxModel->ResetFilter();
            m_toolboxModel->RedrawNow();
        }
        // Both sound outputs follow the window that has the focus, but an engine that is being
        // destroyed must not become their owner.
        if (synth && !synth->IsDestroying()) {
            SetDirectSoundOwnerSynth(synth);
            SetAsioOwnerSynth(synth);
        }
    }
    CWnd::OnSetFocus(oldWindow);
}

void CSchematicWnd::OnKillFocus(CWnd* newWindow) {
    CWnd::OnKillFocus(newWindow);
    m_painting.Flags().force = true;
    // A component that holds the mouse would otherwise miss its button release once the focus is
    // gone. It gets one at the present cursor position, and the pointer is then cleared so that
    // the release is not sent twice.
    if (m_pointer.capturedComponent) {
        POINT cursor{};
        GetCursorPos(&cursor);
        ScreenToClient(&cursor);
        InstHandle(m_pointer.capturedComponent).SendLUpCaptured(SchematicPointOf(cursor), m_modifier->GetZoom());
        m_pointer.capturedComponent = nullptr;
    }
    m_gestures.EndPan();
    // The proposals stay while a recording button is hovered.
    if (!m_recording.IsButtonHovered()) m_autoLink.DropProposals();
    m_readouts.Reset();
    m_pointer.leftButtonDown = false;
    m_pointer.focusWasElsewhere = true;
}

// --- Keys

void CSchematicWnd::OnKeyDown(UINT key, UINT repeatCount, UINT flags) {
    IComponentEngine* synth = m_modifier->GetEngine();
    // During an engine update the key gets the default handling and nothing else: no shortcut, no
    // table row and no engine key event.
    if (synth && synth->GetUpdateDepth() > 0) {
        Default();
        return;
    }
    if (m_hover.GetToolTip().IsShown()) {
        m_hover.GetToolTip().Hide();
        MSG msg{};
        // Lets the area under the tooltip repaint before the key changes anything. PeekMessage
        // does not take a WM_PAINT off the queue while its window still has an invalid region, so
        // the loop needs the count to be sure to end.
        for (int i = 0; i < kMaxPaintsPumped && ::PeekMessage(&msg, nullptr, WM_PAINT, WM_PAINT, PM_REMOVE); ++i)
            ::DispatchMessage(&msg);
    }
    if (IsSchematicEditable()) {
        if (GetInteractionState() == kLinkDrag) {
            // Shift and Control affect a link drag, so the end is dragged again between the same
            // two points; the change takes effect without a mouse movement.
            if (key == VK_SHIFT || key == VK_CONTROL) m_links.DragLinkEnd(m_pointer.previousPoint, m_pointer.currentPoint);
        } else if (GetInteractionState() == kSynchronising) {
            if (key == VK_ESCAPE) {
                m_recording.EndSyncMode();
                // Escape is used up here and does not reach the engine.
                return;
            }
        } else if (GetInteractionState() == kIdle) {
            const bool modifiers = IsDown(VK_SHIFT) || IsDown(VK_CONTROL) || IsDown(VK_MENU);
            // Letters insert components only when pressed alone, and not while the PC keyboard
            // plays MIDI notes, where the same keys are needed for the notes.
            if (!modifiers && !m_modifier->IsPcKeyboardMidiActive()) {
                const std::int16_t type = GetTypeIdForShortcutKey(key & 0xff);
                // A shortcut that could not place its component does not end the key; the table
                // below still gets its turn.
                if (type > 0 && m_keys.InsertShortcutComponent(type)) return;
            }
            if (m_keys.Run(key)) return;
        }
    }
    m_modifier->OnKeyDown(key, repeatCount, flags);
    // Pressing a key can change what the pointer means where it stands, so the mouse move is sent
    // again. Auto-repeats are left out, as the key state has not changed since the first press.
    if (!(flags & kKeyWasDown)) RedispatchMouseMove();
    Default();
}

void CSchematicWnd::OnKeyUp(UINT key, UINT repeatCount, UINT flags) {
    // NudgePanelItems sets this flag and leaves it set, so it lasts through the repeats of a held
    // arrow key until a key is released.
    m_painting.Flags().suppress = false;
    if (IsSchematicEditable() && GetInteractionState() == kLinkDrag && (key == VK_SHIFT || key == VK_CONTROL))
        m_links.DragLinkEnd(m_pointer.previousPoint, m_pointer.currentPoint);
    m_modifier->OnKeyUp(key, repeatCount, flags);
    RedispatchMouseMove();
    Default();
}

// --- The key table

namespace {

// The keys named must be down, but others may be down as well: kShift also accepts Control+Shift.
// That is why the order of the table's rows matters.
enum class Held { kAny, kShift, kNoShift, kCtrlShift, kCtrlShiftAlt };

// Both first and last belong to the range. The handlers are lambdas without captures, so that they
// convert to plain function pointers; whatever they need comes in as parameters.
struct KeyRow {
    UINT first, last;
    Held held;
    bool (*run)(SchematicKeys& keys, CSchematicWnd& window, UINT key);
};

bool HeldMatches(Held held, bool shift, bool ctrl, bool alt) {
    switch (held) {
        case Held::kAny: return true;
        case Held::kShift: return shift;
        case Held::kNoShift: return !shift;
        case Held::kCtrlShift: return ctrl && shift;
        case Held::kCtrlShiftAlt: return ctrl && shift && alt;
    }
    return false;
}

// Zero makes Page Up leave the module and Page Down enter one; another value swaps the two keys.
bool PgUpLeaves() { return GetPreferences().m_pgupOutOfModule == 0; }

void RedrawAll(CSchematicWnd& window) {
    window.RedrawNow();
    window.GetModifier().RefreshNavStrip(false);
}

// Each row's answer: true ends the key's handling.
constexpr KeyRow kKeyTable[] = {
    {VK_TAB, VK_TAB, Held::kShift, [](SchematicKeys& k, CSchematicWnd&, UINT) { return k.FocusPrevByKey(), false; }},
    {VK_TAB, VK_TAB, Held::kAny, [](SchematicKeys& k, CSchematicWnd&, UINT) { return k.FocusNextByKey(), false; }},
    {VK_RETURN, VK_RETURN, Held::kAny,
     [](SchematicKeys&, CSchematicWnd& w, UINT) { return w.GetModifier().TogglePcKeyboardMidi(), RedrawAll(w), false; }},
    {VK_ESCAPE, VK_ESCAPE, Held::kShift, [](SchematicKeys&, CSchematicWnd& w, UINT) { return RedrawAll(w), false; }},
    {VK_ESCAPE, VK_ESCAPE, Held::kAny,
     [](SchematicKeys& k, CSchematicWnd& w, UINT) {
         // The comma puts both calls under the if, so with nothing selected there is no redraw
         // either.
         if (!w.GetModifier().GetSelection().empty()) k.ClearSelection(), w.RedrawNow();
         return false;
     }},
    {VK_PRIOR, VK_PRIOR, Held::kAny,
     [](SchematicKeys& k, CSchematicWnd& w, UINT) { return PgUpLeaves() ? (void)w.GoUpOneModule() : k.EnterOrStepForward(), false; }},
    {VK_NEXT, VK_NEXT, Held::kAny,
     [](SchematicKeys& k, CSchematicWnd& w, UINT) { return PgUpLeaves() ? k.EnterOrStepForward() : (void)w.GoUpOneModule(), false; }},
    {VK_HOME, VK_HOME, Held::kAny, [](SchematicKeys&, CSchematicWnd& w, UINT) { return w.ResetViewByKey(), false; }},
    {VK_LEFT, VK_DOWN, Held::kAny, [](SchematicKeys& k, CSchematicWnd&, UINT key) { return k.Nudge(key); }},
    {VK_DELETE, VK_DELETE, Held::kAny, [](SchematicKeys&, CSchematicWnd& w, UINT) { return w.DeleteSelection(), false; }},
    {VK_ADD, VK_ADD, Held::kAny, [](SchematicKeys&, CSchematicWnd& w, UINT) { return w.ZoomInByKey(), false; }},
    {VK_OEM_PLUS, VK_OEM_PLUS, Held::kAny, [](SchematicKeys&, CSchematicWnd& w, UINT) { return w.ZoomInByKey(), false; }},
    {VK_SUBTRACT, VK_SUBTRACT, Held::kAny, [](SchematicKeys&, CSchematicWnd& w, UINT) { return w.ZoomOutByKey(), false; }},
    {VK_OEM_MINUS, VK_OEM_MINUS, Held::kAny, [](SchematicKeys&, CSchematicWnd& w, UINT) { return w.ZoomOutByKey(), false; }},
    {'C', 'D', Held::kShift, [](SchematicKeys& k, CSchematicWnd&, UINT) { return k.CopySelectionPicture(), false; }},
    {'F', 'F', Held::kShift, [](SchematicKeys& k, CSchematicWnd&, UINT) { return k.CopySelectionPicture(), false; }},
    {'X', 'X', Held::kShift, [](SchematicKeys& k, CSchematicWnd&, UINT) { return k.CopySelectionPicture(), false; }},
    {'X', 'X', Held::kAny, [](SchematicKeys& k, CSchematicWnd&, UINT) { return k.TogglePanelOverlay(), false; }},
    {'S', 'S', Held::kCtrlShift, [](SchematicKeys& k, CSchematicWnd&, UINT) { return k.AskToClearSync(), false; }},
    {'T', 'T', Held::kCtrlShiftAlt, [](SchematicKeys& k, CSchematicWnd&, UINT) { return k.RunTriggerLimitDialog(), true; }},
    {'T', 'T', Held::kCtrlShift, [](SchematicKeys& k, CSchematicWnd&, UINT) { return k.ToggleSelectionToolboxItems(), false; }},
    {'1', '9', Held::kAny,
     [](SchematicKeys&, CSchematicWnd& w, UINT key) {
         // '1' is item 0 and '9' is item 8. While the PC keyboard plays MIDI, the digits are left
         // for the engine.
         if (!w.GetModifier().IsPcKeyboardMidiActive()) w.GetModifier().GoToNavItem(int(key - '1'));
         return false;
     }},
    {VK_F1, VK_F24, Held::kShift, [](SchematicKeys&, CSchematicWnd& w, UINT key) { return w.GetModifier().SetBookmark(int(key)), false; }},
    {VK_F1, VK_F24, Held::kAny, [](SchematicKeys&, CSchematicWnd& w, UINT key) { return w.GetModifier().JumpToBookmark(int(key)), false; }},
};

}  // namespace

// The first matching row wins, so a row that needs more keys must stand above a looser one for the
// same key. Control+Shift+T fails the row that also needs Alt and reaches the one below it;
// Shift+X copies a picture, while X alone toggles the panel. A key without a row returns false and
// goes on to the engine.
bool SchematicKeys::Run(UINT key) {
    const bool shift = IsDown(VK_SHIFT), ctrl = IsDown(VK_CONTROL), alt = IsDown(VK_MENU);
    for (const KeyRow& row : kKeyTable)
        if (key >= row.first && key <= row.last && HeldMatches(row.held, shift, ctrl, alt)) return row.run(*this, m_window, key);
    return false;
}

void SchematicKeys::ClearSelection() {
    m_window.GetModifier().ClearSelection(true);
    m_window.GetModifier().ResetCycles();
}

bool SchematicKeys::IsPanelOverlayHidden() const {
    return m_window.GetGuiSelection().IsHidden();
}

void SchematicKeys::TogglePanelOverlay() {
    GuiSelection& panel = m_window.GetGuiSelection();
    panel.SetHidden(!panel.IsHidden());
    const RectF r = m_window.GetSelectionWindowRect(true);
    const int x0 = int(std::round(r.X)), y0 = int(std::round(r.Y));
    // The edges are rounded, not the size. With X 10.4 and width 5.3 they fall at 10 and 16,
    // giving a width of 6; rounding the width alone would give 5 and leave out the last column.
    m_window.RedrawRect(Rect(x0, y0, int(std::round(r.GetRight())) - x0, int(std::round(r.GetBottom())) - y0));
    m_window.GetAutoLinking().RedrawProposals();
}

void SchematicKeys::AskToClearSync() {
    CString question;
    question.LoadString(kClearSyncQuestionText);
    // Used when the string resource cannot be loaded, so the user is not shown an empty question.
    if (question.IsEmpty()) question = "Clear the synchronisation of all modules?";
    IComponentEngine* synth = m_window.GetModifier().GetEngine();
    if (synth && AfxMessageBox(question, MB_YESNO) == IDYES) {
        synth->ClearAllModuleSyncIds();
        RedrawAll(m_window);
    }
}

void SchematicKeys::RunTriggerLimitDialog() {
    CSynth* synth = m_window.GetModifier().GetSynth();
    if (m_triggerLimitDialog && synth) m_triggerLimitDialog->RunModal(*synth, &m_window);
}

// Selected panel items are moved first, provided that their module is selected, can be entered and
// has panel editing on. Otherwise the selected components move.
bool SchematicKeys::Nudge(UINT key) {
    CSchematicModifier& modifier = m_window.GetModifier();
    const GuiSelection& panel = m_window.GetGuiSelection();
    const InstHandle panelModule(panel.GetModule());
    if (!panelModule.IsEmpty() && modifier.IsSelected(panelModule) && panelModule.IsEnterableModule() && !panelModule.IsPanelEditModeOff() &&
        !panel.GetSelected().empty()) {
        NudgePanelItems(key);
    } else if (!modifier.GetSelection().empty()) {
        NudgeSelection(key);
    } else {
        // With nothing to move the key gets its default handling here. The true that follows stops
        // OnKeyDown from calling Default a second time, and also keeps the key from the engine.
        m_window.Default();
        return true;
    }
    return false;
}

// --- The key commands

bool SchematicKeys::InsertShortcutComponent(std::int16_t typeId) {
    if (!m_window.m_modifier->CanPlace(typeId)) return false;
    const float z = m_window.m_modifier->GetZoom();
    const std::vector<InstHandle>& selection = m_window.m_modifier->GetSelection();
    PointF p;
    if (selection.size() == 1) {
        const RectF body = selection.front().GetBodyRectScaled(z);
        // The new component goes one unit below the selected one, with a shift to the right that
        // depends on its type. At zoom 10, with a body at X 40 and bottom 90, type 1 lands at (60,
        // 100), types 138 and 402 at (40, 100) and the others at (50, 100).
        const float dx = typeId == 1 ? 2 * z : (typeId == 138 || typeId == 402) ? 0 : z;
        p = PointF(body.X + dx, body.GetBottom() + z);
    } else {
        p = m_window.SchematicPointOf(m_window.m_pointer.currentPoint);
    }
    const InstHandle made = m_window.m_insertion.InsertComponentAt(p, typeId);
    // False lets OnKeyDown try the key table after a failed insertion.
    if (made.IsEmpty()) return false;
    m_window.m_insertion.RecordInsertedItems({made});
    return true;
}

// Moves the selection by one grid unit and scrolls when part of it is outside the window. The
// direct redraw flag is set for the whole method, so a return added in the middle would have to
// clear it.
void SchematicKeys::NudgeSelection(UINT key) {
    m_window.m_painting.Flags().noDirectRedraw = true;
    const float z = m_window.m_modifier->GetZoom();
    float dx = key == VK_LEFT ? -z : key == VK_RIGHT ? z : 0;
    float dy = key == VK_UP ? -z : key == VK_DOWN ? z : 0;
    const RectF b = m_window.m_modifier->GetSelectedComponentsBounds(true, false, false);
    const RectF w = m_window.m_modifier->SchematicToWindow(b);
    RECT client{};
    m_window.GetClientRect(&client);
    const float extent = CSchematicModifier::kSchematicExtent * z;
    const PointF scroll = m_window.m_modifier->GetScrollOffset();
    const float step = kNudgeScrollUnits * z;
    PointF next = scroll;
    // Handles one axis; s is the old scroll offset, n the new one and d the step. Scrolling looks
    // at the window position before the move, and the step is dropped if it would leave the
    // schematic. At zoom 10 a selection starting at 4 and moved left by 10 would reach -6, so d
    // becomes 0. When both sides stick out of the window, the later test decides and the view
    // scrolls forward.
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
        // The press point is in window coordinates, so it moves against the scrolling to stay over
        // the same spot: a scroll offset going from 30 to 45 takes an X of 200 to 185.
        m_window.m_pointer.pressPoint.x -= LONG(std::lround(next.X - scroll.X));
        m_window.m_pointer.pressPoint.y -= LONG(std::lround(next.Y - scroll.Y));
        m_window.m_modifier->SetScrollOffset(next);
    }
    // At the schematic's edge both steps can be 0, and then no action is performed, though the
    // view may still have scrolled.
    if (dx != 0 || dy != 0) m_window.PerformAction(m_window.GetActionFactory().OffsetSelected(m_window.m_modifier.get(), dx, dy));
    if (scrolled || dx != 0 || dy != 0) {
        m_window.m_modifier->RefreshNavStrip(true);
        m_window.RedrawNow();
    }
    m_window.m_painting.Flags().noDirectRedraw = false;
}

void SchematicKeys::NudgePanelItems(UINT key) {
    const GuiSelection& panel = m_window.GetGuiSelection();
    m_window.m_painting.Flags().suppress = true;
    m_window.m_hover.GetToolTip().Hide();
    const float z = m_window.m_modifier->GetZoom();
    const bool ctrl = IsDown(VK_CONTROL);
    // Control gives fine steps, an eighth of a unit: 2 pixels instead of 16 at zoom 16. It also
    // takes precedence over the snapping that Shift asks for.
    const float s = ctrl ? z / 8 : z;
    const bool snap = IsDown(VK_SHIFT) && !ctrl;
    // The bounds in grid units, so a snapped step lands on a whole unit at every zoom.
    const RectF pixels = panel.GetWindowBounds(z);
    const RectF r(pixels.X / z, pixels.Y / z, pixels.Width / z, pixels.Height / z);
    float dx = 0, dy = 0;
    switch (key) {
        // Goes to the next whole unit on the left. From 3.4, ceil(2.4) is 3, a step of -0.4 units;
        // from exactly 3 it is 2, a full unit, so the key still moves items that are already
        // aligned.
        case VK_LEFT: dx = snap ? (std::ceil(r.X - 1) - r.X) * z : -s; break;
        case VK_UP: dy = snap ? (std::ceil(r.Y - 1) - r.Y) * z : -s; break;
        // The same towards the right: 3.4 goes to trunc(4.4) = 4, a step of 0.6 units, and exactly
        // 3 also goes to 4.
        case VK_RIGHT: dx = snap ? (std::trunc(r.X + 1) - r.X) * z : s; break;
        case VK_DOWN: dy = snap ? (std::trunc(r.Y + 1) - r.Y) * z : s; break;
        default: return;
    }
    if (dx == 0 && dy == 0) return;
    const PointF scroll = m_window.m_modifier->GetScrollOffset();
    // Must be read before the action moves the items. The redraw below covers the old and the new
    // place together, so no trace stays behind at the old one.
    const RectF before = panel.GetClippedBounds(scroll, z);
    m_window.PerformAction(m_window.GetActionFactory().OffsetGuiSelection(m_window.m_modifier.get(), panel.GetSelected(), PointF(dx, dy)));
    const RectF after = panel.GetClippedBounds(scroll, z);
    const float x0 = std::min(before.X, after.X), y0 = std::min(before.Y, after.Y);
    const float x1 = std::max(before.GetRight(), after.GetRight()), y1 = std::max(before.GetBottom(), after.GetBottom());
    const RECT area{LONG(std::lround(x0)), LONG(std::lround(y0)), LONG(std::lround(x1)), LONG(std::lround(y1))};
    if (CInst* module = panel.GetModule()) m_window.RedrawComponentRect(module, area);
    m_window.m_modifier->RefreshNavStrip(true);
}

void SchematicKeys::FocusNextByKey() {
    if (!IsSchematicEditable()) return;
    const std::vector<InstHandle>& selection = m_window.m_modifier->GetSelection();
    // A wireless cycle that is already running goes on with an empty handle, whatever is selected.
    // Without one, a single selected wireless component is passed as the starting point, and in
    // the remaining cases the focus moves to the next component.
    if (m_window.m_modifier->IsWirelessCycleActive()) {
        m_window.m_modifier->NextWirelessPartner(InstHandle(nullptr));
        m_window.RedrawNow();
    } else if (selection.size() == 1 && selection.front().IsWireless()) {
        m_window.m_modifier->NextWirelessPartner(selection.front());
        m_window.RedrawNow();
    } else {
        m_window.m_modifier->FocusNext(InstHandle(nullptr));
    }
}

void SchematicKeys::FocusPrevByKey() {
    if (!IsSchematicEditable()) return;
    const std::vector<InstHandle>& selection = m_window.m_modifier->GetSelection();
    if (m_window.m_modifier->IsWirelessCycleActive()) {
        m_window.m_modifier->PrevWirelessPartner(InstHandle(nullptr));
        m_window.RedrawNow();
    } else if (selection.size() == 1 && selection.front().IsWireless()) {
        m_window.m_modifier->PrevWirelessPartner(selection.front());
        m_window.RedrawNow();
    } else {
        m_window.m_modifier->FocusPrev(InstHandle(nullptr));
    }
}

bool SchematicKeys::MoveIntoSelectedModule() {
    // A copy, so the handle given to EnterModule stays valid even if entering changes the
    // modifier's selection.
    const std::vector<InstHandle> selection = m_window.m_modifier->GetSelection();
    if (selection.size() != 1 || !m_window.m_modifier->EnterModule(selection.front())) return false;
    m_window.RedrawNow();
    m_window.RepaintToolbox();
    return true;
}

void CSchematicWnd::DeleteSelection() {
    PerformAction(GetActionFactory().DeleteSelected(m_modifier.get()));
    // Ended before the redraw, so that it does not work with hovers over components that have just
    // been deleted.
    m_readouts.EndHovers(true);
    RedrawNow();
    m_modifier->RefreshNavStrip(false);
    RepaintToolbox();
}

// Entering the selected module comes first. The step to the next navigation item is made only when
// there is not exactly one component selected or it cannot be entered.
void SchematicKeys::EnterOrStepForward() {
    if (MoveIntoSelectedModule()) return;
    if (m_window.m_modifier->GoToNextNavItem()) {
        m_window.RedrawNow();
        m_window.RepaintToolbox();
    }
}

void CSchematicWnd::ResetViewByKey() {
    m_modifier->ResetZoom();
    m_recording.SetHoveredButton(RectF(), -1);
    RedrawNow();
    // The view has moved under a pointer that stands still, so the mouse move is sent again to
    // bring the hover state up to date. The two zoom commands do the same.
    RedispatchMouseMove();
}

void CSchematicWnd::ZoomInByKey() {
    if (!IsSchematicEditable()) return;
    // Zoom is the number of pixels in a grid unit, so one press makes each unit a pixel wider.
    m_modifier->SetZoom(m_modifier->GetZoom() + 1, true);
    RedrawNow();
    RedispatchMouseMove();
}

void CSchematicWnd::ZoomOutByKey() {
    if (!IsSchematicEditable()) return;
    m_modifier->SetZoom(m_modifier->GetZoom() - 1, true);
    RedrawNow();
    RedispatchMouseMove();
}

// Shows the kinds in the selection in the toolbox. If they are the kinds already listed, or if
// nothing is selected, it switches the saved list off or on again instead.
void SchematicKeys::ToggleSelectionToolboxItems() {
    IComponentEngine* synth = m_window.m_modifier->GetEngine();
    if (!synth) return;
    CSynthRuntime& runtime = synth->GetRuntime();
    bool toggle = true;
    if (!m_window.m_modifier->GetSelection().empty()) {
        // Copied because CollectDistinctComponents clears and refills the engine's list in the
        // next statement.
        const std::vector<CInst*> old = LiveToolboxComponents(*synth);
        const std::vector<InstHandle> kinds = m_window.m_modifier->CollectDistinctComponents(m_window.m_modifier->GetSelection());
        // Equal counts and a match for each old entry mean the same set of kinds. With two kinds
        // listed and three selected the counts differ, so the new list is shown; pressing the keys
        // again with that selection finds them equal and hides it.
        toggle = kinds.size() == old.size() && std::all_of(old.begin(), old.end(), [&](CInst* component) {
                     return std::any_of(kinds.begin(), kinds.end(),
                                        [&](const InstHandle& entry) { return SameKind(entry, InstHandle(component)); });
                 });
        if (!toggle) {
            if (m_window.m_toolboxModel) m_window.m_toolboxModel->ShowSelectionItems(kinds);
            runtime.m_toolboxListShown = !kinds.empty();
        }
    }
    if (toggle) {
        if (m_window.m_toolboxModel && m_window.m_toolboxModel->IsShowingSelectionItems()) {
            m_window.m_toolboxModel->ClearSelectionItems();
            // Only the flag is cleared. The engine's list stays, so the next press can bring it
            // back.
            runtime.m_toolboxListShown = false;
        } else if (!LiveToolboxComponents(*synth).empty()) {
            // The list can be read directly here, as the call in the condition above has just
            // pruned it in place.
            if (m_window.m_toolboxModel) m_window.m_toolboxModel->ShowSelectionItems(HandlesOf(runtime.m_toolboxComponents));
            runtime.m_toolboxListShown = true;
        }
    }
    if (m_window.m_toolboxModel) m_window.m_toolboxModel->ResetFilter();
}

// --- Commands

BOOL CSchematicWnd::OnCommand(WPARAM wParam, LPARAM lParam) {
    // The low word of wParam holds the command id; the high word tells where the command came from
    // and must not take part in the comparison.
    const UINT command = UINT(wParam & 0xffff);
    if (command == editing_menus::kSynchroniseCopies) return StartSyncMode(), TRUE;
    // The link commands get the id first, and the base class sees only what they did not handle.
    return m_links.RunCommand(command) ? TRUE : CWnd::OnCommand(wParam, lParam);
}
