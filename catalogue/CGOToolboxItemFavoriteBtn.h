#pragma once
// The star button of a toolbox item; the toolbox selects it for a favourite. It never draws a frame: its
// state shows in the colours of its icon, which shares its rectangle.
#include "catalogue/CGOButton.h"
#include "catalogue/CGOFavoriteIcon.h"

class CGOToolboxItemFavoriteBtn : public CGOButton {
public:
    CGOToolboxItemFavoriteBtn(const Gdiplus::RectF& rect, bool visible);
    std::int32_t GetKind() const override { return GraphicsObjKindToolboxItemFavoriteBtn; }
    void SetRect(const Gdiplus::RectF& rect) override;
    void Draw(Gdiplus::Graphics* graphics, float zoom, const Gdiplus::PointF& offset) override;

    CGOFavoriteIcon& GetIcon() { return m_icon; }

private:
    CGOFavoriteIcon m_icon;
};
