#pragma once
// The glyph of a connector type for the connector editor's type buttons, kept as a bitmap of the
// last size drawn and painted with an opacity and a desaturation.
#include <memory>

#include "catalogue/CGraphicsObj.h"

namespace Gdiplus {
class Bitmap;
}

class CGOConnectorIcon : public CGraphicsObj {
public:
    CGOConnectorIcon(std::int32_t connectorTypeId, const Gdiplus::RectF& rect, bool visible);
    ~CGOConnectorIcon() override;
    std::int32_t GetKind() const override { return GraphicsObjKindConnectorIcon; }
    // A type without a record, or a box under one pixel, draws nothing.
    void Draw(Gdiplus::Graphics* graphics, float zoom, const Gdiplus::PointF& offset) override;

    std::int32_t GetConnectorTypeId() const { return m_connectorTypeId; }
    void SetOpacity(float opacity) { m_opacity = opacity; }
    float GetOpacity() const { return m_opacity; }
    void SetDesaturation(float amount) { m_desaturation = amount; }
    float GetDesaturation() const { return m_desaturation; }
    // Null until drawn; remade when the drawn size changes.
    Gdiplus::Bitmap* GetCachedBitmap() const { return m_bitmap.get(); }

private:
    Gdiplus::Bitmap* BitmapForSize(int width, int height);

    std::int32_t m_connectorTypeId;
    std::unique_ptr<Gdiplus::Bitmap> m_bitmap;
    float m_opacity = 1.0f;
    float m_desaturation = 0.0f;
};
