#pragma once
// The arc of the ellipse inscribed in the rectangle; angles in degrees, clockwise from +x.
#include "catalogue/CGraphicsObj.h"

class CGOArc : public CGraphicsObj {
public:
    CGOArc(const Gdiplus::RectF& rect, Gdiplus::ARGB colour, float penWidth, float startAngle, float sweepAngle,
           int dashStyle);
    std::int32_t GetKind() const override { return GraphicsObjKindArc; }
    void Draw(Gdiplus::Graphics* graphics, float zoom, const Gdiplus::PointF& offset) override;

    float m_penWidth;
    float m_startAngle;
    float m_sweepAngle;
    int m_dashStyle;
};
