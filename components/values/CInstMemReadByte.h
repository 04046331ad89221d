#pragma once
// The unsigned byte at a position of a Mem value, read on every pull: 9999 outside the value,
// -9999 without one.
#include "core/CInst.h"

class CInstMemReadByte : public CInst {
public:
    enum Input { kMem, kPosition, kRead };

    using CInst::CInst;

    void L2R_TriggerId(TriggerId id, WORD index) override;
    std::int32_t R2L_GetInt(TriggerId id, WORD index) override;
};
