#pragma once
// An array rotated toward higher indices by a shift: output[(i + shift) mod n] = source[i].
#include "components/values/CInstArrayOf.h"

class CInstFloatArrayShift : public CInstArrayOf<float> {
public:
    enum Input { kSource, kShift, kCompute };

    using CInstArrayOf<float>::CInstArrayOf;

    void L2R_TriggerId(TriggerId id, WORD index) override;

    static void Rotate(const std::vector<float>& source, std::int32_t shift, std::vector<float>& result);

protected:
    // Computed with the pull's id when no trigger has computed it yet.
    std::vector<float>* OutputArray(TriggerId id, WORD index) override;

private:
    void Compute(TriggerId id);

    bool m_computed = false;
};
