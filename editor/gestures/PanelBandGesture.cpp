/*
 * Selects panel items with a band stretched between the press and the pointer. Press fixes the
 * starting selection; Move and Release both run SelectWithBand, which rebuilds the selection from
 * that start and repaints the old and new areas. PaintOverlay draws from m_band, so the band is
 * updated before the redraw is asked for.
 */
#include "editor/gestures/PanelBandGesture.h"

#include "editor/CSchematicModifier.h"
#include "editor/GuiSelection.h"
#include "editor/gestures/BandOutline.h"
#include "editor/gestures/GestureGeometry.h"
#include "platform/gdiplus/Gdiplus.h"

using Gdiplus::PointF;
using Gdiplus::RectF;

void PanelBandGesture::Press(POINT point, UINT flags) {
    CSchematicWnd& window = Window();
    GuiSelection& panel = window.GetGuiSelection();
    // Emptying comes before the copy into m_initialItems, so without Shift the band starts from
    // nothing.
    if (!(flags & MK_SHIFT)) panel.SetSelectedItems({});
    window.GetGestures().ShowUnderWay();
    m_pressPoint = PointF(float(point.x), float(point.y));
    const PointF p = window.GetModifier().WindowToSchematic(m_pressPoint);
    m_band = RectF(p.X, p.Y, 0, 0);
    m_initialItems = panel.GetSelected();
    window.RedrawSelection();
}

void PanelBandGesture::Move(POINT previous, POINT point, UINT flags) {
    (void)previous;
    SelectWithBand(point, (flags & MK_SHIFT) != 0);
}

void PanelBandGesture::SelectWithBand(POINT point, bool shift) {
    CSchematicWnd& window = Window();
    GuiSelection& panel = window.GetGuiSelection();
    const CSchematicModifier& modifier = window.GetModifier();
    const float zoom = modifier.GetZoom();
    const PointF scroll = modifier.GetScrollOffset();
    // Taken before the selection changes, so items that drop out are repainted too.
    const RectF before = panel.GetClippedBounds(scroll, zoom);
    const RectF oldBand = modifier.SchematicToWindow(NormalisedBand(m_band));
    const PointF from = modifier.WindowToSchematic(m_pressPoint);
    const PointF to = modifier.WindowToSchematic(PointF(float(point.x), float(point.y)));
    m_band = RectF(from.X, from.Y, to.X - from.X, to.Y - from.Y);
    // Starting over each time keeps Shift from toggling an item again on every move.
    panel.SetSelectedItems(m_initialItems);
    // The sign is read before normalising: a press at x 100 with the pointer at 60 gives a
    // negative width and selects by touch, while zero width selects by enclosure.
    if (m_band.Width >= 0) {
        panel.SelectInsideRect(NormalisedBand(m_band), zoom, shift);
    } else {
        panel.SelectTouchingRect(NormalisedBand(m_band), zoom, shift);
    }
    RectF band = UnitedAreas(oldBand, modifier.SchematicToWindow(NormalisedBand(m_band)));
    band = RectF(band.X - 2, band.Y - 2, band.Width + 4, band.Height + 4);
    window.RedrawRect(Covering(UnitedAreas(band, UnitedAreas(before, panel.GetClippedBounds(scroll, zoom)))));
}

void PanelBandGesture::Release(POINT point, UINT flags) {
    SelectWithBand(point, (flags & MK_SHIFT) != 0);
    Window().GetGestures().End();
}

void PanelBandGesture::PaintOverlay(Gdiplus::Graphics* graphics, Layer layer) {
    if (graphics && layer == Layer::kOverSelection) DrawBandOutline(graphics, Window().GetModifier(), m_band);
}

LPCSTR PanelBandGesture::Cursor(POINT point, CString& helpBody) const {
    (void)point, (void)helpBody;
    return PanReady() ? ProgramCursor(5006) : IDC_ARROW;
}
