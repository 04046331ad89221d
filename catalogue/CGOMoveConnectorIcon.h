#pragma once
// The triangle of the connector editor's move buttons: outlined in the object's colour and filled
// with the fill colour unless that is fully transparent.
#include "catalogue/CGraphicsObj.h"

class CGOMoveConnectorIcon : public CGraphicsObj {
public:
    enum Direction : std::int32_t { Up = 0, Down = 1 };

    CGOMoveConnectorIcon(std::int32_t direction, const Gdiplus::RectF& rect, Gdiplus::ARGB colour);
    std::int32_t GetKind() const override { return GraphicsObjKindMoveConnectorIcon; }
    void Draw(Gdiplus::Graphics* graphics, float zoom, const Gdiplus::PointF& offset) override;

    bool SetFillColor(Gdiplus::ARGB colour);
    Gdiplus::ARGB GetFillColor() const { return m_fillColour; }
    std::int32_t GetDirection() const { return m_direction; }

private:
    Gdiplus::ARGB m_fillColour = 0x00ffffff;
    std::int32_t m_direction;
};
