#pragma once
// Stores the low 8 bits of a value at a position of a Mem value, in place; nothing outside it.
#include "core/CInst.h"

class CInstMemWriteByte : public CInst {
public:
    enum Input { kMem, kPosition, kValue, kWrite };

    using CInst::CInst;

    void L2R_TriggerId(TriggerId id, WORD index) override;
};
