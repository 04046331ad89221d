#pragma once
// The wheel over the mouse area: the movement in notches, sent on every turn.
#include "core/CInst.h"

class CInstMouseWheel final : public CInst {
public:
    using CInst::CInst;

    void L2R_MouseEvent(TriggerId id, MouseMessage* message, WORD index) override;
    float R2L_GetFloat(TriggerId id, WORD index) override;
    std::int32_t R2L_GetInt(TriggerId id, WORD index) override;

private:
    float m_delta = 0;
};
