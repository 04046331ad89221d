#pragma once
// Whether the pointer is over an area, told on every change. Type 225 takes the moves from a View
// chain, type 499 from a mouse area's Mouse output; without an area it keeps what it had.
#include "core/CInst.h"

class CInstMouseOver final : public CInst {
public:
    using CInst::CInst;

    void L2R_MouseEvent(TriggerId id, MouseMessage* message, WORD index) override;
    bool R2L_GetBoolean(TriggerId id, WORD index) override;

private:
    bool m_inside = false;
};
