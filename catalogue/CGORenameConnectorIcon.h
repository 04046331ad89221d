#pragma once
// The letter N of the connector editor's rename button, drawn in the object's colour.
#include "catalogue/CGraphicsObj.h"

class CGORenameConnectorIcon : public CGraphicsObj {
public:
    CGORenameConnectorIcon(const Gdiplus::RectF& rect, Gdiplus::ARGB colour);
    std::int32_t GetKind() const override { return GraphicsObjKindRenameConnectorIcon; }
    void Draw(Gdiplus::Graphics* graphics, float zoom, const Gdiplus::PointF& offset) override;
};
