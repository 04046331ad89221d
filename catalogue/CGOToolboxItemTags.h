#pragma once
// The tag chips of a toolbox item, right-aligned before its add-tag button; tags that do not fit
// are left out from the end of the list. Pixels; only the offset is added.
#include "catalogue/CGOToolboxItemAddTagBtn.h"

class CGOToolboxItem;

class CGOToolboxItemTags : public CGraphicsObj {
public:
    explicit CGOToolboxItemTags(CGOToolboxItem* item);
    std::int32_t GetKind() const override { return GraphicsObjKindToolboxItemTags; }
    // The add-tag button takes a 10 x 10 square at the right end, centred vertically.
    void SetRect(const Gdiplus::RectF& rect) override;
    void Draw(Gdiplus::Graphics* graphics, float zoom, const Gdiplus::PointF& offset) override;
    // The add-tag button when it is hit, else this part by its rectangle.
    CGraphicsObj* HitTest(const Gdiplus::PointF& point) override;

    CGOToolboxItemAddTagBtn& GetAddTagButton() { return m_addTag; }

private:
    CGOToolboxItem* m_item;
    CGOToolboxItemAddTagBtn m_addTag;
};
