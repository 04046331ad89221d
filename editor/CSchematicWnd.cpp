/*
 * Turns the messages of the schematic window into calls on the view model, the gestures and the
 * components under the pointer. A mouse point is converted to schematic pixels and hit tested; a
 * component that holds the capture comes first, then the editor's gestures and press rules, then
 * the inner area of the component that was hit. m_pointer carries the hovered and captured
 * components, the last points and several flags from one message to the next. Its component
 * pointers own nothing, so calls into components are followed by ForgetRemovedComponents. Where
 * the schematic is not editable, a hit component gets input if it is an enterable module.
 */
#include "editor/CSchematicWnd.h"

#include <algorithm>
#include <cmath>

#include "core/CPreferences.h"
#include "core/CRenderQualityScope.h"
#include "core/CStateData.h"
#include "core/GdiplusHelpers.h"
#include "core/IComponentEngine.h"
#include "core/ProcessGlobals.h"
#include "core/ScopeGuards.h"
#include "core/SynthWindowLink.h"
#include "editor/IDropTargetRegistration.h"
#include "editor/CIOModifierWnd.h"
#include "editor/CToolTip.h"
#include "editor/IToolboxModel.h"
#include "editor/PressRules.h"
#include "editor/SchematicWindowEngine.h"
#include "editor/gestures/SchematicGesture.h"
#include "modules/CInstCustom.h"
#include "platform/RunMode.h"
#include "platform/gdiplus/Gdiplus.h"
#include "platform/win32/MessageSink.h"
#include "window/CMenu.h"
#include "window/DropTarget.h"
#include "window/ForeignFocus.h"
#include "window/KeyState.h"

using namespace Gdiplus;

namespace {

// Where the leave notification tells the hovered component the pointer went (schematic pixels).
constexpr float kLeftWindowPixel = -999.0f;
constexpr float kWheelZoomFactor = 1.2f;
constexpr float kMinZoom = 1.0f;
constexpr float kMaxZoom = 200.0f;
constexpr float kWheelScrollUnits = 2.0f;

// A negative size counts as empty too.
bool IsEmptyRect(const RectF& r) { return r.Width <= 0 || r.Height <= 0; }

}  // namespace

CSchematicWnd::CSchematicWnd()
    : m_modifier(std::make_unique<CSchematicModifier>(this)) {
    m_hover.SetToolTip(std::make_unique<CToolTip>(this));
}

// The connector editor and the gestures go before the undo stack is cleared, and the engine
// pointer is read once at the top, for use in the steps that follow.
CSchematicWnd::~CSchematicWnd() {
    if (m_connectorEditor) m_connectorEditor->Close();
    m_gestures.Drop();
    CSynth* synth = m_modifier->GetSynth();
    {
        // In every run mode: what the actions hold (components, connectors, links) goes while the
        // audio thread waits and the busy engine leaves the modules alone.
        const UpdateDepthScope busy(synth);
        LockAudioMutex();
        m_recording.GetUndoStack().Clear();
        UnlockAudioMutex();
    }
    if (IsEditingEnvironment()) {
        m_timers.Stop(WindowTimers::kGui);
        if (m_toolboxModel) m_toolboxModel->SetSchematicWindow(nullptr);
        m_timers.Stop(WindowTimers::kAnimation);
        schematic_engine::ForgetWindow(synth, this);
    }
    SchematicKeys::ForgetActiveSchematicWindow(this);
    // The window has to go while the members still exist, because OnDestroy uses the gestures, the
    // tooltip, the file drop and the timers.
    if (m_hWnd) CWnd::DestroyWindow();
}

// --- Creation

void CSchematicWnd::CreateChild(void* parent, int width, int height) {
    // Made on the desktop when the editor is built, then closed at once: on X11 that window would
    // flash up as a top-level one, so it is made hidden.
    const DWORD style = WS_CHILD | (parent ? WS_VISIBLE : 0);
    CreateEx(0, nullptr, "Window name", style, 0, 0, width, height, static_cast<HWND>(parent));
}

int CSchematicWnd::OnCreate(LPCREATESTRUCT createStruct) {
    // Returning -1 makes Windows abandon the creation, so a failed window gets no drop target,
    // tooltip or timers.
    if (CWnd::OnCreate(createStruct) == -1) return -1;
    m_fileDrop.Register();
    m_hover.GetToolTip().CreateForOwner();
    // The code check runs in the editor alone; the GUI and animation timers run in every mode.
    if (IsEditingEnvironment()) m_timers.Start(WindowTimers::kCodeCheck);
    m_timers.Start(WindowTimers::kGui);
    m_timers.Start(WindowTimers::kAnimation);
    return 0;
}

// Dropping the gestures and closing the connector editor also happens in the destructor; both
// places need it, since Windows destroys a child window along with its parent while this object
// may live on. The tooltip and the drop target are released before the base class handles the
// message, while the window handle is still valid.
void CSchematicWnd::OnDestroy() {
    m_gestures.Drop();
    m_renaming.Close();
    if (m_connectorEditor) m_connectorEditor->Close();
    m_hover.GetToolTip().DestroyWindow();
    m_fileDrop.Revoke();
    m_timers.Forget();
    CWnd::OnDestroy();
}

void CSchematicWnd::Resize(int width, int height) {
    const RECT placement = GetPlacement();
    // The top left corner stays where it is. FALSE suppresses the repaint, so the caller has to
    // redraw if it needs one.
    MoveWindow(placement.left, placement.top, width, height, FALSE);
}

void CSchematicWnd::OnSize(UINT type, int width, int height) {
    CWnd::OnSize(type, width, height);
    // Both buffers follow the client size, and they do so before the navigation strip is
    // refreshed.
    m_painting.GetBackBuffer().SetSize(width, height);
    m_painting.GetModuleBuffer().SetSize(width, height);
    m_modifier->RefreshNavStrip(true);
}

RECT CSchematicWnd::GetClientRect() {
    // Starts as zeros, so if the base call does not fill it, the result is an empty rectangle.
    RECT client{};
    CWnd::GetClientRect(&client);
    return client;
}

// --- Painting (editor/WindowPainting.cpp)

RectF CSchematicWnd::GetSelectionWindowRect(bool withLinks) {
    return m_modifier->SchematicToWindow(m_modifier->GetSelectionBounds(withLinks));
}

// --- Timers

void CSchematicWnd::StartGuiTimer() { m_timers.Start(WindowTimers::kGui); }

void CSchematicWnd::StopGuiTimer() { m_timers.Stop(WindowTimers::kGui); }

// Sends the tick to its owner by timer id. Ids that match no case go to the automatic linking, and
// the base class sees every tick afterwards.
void CSchematicWnd::OnTimer(UINT_PTR id) {
    CSynth* synth = m_modifier->GetSynth();
    switch (id) {
        case WindowTimers::kIds[WindowTimers::kGui]:
            schematic_engine::RunGuiTimer(synth);
            break;
        case WindowTimers::kIds[WindowTimers::kAnimation]: {
            m_readouts.Animate();
            m_hover.CheckToolTip();
            schematic_engine::TickRedrawTimerListeners(synth);
            break;
        }
        case WindowTimers::kIds[WindowTimers::kCodeCheck]:
            // The timer is off while the check runs, so a check that pumps messages cannot be
            // entered again by its own tick. The next interval counts from the end of the check.
            m_timers.Stop(WindowTimers::kCodeCheck);
            schematic_engine::CheckCodeFault(synth);
            m_timers.Start(WindowTimers::kCodeCheck);
            break;
        case RecoverySave::kTimer:
            m_recoverySave.Run();
            // Edits made while the save ran were held back; they now count as unsaved.
            m_recording.PerformQueued();
            break;
        default:
            m_autoLink.OnTimer(id);
            break;
    }
    CWnd::OnTimer(id);
}

// --- Input

BOOL CSchematicWnd::OnSetCursor(CWnd* window, UINT hitTest, UINT message) {
    // TRUE tells Windows that the cursor is settled, so the shape already set stays instead of
    // falling back to that of the window class. Child windows get the default handling.
    if (window == this) return TRUE;
    return CWnd::OnSetCursor(window, hitTest, message);
}

// Converts the scroll command to a step in schematic units. A line is 1 unit and a page is the
// visible width: 800 pixels at zoom 8 give 100 units. Other codes leave the step at 0, which keeps
// the offset but still refreshes and redraws.
void CSchematicWnd::OnHScroll(UINT code, UINT position, CWnd* scrollBar) {
    (void)scrollBar;
    if (!IsSchematicEditable()) return;
    const float zoom = m_modifier->GetZoom();
    RECT client{};
    CWnd::GetClientRect(&client);
    float step = 0;
    switch (code) {
        case SB_LINELEFT: step = -1; break;
        case SB_LINERIGHT: step = 1; break;
        case SB_PAGELEFT: step = -float(client.right) / zoom; break;
        case SB_PAGERIGHT: step = float(client.right) / zoom; break;
        case SB_THUMBPOSITION:
        // The thumb position is an offset in pixels, so its distance from the present offset is
        // divided by the zoom: position 240 with offset 80 at zoom 8 gives a step of 20.
        case SB_THUMBTRACK: step = (float(position) - m_modifier->GetScrollOffset().X) / zoom; break;
        default: break;
    }
    m_modifier->ScrollToAndBy(m_modifier->GetScrollOffset(), PointF(step, 0));
    m_modifier->RefreshNavStrip(true);
    RedrawNow();
}

void CSchematicWnd::OnVScroll(UINT code, UINT position, CWnd* scrollBar) {
    if (IsSchematicEditable()) CWnd::OnVScroll(code, position, scrollBar);
}

LRESULT CSchematicWnd::WindowProc(UINT message, WPARAM wParam, LPARAM lParam) {
    // A zero wParam means that the window is being hidden; the tooltip is a window of its own and
    // has to be hidden with it.
    if (message == WM_SHOWWINDOW && !wParam) m_hover.HideToolTip();
    return CWnd::WindowProc(message, wParam, lParam);
}

BOOL CSchematicWnd::PreTranslateMessage(MSG* msg) {
    if (msg->message == WM_SYSKEYDOWN || msg->message == WM_SYSKEYUP) {
        // Windows reports F10 as a system key because it activates the menu bar. It is sent again
        // as an ordinary key message and the original is swallowed.
        if (msg->wParam == VK_F10) {
            SendMessage(msg->message == WM_SYSKEYDOWN ? WM_KEYDOWN : WM_KEYUP, msg->wParam, msg->lParam);
            return TRUE;
        }
        if (IsSchematicEditable() && msg->wParam == VK_MENU) {
            // Bit 30 tells whether the key was down before this message. A first press (down, bit
            // clear) and a release (up, bit set) replay the mouse move, because the Alt key
            // affects what a move does; an auto-repeat (down, bit set) does not. All three are
            // swallowed, which keeps Alt from activating the menu.
            const bool wasDown = DWORD(msg->lParam) & (1u << 30);
            if ((msg->message == WM_SYSKEYDOWN) != wasDown) RedispatchMouseMove();
            return TRUE;
        }
    }
    m_hover.GetToolTip().RelayEventCreating(*msg);
    return CWnd::PreTranslateMessage(msg);
}

// Runs the move handling again at the present cursor position after the view or a modifier key
// changed under a resting pointer. Passing false gets past the check for an unchanged point. The
// flags carry Control and Shift, but no mouse buttons.
void CSchematicWnd::RedispatchMouseMove() {
    POINT point{};
    GetCursorPos(&point);
    ScreenToClient(&point);
    UINT flags = 0;
    if (GetKeyState(VK_CONTROL) < 0) flags |= MK_CONTROL;
    if (GetKeyState(VK_SHIFT) < 0) flags |= MK_SHIFT;
    DispatchMouseMove(flags, point, false);
}

// --- Mouse input

PointF CSchematicWnd::SchematicPointOf(POINT p) const {
    return m_modifier->WindowToSchematic(PointF(static_cast<float>(p.x), static_cast<float>(p.y)));
}

// Runs the whole press path at the cursor, including focus and capture, then clears leftButtonDown
// so that the replayed press does not count as a held button.
void CSchematicWnd::ReplayLeftPressAtCursor() {
    POINT cursor{};
    GetCursorPos(&cursor);
    ScreenToClient(&cursor);
    OnLButtonDown(0, cursor);
    m_pointer.leftButtonDown = false;
}

// Compares addresses without following the pointer, so it may be asked about a component that has
// just been deleted. It looks at the direct contents of the shown module, not into nested modules.
bool CSchematicWnd::IsInShownModule(const CInst* component) const {
    CInstCustom* module = m_modifier->GetShownModule();
    if (!module || !component) return false;
    const auto& components = module->GetContents().GetComponents();
    return std::any_of(components.begin(), components.end(), [&](const auto& c) { return c.get() == component; });
}

// Clears the hovered, captured and drag target pointers whose component is no longer in the shown
// module. Call it after anything that can remove components or switch modules, before one of these
// pointers is used again. It compares addresses and follows none of the three; with no shown
// module, all of them are dropped.
void CSchematicWnd::ForgetRemovedComponents() {
    if (!m_pointer.hoveredComponent && !m_pointer.capturedComponent && !m_fileDrop.GetDragTarget()) return;
    bool hovered = false, captured = false, target = false;
    if (CInstCustom* module = m_modifier->GetShownModule()) {
        for (const auto& component : module->GetContents().GetComponents()) {
            hovered |= component.get() == m_pointer.hoveredComponent;
            captured |= component.get() == m_pointer.capturedComponent;
            target |= component.get() == m_fileDrop.GetDragTarget();
        }
    }
    if (!hovered) m_pointer.hoveredComponent = nullptr;
    if (!captured) m_pointer.capturedComponent = nullptr;
    if (!target) m_fileDrop.ForgetTarget();
}

// Gives the component whose inner area contains the point, or null. Hitting the component is not
// enough: its own HitTest has to accept the point as well.
CInst* CSchematicWnd::InnerAreaHit(PointF point) const {
    InstHandle hit(nullptr);
    if (!m_modifier->HitTestComponent(point, hit)) return nullptr;
    if (!IsSchematicEditable() && !hit.IsEnterableModule()) return nullptr;
    return hit.HitTest(point, m_modifier->GetZoom()) ? hit.Get() : nullptr;
}

// Delivers a pointer move in a fixed order: the hovered component, a newly hit one, the captured
// one, a running gesture, and then the inner area and the editor's hover displays. A captured
// component or a gesture ends the chain. The redraw lock is held until the method returns.
void CSchematicWnd::DispatchMouseMove(UINT flags, POINT point, bool fromMessage) {
    // Windows also sends move messages when the pointer has not moved, for instance after windows
    // change beneath it. These stop here, while replayed moves go on.
    if (fromMessage && m_pointer.lastDispatchedPoint && point.x == m_pointer.lastDispatchedPoint->x && point.y == m_pointer.lastDispatchedPoint->y) {
        Default();
        return;
    }
    m_pointer.lastDispatchedPoint = point;
    // While the window has a child window, moves are not passed on.
    if (GetWindow(GW_CHILD)) return;
    const auto lock = schematic_engine::LockRedraw(m_modifier->GetSynth());
    // Windows sends one leave message per request, so tracking is requested again after
    // OnMouseLeave has cleared the flag.
    if (!m_pointer.leaveTracking) {
        TRACKMOUSEEVENT track{sizeof(TRACKMOUSEEVENT), TME_LEAVE, m_hWnd, 0};
        TrackMouseEvent(&track);
        m_pointer.leaveTracking = true;
    }
    m_pointer.previousPoint = m_pointer.currentPoint;
    m_pointer.currentPoint = point;
    ForgetRemovedComponents();
    const PointF p = SchematicPointOf(point);
    const float zoom = m_modifier->GetZoom();
    // Before the hit test, so the component also hears that the pointer left it.
    if (m_pointer.hoveredComponent && !m_pointer.capturedComponent) {
        InstHandle(m_pointer.hoveredComponent).SendMove(p, zoom);
        ForgetRemovedComponents();
    }
    InstHandle hit(nullptr);
    const bool found = m_modifier->HitTestComponent(p, hit);
    if (GetInteractionState() == kMovingSelection || !found) m_pointer.hoveredComponent = nullptr;
    // A component newly under the pointer gets its first move here; one that was already hovered
    // is not sent this second move.
    if (found && hit.Get() != m_pointer.hoveredComponent && (IsSchematicEditable() || hit.IsEnterableModule())) {
        hit.SendMove(p, zoom);
        // Stored before the check on the next line, so a component that was removed during its own
        // move is forgotten at once.
        m_pointer.hoveredComponent = hit.Get();
        ForgetRemovedComponents();
    }
    // The capture holder gets the move wherever the pointer is, and gestures and hover displays
    // are skipped.
    if (m_pointer.capturedComponent) {
        m_hover.GetToolTip().Hide();
        InstHandle(m_pointer.capturedComponent).SendMoveCaptured(p, zoom);
        ForgetRemovedComponents();
        return;
    }
    // Remembered before the gesture can end. A move that cancels or finishes the gesture still
    // belongs to it and does not reach the inner area below. The gesture is fetched again after
    // the cancel, because it may be gone by then.
    bool gestureMove = IsSchematicEditable() && m_gestures.Get();
    if (gestureMove && m_gestures.ModuleIsGone()) m_gestures.Cancel();
    if (SchematicGesture* gesture = gestureMove ? m_gestures.Get() : nullptr) {
        gesture->Move(m_pointer.previousPoint, point, flags);
        m_gestures.ForgetEnded();
    }
    if (gestureMove) {
        m_hover.Update(point);
        return;
    }
    SendMoveToInnerArea(p);
    if (IsSchematicEditable()) {
        m_recording.UpdateHover(point);
        // Connectors react to the pointer when nothing is going on or a link is being dragged, but
        // not during other interactions.
        if (GetInteractionState() == kIdle || GetInteractionState() == kLinkDrag) m_readouts.UpdateConnectorHover(point);
        m_readouts.UpdateLinkHover(point);
        m_renaming.UpdateHover(point);
    }
    m_hover.Update(point);
}

// Keeps the move from the component when the interaction is not idle, or when the pointer is on
// the recording button or a connector. In the editor, holding the left Alt key also keeps it back.
void CSchematicWnd::SendMoveToInnerArea(PointF point) {
    if (GetInteractionState() != kIdle || m_recording.IsButtonHovered() || m_readouts.IsConnectorHovered()) return;
    if (IsSchematicEditable() && GetKeyState(VK_LMENU) < 0) return;
    if (CInst* inner = InnerAreaHit(point)) {
        InstHandle(inner).SendMove(point, m_modifier->GetZoom());
        ForgetRemovedComponents();
    }
}

void CSchematicWnd::OnLButtonDown(UINT flags, POINT point) {
    m_hover.DismissToolTip();
    m_pointer.skipNextDoubleClick = false;
    // Has to be read before SetFocus below, after which the answer would be lost.
    m_pointer.focusWasElsewhere = CWnd::GetFocus() != m_hWnd;
    // The first left press after a context menu clears the mark left by ShowContextMenu and
    // repaints.
    if (m_pointer.contextMenuShown) {
        m_pointer.contextMenuShown = false;
        RedrawNow();
    }
    SetFocus();
    SetCapture();
    m_pointer.leftButtonDown = true;
    m_pointer.pressPoint = m_pointer.currentPoint = point;
    Press press{point, flags};
    // The branches are tried in order and the first that takes the press ends the chain. The empty
    // body means that a press rule has already dealt with it.
    if (IsSchematicEditable() && GetInteractionState() == kIdle && RunPressRules(*this, PressPlace::kWindow, press)) {
    } else if (m_recording.IsButtonHovered()) {
        m_recording.PressButton();
    } else if (GetInteractionState() == kIdle) {
        ForgetRemovedComponents();
        const PointF p = SchematicPointOf(point);
        InstHandle hit(nullptr);
        const bool found = m_modifier->HitTestComponent(p, hit);
        // The editor's press rules give a component's inner area its turn after the link and
        // panel gestures.
        if (!IsSchematicEditable()) {
            if (found) PressInnerArea(hit, point);
        } else if (found) {
            PressOnComponent(*this, point, flags, hit);
        } else {
            PressOnEmptySpace(*this, point, flags);
        }
    }
    m_hover.Update(point);
    Default();
}

// Returns false, with nothing sent, if the point is outside the inner area or the component may
// not receive input. Otherwise the component gets the press and holds the capture until the
// release, unless another one holds it already.
bool CSchematicWnd::PressInnerArea(const InstHandle& hit, POINT point) {
    const PointF p = SchematicPointOf(point);
    const auto lock = schematic_engine::LockRedraw(m_modifier->GetSynth());
    if (!hit.HitTest(p, m_modifier->GetZoom()) || !(IsSchematicEditable() || hit.IsEnterableModule())) return false;
    // Set before the press is sent, so that the check afterwards clears it if the component
    // removes itself in response.
    if (!m_pointer.capturedComponent) m_pointer.capturedComponent = hit.Get();
    hit.SendLDown(p, m_modifier->GetZoom());
    ForgetRemovedComponents();
    return true;
}

void CSchematicWnd::OnLButtonUp(UINT flags, POINT point) {
    CSynth* synth = m_modifier->GetSynth();
    const auto lock = schematic_engine::LockRedraw(synth);
    // ReleaseCapture makes Windows send the capture change at once, and OnCaptureChanged cancels
    // the gesture unless this flag is set. Without it, the gesture would be gone before it could
    // be completed further down.
    m_pointer.releasingCapture = true;
    ::ReleaseCapture();
    m_pointer.releasingCapture = false;
    m_pointer.previousPoint = m_pointer.currentPoint;
    m_pointer.currentPoint = point;
    ForgetRemovedComponents();
    const PointF p = SchematicPointOf(point);
    const float zoom = m_modifier->GetZoom();
    bool ranActionEntry = false;
    if (m_pointer.capturedComponent) {
        InstHandle(m_pointer.capturedComponent).SendLUpCaptured(p, zoom);
        ForgetRemovedComponents();
        // The captured release may have removed the component or ended its capture, so the plain
        // release is sent only if it is still there.
        if (m_pointer.capturedComponent) {
            InstHandle(m_pointer.capturedComponent).SendLUp(p, zoom);
            ForgetRemovedComponents();
        }
        m_pointer.capturedComponent = nullptr;
        m_readouts.NoteCaptureReleasedByComponent();
        if (IComponentEngine* engine = m_modifier->GetEngine()) engine->Window().ReleaseMouseCaptures();
    } else if (m_recording.ReleaseButton(ranActionEntry)) {
        // A quick second click arrives as a double click and not as a new press. The flag makes
        // OnLButtonDblClk ignore it; an ordinary press clears the flag.
        if (ranActionEntry) m_pointer.skipNextDoubleClick = true;
    } else if (IsSchematicEditable() && (m_panelLayout.EndPanelGesture(point, flags) || m_gestures.Release(point, flags))) {
    } else if (GetInteractionState() == kIdle) {
        if (CInst* inner = InnerAreaHit(p)) {
            InstHandle(inner).SendLUp(p, zoom);
            ForgetRemovedComponents();
        }
    }
    // The proposals stay if the release ran an action entry.
    if (!ranActionEntry) m_autoLink.DropProposals();
    m_pointer.leftButtonDown = false;
    m_hover.Update(point);
    Default();
}

// Tries the uses of a double click in turn: the panel, the component's inner area, entering a
// selected module, and leaving the shown module from empty space. Whatever remains in the editor
// is treated as a second press.
void CSchematicWnd::OnLButtonDblClk(UINT flags, POINT point) {
    m_hover.DismissToolTip();
    m_keys.ReturnFocus();
    if (m_pointer.skipNextDoubleClick) {
        m_pointer.skipNextDoubleClick = false;
        return;
    }
    if (m_recording.IsButtonHovered() || m_readouts.IsLinkHovered()) return;
    ForgetRemovedComponents();
    const PointF p = SchematicPointOf(point);
    const float zoom = m_modifier->GetZoom();
    InstHandle hit(nullptr);
    const bool found = GetInteractionState() == kIdle && m_modifier->HitTestComponent(p, hit);
    if (found && IsSchematicEditable() && m_panelLayout.PanelDoubleClick(point, flags, hit)) return;
    if (found && hit.HitTest(p, zoom) && (IsSchematicEditable() || hit.IsEnterableModule())) {
        if (!m_pointer.capturedComponent) m_pointer.capturedComponent = hit.Get();
        hit.SendLDown(p, zoom);
        ForgetRemovedComponents();
        // The press just sent may have removed the component, so it is looked up again before it
        // gets the double click.
        if (IsInShownModule(hit.Get())) hit.SendLDouble(p, zoom);
        ForgetRemovedComponents();
        return;
    }
    if (!IsSchematicEditable()) return;
    // The first press came as a press of its own; the double click stands for the second.
    const auto asPress = [&] { OnLButtonDown(flags, point); };
    if (GetInteractionState() != kIdle) return asPress();
    if (found && hit.IsEnterableModule() && m_modifier->IsSelected(hit)) {
        const int connector = hit.HitTestConnector(p, zoom);
        // On an input connector that already has links, the double click acts as a press instead
        // of entering the module.
        const bool onLinkedInput = hit.IsInputNumber(connector) && hit.Get()->ConnectorHasLinks(connector);
        if (!onLinkedInput && m_keys.MoveIntoSelectedModule()) return;
        return asPress();
    }
    // If there is no module to leave, the double click falls through to an ordinary press.
    if (!found && m_modifier->LeaveModule()) {
        RedrawNow();
        RepaintToolbox();
        return;
    }
    asPress();
}

void CSchematicWnd::OnRButtonDown(UINT flags, POINT point) {
    m_hover.DismissToolTip();
    m_keys.ReturnFocus();
    // During such a move the right button accepts the proposed links; no menu opens.
    if (IsSchematicEditable() && m_gestures.MovingSelectionOffToolbox()) {
        m_autoLink.AcceptProposals();
        Default();
        return;
    }
    if (GetInteractionState() == kSynchronising) {
        m_recording.EndSyncMode();
        Default();
        return;
    }
    ForgetRemovedComponents();
    bool received = false;
    if (GetInteractionState() != kLinkDrag && GetInteractionState() != 6 && !m_pointer.capturedComponent) {
        const PointF p = SchematicPointOf(point);
        const float zoom = m_modifier->GetZoom();
        InstHandle hit(nullptr);
        if (m_modifier->HitTestComponent(p, hit)) {
            m_hover.GetToolTip().Hide();
            // Outside the editor the connector is -1, which rules out the connector editor below.
            const int connector = IsSchematicEditable() ? hit.HitTestConnector(p, zoom) : -1;
            // The connector editor comes first, then the panel's menu, then the component's inner
            // area, and last the component menu. The empty branch means that the panel has already
            // shown its menu.
            if (connector >= 0 && hit.CanChangeConnectorType(connector)) {
                POINT screenPoint = point;
                ClientToScreen(&screenPoint);
                ShowConnectorEditor(screenPoint, hit, connector);
            } else if (IsSchematicEditable() && m_panelLayout.PanelContextMenu(point, hit)) {
            } else if (hit.HitTest(p, zoom) && (IsSchematicEditable() || hit.IsEnterableModule())) {
                if (!m_pointer.capturedComponent) m_pointer.capturedComponent = hit.Get();
                hit.SendRDown(p, zoom);
                ForgetRemovedComponents();
                received = true;
            } else if (IsSchematicEditable()) {
                OpenComponentMenu(point, flags, hit);
            }
        } else if (IsSchematicEditable()) {
            OpenEmptySpaceMenu(point);
        }
    }
    Default();
    // In an exported program, a press that no component received goes to the parent window. The
    // point is converted through screen coordinates: with this window at (10, 30) in the parent's
    // client area, (5, 5) becomes (15, 35).
    if (IsStandaloneProgram() && !received) {
        m_pointer.capturedComponent = nullptr;
        if (CWnd* parent = GetParent()) {
            POINT inParent = point;
            ClientToScreen(&inParent);
            parent->ScreenToClient(&inParent);
            parent->SendMessage(WM_RBUTTONDOWN, 0, MakePointParam(inParent.x, inParent.y));
        }
    }
}

void CSchematicWnd::OnRButtonUp(UINT flags, POINT point) {
    (void)flags;
    if (GetInteractionState() == kPanning) m_gestures.EndPan();
    ForgetRemovedComponents();
    if (m_pointer.capturedComponent) {
        InstHandle(m_pointer.capturedComponent).SendRUp(SchematicPointOf(point), m_modifier->GetZoom());
        ForgetRemovedComponents();
        IComponentEngine* synth = m_modifier->GetEngine();
        // The component stays captured as long as the engine still names a capture holder; with no
        // engine, the capture ends here.
        if (!synth || !synth->Window().GetMouseCaptureHolder()) m_pointer.capturedComponent = nullptr;
    }
    Default();
}

// Works like the left double click: the inner area gets a press and then the double click, and
// empty space leaves the module.
void CSchematicWnd::OnRButtonDblClk(UINT flags, POINT point) {
    m_hover.DismissToolTip();
    m_keys.ReturnFocus();
    ForgetRemovedComponents();
    const PointF p = SchematicPointOf(point);
    const float zoom = m_modifier->GetZoom();
    InstHandle hit(nullptr);
    if (GetInteractionState() == kIdle && !m_readouts.IsLinkHovered() && m_modifier->HitTestComponent(p, hit) && hit.HitTest(p, zoom) &&
        (IsSchematicEditable() || hit.IsEnterableModule())) {
        if (!m_pointer.capturedComponent) m_pointer.capturedComponent = hit.Get();
        hit.SendRDown(p, zoom);
        ForgetRemovedComponents();
        if (IsInShownModule(hit.Get())) hit.SendRDouble(p, zoom);
        ForgetRemovedComponents();
        return;
    }
    if (!IsSchematicEditable()) return;
    if (GetInteractionState() == kIdle && !m_modifier->HitTestComponent(p, hit) && m_modifier->LeaveModule()) {
        RedrawNow();
        RepaintToolbox();
        return;
    }
    // As for the left button, the double click stands for the second press.
    OnRButtonDown(flags, point);
}

void CSchematicWnd::OnMButtonDown(UINT flags, POINT point) {
    (void)flags, (void)point;
    m_hover.DismissToolTip();
    if (IsSchematicEditable()) {
        m_modifier->ResetZoom();
        // The remembered hover position belongs to the old zoom. It is dropped before the redraw,
        // and the replayed move then works out the hover for the new view.
        m_recording.ForgetHoveredPosition();
        RedrawNow();
        RedispatchMouseMove();
    }
    Default();
}

// Offers the wheel to the captured component, then to the hovered one, which may decline it, and
// last to the view. There, Control zooms, Shift scrolls sideways and a plain turn scrolls
// vertically. The message carries screen coordinates, so the point is converted before it is
// tested against the client area.
BOOL CSchematicWnd::OnMouseWheel(UINT flags, short delta, POINT screenPoint) {
    if (GetWindow(GW_CHILD)) return BOOL(Default());
    RECT client{};
    CWnd::GetClientRect(&client);
    POINT point = screenPoint;
    ScreenToClient(&point);
    const bool inside = point.x >= client.left && point.x < client.right && point.y >= client.top && point.y < client.bottom;
    const bool ignoredState = GetInteractionState() >= 1 && GetInteractionState() <= 6;
    if (!inside || ignoredState || delta == 0) return BOOL(Default());
    // Fine wheels send parts of a notch: a delta of 60 is 0.5 notches.
    const float notches = static_cast<float>(delta) / static_cast<float>(WHEEL_DELTA);
    ForgetRemovedComponents();
    const PointF p = SchematicPointOf(point);
    const float zoom = m_modifier->GetZoom();
    if (m_pointer.capturedComponent) {
        InstHandle(m_pointer.capturedComponent).SendWheelCaptured(p, zoom, notches);
        ForgetRemovedComponents();
        return BOOL(Default());
    }
    if (m_pointer.hoveredComponent) {
        const bool handled = InstHandle(m_pointer.hoveredComponent).SendWheel(p, zoom, notches);
        ForgetRemovedComponents();
        if (handled) return BOOL(Default());
    }
    if (IsSchematicEditable()) {
        if (flags & MK_CONTROL) {
            // Rounding away from the present zoom keeps it whole and makes each step change it by
            // at least 1 within the limits: 8 goes up to 10 (from 9.6) or down to 6 (from 6.67),
            // and 1 goes up to 2.
            const float next = std::clamp(delta > 0 ? std::ceil(zoom * kWheelZoomFactor) : std::floor(zoom / kWheelZoomFactor),
                                          kMinZoom, kMaxZoom);
            // Already at a limit, so there is nothing to move or redraw.
            if (next == zoom) return TRUE;
            const PointF centre(float(client.right) / 2, float(client.bottom) / 2);
            // The point under the cursor moves to the middle of the window. With p.X at 400, zoom
            // 8 to 10 and a client width of 400, it lies at 500 in the new zoom, so the offset
            // becomes 500 - 200 = 300. Negative offsets become 0.
            const PointF offset(std::max(0.0f, std::round(p.X * next / zoom) - centre.X),
                                std::max(0.0f, std::round(p.Y * next / zoom) - centre.Y));
            m_readouts.EndHovers(false);
            m_modifier->ZoomTo(next, offset);
        } else {
            // Turning the wheel away from the user gives positive notches and scrolls up: one
            // notch is -2 units.
            const float units = -notches * kWheelScrollUnits;
            const bool horizontal = (flags & MK_SHIFT) != 0;
            m_modifier->ScrollToAndBy(m_modifier->GetScrollOffset(), horizontal ? PointF(units, 0) : PointF(0, units));
            m_modifier->RefreshNavStrip(true);
        }
        RedrawNow();
        RedispatchMouseMove();
    }
    return BOOL(Default());
}

// Keeps the middle of the view in place while the zoom changes, or centres the selection if there
// is one. The offset read here still has to be the one for oldZoom.
void CSchematicWnd::RecentreAfterZoom(float oldZoom, float newZoom) {
    // Written as a negated comparison so that NaN is turned away along with zero and negative
    // zooms.
    if (!(oldZoom > 0) || !(newZoom > 0)) return;
    RECT client{};
    CWnd::GetClientRect(&client);
    const PointF centre(float(client.right) / 2, float(client.bottom) / 2);
    const PointF offset = m_modifier->GetScrollOffset();
    const PointF at(centre.X + offset.X, centre.Y + offset.Y);
    const float ratio = newZoom / oldZoom;
    // With a centre of 400, an offset of 100 and zoom 10 to 20, the middle lies at 500 and moves
    // to 1000, so the new offset is 100 + 1000 - 500 = 600, which puts it back at 400 in the
    // window.
    PointF next(offset.X + at.X * ratio - at.X, offset.Y + at.Y * ratio - at.Y);
    if (!m_modifier->GetSelection().empty()) {
        // Bounds grow with the zoom, so those at the zoom now shown give the ones at the new zoom.
        const float shownZoom = m_modifier->GetZoom();
        const RectF bounds = m_modifier->GetSelectedComponentsBounds(true, false, false);
        // A selection without a usable area leaves the offset worked out from the middle of the
        // view.
        if (shownZoom > 0 && !IsEmptyRect(bounds)) {
            const float scale = newZoom / shownZoom;
            const PointF middle((bounds.X + bounds.Width / 2) * scale, (bounds.Y + bounds.Height / 2) * scale);
            next = PointF(offset.X + middle.X - at.X, offset.Y + middle.Y - at.Y);
        }
    }
    const float extent = std::round(CSchematicModifier::kSchematicExtent * newZoom);
    // If the whole schematic is smaller than the window in one direction, there is nothing to
    // scroll that way and the offset is 0.
    if (extent < float(client.right)) next.X = 0;
    if (extent < float(client.bottom)) next.Y = 0;
    m_modifier->ZoomTo(newZoom, PointF(std::max(0.0f, next.X), std::max(0.0f, next.Y)));
    RedrawNow();
}

void CSchematicWnd::OnMouseLeave() {
    m_pointer.leaveTracking = false;
    m_hover.HideToolTip();
    ForgetRemovedComponents();
    // A component that holds the capture goes on receiving moves outside the window, so it is not
    // told that the pointer left.
    if (!m_pointer.hoveredComponent || m_pointer.capturedComponent) return;
    const float zoom = m_modifier->GetZoom();
    POINT cursor{};
    GetCursorPos(&cursor);
    ScreenToClient(&cursor);
    // The real position goes first. It can still lie over the component, for instance when another
    // window covers this one, so the far-off point follows.
    InstHandle(m_pointer.hoveredComponent).SendMove(SchematicPointOf(cursor), zoom);
    ForgetRemovedComponents();
    if (m_pointer.hoveredComponent) InstHandle(m_pointer.hoveredComponent).SendMove(PointF(kLeftWindowPixel, kLeftWindowPixel), zoom);
    m_pointer.hoveredComponent = nullptr;
}

// Returns the chosen command, or 0 if the menu was closed without a choice. The button and capture
// state is cleared first, because the menu's own message loop may take the button release. Letting
// go of the capture here, without the releasingCapture flag, also cancels a running gesture.
UINT_PTR CSchematicWnd::ShowContextMenu(POINT point, CMenu& menu) {
    m_pointer.leftButtonDown = false;
    m_pointer.capturedComponent = nullptr;
    m_pointer.contextMenuShown = true;
    ::ReleaseCapture();
    ClientToScreen(&point);
    return UINT_PTR(menu.TrackPopupMenu(TPM_RETURNCMD | TPM_RIGHTBUTTON, point.x, point.y, this));
}

// --- Recorded changes and module steps

void CSchematicWnd::RecordStateChange(CInst& component, CStateData* before) {
    std::unique_ptr<CStateData> old(before);
    std::unique_ptr<CStateData> now(component.GetStateData());
    PerformAction(GetActionFactory().StateChange(m_modifier.get(), InstHandle(&component), std::move(old), std::move(now)));
    RedrawNow();
    m_modifier->RefreshNavStrip(false);
}

// Returns false, without redrawing, if there is no engine or no module to leave. The replayed move
// updates the hover for the components now under the pointer.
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

std::unique_ptr<IEditorWindow> MakeSchematicEditorWindow() { return std::make_unique<CSchematicWnd>(); }

void CSchematicWnd::OnCaptureChanged(CWnd* window) {
    // Losing the capture for any reason other than the button release, such as another window
    // taking it, cancels the gesture.
    if (!m_pointer.releasingCapture) m_gestures.Cancel();
    CWnd::OnCaptureChanged(window);
}
