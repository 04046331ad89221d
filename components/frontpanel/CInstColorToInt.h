#pragma once
// A colour (input 0) taken apart: outputs 0 alpha, 1 red, 2 green, 3 blue, each 0 to 255 (0
// without a colour), computed on every pull. A trigger goes on to all four outputs.
#include "core/CInst.h"

class CInstColorToInt final : public CInst {
public:
    using CInst::CInst;

    void L2R_TriggerId(TriggerId id, WORD index) override;
    std::int32_t R2L_GetInt(TriggerId id, WORD index) override;
};
