#pragma once
// An array as a mono Mem value of its own copy of the elements, each stored as Stored (a 32-bit
// float, or the 32-bit integer unchanged); an empty array gives no value.
#include <cstdint>
#include "components/values/MemOutput.h"
#include "core/CInst.h"

template <typename Element, typename Stored>
class CInstArrayToMem : public CInst {
public:
    CInstArrayToMem(std::int16_t typeId, CSynth* synth, CInstCustom* parent, WORD x, WORD y);

    void L2R_TriggerId(TriggerId id, WORD index) override;
    MemData* R2L_GetMem(TriggerId id, WORD index) override;
    void OnLoaded() override;

private:
    MemOutput m_mem;
};

using CInstFloatArrayToFloatMem = CInstArrayToMem<float, float>;
using CInstIntArrayToFloatMem = CInstArrayToMem<std::int32_t, float>;
using CInstIntArrayToIntMem = CInstArrayToMem<std::int32_t, std::int32_t>;
