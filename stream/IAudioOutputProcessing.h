#pragma once
// What the engine asks of the active audio output: its stream code rebuilt and run. The output
// owns the main sound process and the compiled code of the stream section.
#include <cstdint>

#include "core/CInst.h"

class CMonoSoundProcess;

class IAudioOutputProcessing {
public:
    virtual ~IAudioOutputProcessing() = default;
    // Offsets from the first free data offset, a new sound process, the code built, its data
    // initialised and the init code run.
    virtual void Rebuild(TriggerId passId) = 0;
    // The rest answer neutrally, so an output overrides only what it has.
    virtual bool IsCodeReady() { return false; }
    // Frames start .. start + frames - 1 of channels buffers; replace false adds to them.
    virtual void ProcessSamples(std::int32_t start, std::int32_t frames, int channels, bool replace) {
        (void)start, (void)frames, (void)channels, (void)replace;
    }
    // Null before the first build.
    virtual CMonoSoundProcess* GetSoundProcess() { return nullptr; }
    // The running sample counter that new voices are stamped with.
    virtual std::uint32_t GetSampleCounter() { return 0; }
    virtual void InitData(TriggerId passId) { (void)passId; }
    virtual void RunInitCode() {}
};
