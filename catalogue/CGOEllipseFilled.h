/*
 * An ellipse filled with the object's colour and without an outline, bounded by the object's
 * rectangle.
 */
#pragma once
#include "catalogue/CGraphicsObj.h"

class CGOEllipseFilled : public CGraphicsObj {
public:
    CGOEllipseFilled(const Gdiplus::RectF& rect, Gdiplus::ARGB colour);
    std::int32_t GetKind() const override { return GraphicsObjKindEllipseFilled; }
    void Draw(Gdiplus::Graphics* graphics, float zoom, const Gdiplus::PointF& offset) override;
};
