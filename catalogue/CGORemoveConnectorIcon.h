#pragma once
// The cross of the connector editor's remove button, drawn in the object's colour.
#include "catalogue/CGraphicsObj.h"

class CGORemoveConnectorIcon : public CGraphicsObj {
public:
    CGORemoveConnectorIcon(const Gdiplus::RectF& rect, Gdiplus::ARGB colour);
    std::int32_t GetKind() const override { return GraphicsObjKindRemoveConnectorIcon; }
    void Draw(Gdiplus::Graphics* graphics, float zoom, const Gdiplus::PointF& offset) override;
};
