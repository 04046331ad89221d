#pragma once
// Samples a mono stream for the value side: the code stores the newest sample (lane 0) into the
// component every sample, and a trigger sends it on as a Float when it changed (always the first
// time; a NaN never equals, so it sends every time).
#include "stream/CInstStreamValueEndPoint.h"

class CInstStreamToFloat : public CInstStreamValueEndPoint {
public:
    static constexpr std::int16_t kTypeId = 227;
    CInstStreamToFloat(std::int16_t typeId, CSynth* synth, CInstCustom* parent, WORD x, WORD y);
    ~CInstStreamToFloat() override;

    void L2R_TriggerId(TriggerId id, WORD index) override;
    float R2L_GetFloat(TriggerId id, WORD index) override;

    float GetNewestSample() const { return m_newest; }

private:
    bool m_sendForced = true;
    // Written by the code through a bound constant: it stays where it is.
    float m_newest = 0.0f;
    float m_lastSent = 0.0f;
};
