/*
 * Moves one edge of a module's panel rectangle with the pointer. ClientAreaFor works from the
 * rectangle and point stored by Press, so successive moves do not add up rounding. Move applies
 * its result live, Release passes the press rectangle and the final one to an action, and Cancel
 * puts the press rectangle back.
 */
#include "editor/gestures/PanelClientResizeGesture.h"

#include "editor/CSchematicModifier.h"
#include "editor/IEditActionFactory.h"
#include "editor/gestures/PanelCursors.h"
#include "platform/gdiplus/Gdiplus.h"

using Gdiplus::PointF;
using Gdiplus::RectF;

void PanelClientResizeGesture::Press(POINT point, UINT flags) {
    (void)flags;
    CSchematicWnd& window = Window();
    window.GetGestures().ShowUnderWay();
    m_module = window.GetPanelLayout().GetPanelModule();
    m_zoom = window.GetModifier().GetZoom();
    m_pressPoint = PointF(float(point.x), float(point.y));
    // Scaled by the press zoom, which Cancel passes back with it so the two match.
    m_rectAtPress = m_module.GetPanelRectScaled(m_zoom);
}

RectF PanelClientResizeGesture::ClientAreaFor(POINT point) const {
    const CSchematicWnd& window = Window();
    const PointF from = window.SnapToGrid(m_pressPoint, true);
    const PointF to = window.SnapToGrid(PointF(float(point.x), float(point.y)), true);
    const float dx = to.X - from.X, dy = to.Y - from.Y;
    RectF r = m_rectAtPress;
    switch (m_edge) {
        // Position and width change together so the right edge stays: X 10, width 50 and dx 8 give
        // X 18 and width 42, with the right still at 60.
        case 0: r.X += dx, r.Width -= dx; break;
        case 1: r.Y += dy, r.Height -= dy; break;
        case 2: r.Width += dx; break;
        case 3: r.Height += dy; break;
        // An edge of -1, the default, leaves the rectangle as it was.
        default: break;
    }
    return r;
}

void PanelClientResizeGesture::Move(POINT previous, POINT point, UINT flags) {
    (void)previous, (void)flags;
    m_module.SetPanelRectScaled(ClientAreaFor(point), Window().GetModifier().GetZoom());
    Window().RedrawSelection();
}

void PanelClientResizeGesture::Release(POINT point, UINT flags) {
    (void)flags;
    CSchematicWnd& window = Window();
    window.PerformAction(window.GetActionFactory().ResizeGuiClientArea(&window.GetModifier(), m_module, m_rectAtPress, ClientAreaFor(point)));
    window.GetGestures().End();
}

LPCSTR PanelClientResizeGesture::Cursor(POINT point, CString& helpBody) const {
    (void)point, (void)helpBody;
    return PanReady() ? ProgramCursor(5006) : panel_cursors::ForEdge(m_edge);
}

void PanelClientResizeGesture::Cancel() {
    if (m_module.IsEmpty() || !Window().GetModifier().IsComponentInSchematic(m_module.Get())) return;
    m_module.SetPanelRectScaled(m_rectAtPress, m_zoom);
}
