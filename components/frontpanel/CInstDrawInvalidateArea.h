#pragma once
// Asks the front panel to repaint the area of input 1 when a trigger arrives on input 2: at once
// when input 3 says immediate, otherwise through the redraw base. A redraw deferred from a host or
// device event repaints where the area was at the first trigger and where it is at the redraw;
// triggers while one is pending add nothing. Draws nothing; the View protocol passes through.
#include "core/CInstDrawRedraw.h"

class CInstDrawInvalidateArea final : public CInstDrawRedraw {
public:
    using CInstDrawRedraw::CInstDrawRedraw;

    void L2R_TriggerId(TriggerId id, WORD index) override;
    void Redraw() override;

protected:
    int ImmediateInput() const override { return 3; }

private:
    Gdiplus::RectF m_area;
    bool m_accumulate = false;
};
