#pragma once
// The add-tag button at the right end of a toolbox item's tag chips. It never draws a frame: its
// state shows in the colours of its icon, which shares its rectangle.
#include "catalogue/CGOButton.h"
#include "catalogue/CGOTagIcon.h"

class CGOToolboxItemAddTagBtn : public CGOButton {
public:
    CGOToolboxItemAddTagBtn(const Gdiplus::RectF& rect, bool visible);
    std::int32_t GetKind() const override { return GraphicsObjKindToolboxItemAddTagBtn; }
    void SetRect(const Gdiplus::RectF& rect) override;
    void Draw(Gdiplus::Graphics* graphics, float zoom, const Gdiplus::PointF& offset) override;

    CGOTagIcon& GetIcon() { return m_icon; }

private:
    CGOTagIcon m_icon;
};
