#pragma once
// Complex values between their rectangular form (real, imaginary) and their polar form (magnitude,
// phase in radians), element by element in single precision over the length both inputs have.
#include "components/values/CInstFloatArrayPair.h"

template <bool ToPolar>
class CInstFloatArrayPolar : public CInstFloatArrayPair {
public:
    using CInstFloatArrayPair::CInstFloatArrayPair;

protected:
    void Compute(std::vector<float> first, std::vector<float> second, TriggerId id) override;
};

using CInstFloatArrayToMagPhase = CInstFloatArrayPolar<true>;
using CInstFloatArrayFromMagPhase = CInstFloatArrayPolar<false>;
