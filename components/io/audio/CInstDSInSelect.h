#pragma once
// Selects a DirectSound input device by its number on input 0 (negative: none), as a click on that
// row of the engine's DirectSound input component would. Output 0 reads the selected device (-1
// none) and fires when the audio state changes.
#include <memory>

#include "core/ListenerPatterns.h"
#include "core/SynthListeners.h"

class AudioComponentState;

class CInstDSInSelect final : public RunningListenerComponent<IAudioDeviceListener> {
public:
    CInstDSInSelect(std::int16_t typeId, CSynth* synth, CInstCustom* parent, WORD x, WORD y);

    void OnLoaded() override;
    void L2R_TriggerId(TriggerId id, WORD index) override;
    std::int32_t R2L_GetInt(TriggerId id, WORD index) override;
    void OnAudioStateChanged() override;

private:
    std::shared_ptr<AudioComponentState> m_state;
};
