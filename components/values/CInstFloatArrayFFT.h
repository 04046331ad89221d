#pragma once
// The spectrum of a pair of float arrays (real, imaginary) or, inverse, the signal of one: the
// largest power of two of elements that both arrays have is transformed, the elements after it pass
// unchanged. The forward transform is scaled by 1/N, the inverse not.
#include "components/values/CInstFloatArrayPair.h"

template <bool Forward>
class CInstFloatArrayTransform : public CInstFloatArrayPair {
public:
    using CInstFloatArrayPair::CInstFloatArrayPair;

protected:
    void Compute(std::vector<float> real, std::vector<float> imaginary, TriggerId id) override;
};

using CInstFloatArrayFFT = CInstFloatArrayTransform<true>;
using CInstFloatArrayIFFT = CInstFloatArrayTransform<false>;
