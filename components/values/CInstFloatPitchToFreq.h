#pragma once
// A pitch to a frequency as a fraction of the engine's sample rate: 440 * 2^((pitch - 57) / 12) / rate
// (44100 without an engine). Passes every trigger on and sends a fresh one when the rate changes, so
// that consumers pull again.
#include "components/values/CInstValueOperator.h"
#include "core/SynthListeners.h"

class CInstFloatPitchToFreq final : public CInstFloatOperator, public ISampleRateListener {
public:
    CInstFloatPitchToFreq(std::int16_t typeId, CSynth* synth, CInstCustom* parent, WORD x, WORD y);
    ~CInstFloatPitchToFreq() override;

    void Start() override;
    void Stop() override;
    void DetachLinks() override;
    void ReattachLinks() override;
    void OnSampleRateChanged() override;

private:
    float Compute(TriggerId id) override;
    void Listen(bool on);

    bool m_listening = false;
};
