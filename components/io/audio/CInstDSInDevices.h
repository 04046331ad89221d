#pragma once
// The DirectSound input devices, while the engine has a DirectSound input component: output 0 their
// number, output 1 their names. Both fire after a load and when the engine's device list changes.
#include <memory>
#include <vector>

#include "core/ListenerPatterns.h"
#include "core/SynthListeners.h"

class AudioComponentState;

class CInstDSInDevices final : public RunningListenerComponent<IAudioDeviceListener> {
public:
    CInstDSInDevices(std::int16_t typeId, CSynth* synth, CInstCustom* parent, WORD x, WORD y);

    void OnLoaded() override;
    std::int32_t R2L_GetInt(TriggerId id, WORD index) override;
    std::vector<CString>* R2L_GetStringArray(TriggerId id, WORD index) override;
    void OnDeviceListChanged() override;

private:
    std::shared_ptr<AudioComponentState> m_state;
};
