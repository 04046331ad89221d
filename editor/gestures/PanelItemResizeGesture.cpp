/*
 * Resizes one panel item by moving the two sides that meet at the dragged corner. Press stores the
 * item's rectangle in grid units and the selection's bounds in schematic pixels; ItemRectFor
 * combines both with the pointer to give a new rectangle. Move applies it live, and Release puts
 * the old rectangle back before handing the new one to an action. Cancel only restores.
 */
#include "editor/gestures/PanelItemResizeGesture.h"

#include <algorithm>

#include "editor/CSchematicModifier.h"
#include "editor/IEditActionFactory.h"
#include "editor/GuiSelection.h"
#include "editor/gestures/PanelCursors.h"
#include "platform/gdiplus/Gdiplus.h"

using Gdiplus::PointF;
using Gdiplus::RectF;

void PanelItemResizeGesture::Press(POINT point, UINT flags) {
    (void)point, (void)flags;
    CSchematicWnd& window = Window();
    window.GetGestures().ShowUnderWay();
    m_module = window.GetPanelLayout().GetPanelModule();
    m_itemRectAtPress = m_item.GetRect();
    m_boundsAtPress = window.GetGuiSelection().GetWindowBounds(window.GetModifier().GetZoom());
}

RectF PanelItemResizeGesture::ItemRectFor(POINT point) const {
    const CSchematicWnd& window = Window();
    const CSchematicModifier& modifier = window.GetModifier();
    const float zoom = modifier.GetZoom();
    // Snapped in window pixels first, then converted, to be comparable with m_boundsAtPress.
    const PointF s = modifier.WindowToSchematic(window.SnapToGrid(PointF(float(point.x), float(point.y)), true));
    const RectF& b = m_boundsAtPress;
    const RectF& r = m_itemRectAtPress;
    float left = r.X, top = r.Y, right = r.GetRight(), bottom = r.GetBottom();
    // The corner codes act as bits: 1 sets both left and top, 2 only top, 4 only left, and 8
    // neither, which moves right and bottom.
    const bool leftSide = (m_corner & (1 | 4)) != 0, topSide = (m_corner & (1 | 2)) != 0;
    // A dragged side stays at least one grid unit from the opposite one.
    if (leftSide) {
        // Pixel travel divided by the zoom gives grid units: at zoom 8, left 3, b.X 80 and s.X 96
        // give 3 + 16 / 8 = 5. With right at 5 the result is held at 4.
        left = std::min(left + (s.X - b.X) / zoom, right - 1);
    } else {
        right = std::max(right + (s.X - b.GetRight()) / zoom, left + 1);
    }
    if (topSide) {
        top = std::min(top + (s.Y - b.Y) / zoom, bottom - 1);
    } else {
        bottom = std::max(bottom + (s.Y - b.GetBottom()) / zoom, top + 1);
    }
    return RectF(left, top, right - left, bottom - top);
}

void PanelItemResizeGesture::Move(POINT previous, POINT point, UINT flags) {
    (void)previous, (void)flags;
    CSchematicWnd& window = Window();
    GuiSelection& panel = window.GetGuiSelection();
    const float zoom = window.GetModifier().GetZoom();
    const PointF scroll = window.GetModifier().GetScrollOffset();
    const RectF before = panel.GetClippedBounds(scroll, zoom);
    m_item.SetRect(ItemRectFor(point));
    window.GetPanelLayout().RedrawPanelArea(before, panel.GetClippedBounds(scroll, zoom));
}

void PanelItemResizeGesture::Release(POINT point, UINT flags) {
    (void)flags;
    CSchematicWnd& window = Window();
    GuiSelection& panel = window.GetGuiSelection();
    const float zoom = window.GetModifier().GetZoom();
    const RectF area = ItemRectFor(point);
    const PointF scroll = window.GetModifier().GetScrollOffset();
    // Measured while the item still has its dragged area, so that area is included in the repaint.
    const RectF before = panel.GetClippedBounds(scroll, zoom);
    // The action makes the change the drag showed.
    m_item.SetRect(m_itemRectAtPress);
    window.PerformAction(window.GetActionFactory().ChangeGuiItemArea(&window.GetModifier(), m_item, area));
    window.GetPanelLayout().RedrawPanelArea(before, panel.GetClippedBounds(scroll, zoom));
    window.GetGestures().End();
}

LPCSTR PanelItemResizeGesture::Cursor(POINT point, CString& helpBody) const {
    (void)point, (void)helpBody;
    return PanReady() ? ProgramCursor(5006) : panel_cursors::ForCorner(m_corner);
}

void PanelItemResizeGesture::Cancel() {
    // An item whose module has left the schematic during the drag is not written to.
    if (!m_item.gui || m_module.IsEmpty() || !Window().GetModifier().IsComponentInSchematic(m_module.Get())) return;
    m_item.SetRect(m_itemRectAtPress);
}
