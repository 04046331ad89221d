#pragma once
// The base of the spectrum components: two float arrays in, two out (real and imaginary parts, or
// magnitude and phase), computed on a trigger on input 2 only and stored with the schematic.
#include <vector>

#include "core/CInst.h"

class CInstFloatArrayPair : public CInst {
public:
    enum Input { kFirst, kSecond, kCompute };

    using CInst::CInst;

    void L2R_TriggerId(TriggerId id, WORD index) override;
    // Output 1 the second array, any other index the first.
    std::vector<float>* R2L_GetFloatArray(TriggerId id, WORD index) override;
    // Both arrays: int32 count and the floats, first then second, at every version.
    void LoadData(CArchive& ar, std::int16_t version) override;
    void SaveData(CArchive& ar) override;

protected:
    // Works on copies of the two inputs (empty when unlinked) and then stores and sends them itself.
    virtual void Compute(std::vector<float> first, std::vector<float> second, TriggerId id) = 0;
    void Send(int output, TriggerId id);

    std::vector<float> m_outputs[2];
};
