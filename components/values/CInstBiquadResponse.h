#pragma once
// The response of a biquad filter H(z) = (b0 + b1 z^-1 + b2 z^-2) / (a0 + a1 z^-1 + a2 z^-2) over a
// run of frequencies, as a float array for drawing filter curves. Each trigger id is computed and
// passed on once; a pull computes again only for a new id while a value fans out.
#include <cstdint>
#include <vector>

#include "core/CInst.h"
#include "core/InputCountLimit.h"

class CInstBiquadResponse : public CInst {
public:
    enum Input { kB0, kB1, kB2, kA0, kA1, kA2, kStart, kEnd, kPoints, kSampleRate };

    void L2R_TriggerId(TriggerId id, WORD index) override;
    std::vector<float>* R2L_GetFloatArray(TriggerId id, WORD index) override;
    // Linking or unlinking triggers nothing.
    bool TriggersOnLinkChange(WORD index) override;

protected:
    struct Coefficients {
        double b0, b1, b2, a0, a1, a2;
    };
    // At one point: c1 = cos w, c2 = cos 2w, s1 = sin w, and the denominator's |A|^2 as d.
    struct Point {
        double c1, c2, s1, d;
    };

    CInstBiquadResponse(std::int16_t typeId, CSynth* synth, CInstCustom* parent, WORD x, WORD y, int logInput,
                        int decibelInput, bool locksAudio);

    virtual double ValueAt(const Coefficients& k, const Point& p, bool decibels) const = 0;

private:
    void Compute(TriggerId id);

    static constexpr std::int32_t kNeverComputed = -2;

    int m_logInput;
    int m_decibelInput;  // -1: none
    bool m_locksAudio;
    std::vector<float> m_response;
    InputCountLimit m_countLimit;
    std::int32_t m_handledId = kNeverComputed;
    std::int32_t m_pullId = kNeverComputed;
};
