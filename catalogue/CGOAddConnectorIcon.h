#pragma once
// The plus sign of the connector editor's add button, drawn in the object's colour.
#include "catalogue/CGraphicsObj.h"

class CGOAddConnectorIcon : public CGraphicsObj {
public:
    CGOAddConnectorIcon(const Gdiplus::RectF& rect, Gdiplus::ARGB colour);
    std::int32_t GetKind() const override { return GraphicsObjKindAddConnectorIcon; }
    void Draw(Gdiplus::Graphics* graphics, float zoom, const Gdiplus::PointF& offset) override;
};
