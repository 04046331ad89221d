#pragma once
// Opens the control panel of the open ASIO driver on a trigger while the engine's ASIO components
// have a driver selected; output 0 reads whether they have, and fires when the audio state changes.
#include "core/ListenerPatterns.h"
#include "core/SynthListeners.h"

class CInstASIOPanel final : public RunningListenerComponent<IAudioDeviceListener> {
public:
    using RunningListenerComponent::RunningListenerComponent;

    void L2R_TriggerId(TriggerId id, WORD index) override;
    bool R2L_GetBoolean(TriggerId id, WORD index) override;
    bool TriggersOnLinkChange(WORD index) override;
    void OnAudioStateChanged() override;
};
