#pragma once
// A colour (input 0) as hue 0 to 360, saturation and value 0 to 255: output 0 the three as one text
// ("h,s,v"; empty without a colour), outputs 1, 2 and 3 each as a number (0 without a colour),
// computed on every pull. A trigger goes on to all four outputs.
#include "core/CInst.h"

class CInstColorToHSV final : public CInst {
public:
    using CInst::CInst;

    void L2R_TriggerId(TriggerId id, WORD index) override;
    CString R2L_GetString(TriggerId id, WORD index) override;
    std::int32_t R2L_GetInt(TriggerId id, WORD index) override;
};
