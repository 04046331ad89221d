#pragma once
// Asks the front panel to repaint when a trigger arrives on input 1: at once when input 2 says
// immediate, otherwise through the redraw base, which waits for the next tick while a host or
// device event is being delivered. Draws nothing; the View protocol passes through.
#include "core/CInstDrawRedraw.h"

class CInstDrawInvalidate final : public CInstDrawRedraw {
public:
    using CInstDrawRedraw::CInstDrawRedraw;

    void L2R_TriggerId(TriggerId id, WORD index) override;
    void Redraw() override;

protected:
    int ImmediateInput() const override { return 2; }
};
