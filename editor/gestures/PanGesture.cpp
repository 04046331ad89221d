/*
 * Scrolls the view by the distance the pointer covered since the last event. Press stores the
 * pointer and, at small zooms, has the modifier paint the whole area into a bitmap that is handed
 * to the window's gesture object. Move turns pointer travel into a scroll, with m_lastPoint
 * linking one move to the next. Release and Cancel both drop the bitmap.
 */
#include "editor/gestures/PanGesture.h"

#include <cmath>
#include <memory>

#include "editor/CSchematicModifier.h"
#include "platform/gdiplus/Gdiplus.h"

using Gdiplus::PointF;

void PanGesture::Press(POINT point, UINT flags) {
    (void)flags;
    m_lastPoint = point;
    CSchematicWnd& window = Window();
    const float zoom = window.GetModifier().GetZoom();
    // The negated comparisons also return for a NaN zoom, and an existing picture is kept rather
    // than drawn again.
    if (window.GetGestures().HasPanPicture() || !(zoom <= kPictureZoomLimit) || !(zoom > 0)) return;
    const Gdiplus::INT side = Gdiplus::INT(std::lround((CSchematicModifier::kSchematicExtent + 2) * zoom));
    auto picture = std::make_unique<Gdiplus::Bitmap>(side, side, Gdiplus::PixelFormat32bppPARGB);
    {
        // This scope ends the Graphics before the bitmap it draws on is handed over.
        Gdiplus::Graphics graphics(picture.get());
        graphics.SetSmoothingMode(Gdiplus::SmoothingModeHighSpeed);
        window.GetModifier().RenderWholeArea(&graphics, false);
    }
    window.GetGestures().SetPanPicture(std::move(picture));
}

void PanGesture::Move(POINT previous, POINT point, UINT flags) {
    (void)previous, (void)flags;
    CSchematicWnd& window = Window();
    CSchematicModifier& modifier = window.GetModifier();
    RECT client{};
    window.GetClientRect(&client);
    const float extent = CSchematicModifier::kSchematicExtent * modifier.GetZoom();
    // The scroll runs against the pointer: from x 100 to 90 the delta is +10.
    PointF delta(float(m_lastPoint.x - point.x), float(m_lastPoint.y - point.y));
    // An axis whose client side is longer than the schematic does not scroll.
    if (float(client.right) > extent) delta.X = 0;
    if (float(client.bottom) > extent) delta.Y = 0;
    modifier.ScrollBy(delta);
    m_lastPoint = point;
    window.GetReadouts().SetConnectorHover(false, window.GetReadouts().GetConnectorHoverPhase());
    window.RedrawNow();
    modifier.RefreshNavStrip(true);
}

void PanGesture::Release(POINT point, UINT flags) {
    (void)point, (void)flags;
    CSchematicWnd& window = Window();
    window.GetGestures().SetPanPicture(nullptr);
    window.GetGestures().End();
    // A zero scroll rounds the offset to whole pixels.
    window.GetModifier().ScrollBy(PointF(0, 0));
    window.RedrawNow();
}

LPCSTR PanGesture::Cursor(POINT point, CString& helpBody) const {
    (void)point, (void)helpBody;
    return ProgramCursor(5005);
}

void PanGesture::Cancel() { Window().GetGestures().SetPanPicture(nullptr); }
