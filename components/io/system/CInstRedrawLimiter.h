#pragma once
// Lets redraw triggers through at most about once per 10 ms tick: the first after a quiet spell
// passes at once, the rest until the next tick become one trigger at that tick. Inside an update
// bracket every trigger passes (the bracket ends with a full redraw) and a held one is dropped;
// triggers during a delivery of outside MIDI always wait for the tick, on the GUI thread.
#include "core/CInstTicker10.h"

class CInstRedrawLimiter final : public CInstTicker10 {
public:
    using CInstTicker10::CInstTicker10;

    void L2R_TriggerId(TriggerId id, WORD index) override;
    void Tick() override;

private:
    void Forward();

    bool m_held = false;
    bool m_pending = false;
};
