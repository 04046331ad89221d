#pragma once
// The peak envelope of a sound in a Mem value: per block of frames the minimum and maximum of the
// left and of the right channel (a mono value gives both sides the same), and the number of blocks.
#include <array>
#include <cstdint>
#include <vector>

#include "core/CInst.h"

class CInstMemStereoToFloatArray : public CInst {
public:
    enum Input { kMem, kFramesPerPoint };
    enum Output { kLeftMinima, kLeftMaxima, kRightMinima, kRightMaxima, kPoints };

    using CInst::CInst;

    void L2R_TriggerId(TriggerId id, WORD index) override;
    void OnInputLinksChanged(WORD index) override;
    std::vector<float>* R2L_GetFloatArray(TriggerId id, WORD index) override;
    std::int32_t R2L_GetInt(TriggerId id, WORD index) override;

private:
    void Envelope(const MemData& mem, std::int32_t framesPerPoint);

    std::array<std::vector<float>, 4> m_envelope;
    std::int32_t m_points = 0;
};
