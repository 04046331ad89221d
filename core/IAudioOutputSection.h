#pragma once
// What the engine and its timed-event queue ask of an audio output's linked section: the mono
// linker (streamcode/IAudioOutputProcessing.h) implements it for the host and device outputs.
#include <cstdint>

#include "core/CInst.h"

class CMonoSoundProcess;

class IAudioOutputSection {
public:
    virtual ~IAudioOutputSection() = default;

    virtual CMonoSoundProcess* GetSoundProcess() = 0;
    // The current sound process back to its start; nothing without one.
    virtual void ResetSoundProcess() = 0;
    virtual bool IsCodeReady() = 0;
    virtual void Rebuild(TriggerId passId) = 0;
    virtual void InitData(TriggerId passId) = 0;
    virtual void RunInitCode() = 0;
    virtual std::uint32_t GetSampleCounter() = 0;
    virtual void ProcessSamples(std::int32_t start, std::int32_t frames, int channels, bool replace) = 0;
};
