#pragma once
// Sets the smoothing of the components behind it: input 1 smooth (high-quality smoothing) or crisp
// (none); input 2 text in ClearType, which without a link is the opposite of smooth. Both are put
// back after the call.
#include "components/frontpanel/CInstViewBase.h"

class CInstSmooth final : public CInstViewBase {
public:
    using CInstViewBase::CInstViewBase;

    void L2R_Draw(TriggerId id, Gdiplus::Graphics* graphics, float zoom, float dx, float dy, WORD index,
                  const Gdiplus::RectF* clip) override;
};
