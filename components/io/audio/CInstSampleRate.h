#pragma once
// Output 0 reads the engine's sample rate as the engine's sample-rate components last read it
// (44100 before any engine told one), and fires when the rate changes while the component runs. A
// start reads the current rate at once.
#include <memory>

#include "core/ListenerPatterns.h"
#include "core/SynthListeners.h"

class AudioComponentState;

class CInstSampleRate final : public RunningListenerComponent<ISampleRateListener> {
public:
    CInstSampleRate(std::int16_t typeId, CSynth* synth, CInstCustom* parent, WORD x, WORD y);

    float R2L_GetFloat(TriggerId id, WORD index) override;
    void OnSampleRateChanged() override;

private:
    std::shared_ptr<AudioComponentState> m_state;
};
