/*
 * An ellipse outline whose pen width is multiplied by the zoom when drawn.
 */
#pragma once
#include "catalogue/CGraphicsObj.h"

class CGOEllipse : public CGraphicsObj {
public:
    CGOEllipse(const Gdiplus::RectF& rect, Gdiplus::ARGB colour, float penWidth, int dashStyle);
    std::int32_t GetKind() const override { return GraphicsObjKindEllipse; }
    void Draw(Gdiplus::Graphics* graphics, float zoom, const Gdiplus::PointF& offset) override;

    float m_penWidth;
    /* A Gdiplus::DashStyle value, cast when drawn. */
    int m_dashStyle;
};
