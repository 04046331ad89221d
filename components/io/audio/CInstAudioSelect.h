#pragma once
// Selects an audio entry by its number on input 0 (negative: none), as a click on that row of the
// engine's DirectSound output or ASIO component would: the entry's device starts, or stops when it
// was the one selected. Output 0 reads the selected entry (-1 none) and fires when the audio state
// changes.
#include <memory>

#include "core/ListenerPatterns.h"
#include "core/SynthListeners.h"

class AudioComponentState;

class CInstAudioSelect final : public RunningListenerComponent<IAudioDeviceListener> {
public:
    CInstAudioSelect(std::int16_t typeId, CSynth* synth, CInstCustom* parent, WORD x, WORD y);

    void OnLoaded() override;
    void L2R_TriggerId(TriggerId id, WORD index) override;
    std::int32_t R2L_GetInt(TriggerId id, WORD index) override;
    void OnAudioStateChanged() override;

private:
    std::shared_ptr<AudioComponentState> m_state;
};
