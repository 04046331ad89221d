/*
 * Serves presses, drags, double clicks and menu requests on the front panel of a selected module.
 * A press points the window's GuiSelection at the module, rebuilds it and runs the kPanel press
 * rules, which begin a gesture. From then on the drag, compute and overlay calls pass to that
 * gesture, each only while the interaction state is its own. The module last pressed stays in
 * m_module, the target of the direct repaints.
 */
#include "editor/PanelLayout.h"

#include <cmath>

#include "core/CPreferences.h"
#include "editor/CSchematicWnd.h"
#include "editor/EditingMenus.h"
#include "editor/GuiSelection.h"
#include "editor/PressRules.h"
#include "editor/gestures/GestureGeometry.h"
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

// Rounds each edge by itself instead of the width: X 10.4 with width 5.2 gives left 10 and right
// 16, so the result is 6 wide, not 5.
RECT RoundedRect(const RectF& r) {
    return RECT{LONG(std::lround(r.X)), LONG(std::lround(r.Y)), LONG(std::lround(r.GetRight())), LONG(std::lround(r.GetBottom()))};
}

}  // namespace

bool PanelLayout::IsPanelPress(const InstHandle& hit, POINT point) const {
    if (!IsSchematicEditable() || !hit.IsEnterableModule() || hit.IsPanelEditModeOff()) return false;
    if (!m_window.GetModifier().IsSelected(hit)) return false;
    const PointF p = m_window.SchematicPointOf(point);
    const float zoom = m_window.GetModifier().GetZoom();
    // Declining the resize corner leaves the press to the later kComponent row that resizes the
    // module.
    if (hit.HitResizeCorner(p, zoom)) return false;
    // The selection answers for the panel it was made for.
    GuiSelection& panel = m_window.GetGuiSelection();
    // The selection is switched to the module even when the client area test below then fails.
    if (panel.GetModule() != hit.Get()) panel.SetModule(hit);
    return panel.HitClientArea(p, zoom);
}

void PanelLayout::PanelPress(POINT point, UINT flags, const InstHandle& module) {
    GuiSelection& panel = m_window.GetGuiSelection();
    if (panel.GetModule() != module.Get()) panel.SetModule(module);
    panel.Rebuild();
    m_window.RebuildBackBuffer();
    m_module = module;
    // Name and corner keep their defaults, since no kPanel row reads them.
    Press press{point, flags, module};
    // The result can be dropped: the last kPanel row, the rubber band, takes whatever the others
    // leave.
    RunPressRules(m_window, PressPlace::kPanel, press);
}

RectF PanelLayout::ComputeClientAreaRect(POINT point) const {
    const auto* resize = m_window.GetGestures().As<const PanelClientResizeGesture>(GestureSlot::kPanelClientResize);
    return resize ? resize->ClientAreaFor(point) : RectF();
}

RectF PanelLayout::ComputeItemRect(POINT point) const {
    const auto* resize = m_window.GetGestures().As<const PanelItemResizeGesture>(GestureSlot::kPanelItemResize);
    return resize ? resize->ItemRectFor(point) : RectF();
}

void PanelLayout::RedrawPanelArea(const RectF& before, const RectF& after) {
    const RectF area = UnitedAreas(before, after);
    // Without a pressed module there is no component to repaint in.
    if (!HasArea(area) || m_module.IsEmpty()) return;
    m_window.RedrawComponentRect(m_module.Get(), RoundedRect(area));
}

void PanelLayout::DragPanelClientArea(POINT point) { MoveGestureOf(GestureSlot::kPanelClientResize, point, 0); }

void PanelLayout::DragPanelItem(POINT point) { MoveGestureOf(GestureSlot::kPanelItemResize, point, 0); }

void PanelLayout::DragPanelSelection(POINT point, UINT flags) { MoveGestureOf(GestureSlot::kPanelSelectionMove, point, flags); }

void PanelLayout::DragPanelRubberBand(POINT point, bool shift) { MoveGestureOf(GestureSlot::kPanelRubberBand, point, shift ? MK_SHIFT : 0); }

// A move for a gesture that is not under way is ignored. The state test also stands in for a null
// check on the gesture.
void PanelLayout::MoveGestureOf(int state, POINT point, UINT flags) {
    if (m_window.GetInteractionState() == state) m_window.GetGestures().Get()->Move(m_window.GetPointer().previousPoint, point, flags);
}

bool PanelLayout::EndPanelGesture(POINT point, UINT flags) {
    const GestureSlot::InteractionState state = m_window.GetInteractionState();
    // Relies on the panel states being consecutive, with the rubber band first and the selection
    // move last.
    if (state < GestureSlot::kPanelRubberBand || state > GestureSlot::kPanelSelectionMove) return false;
    return m_window.GetGestures().Release(point, flags);
}

bool PanelLayout::PanelDoubleClick(POINT point, UINT flags, const InstHandle& module) {
    GuiSelection& panel = m_window.GetGuiSelection();
    if (!IsSchematicEditable() || !module.IsEnterableModule() || module.IsPanelEditModeOff() || !m_window.GetModifier().IsSelected(module))
        return false;
    const PointF p = m_window.SchematicPointOf(point);
    const float zoom = m_window.GetModifier().GetZoom();
    CInst* component = module.Get();
    if (module.HitResizeCorner(p, zoom) || !module.HitFrontPanel(p, zoom)) return false;
    if (panel.GetModule() != component) panel.SetModule(module);
    panel.Rebuild();
    m_module = module;
    // Here the double click counts as one more press, so the press rules can act on the label or
    // handle again.
    if (panel.HitInfoLabel(p, zoom) || panel.HitItemHandle(p, zoom) != 0) {
        PanelPress(point, flags, module);
        return true;
    }
    if (panel.SelectForDrag(p, zoom)) {
        const InstHandle nested = panel.GetNestedModule();
        if (!nested.IsEmpty() && (flags & MK_SHIFT)) {
            // Shift opens the module that contains the nested one first, so that the nested one is
            // then selected among its siblings.
            m_window.GetModifier().ShowModule(nested.GetParent());
            m_window.GetModifier().SetSelection({nested});
            m_window.RedrawNow();
            return true;
        }
        // Without Shift the selection goes down into the nested module's own panel; a double click
        // that hits no item leaves it again.
        if (!nested.IsEmpty()) panel.Rebuild(nested);
    } else {
        panel.LeaveNestedPanel();
    }
    m_window.RedrawSelection();
    return true;
}

bool PanelLayout::PanelContextMenu(POINT point, const InstHandle& module) {
    // This test also points the selection at the module, which the rebuild below needs.
    if (!IsPanelPress(module, point)) return false;
    GuiSelection& panel = m_window.GetGuiSelection();
    panel.Rebuild();
    if (panel.SelectForDrag(m_window.SchematicPointOf(point), m_window.GetModifier().GetZoom())) m_window.RedrawSelection();
    m_window.TrackMenuResource(editing_menus::kPanelMenu, point, m_window.m_mainWindow ? m_window.m_mainWindow : &m_window, nullptr);
    return true;
}

void PanelLayout::DrawPanelRubberBandOverlay(Graphics* graphics) {
    if (m_window.GetInteractionState() == GestureSlot::kPanelRubberBand) m_window.GetGestures().Get()->PaintOverlay(graphics, SchematicGesture::Layer::kOverSelection);
}

RectF PanelLayout::GetPanelRubberBand() const {
    const auto* band = m_window.GetGestures().As<const PanelBandGesture>(GestureSlot::kPanelRubberBand);
    return band ? band->GetBand() : RectF();
}
