#pragma once
// A price tag with a round hole, filling its rectangle: filled with the fill colour around the
// hole, outlined in the object's colour; a colour of alpha 0 leaves its part out.
#include "catalogue/CGraphicsObj.h"

class CGOTagIcon : public CGraphicsObj {
public:
    CGOTagIcon(const Gdiplus::RectF& rect, Gdiplus::ARGB colour);
    std::int32_t GetKind() const override { return GraphicsObjKindTagIcon; }
    void Draw(Gdiplus::Graphics* graphics, float zoom, const Gdiplus::PointF& offset) override;

    bool SetFillColor(Gdiplus::ARGB colour);
    Gdiplus::ARGB GetFillColor() const { return m_fillColour; }

private:
    Gdiplus::ARGB m_fillColour = 0x00ffffff;
};
