#pragma once
// Who started a voice: told when the lane that held the voice is freed, so that it can reuse the
// voice id.
class IVoices {
public:
    virtual ~IVoices() = default;
    virtual void OnVoiceEnded(int voiceId) = 0;
};
