#pragma once
// A run of a Mem value's floats as a float array: a count (0 or less: to the end) from a start, in
// floats whatever the channel count.
#include "components/values/CInstArrayOf.h"

class CInstMemToFloatArray : public CInstArrayOf<float> {
public:
    enum Input { kMem, kStart, kCount, kTake };

    using CInstArrayOf<float>::CInstArrayOf;

    void L2R_TriggerId(TriggerId id, WORD index) override;
    // The size of the array.
    std::int32_t R2L_GetInt(TriggerId id, WORD index) override;

private:
    std::int32_t m_size = 0;
};
