#pragma once
// An array as a mono Mem value of its own copy of the floats; an empty array gives no value.
#include <memory>

#include "asm/MemData.h"
#include "core/CInst.h"

class CInstFloatArrayToFloatMem : public CInst {
public:
    CInstFloatArrayToFloatMem(std::int16_t typeId, CSynth* synth, CInstCustom* parent, WORD x, WORD y);
    ~CInstFloatArrayToFloatMem() override;

    void L2R_TriggerId(TriggerId id, WORD index) override;
    MemData* R2L_GetMem(TriggerId id, WORD index) override;
    void OnLoaded() override;

private:
    // The buffer outlives the record that describes it.
    SampleBuffer m_buffer;
    std::unique_ptr<MemData> m_mem;
};
