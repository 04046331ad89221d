#pragma once
// Follows a drag that another component captured: a press while no one holds the engine's mouse
// arms it, captured moves then report the pointer, the captured release disarms it.
#include "core/CInst.h"

class CInstMouseDragAbs final : public CInst {
public:
    using CInst::CInst;

    void L2R_MouseEvent(TriggerId id, MouseMessage* message, WORD index) override;
    float R2L_GetFloat(TriggerId id, WORD index) override;
    std::int32_t R2L_GetInt(TriggerId id, WORD index) override;

private:
    bool m_armed = false;
    float m_x = 0;
    float m_y = 0;
};
