#pragma once
// Follows the pointer over the mouse area (plain and captured moves) and sends its position. It
// leaves the message unhandled, so the move goes on to every other component of the chain.
#include "core/CInst.h"

class CInstMouseMove final : public CInst {
public:
    using CInst::CInst;

    void L2R_MouseEvent(TriggerId id, MouseMessage* message, WORD index) override;
    float R2L_GetFloat(TriggerId id, WORD index) override;
    std::int32_t R2L_GetInt(TriggerId id, WORD index) override;

private:
    float m_x = 0;
    float m_y = 0;
};
