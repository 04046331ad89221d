#pragma once
// An array resampled to a size: nearest (method 0), linear (1) or Catmull-Rom (2) between source
// elements, the end wrapping round to the start when periodic.
#include "components/values/CInstArrayOf.h"

class CInstFloatArrayResample : public CInstArrayOf<float> {
public:
    enum Input { kSource, kSize, kMethod, kPeriodic };

    using CInstArrayOf<float>::CInstArrayOf;

    void L2R_TriggerId(TriggerId id, WORD index) override;
    void OnLoaded() override;

    // The position advances by a repeated single-precision sum, as stored schematics expect.
    static void Resample(const std::vector<float>& source, std::size_t size, int method, bool periodic,
                         std::vector<float>& result);

private:
    void Recompute(TriggerId id);

    std::int32_t m_size = 1;
    std::int32_t m_method = 0;
    bool m_periodic = false;
};
