/*
 * Renders a connector type's glyph into a bitmap of the drawn pixel size and paints that bitmap at
 * each draw. Draw works out the device rectangle and asks BitmapForSize for a matching bitmap,
 * which is remade only when the size differs. Opacity and desaturation are applied while painting,
 * so changing them keeps the bitmap.
 */
#include "catalogue/CGOConnectorIcon.h"

#include "catalogue/ConnectorTypes.h"
#include "core/CRenderQualityScope.h"
#include "core/GdiplusHelpers.h"
#include "platform/gdiplus/Gdiplus.h"

CGOConnectorIcon::CGOConnectorIcon(std::int32_t connectorTypeId, const Gdiplus::RectF& rect, bool visible)
    : CGraphicsObj(rect), m_connectorTypeId(connectorTypeId) {
    m_visible = visible;
}

CGOConnectorIcon::~CGOConnectorIcon() = default;

Gdiplus::Bitmap* CGOConnectorIcon::BitmapForSize(int width, int height) {
    if (m_bitmap && int(m_bitmap->GetWidth()) == width && int(m_bitmap->GetHeight()) == height) return m_bitmap.get();
    // Dropped before the checks, so a failure below leaves no bitmap of the wrong size behind.
    m_bitmap.reset();
    const CConnectorType* type = GetConnectorType(m_connectorTypeId);
    if (!type || width <= 0 || height <= 0) return nullptr;
    auto bitmap = std::make_unique<Gdiplus::Bitmap>(width, height, Gdiplus::PixelFormat32bppPARGB);
    if (bitmap->GetLastStatus() != Gdiplus::Ok) return nullptr;
    {
        Gdiplus::Graphics canvas(bitmap.get());
        auto quality = CRenderQualityScope::BeginSmooth(&canvas, false);
        const float w = float(width), h = float(height);
        // The glyph takes the middle 80%: a width of 20 gives x 2 and width 16.
        type->DrawGlyphInRect(&canvas, Gdiplus::RectF((w - 0.8f * w) / 2, (h - 0.8f * h) / 2, 0.8f * w, 0.8f * h),
                              false);
    }
    m_bitmap = std::move(bitmap);
    return m_bitmap.get();
}

void CGOConnectorIcon::Draw(Gdiplus::Graphics* graphics, float zoom, const Gdiplus::PointF& offset) {
    if (!graphics) return;
    const Gdiplus::RectF r = GraphicsObjDeviceRect(m_rect, zoom, offset);
    // Negative and huge sizes would not fit an int; neither gives a bitmap.
    if (!(r.Width >= 1 && r.Height >= 1 && r.Width < 65536 && r.Height < 65536)) return;
    // The fraction is cut off: 20.9 wide asks for 20 pixels.
    if (Gdiplus::Bitmap* bitmap = BitmapForSize(int(r.Width), int(r.Height)))
        DrawImageWithOpacity(graphics, bitmap, r.X, r.Y, m_opacity, m_desaturation);
}
