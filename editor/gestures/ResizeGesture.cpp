/*
 * Resizes the first selected component's body as the pointer moves. Each Move applies only the
 * difference between its previous and current points, so the size builds up over the moves instead
 * of being measured from the press. Press keeps the component and its starting rectangle; Release
 * hands that and the reached one to an action, and Cancel resizes back.
 */
#include "editor/gestures/ResizeGesture.h"

#include "editor/CSchematicModifier.h"
#include "editor/IEditActionFactory.h"
#include "editor/gestures/GestureGeometry.h"
#include "platform/gdiplus/Gdiplus.h"

using Gdiplus::PointF;
using Gdiplus::RectF;

void ResizeGesture::Press(POINT point, UINT flags) {
    (void)point, (void)flags;
    Window().RedrawNow();
    const std::vector<InstHandle>& selection = Window().GetModifier().GetSelection();
    // An m_component left empty here makes Cancel return at once.
    if (selection.empty()) return;
    m_component = selection.front();
    m_start = m_component.GetBodyRect();
}

void ResizeGesture::Move(POINT previous, POINT point, UINT flags) {
    (void)flags;
    CSchematicWnd& window = Window();
    CSchematicModifier& modifier = window.GetModifier();
    const std::vector<InstHandle>& selection = modifier.GetSelection();
    if (selection.empty()) return;
    const RectF body = modifier.SchematicToWindow(selection.front().GetBodyRectScaled(modifier.GetZoom()));
    // Growing counts only once the pointer is past the body's far edge.
    if (point.x > previous.x && float(point.x) < body.GetRight()) point.x = previous.x;
    // With the bottom at 200, going from 150 to 170 is reset to 150 and adds nothing; upward
    // travel is not held back.
    if (point.y > previous.y && float(point.y) < body.GetBottom()) point.y = previous.y;
    const PointF from = window.SnapToGrid(PointF(float(previous.x), float(previous.y)), true);
    const PointF to = window.SnapToGrid(PointF(float(point.x), float(point.y)), true);
    // Both points can snap to the same grid position, and then nothing is resized or drawn.
    if (from.X == to.X && from.Y == to.Y) return;
    const RectF before = window.GetSelectionWindowRect(true);
    modifier.ResizeSelection(to.X - from.X, to.Y - from.Y);
    window.RedrawRect(CoveringRect(before, window.GetSelectionWindowRect(true)));
}

void ResizeGesture::Release(POINT point, UINT flags) {
    (void)point, (void)flags;
    CSchematicWnd& window = Window();
    CSchematicModifier& modifier = window.GetModifier();
    window.GetGestures().End();
    const std::vector<InstHandle>& selection = modifier.GetSelection();
    if (selection.empty()) return;
    window.PerformAction(window.GetActionFactory().ResizeSelected(&modifier, m_start, selection.front().GetBodyRect()));
    modifier.RefreshNavStrip(false);
}

LPCSTR ResizeGesture::Cursor(POINT point, CString& helpBody) const {
    (void)point, (void)helpBody;
    return PanReady() ? ProgramCursor(5006) : IDC_SIZENWSE;
}

void ResizeGesture::Cancel() {
    if (m_component.IsEmpty() || !Window().GetModifier().IsComponentInSchematic(m_component.Get())) return;
    // Acts on the component kept at the press, whatever is selected by now.
    m_component.Get()->Resize(float(m_start.Width), float(m_start.Height));
}
