#pragma once
// A line from (x, y) to (x + width, y + height) of its rectangle; the extent may be negative.
#include "catalogue/CGraphicsObj.h"

class CGOLine : public CGraphicsObj {
public:
    CGOLine(const Gdiplus::RectF& rect, Gdiplus::ARGB colour, float penWidth, int dashStyle);
    std::int32_t GetKind() const override { return GraphicsObjKindLine; }
    void Draw(Gdiplus::Graphics* graphics, float zoom, const Gdiplus::PointF& offset) override;

    float m_penWidth;
    int m_dashStyle;
};
