/*
 * Drags one bend point of a link, changing the link itself while the mouse moves. Press saves the
 * old points and picks or inserts the bend, Move shifts it and repaints, and Release hands old and
 * new points to an undoable-style action through the window. Cancel writes the saved points back
 * instead. The saved points belong to the zoom at the press, so m_zoom goes with them wherever
 * they are used.
 */
#include "editor/gestures/BendGesture.h"

#include <algorithm>

#include "core/CLink.h"
#include "editor/CSchematicModifier.h"
#include "editor/IEditActionFactory.h"
#include "editor/gestures/GestureGeometry.h"
#include "modules/CInstCustom.h"
#include "platform/gdiplus/Gdiplus.h"

using Gdiplus::PointF;
using Gdiplus::RectF;

namespace {

constexpr Gdiplus::ARGB kDarkMark = 0xff606060;
constexpr Gdiplus::ARGB kLightMark = 0xffffffff;
constexpr float kMarkSide = 0.375f;

PointF ToPoint(POINT p) { return PointF(float(p.x), float(p.y)); }

}  // namespace

void BendGesture::Press(POINT point, UINT flags) {
    (void)flags;
    CSchematicWnd& window = Window();
    CSchematicModifier& modifier = window.GetModifier();
    // A pending rebuild is done now, so the drag starts from an up-to-date back buffer.
    if (window.refreshPending) {
        window.RebuildBackBuffer();
        window.refreshPending = false;
    }
    modifier.ClearSelection(true);
    modifier.ResetCycles();
    window.RedrawNow();
    m_module = modifier.GetShownModule();
    const float z = modifier.GetZoom();
    m_zoom = z;
    // Must be read before InsertBendPoint, or the saved points would already hold the new bend and
    // Cancel could not remove it.
    m_oldPoints = m_link.GetBendPoints(z);
    const PointF p = modifier.WindowToSchematic(ToPoint(point));
    PointF found;
    // The reach is half the zoom, 4 schematic pixels at zoom 8; a negative index means no bend is
    // near.
    m_index = m_link.HitTestBendPoint(p, z * 0.5f, z, found);
    if (m_index < 0) {
        const int segment = m_link.InsertBendPoint(p, z);
        if (segment >= 0) {
            m_index = m_link.HitTestBendPoint(p, z * 0.5f, z, found);
            // If the new bend is not found by position, the segment number serves, held to the
            // last point: segment 2 with two points gives index 1.
            if (m_index < 0) m_index = std::min(segment, int(m_link.GetBendPoints(z).size()) - 1);
        }
    }
}

void BendGesture::Move(POINT previous, POINT point, UINT flags) {
    (void)previous, (void)flags;
    if (m_link.IsNull() || m_index < 0) return;
    CSchematicWnd& window = Window();
    const CSchematicModifier& modifier = window.GetModifier();
    const float z = modifier.GetZoom();
    // The bounds are taken before and after the change, so the repaint erases the old course as
    // well as drawing the new one.
    const RectF before = m_link.GetBounds(z);
    m_link.MoveBendPoint(m_index, modifier.WindowToSchematic(ToPoint(point)), z);
    const RectF after = m_link.GetBounds(z);
    window.RedrawRect(Covering(Grown(modifier.SchematicToWindow(United(before, after)), z)));
}

void BendGesture::Release(POINT point, UINT flags) {
    (void)point, (void)flags;
    CSchematicWnd& window = Window();
    window.GetGestures().End();
    m_index = -1;
    // Both lists are given at m_zoom, so they compare in one scale even if the view's zoom has
    // changed since the press.
    if (!m_link.IsNull())
        window.PerformAction(window.GetActionFactory().ChangeLinkPoints(&window.GetModifier(), m_link, std::move(m_oldPoints),
                                                                        m_link.GetBendPoints(m_zoom), m_zoom));
    window.RedrawNow();
}

void BendGesture::PaintOverlay(Gdiplus::Graphics* graphics, Layer layer) {
    if (!graphics || layer != Layer::kOverSelection || m_link.IsNull()) return;
    const CSchematicModifier& modifier = Window().GetModifier();
    const float z = modifier.GetZoom();
    const Gdiplus::SmoothingMode mode = graphics->GetSmoothingMode();
    graphics->SetSmoothingMode(Gdiplus::SmoothingModeHighQuality);
    const PointF scroll = modifier.GetScrollOffset();
    Gdiplus::Matrix saved;
    graphics->GetTransform(&saved);
    // The link draws in schematic pixels, so the scroll is taken off here. The transform is
    // restored before the marks, which SchematicToWindow has already placed in window pixels.
    graphics->TranslateTransform(-scroll.X, -scroll.Y);
    m_link.Get()->Draw(graphics, z, false, nullptr, 1);
    graphics->SetTransform(&saved);
    const Gdiplus::Color colour(m_link.GetDrawColor(z));
    // Weighted brightness from 0 to 1 picks a contrasting mark: pure green gives 0.59 and a dark
    // mark, pure red 0.3 and a white one.
    const float luminance = (0.3f * colour.GetR() + 0.59f * colour.GetG() + 0.11f * colour.GetB()) / 255;
    Gdiplus::SolidBrush mark{Gdiplus::Color(luminance > 0.5f ? kDarkMark : kLightMark)};
    const float side = kMarkSide * z;
    for (const PointF& bend : m_link.GetBendPoints(z)) {
        const PointF at = modifier.SchematicToWindow(bend);
        graphics->FillRectangle(&mark, at.X - side / 2, at.Y - side / 2, side, side);
    }
    graphics->SetSmoothingMode(mode);
}

LPCSTR BendGesture::Cursor(POINT point, CString& helpBody) const {
    (void)point, (void)helpBody;
    return ProgramCursor(PanReady() ? 5006 : 5001);
}

void BendGesture::Cancel() {
    // The module is checked before m_module is dereferenced, as it may have left the schematic
    // during the drag.
    if (m_link.IsNull() || !Window().GetModifier().IsModuleInSchematic(m_module)) return;
    // The link may have gone with a change of its module.
    const auto& links = m_module->GetContents().GetLinks();
    if (std::find(links.begin(), links.end(), m_link.Get()) == links.end()) return;
    m_link.SetBendPoints(std::move(m_oldPoints), m_zoom);
}
