#pragma once
// The size of a bitmap: output 0 its width, output 1 its height, in pixels (0 without one). A
// trigger on the input goes on to both outputs.
#include "core/CInst.h"

class CInstBitmapSize final : public CInst {
public:
    using CInst::CInst;

    void L2R_TriggerId(TriggerId id, WORD index) override;
    std::int32_t R2L_GetInt(TriggerId id, WORD index) override;
};
