#pragma once
// An arrow head line cap: `width` across and `height` long, in units of the pen width, filled or
// outlined; a middle inset pulls the base's centre towards the tip.
#include "platform/gdiplus/CustomLineCap.h"

namespace Gdiplus {

class AdjustableArrowCap : public CustomLineCap {
public:
    AdjustableArrowCap(REAL height, REAL width, BOOL isFilled = TRUE);
    CustomLineCap* Clone() const override { return new AdjustableArrowCap(*this); }

    Status SetHeight(REAL height);
    REAL GetHeight() const { return m_height; }
    Status SetWidth(REAL width);
    REAL GetWidth() const { return m_width; }
    Status SetMiddleInset(REAL middleInset);
    REAL GetMiddleInset() const { return m_middleInset; }
    Status SetFillState(BOOL isFilled);
    BOOL IsFilled() const { return m_filled ? TRUE : FALSE; }

private:
    AdjustableArrowCap(const AdjustableArrowCap&) = default;
    void Rebuild();

    REAL m_height;
    REAL m_width;
    REAL m_middleInset = 0;
    bool m_filled;
};

}  // namespace Gdiplus
