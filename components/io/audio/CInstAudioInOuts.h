#pragma once
// The channel names of the audio devices in use: output 0 the inputs', output 1 the outputs'
// ("<device> - Left" and "<device> - Right" for a DirectSound device, the driver's names for ASIO).
// Both fire after a load and whenever a device starts or stops.
#include <memory>
#include <vector>

#include "core/ListenerPatterns.h"
#include "core/SynthListeners.h"

class AudioComponentState;

class CInstAudioInOuts final : public RunningListenerComponent<IAudioDeviceListener> {
public:
    CInstAudioInOuts(std::int16_t typeId, CSynth* synth, CInstCustom* parent, WORD x, WORD y);

    void OnLoaded() override;
    std::vector<CString>* R2L_GetStringArray(TriggerId id, WORD index) override;
    // With the audio mutex held, on the GUI thread.
    void OnAudioStateChanged() override;

private:
    std::shared_ptr<AudioComponentState> m_state;
};
