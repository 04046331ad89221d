#pragma once
// A switch that takes the mouse for the chain behind it: a trigger on input 1 captures (the window
// and the engine's holder and list, the route up input 0), one on input 2 releases; each trigger
// id acts once. While capturing, captured moves and the captured release pass on as plain ones.
// Stopped or deleted while capturing, it gives the mouse up first.
#include "components/frontpanel/MouseHold.h"
#include "core/CInst.h"

class CInstMouseCapture final : public CInst {
public:
    CInstMouseCapture(std::int16_t typeId, CSynth* synth, CInstCustom* parent, WORD x, WORD y);
    ~CInstMouseCapture() override;

    void Stop() override;
    void L2R_TriggerId(TriggerId id, WORD index) override;
    void L2R_MouseEvent(TriggerId id, MouseMessage* message, WORD index) override;

private:
    void Release();

    MouseHold m_hold{*this};
    std::int32_t m_lastId = -1;
    bool m_capturing = false;
};
