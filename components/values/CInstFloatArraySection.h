#pragma once
// A run of elements of an array: length elements from a start, cut at the array's end.
#include "components/values/CInstArrayOf.h"

class CInstFloatArraySection : public CInstArrayOf<float> {
public:
    enum Input { kSource, kLength, kStart };

    using CInstArrayOf<float>::CInstArrayOf;

    void L2R_TriggerId(TriggerId id, WORD index) override;
    void OnLoaded() override;

private:
    void Recompute(TriggerId id);

    std::int32_t m_length = 1;
    std::int32_t m_start = 0;
};
