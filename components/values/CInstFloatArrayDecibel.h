#pragma once
// Every element x of an array as 20 * log10(x), unclamped: 0 gives minus infinity, a negative x NaN.
#include "components/values/CInstArrayOf.h"

class CInstFloatArrayDecibel : public CInstArrayOf<float> {
public:
    using CInstArrayOf<float>::CInstArrayOf;

    void L2R_TriggerId(TriggerId id, WORD index) override;

    static void ToDecibels(const std::vector<float>& source, std::vector<float>& result);
};
