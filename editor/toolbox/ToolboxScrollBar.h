#pragma once
// The toolbox list's scroll bar: a strip along the right edge with a thumb for the part of the
// list in view; drawn only when the list is longer than the view.
#include "catalogue/CGraphicsObj.h"

class ToolboxScrollBar : public CGraphicsObj {
public:
    void SetFractions(float scroll, float thumb) {
        m_scroll = scroll;
        m_thumb = thumb;
    }
    // The thumb in the strip (pixels, zoom 1, no offset).
    Gdiplus::RectF GetThumbRect() const;
    void Draw(Gdiplus::Graphics* graphics, float zoom, const Gdiplus::PointF& offset) override;

private:
    float m_scroll = 0;
    float m_thumb = 1;
};
