#pragma once
// A rounded rectangle filled with the colour; the corner arcs are one unit across at every zoom.
#include "catalogue/CGraphicsObj.h"

class CGORoundRectFilled : public CGraphicsObj {
public:
    CGORoundRectFilled(const Gdiplus::RectF& rect, Gdiplus::ARGB colour);
    std::int32_t GetKind() const override { return GraphicsObjKindRoundRectFilled; }
    void Draw(Gdiplus::Graphics* graphics, float zoom, const Gdiplus::PointF& offset) override;
};
