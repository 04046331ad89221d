#pragma once
// What a voice allocator offers the poly side that plays its voices: it is told when a voice it
// started with L2R_VoiceNew has died away, with the audio mutex held. A voice number the
// allocator does not know is ignored.
class IVoices {
public:
    virtual ~IVoices() = default;
    virtual void OnVoiceEnded(int voice) = 0;
};
