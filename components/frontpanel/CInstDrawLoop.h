#pragma once
// Draws the components behind it once per value from start (input 1) while below end (input 3),
// stepping by the increment (input 2): before each pass output 1 takes the value and fires with a
// fresh id. At most 1001 passes per draw call; none for an increment of 0 or a bound that is not
// finite.
#include "components/frontpanel/CInstViewBase.h"

class CInstDrawLoop final : public CInstViewBase {
public:
    static constexpr int kMaxPasses = 1001;

    using CInstViewBase::CInstViewBase;

    void L2R_Draw(TriggerId id, Gdiplus::Graphics* graphics, float zoom, float dx, float dy, WORD index,
                  const Gdiplus::RectF* clip) override;
    float R2L_GetFloat(TriggerId id, WORD index) override;

private:
    float m_current = 0.0f;
};
