// The feedback for the point under the pointer, refreshed on every move, press and release: the
// cursor, the help texts reported to the editing environment's frame, and the tooltip.
#include <cmath>

#include "core/CInst.h"
#include "core/CPreferences.h"
#include "core/HitRecord.h"
#include "editor/CSchematicWnd.h"
#include "editor/HelpTextsRecord.h"
#include "editor/HoverTexts.h"
#include "editor/IEditorFrame.h"
#include "editor/IGuiSelection.h"
#include "editor/IToolTip.h"
#include "editor/gestures/PanelCursors.h"
#include "editor/gestures/SchematicGesture.h"
#include "platform/RunMode.h"
#include "platform/gdiplus/Gdiplus.h"
#include "window/KeyState.h"

using Gdiplus::PointF;
using Gdiplus::RectF;

namespace {

constexpr float kFloatEpsilon = 1.1920929e-7f;

struct ActionListEntry {
    int code;
    const char* name;
    UINT prompt;
};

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

const ActionListEntry* FindActionListEntry(int code) {
    for (const ActionListEntry& entry : kActionListEntries)
        if (entry.code == code) return &entry;
    return nullptr;
}

bool IsDown(int key) { return GetKeyState(key) < 0; }

// Program cursors are resource ids; the system ones come through their IDC_ names.
LPCSTR ProgramCursor(int id) { return reinterpret_cast<LPCSTR>(std::uintptr_t(id)); }

const char kFrozenLinkText[] =
    "Frozen Link\nLinks shown as dotted red lines have been frozen by the software because they form part of an infinite "
    "loop.\nIn most cases you should remove such links from your schematic. If more than one link is frozen it may be "
    "that only the link that feeds back needs to be removed, the others may then unfreeze when the next message passes "
    "through them";

const char kModuleToolTipHint[] =
    "\nModule component - these are built from low-level primitives and other modules. Double-click to go inside";

CString ToolTipTextOf(const InstHandle& component) {
    CInst* inst = component.Get();
    if (!inst) return CString();
    CString text = inst->GetCaption();
    if (component.IsEnterableModule()) text += kModuleToolTipHint;
    return text;
}

int RoundedSpan(float from, float to) { return int(std::lround(to) - std::lround(from)); }

}  // namespace

CString GetActionListName(int code) {
    const ActionListEntry* entry = FindActionListEntry(code);
    return entry ? CString(entry->name) : CString();
}

CString GetActionListPrompt(int code) {
    CString prompt;
    if (const ActionListEntry* entry = FindActionListEntry(code)) prompt.LoadString(entry->prompt);
    return prompt;
}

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

void CSchematicWnd::ReportHelpTexts(const CString& body, const CString& title) {
    if (!m_editorFrame) return;
    HelpTextsRecord record;
    record.source = m_hWnd;
    record.sourceId = UINT_PTR(GetDlgCtrlID());
    record.title = title;
    record.body = body;
    m_editorFrame->OnHelpTexts(record);
}

void CSchematicWnd::UpdateHoverFeedback(POINT point) {
    const float z = m_modifier->GetZoom();
    const PointF p = SchematicPointOf(point);
    const bool ctrl = IsDown(VK_CONTROL), shift = IsDown(VK_SHIFT);
    CString body, title, toolTip;
    RectF toolTipRect;
    LPCSTR cursor = IDC_ARROW;
    const auto bodyRectOf = [&](const InstHandle& h) { return m_modifier->SchematicToWindow(h.GetBodyRectScaled(z)); };

    // One pass through the rules; the first that applies leaves with its cursor.
    [&] {
        if (SchematicGesture* gesture = GetGesture()) {
            if (LPCSTR own = gesture->Cursor(point, body)) {
                cursor = own;
                return;
            }
        }
        if (RunMode == 0 && IsDown(VK_LMENU)) {
            cursor = ProgramCursor(5006);
            return;
        }
        if (m_linkHover && !m_hoveredLink.IsNull()) {
            body = "Click and drag to bend the link; CTRL + click to delete; SHIFT + click to straighten";
            if (m_hoveredLink.HitLimit()) {
                toolTip = kFrozenLinkText;
                toolTipRect = RectF(float(point.x) - 3, float(point.y) - 3, 6, 6);
            }
            PointF found;
            if (shift && !ctrl && !m_hoveredLink.GetBendPoints(z).empty()) cursor = ProgramCursor(5024);
            else if (ctrl && !shift) cursor = IDC_ARROW;
            else cursor = ProgramCursor(m_hoveredLink.HitTestBendPoint(p, z / 2, z, found) >= 0 ? 5002 : 5003);
            return;
        }
        if (m_hoveredActionPosition >= 0) {
            const int code = m_modifier->GetActionCode(m_hoveredActionPosition);
            SplitPrompt(GetActionListPrompt(code), body, title);
            toolTip = GetActionListName(code);
            toolTipRect = m_hoveredActionRect;
            cursor = IDC_ARROW;
            return;
        }
        InstHandle hit(nullptr);
        if (!m_modifier->HitTestComponent(p, hit) || (RunMode != 0 && !hit.IsEnterableModule())) {
            cursor = IDC_ARROW;
            return;
        }
        const bool panelEdit = hit.IsEnterableModule() && !hit.IsPanelEditModeOff() && m_modifier->IsSelected(hit);
        if (panelEdit && m_panelSelection) {
            // The window's panel selection answers for this module only once it was made for it.
            if (m_panelSelection->GetModule() != hit.Get() && !m_panelSelection->GetModule()) m_panelSelection->SetModule(hit.Get());
        }
        if (panelEdit && m_panelSelection && m_panelSelection->GetModule()) {
            const int edge = m_panelSelection->HitClientEdge(p, z);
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
            toolTipRect = m_modifier->SchematicToWindow(
                RectF(float(units.GetRight() - 3) * z, float(units.GetBottom() - 2) * z, 2 * z, 2 * z));
            return;
        }
        if (panelEdit && m_panelSelection && m_panelSelection->GetModule() == hit.Get()) {
            IGuiSelection& panel = *m_panelSelection;
            if (ctrl && panel.HitCoordinateReadout(p, z, m_backBuffer.GetGraphics())) {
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
        if (panelEdit && m_panelSelection && m_panelSelection->HitItem(p, z)) {
            cursor = ProgramCursor(5002);
            return;
        }
        if (panelEdit && hit.Get()->HitFrontPanel(p.X / z - float(hit.Get()->GetX()), p.Y / z - float(hit.Get()->GetY()))) {
            cursor = IDC_ARROW;
            return;
        }
        if (!m_renaming.GetTarget().IsEmpty() && IsRenaming()) {
            if (RunMode == 0 && (!m_renaming.GetTarget().GetLabel().IsEmpty() || ctrl) && hit.HitLabel(p, z)) {
                cursor = ProgramCursor(5000);
                body = "Click to set or change the name for the component. You can then tab between name fields";
            } else if (m_modifier->HitTestConnectorName(hit, p, ctrl) >= 0) {
                cursor = ProgramCursor(5000);
                body = "Click to set or change the name for the connector.";
            } else {
                cursor = IDC_ARROW;
            }
            return;
        }
        if (HitRecord* record = hit.HitTest(p, z)) {
            cursor = ProgramCursor(CursorResourceForKind(record->area));
            if (!record->text.IsEmpty()) {
                toolTip = record->text;
                toolTipRect = bodyRectOf(hit);
            }
            return;
        }
        if (RunMode != 0) cursor = IDC_ARROW;
        else if (m_connectorHover) cursor = ProgramCursor(m_hoveredConnectorUsable ? 5010 : 5009);
        else if (m_leftButtonDown) cursor = ProgramCursor(5012);
        else {
            cursor = ProgramCursor(5014);
            toolTip = ToolTipTextOf(hit);
            toolTipRect = bodyRectOf(hit);
        }
    }();

    ::SetCursor(LoadCursor(nullptr, cursor));

    if (body.IsEmpty()) {
        title.Empty();
        const std::vector<InstHandle>& selection = m_modifier->GetSelection();
        if (selection.size() == 1 && selection[0].IsEnterableModule()) {
            const InstHandle& module = selection[0];
            title = "1 Module Selected";
            if (module.HasPanel()) {
                const RectF pixels = module.GetPanelRectScaled(z), units = module.GetPanelRectScaled(1);
                body.Format("%d x %d pixels (%d x %d grid squares)", RoundedSpan(pixels.X, pixels.GetRight()),
                            RoundedSpan(pixels.Y, pixels.GetBottom()), RoundedSpan(units.X, units.GetRight()),
                            RoundedSpan(units.Y, units.GetBottom()));
            }
        } else if (selection.size() == 1 && m_modifier->IsWirelessCycleActive()) {
            int count = 0;
            bool startsAtInput = false;
            const int position = m_modifier->GetWirelessCycleInfo(&count, &startsAtInput);
            if (count == 0) {
                body = "No wireless links for selected";
            } else if (position > 0) {
                title = CString("Connected wireless ") + (startsAtInput ? "output" : "input") + " selected";
                body.Format("%d of %d", position, count);
            } else {
                body = CString("Source wireless ") + (startsAtInput ? "input" : "output") + " selected";
            }
        } else if (selection.size() == 1 && selection[0].Get()) {
            title = CString("Selected Component: ") + selection[0].Get()->GetCaption();
            body = selection[0].Get()->GetDescription();
        } else if (selection.size() > 1) {
            body.Format("%d Components Selected", int(selection.size()));
        }
    }
    ReportHelpTexts(body, title);

    if (toolTip.IsEmpty() || !(toolTipRect.Width > kFloatEpsilon) || !(toolTipRect.Height > kFloatEpsilon)) m_toolTip->Hide();
    else m_toolTip->ShowAtRect(toolTip, toolTipRect);
}

void CSchematicWnd::SetToolTip(std::unique_ptr<IToolTip> toolTip) {
    if (m_toolTip) m_toolTip->DestroyWindow();
    m_toolTip = std::move(toolTip);
}
