/*
 * Paints a primitive when the call can draw, then hands the same arguments to the base class
 * whether or not it painted. Two static helpers serve primitives that show bitmaps:
 * BitmapDestination picks the pixel rectangle, and DrawBitmapPart crops the source and draws it.
 */
#include "components/frontpanel/CInstDrawPrimitive.h"

#include <algorithm>
#include <cmath>

#include "platform/gdiplus/Bitmap.h"
#include "platform/gdiplus/Graphics.h"
#include "platform/gdiplus/ImageAttributes.h"

void CInstDrawPrimitive::L2R_Draw(TriggerId id, Gdiplus::Graphics* graphics, float zoom, float dx, float dy,
                                  WORD index, const Gdiplus::RectF* clip) {
    const DrawCall call{id, graphics, zoom, dx, dy};
    if (call.CanDraw()) Paint(call);
    CInstViewBase::L2R_Draw(id, graphics, zoom, dx, dy, index, clip);
}

Gdiplus::RectF CInstDrawPrimitive::BitmapDestination(const DrawCall& call, const std::optional<Gdiplus::RectF>& area,
                                                     const Gdiplus::Bitmap& bitmap) {
    if (area) return call.ToPixels(*area);
    const float scale = call.step / 8.0f;
    // At step 8 the scale is 1 and a 64 × 32 bitmap covers 64 × 32 pixels; at step 4 it covers 32
    // × 16.
    return Gdiplus::RectF(-call.dx, -call.dy, static_cast<float>(bitmap.GetWidth()) * scale,
                          static_cast<float>(bitmap.GetHeight()) * scale);
}

void CInstDrawPrimitive::DrawBitmapPart(const DrawCall& call, Gdiplus::Bitmap& bitmap, Gdiplus::RectF destination,
                                        Gdiplus::RectF source, const Gdiplus::ColorMatrix* matrix) {
    const float width = static_cast<float>(bitmap.GetWidth()), height = static_cast<float>(bitmap.GetHeight());
    // An empty source would make the scale divisions below divide by zero.
    if (source.Width == 0 || source.Height == 0) return;
    const float scaleX = destination.Width / source.Width, scaleY = destination.Height / source.Height;
    // With source X -10 and width 40 on a bitmap 100 wide, left is 0 and right is 30. A
    // destination at 0, 80 wide, has scaleX 2, so it becomes X 20, width 60.
    const float left = std::clamp(source.X, 0.0f, width), right = std::clamp(source.X + source.Width, 0.0f, width);
    const float top = std::clamp(source.Y, 0.0f, height), bottom = std::clamp(source.Y + source.Height, 0.0f, height);
    // A source wholly outside the bitmap, or of negative size, ends here.
    if (right <= left || bottom <= top) return;
    destination = Gdiplus::RectF(destination.X + (left - source.X) * scaleX, destination.Y + (top - source.Y) * scaleY,
                                 (right - left) * scaleX, (bottom - top) * scaleY);
    source = Gdiplus::RectF(left, top, right - left, bottom - top);
    if (!std::isfinite(destination.X) || !std::isfinite(destination.Y) || !std::isfinite(destination.Width) ||
        !std::isfinite(destination.Height))
        return;
    Gdiplus::ImageAttributes attributes;
    if (matrix)
        attributes.SetColorMatrix(matrix, Gdiplus::ColorMatrixFlagsDefault, Gdiplus::ColorAdjustTypeBitmap);
    call.graphics->DrawImage(&bitmap, destination, source.X, source.Y, source.Width, source.Height, Gdiplus::UnitPixel,
                             matrix ? &attributes : nullptr);
}
