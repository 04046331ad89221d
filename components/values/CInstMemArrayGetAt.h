#pragma once
// The entry of a Mem array at an index, looked up on every pull.
#include "core/CInst.h"

class CInstMemArrayGetAt : public CInst {
public:
    enum Input { kArray, kIndex };

    using CInst::CInst;

    void L2R_TriggerId(TriggerId id, WORD index) override;
    MemData* R2L_GetMem(TriggerId id, WORD index) override;
};
