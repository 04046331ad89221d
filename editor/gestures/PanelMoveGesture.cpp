/*
 * Drags the selected panel items in steps. Press records the corner of their bounds and where the
 * pointer took hold relative to it; Move compares the pointer with where it would be had the items
 * followed exactly, and shifts them by the rounded difference. m_position tracks the live corner,
 * and Moved gives its total distance from the start. Release and Cancel use that distance to take
 * the live shift back, Release then recording it as one action.
 */
#include "editor/gestures/PanelMoveGesture.h"

#include <cmath>

#include "editor/CSchematicModifier.h"
#include "editor/IEditActionFactory.h"
#include "editor/GuiSelection.h"
#include "platform/gdiplus/Gdiplus.h"

using Gdiplus::PointF;
using Gdiplus::RectF;

namespace {

// A step's worth of the wanted displacement on one axis, rounded to whole steps.
float Stepped(float wanted, float step) { return step > 0 ? std::round(wanted / step) * step : 0; }

}  // namespace

void PanelMoveGesture::Press(POINT point, UINT flags) {
    (void)flags;
    CSchematicWnd& window = Window();
    window.GetGestures().ShowUnderWay();
    GuiSelection& panel = window.GetGuiSelection();
    const CSchematicModifier& modifier = window.GetModifier();
    m_module = window.GetPanelLayout().GetPanelModule();
    m_zoom = modifier.GetZoom();
    const PointF p = modifier.WindowToSchematic(PointF(float(point.x), float(point.y)));
    m_startBounds = panel.GetWindowBounds(m_zoom);
    m_position = PointF(m_startBounds.X, m_startBounds.Y);
    m_grabOffset = PointF(p.X - m_startBounds.X, p.Y - m_startBounds.Y);
    window.RedrawSelection();
}

PointF PanelMoveGesture::Moved() const { return PointF(m_position.X - m_startBounds.X, m_position.Y - m_startBounds.Y); }

void PanelMoveGesture::Move(POINT previous, POINT point, UINT flags) {
    (void)previous;
    CSchematicWnd& window = Window();
    GuiSelection& panel = window.GetGuiSelection();
    const CSchematicModifier& modifier = window.GetModifier();
    const float zoom = modifier.GetZoom();
    const bool ctrl = (flags & MK_CONTROL) != 0;
    const bool snap = (flags & MK_SHIFT) != 0 && !ctrl;
    // At zoom 8 a step is 8 pixels, or 1 with Ctrl.
    const float step = ctrl ? zoom / 8 : zoom;
    const PointF p = modifier.WindowToSchematic(PointF(float(point.x), float(point.y)));
    // At zoom 8, with the corner at 0 and a grab offset of 3, a pointer at 16 wants 13; 13 / 8
    // rounds to 2, so d is 16. What rounding leaves over stays in the next comparison, because
    // m_position advances only by d.
    PointF d(Stepped(p.X - (m_position.X + m_grabOffset.X), step), Stepped(p.Y - (m_position.Y + m_grabOffset.Y), step));
    if (snap) {
        // Snapping rounds the target corner, not the travel: corner 5 with d 8 aims at 13, which
        // rounds to 16, so d becomes 11.
        d.X = std::round((m_position.X + d.X) / zoom) * zoom - m_position.X;
        d.Y = std::round((m_position.Y + d.Y) / zoom) * zoom - m_position.Y;
    }
    if (d.X == 0 && d.Y == 0) return;
    const PointF scroll = modifier.GetScrollOffset();
    const RectF before = panel.GetClippedBounds(scroll, zoom);
    m_position = PointF(m_position.X + d.X, m_position.Y + d.Y);
    panel.OffsetSelection(d, zoom);
    window.GetPanelLayout().RedrawPanelArea(before, panel.GetClippedBounds(scroll, zoom));
}

void PanelMoveGesture::Release(POINT point, UINT flags) {
    (void)point, (void)flags;
    CSchematicWnd& window = Window();
    GuiSelection& panel = window.GetGuiSelection();
    const PointF moved = Moved();
    if ((moved.X != 0 || moved.Y != 0)) {
        // The live shift is undone first, or the action would move the items a second time.
        panel.OffsetSelection(PointF(-moved.X, -moved.Y), window.GetModifier().GetZoom());
        window.PerformAction(window.GetActionFactory().OffsetGuiSelection(&window.GetModifier(), panel.GetSelected(), moved));
    }
    window.GetGestures().End();
}

LPCSTR PanelMoveGesture::Cursor(POINT point, CString& helpBody) const {
    (void)point, (void)helpBody;
    return ProgramCursor(PanReady() ? 5006 : 5001);
}

void PanelMoveGesture::Cancel() {
    GuiSelection& panel = Window().GetGuiSelection();
    const PointF moved = Moved();
    if (moved.X == 0 && moved.Y == 0) return;
    if (m_module.IsEmpty() || !Window().GetModifier().IsComponentInSchematic(m_module.Get())) return;
    panel.OffsetSelection(PointF(-moved.X, -moved.Y), m_zoom);
}
