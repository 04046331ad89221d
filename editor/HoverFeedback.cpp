/*
 * Turns a pointer position into three outputs: a cursor, a pair of help texts and a tooltip.
 * Update runs an ordered chain of hit tests over the gesture, links, action list, component and
 * panel, and the first rule that applies ends the chain. Its results are then applied in one
 * place, with the selection supplying the help texts when no rule wrote a body. The text and
 * rectangle of the last tooltip are remembered, which stops repeated moves over one target from
 * showing it again. The tooltip methods use m_toolTip without testing it, so SetToolTip has to
 * come before them.
 */
#include "editor/HoverFeedback.h"

#include <cmath>

#include "core/CInst.h"
#include "core/CPreferences.h"
#include "core/HitRecord.h"
#include "editor/CSchematicWnd.h"
#include "editor/CToolTip.h"
#include "editor/HelpTextsRecord.h"
#include "editor/HoverTexts.h"
#include "editor/IEditorFrame.h"
#include "editor/GuiSelection.h"
#include "editor/SchematicWindowEngine.h"
#include "platform/win32/Sync.h"
#include "editor/gestures/PanelCursors.h"
#include "editor/gestures/SchematicGesture.h"
#include "platform/RunMode.h"
#include "platform/gdiplus/Gdiplus.h"
#include "window/KeyState.h"

using Gdiplus::PointF;
using Gdiplus::RectF;

namespace {

// A tooltip rectangle has to exceed this in both width and height, so a default RectF counts as no
// target.
constexpr float kFloatEpsilon = 1.1920929e-7f;

// The client area's top-left corner in screen coordinates, or (0, 0) while the window has no
// handle.
POINT ScreenOriginOf(CWnd& window) {
    POINT origin{0, 0};
    if (window.m_hWnd) window.ClientToScreen(&origin);
    return origin;
}

// The name becomes the tooltip and prompt is the string resource that SplitPrompt divides into
// help texts.
struct ActionListEntry {
    int code;
    const char* name;
    UINT prompt;
};

// Entries are found by their code, not by their index, so their order is free but each code has to
// stay unique and match what GetActionCode returns.
constexpr ActionListEntry kActionListEntries[] = {
    {0, "Delete", 17053},
    {1, "Set Name", 17060},
    {2, "Move Into Module", 17057},
    {3, "Make Module", 17056},
    {4, "Link Selected", 17052},
    {5, "Add to Toolbox", 17051},
    {6, "Enable Property", 17044},
    {7, "Toggle Front Panel", 17040},
    {8, "Toggle Minimize", 17039},
    {9, "Toggle Show in Parent", 17046},
    {10, "Toggle Edit Panel", 17038},
    {11, "Create VST/VSTi", 17035},
    {12, "Create Standalone", 17034},
    {13, "Focus Mode", 17074},
};

// Null for an unknown code, which both callers turn into an empty string.
const ActionListEntry* FindActionListEntry(int code) {
    for (const ActionListEntry& entry : kActionListEntries)
        if (entry.code == code) return &entry;
    return nullptr;
}

// GetKeyState sets the high bit of its SHORT while a key is held, which makes the value negative;
// the toggle bit alone leaves it positive.
bool IsDown(int key) { return GetKeyState(key) < 0; }

// Program cursors are resource ids; the system ones come through their IDC_ names.
LPCSTR ProgramCursor(int id) { return reinterpret_cast<LPCSTR>(std::uintptr_t(id)); }

const char kFrozenLinkText[] =
    "Frozen Link\nLinks shown as dotted red lines have been frozen by the software because they form part of an infinite "
    "loop.\nIn most cases you should remove such links from your schematic. If more than one link is frozen it may be "
    "that only the link that feeds back needs to be removed, the others may then unfreeze when the next message passes "
    "through them";

// Each edge is rounded before subtracting, so the result is the distance between the rounded
// edges: 10.4 to 20.6 gives 21 - 10 = 11, although the plain length of 10.2 would round to 10.
int RoundedSpan(float from, float to) { return int(std::lround(to) - std::lround(from)); }

}  // namespace

HoverFeedback::HoverFeedback(CSchematicWnd& window) : m_window(window) {}

// Defined here because the header only forward-declares CToolTip, and unique_ptr needs the
// complete type to delete it.
HoverFeedback::~HoverFeedback() = default;

CString GetActionListName(int code) {
    const ActionListEntry* entry = FindActionListEntry(code);
    return entry ? CString(entry->name) : CString();
}

CString GetActionListPrompt(int code) {
    CString prompt;
    if (const ActionListEntry* entry = FindActionListEntry(code)) prompt.LoadString(entry->prompt);
    return prompt;
}

// Text before the first line break is the body and the rest is the title: "Deletes it\nDelete"
// gives body "Deletes it" and title "Delete". Without a break the whole prompt is the body. Both
// outputs are always written.
void SplitPrompt(const CString& prompt, CString& body, CString& title) {
    const int lineBreak = prompt.Find('\n');
    if (lineBreak < 0) {
        body = prompt;
        title.Empty();
        return;
    }
    body = prompt.Left(lineBreak);
    title = prompt.Mid(lineBreak + 1);
}

// The body comes first here although the record lists the title first. The record is on the stack,
// so the frame has to copy whatever it wants to keep.
void HoverFeedback::ReportHelpTexts(const CString& body, const CString& title) {
    if (!m_frame) return;
    HelpTextsRecord record;
    record.source = m_window.GetSafeHwnd();
    record.sourceId = UINT_PTR(m_window.GetDlgCtrlID());
    record.title = title;
    record.body = body;
    m_frame->OnHelpTexts(record);
}

// The redraw lock taken here is held until return, so it also covers the report to the frame and
// the tooltip call.
void HoverFeedback::Update(POINT point) {
    CSchematicModifier& modifier = m_window.GetModifier();
    // Its hit tests pull through the panels, as painting does.
    const auto redrawLock = schematic_engine::LockRedraw(modifier.GetSynth());
    const float z = modifier.GetZoom();
    // p is in schematic pixels that still include the zoom, which is why the hit tests take z
    // beside it; tooltip rectangles are in window pixels instead.
    const PointF p = modifier.WindowToSchematic(PointF(float(point.x), float(point.y)));
    const bool ctrl = IsDown(VK_CONTROL), shift = IsDown(VK_SHIFT);
    CString body, title, toolTip;
    RectF toolTipRect;
    LPCSTR cursor = IDC_ARROW;
    const auto bodyRectOf = [&](const InstHandle& h) { return modifier.SchematicToWindow(h.GetBodyRectScaled(z)); };

    // One pass through the rules; the first that applies leaves with its cursor.
    [&] {
        // A gesture that returns no cursor lets the idle rules below decide.
        if (SchematicGesture* gesture = m_window.GetGestures().Get()) {
            if (LPCSTR own = gesture->Cursor(point, body)) {
                cursor = own;
                return;
            }
        }
        // Only the left Alt key counts, and this is decided before any hit test, so the cursor is
        // the same over links, components and empty space.
        if (IsSchematicEditable() && IsDown(VK_LMENU)) {
            cursor = ProgramCursor(5006);
            return;
        }
        if (m_window.GetReadouts().IsLinkHovered() && !m_window.GetReadouts().GetHoveredLink().IsNull()) {
            body = "Click and drag to bend the link; CTRL + click to delete; SHIFT + click to straighten";
            if (m_window.GetReadouts().GetHoveredLink().HitLimit()) {
                toolTip = kFrozenLinkText;
                // A 6 by 6 square centred on the pointer: (100, 50) gives 97 to 103 across and 47
                // to 53 down. It follows the pointer, so each move makes a new target for the
                // comparison at the end of Update.
                toolTipRect = RectF(float(point.x) - 3, float(point.y) - 3, 6, 6);
            }
            PointF found;
            // Shift alone gets its cursor only when there are bend points to remove. With both
            // keys held, neither of the first two cases applies and the bend point test decides.
            if (shift && !ctrl && !m_window.GetReadouts().GetHoveredLink().GetBendPoints(z).empty()) cursor = ProgramCursor(5024);
            else if (ctrl && !shift) cursor = IDC_ARROW;
            else cursor = ProgramCursor(m_window.GetReadouts().GetHoveredLink().HitTestBendPoint(p, z / 2, z, found) >= 0 ? 5002 : 5003);
            return;
        }
        if (m_window.GetRecording().GetHoveredPosition() >= 0) {
            const int code = modifier.GetActionCode(m_window.GetRecording().GetHoveredPosition());
            SplitPrompt(GetActionListPrompt(code), body, title);
            toolTip = GetActionListName(code);
            toolTipRect = m_window.GetRecording().GetHoveredRect();
            cursor = IDC_ARROW;
            return;
        }
        InstHandle hit(nullptr);
        // While the schematic is not editable, only enterable modules go on to the rules below.
        if (!modifier.HitTestComponent(p, hit) || (!IsSchematicEditable() && !hit.IsEnterableModule())) {
            cursor = IDC_ARROW;
            return;
        }
        const bool panelEdit = hit.IsEnterableModule() && !hit.IsPanelEditModeOff() && modifier.IsSelected(hit);
        GuiSelection& panel = m_window.GetGuiSelection();
        // The window's panel selection answers for this module only once it was made for it.
        if (panelEdit && !panel.GetModule()) panel.SetModule(hit);
        // Panel edges are tested before the resize corner, so the edge cursor wins where the two
        // areas overlap.
        if (panelEdit && panel.GetModule()) {
            const int edge = panel.HitClientEdge(p, z);
            if (edge >= 0) {
                cursor = panel_cursors::ForEdge(edge);
                return;
            }
        }
        if (hit.HitResizeCorner(p, z)) {
            cursor = IDC_SIZENWSE;
            return;
        }
        if (hit.HitPropertiesButton(p, z)) {
            cursor = ProgramCursor(5020);
            if (hit.IsShowingProperties()) {
                body = "Click to hide the module properties";
                toolTip = "Hide Module Properties";
            } else {
                body = "Click to show the module properties, CTRL + click to pin properties open";
                toolTip = "Show Module Properties";
            }
            const Gdiplus::Rect units = hit.GetBodyRect();
            // A square of two grid units near the bottom-right corner, scaled and then moved to
            // window pixels. With zoom 8 and a body ending at (20, 10), it starts at (136, 64) and
            // is 16 pixels wide and high.
            toolTipRect = modifier.SchematicToWindow(
                RectF(float(units.GetRight() - 3) * z, float(units.GetBottom() - 2) * z, 2 * z, 2 * z));
            return;
        }
        // Handles belong to the panel selection's own top module, so they are skipped when the
        // component under the pointer is a different one. The position label reacts only with Ctrl
        // held.
        if (panelEdit && panel.GetModule() == hit.Get()) {
            if (ctrl && panel.HitInfoLabel(p, z)) {
                cursor = ProgramCursor(5017);
                return;
            }
            if (panel.HitItemHandle(p, z) != 0) {
                cursor = ProgramCursor(5017);
                return;
            }
            if (const int corner = panel.HitCornerHandle(p, z); corner != 0) {
                cursor = panel_cursors::ForCorner(corner);
                return;
            }
        }
        if (panelEdit && panel.HitItem(p, z)) {
            cursor = ProgramCursor(5002);
            return;
        }
        // A bare spot on an editable panel stops here with the arrow; otherwise the connector and
        // component cursors below would show over it.
        if (panelEdit && hit.HitFrontPanel(p, z)) {
            cursor = IDC_ARROW;
            return;
        }
        // Every path in this block returns, so an open rename keeps the hit records and general
        // component cursors from being reached.
        if (!m_window.GetRenaming().GetTarget().IsEmpty() && m_window.GetRenaming().IsOpen()) {
            // When the component being renamed has no label, Ctrl is needed before the label area
            // is tested.
            if (IsSchematicEditable() && (!m_window.GetRenaming().GetTarget().GetLabel().IsEmpty() || ctrl) && hit.HitLabel(m_window.GetModifier().MeasuringGraphics(), p, z)) {
                cursor = ProgramCursor(5000);
                body = "Click to set or change the name for the component. You can then tab between name fields";
            } else if (modifier.HitTestConnectorName(hit, p, ctrl) >= 0) {
                cursor = ProgramCursor(5000);
                body = "Click to set or change the name for the connector.";
            } else {
                cursor = IDC_ARROW;
            }
            return;
        }
        // The tooltip is tied to the whole body, so moving between spots with the same text keeps
        // the same target and does not show it again.
        if (HitRecord* record = hit.HitTest(p, z)) {
            cursor = ProgramCursor(CursorResourceForKind(record->area));
            if (!record->text.IsEmpty()) {
                toolTip = record->text;
                toolTipRect = bodyRectOf(hit);
            }
            return;
        }
        if (!IsSchematicEditable()) cursor = IDC_ARROW;
        else if (m_window.GetReadouts().IsConnectorHovered()) cursor = ProgramCursor(m_window.GetReadouts().IsHoveredConnectorUsable() ? 5010 : 5009);
        else if (m_window.GetPointer().leftButtonDown) cursor = ProgramCursor(5012);
        else {
            // The component's own tooltip is the last resort: a hovered connector or a held left
            // button has already taken another branch and shows none.
            cursor = ProgramCursor(5014);
            toolTip = hit.GetTooltipText();
            toolTipRect = bodyRectOf(hit);
        }
    }();

    ::SetCursor(LoadCursor(nullptr, cursor));

    // No rule supplied a body, so the texts describe the selection instead; a title set without a
    // body is dropped.
    if (body.IsEmpty()) {
        title.Empty();
        const std::vector<InstHandle>& selection = modifier.GetSelection();
        if (selection.size() == 1 && selection[0].IsEnterableModule()) {
            const InstHandle& module = selection[0];
            title = "1 Module Selected";
            if (module.HasPanel()) {
                // At zoom 1 a pixel equals a grid square, so the second rectangle gives the size
                // in squares. A panel of 12 by 8 squares on whole grid positions at zoom 8 reads
                // "96 x 64 pixels (12 x 8 grid squares)".
                const RectF pixels = module.GetPanelRectScaled(z), units = module.GetPanelRectScaled(1);
                body.Format("%d x %d pixels (%d x %d grid squares)", RoundedSpan(pixels.X, pixels.GetRight()),
                            RoundedSpan(pixels.Y, pixels.GetBottom()), RoundedSpan(units.X, units.GetRight()),
                            RoundedSpan(units.Y, units.GetBottom()));
            }
        } else if (selection.size() == 1 && modifier.IsWirelessCycleActive()) {
            int count = 0;
            bool startsAtInput = false;
            // A count of zero means no links, a positive position is the place among the connected
            // ends, and any other position means the source itself is selected.
            const int position = modifier.GetWirelessCycleInfo(&count, &startsAtInput);
            if (count == 0) {
                body = "No wireless links for selected";
            } else if (position > 0) {
                // The connected ends are the opposite kind to the source, so a cycle that starts
                // at an input names outputs here, while the source text below names the input.
                title = CString("Connected wireless ") + (startsAtInput ? "output" : "input") + " selected";
                body.Format("%d of %d", position, count);
            } else {
                body = CString("Source wireless ") + (startsAtInput ? "input" : "output") + " selected";
            }
        } else if (selection.size() == 1 && selection[0].Get()) {
            title = CString("Selected Component: ") + selection[0].Get()->GetCaption();
            body = selection[0].GetDescription();
        } else if (selection.size() > 1) {
            body.Format("%d Components Selected", int(selection.size()));
        }
    }
    // Sent on every update, even when both texts are empty, so the frame also learns that there is
    // nothing to describe.
    ReportHelpTexts(body, title);

    // Written as negated comparisons so that a NaN size also counts as no area.
    if (toolTip.IsEmpty() || !(toolTipRect.Width > kFloatEpsilon) || !(toolTipRect.Height > kFloatEpsilon)) {
        HideToolTip();
        return;
    }
    // The same target again: the tip times itself, and one hidden by a move or a press stays away.
    if (toolTip == m_toolTipText && toolTipRect.Equals(m_toolTipRect)) return;
    m_toolTipText = toolTip;
    m_toolTipRect = toolTipRect;
    // CheckToolTip compares against this origin to notice that the window has moved.
    m_toolTipOrigin = ScreenOriginOf(m_window);
    m_toolTip->ShowAtRect(toolTip, toolTipRect);
}

// Forgetting the target is what lets the next Update over the same spot show the tooltip again.
void HoverFeedback::HideToolTip() {
    m_toolTip->Hide();
    m_toolTipText.Empty();
    m_toolTipRect = RectF();
}

// The remembered text and rectangle stay, so Update finds the same target and returns before
// showing it again.
void HoverFeedback::DismissToolTip() { m_toolTip->Hide(); }

void HoverFeedback::CheckToolTip() {
    // A tooltip that is not showing keeps its remembered target, so this timer check does not undo
    // a dismissal.
    if (!m_toolTip->IsShown()) return;
    const POINT origin = ScreenOriginOf(m_window);
    if (origin.x != m_toolTipOrigin.x || origin.y != m_toolTipOrigin.y) {
        // A moved window leaves the tooltip behind: it goes, and may show again at the pointer.
        HideToolTip();
        return;
    }
    POINT pointer{};
    RECT client{};
    m_window.GetClientRect(&client);
    bool pointerInside = false;
    // If the pointer position cannot be read, pointerInside stays false and the tooltip goes.
    if (GetCursorPos(&pointer)) {
        m_window.ScreenToClient(&pointer);
        // The right and bottom edges are exclusive: in a client area 200 pixels wide, x = 199 is
        // inside and x = 200 is outside.
        pointerInside = pointer.x >= client.left && pointer.x < client.right && pointer.y >= client.top && pointer.y < client.bottom;
    }
    if (!m_window.IsWindowVisible() || !pointerInside) HideToolTip();
}

// Takes ownership and destroys the previous tooltip. The target is cleared because the new one has
// shown nothing yet, and Update would otherwise skip an unchanged target.
void HoverFeedback::SetToolTip(std::unique_ptr<CToolTip> toolTip) {
    m_toolTip = std::move(toolTip);
    m_toolTipText.Empty();
    m_toolTipRect = RectF();
}

