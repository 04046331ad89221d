#pragma once
// A copy of a run of a Mem value's bytes, from a start byte for a length (0 or less: to the end),
// with the source's channel count.
#include "components/values/MemOutput.h"
#include "core/CInst.h"

class CInstMemSection : public CInst {
public:
    enum Input { kSource, kStart, kLength, kCut };

    using CInst::CInst;

    void L2R_TriggerId(TriggerId id, WORD index) override;
    MemData* R2L_GetMem(TriggerId id, WORD index) override;

private:
    MemOutput m_mem;
};
