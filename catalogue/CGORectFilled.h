/*
 * A rectangle filled with the object's colour, without an outline or stored state of its own.
 */
#pragma once
#include "catalogue/CGraphicsObj.h"

class CGORectFilled : public CGraphicsObj {
public:
    CGORectFilled(const Gdiplus::RectF& rect, Gdiplus::ARGB colour);
    std::int32_t GetKind() const override { return GraphicsObjKindRectFilled; }
    void Draw(Gdiplus::Graphics* graphics, float zoom, const Gdiplus::PointF& offset) override;
};
