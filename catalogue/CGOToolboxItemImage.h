#pragma once
// The picture of a toolbox item: the module's thumbnail or the prototype component fitted into
// the rectangle, drawn without the components' shadow pass. Pixels; only the offset is added.
#include "catalogue/CGraphicsObj.h"

class CGOToolboxItem;

class CGOToolboxItemImage : public CGraphicsObj {
public:
    explicit CGOToolboxItemImage(CGOToolboxItem* item) : m_item(item) {}
    std::int32_t GetKind() const override { return GraphicsObjKindToolboxItemImage; }
    void Draw(Gdiplus::Graphics* graphics, float zoom, const Gdiplus::PointF& offset) override;

private:
    CGOToolboxItem* m_item;
};
