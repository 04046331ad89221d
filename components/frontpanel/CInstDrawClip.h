#pragma once
// Combines the area of input 1 with the clip for the components behind it, by the mode of input 2:
// 1 union, 2 complement (the area minus the current clip), 3 exclude, 4 and above xor, 0 and below
// intersect. Without an area the call passes unchanged; the clip is put back after the call.
#include "components/frontpanel/CInstViewBase.h"

class CInstDrawClip final : public CInstViewBase {
public:
    using CInstViewBase::CInstViewBase;

    void L2R_Draw(TriggerId id, Gdiplus::Graphics* graphics, float zoom, float dx, float dy, WORD index,
                  const Gdiplus::RectF* clip) override;
};
