// The press rules on the front panel of a selected module in panel edit mode, which start the
// panel's gestures (editor/gestures/Panel*.h, ReadoutToggleGesture.h), and the panel's double
// click and context menu.
#include <algorithm>
#include <cmath>

#include "core/CPreferences.h"
#include "editor/CSchematicWnd.h"
#include "editor/EditingMenus.h"
#include "editor/IGuiSelection.h"
#include "editor/PressRules.h"
#include "editor/gestures/PanelBandGesture.h"
#include "editor/gestures/PanelClientResizeGesture.h"
#include "editor/gestures/PanelItemResizeGesture.h"
#include "editor/gestures/ReadoutToggleGesture.h"
#include "modules/CInstModuleGui.h"
#include "platform/RunMode.h"
#include "platform/gdiplus/Gdiplus.h"

using Gdiplus::Graphics;
using Gdiplus::PointF;
using Gdiplus::RectF;

namespace {

// The negated tests count NaN sizes as empty too.
bool IsEmpty(const RectF& r) { return !(r.Width > 0) || !(r.Height > 0); }

// An empty rectangle is ignored, otherwise its origin would stretch the result: a zero rectangle
// and (50, 50, 10, 10) give just the latter.
RectF UnionOf(const RectF& a, const RectF& b) {
    if (IsEmpty(a)) return b;
    if (IsEmpty(b)) return a;
    const float x0 = std::min(a.X, b.X), y0 = std::min(a.Y, b.Y);
    return RectF(x0, y0, std::max(a.GetRight(), b.GetRight()) - x0, std::max(a.GetBottom(), b.GetBottom()) - y0);
}

// Rounds the edges, not the size: X 1.4 with width 2.2 gives 1 to 4, where a rounded width would
// end at 3.
RECT RoundedRect(const RectF& r) {
    return RECT{LONG(std::lround(r.X)), LONG(std::lround(r.Y)), LONG(std::lround(r.GetRight())), LONG(std::lround(r.GetBottom()))};
}

}  // namespace

void CSchematicWnd::SetGuiSelection(IGuiSelection* selection) {
    m_panelLayout.selection = selection;
    m_modifier->SetGuiSelectionView(selection);
}

// Answers whether a press belongs to the panel of a selected module in panel edit mode. Though
// const, it may point the shared selection at the hit module.
bool CSchematicWnd::IsPanelPress(const InstHandle& hit, POINT point) const {
    if (!m_panelLayout.selection || !IsEditingEnvironment() || !hit.IsEnterableModule() || hit.IsPanelEditModeOff()) return false;
    if (!m_modifier->IsSelected(hit)) return false;
    const PointF p = SchematicPointOf(point);
    const float zoom = m_modifier->GetZoom();
    // The module's resize corner takes precedence over the panel beneath it.
    if (hit.HitResizeCorner(p, zoom)) return false;
    // The selection answers for the panel it was made for.
    if (m_panelLayout.selection->GetModule() != hit.Get()) m_panelLayout.selection->SetModule(hit.Get());
    return m_panelLayout.selection->HitClientArea(p, zoom);
}

// Brings the selection and the back buffer up to date before the rules run, as they decide from
// that state which gesture starts. The module is remembered for RedrawPanelArea.
void CSchematicWnd::PanelPress(POINT point, UINT flags, const InstHandle& module) {
    IGuiSelection* panel = m_panelLayout.selection;
    if (!panel) return;
    if (panel->GetModule() != module.Get()) panel->SetModule(module.Get());
    panel->Rebuild();
    RebuildBackBuffer();
    m_panelLayout.module = module;
    Press press{point, flags, module};
    RunPressRules(*this, PressPlace::kPanel, press);
}

RectF CSchematicWnd::ComputeClientAreaRect(POINT point) const {
    // The interaction state tells which gesture type m_gesture holds, so the cast is valid only
    // under this test. In other states the result is an empty rectangle.
    return GetInteractionState() == kPanelClientResize ? static_cast<const PanelClientResizeGesture&>(*m_gesture).ClientAreaFor(point)
                                                       : RectF();
}

RectF CSchematicWnd::ComputeItemRect(POINT point) const {
    return GetInteractionState() == kPanelItemResize ? static_cast<const PanelItemResizeGesture&>(*m_gesture).ItemRectFor(point)
                                                     : RectF();
}

void CSchematicWnd::RedrawPanelArea(const RectF& before, const RectF& after) {
    // One area covers both the place left and the place taken, so nothing of the old position
    // remains on screen.
    const RectF area = UnionOf(before, after);
    if (IsEmpty(area) || m_panelLayout.module.IsEmpty()) return;
    RedrawComponentRect(m_panelLayout.module.Get(), RoundedRect(area));
}

void CSchematicWnd::DragPanelClientArea(POINT point) {
    // Moves arriving in another state are ignored, because m_gesture may then be of another kind
    // or absent.
    if (GetInteractionState() == kPanelClientResize) m_gesture->Move(m_pointer.previousPoint, point, 0);
}

void CSchematicWnd::DragPanelItem(POINT point) {
    if (GetInteractionState() == kPanelItemResize) m_gesture->Move(m_pointer.previousPoint, point, 0);
}

void CSchematicWnd::DragPanelSelection(POINT point, UINT flags) {
    if (GetInteractionState() == kPanelSelectionMove) m_gesture->Move(m_pointer.previousPoint, point, flags);
}

void CSchematicWnd::DragPanelRubberBand(POINT point, bool shift) {
    if (GetInteractionState() == kPanelRubberBand) m_gesture->Move(m_pointer.previousPoint, point, shift ? MK_SHIFT : 0);
}

bool CSchematicWnd::EndPanelGesture(POINT point, UINT flags) {
    const InteractionState state = GetInteractionState();
    // Relies on the order of the enumerators: a state counts as a panel gesture when its value
    // lies between these two, both included.
    if (state < kPanelRubberBand || state > kPanelSelectionMove) return false;
    return ReleaseGesture(point, flags);
}

// Returns true when the panel has used the double click, false when the caller should go on with
// it.
bool CSchematicWnd::PanelDoubleClick(POINT point, UINT flags, const InstHandle& module) {
    IGuiSelection* panel = m_panelLayout.selection;
    if (!panel || !IsEditingEnvironment() || !module.IsEnterableModule() || module.IsPanelEditModeOff() || !m_modifier->IsSelected(module))
        return false;
    const PointF p = SchematicPointOf(point);
    const float zoom = m_modifier->GetZoom();
    CInst* component = module.Get();
    // Dividing by the zoom and subtracting the component's position gives panel coordinates: at
    // zoom 10, a point at 250 on a component at 20 becomes 5.
    if (module.HitResizeCorner(p, zoom) ||
        !component->HitFrontPanel(p.X / zoom - float(component->GetX()), p.Y / zoom - float(component->GetY())))
        return false;
    if (panel->GetModule() != component) panel->SetModule(component);
    panel->Rebuild();
    m_panelLayout.module = module;
    // A single pixel is enough, as this graphics only serves for measuring.
    Gdiplus::Bitmap measuring(1, 1, Gdiplus::PixelFormat32bppPARGB);
    Graphics graphics(&measuring);
    // On a readout or a resize handle the second click counts as a plain press, so its gesture can
    // start at once.
    if (panel->HitCoordinateReadout(p, zoom, &graphics) || panel->HitItemHandle(p, zoom) != 0) {
        PanelPress(point, flags, module);
        return true;
    }
    if (panel->SelectForDoubleClick(p, zoom)) {
        const InstHandle nested = panel->GetNestedModule();
        // With Shift, the module containing the nested one is shown and the nested one becomes the
        // whole selection, instead of its panel being entered.
        if (!nested.IsEmpty() && (flags & MK_SHIFT)) {
            m_modifier->ShowModule(nested.GetParent());
            m_modifier->SetSelection({nested});
            RedrawNow();
            return true;
        }
        if (!nested.IsEmpty()) panel->EnterNestedPanel(nested);
    } else {
        // A double click that selects nothing leaves the nested panel.
        panel->LeaveNestedPanel();
    }
    RedrawSelection();
    return true;
}

bool CSchematicWnd::PanelContextMenu(POINT point, const InstHandle& module) {
    IGuiSelection* panel = m_panelLayout.selection;
    // A null selection makes this test fail, so the pointer fetched above is used only when it is
    // set.
    if (!IsPanelPress(module, point)) return false;
    panel->Rebuild();
    // The selection follows the pointer before the menu opens, so the menu's commands meet the
    // item that was clicked.
    if (panel->SelectForContextMenu(SchematicPointOf(point), m_modifier->GetZoom())) RedrawSelection();
    TrackMenuResource(editing_menus::kPanelMenu, point, m_mainWindow ? m_mainWindow : this, nullptr);
    return true;
}

void CSchematicWnd::DrawPanelRubberBandOverlay(Graphics* graphics) {
    if (GetInteractionState() == kPanelRubberBand) m_gesture->PaintOverlay(graphics, SchematicGesture::Layer::kOverSelection);
}

RectF CSchematicWnd::GetPanelRubberBand() const {
    // Reads the band from the running gesture; the same state test guards the cast.
    return GetInteractionState() == kPanelRubberBand ? static_cast<const PanelBandGesture&>(*m_gesture).GetBand() : RectF();
}
