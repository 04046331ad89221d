#pragma once
// What the engine asks of the host audio input and output components, which carry the host's
// audio pins: each registers itself with its engine (CSynth::SetVstInputStream/SetVstOutputStream)
// and withdraws before it goes away.
#include <cstdint>

class CConnectorBase;
class CInst;
class IAudioOutputSection;

class IHostAudioInput {
public:
    virtual ~IHostAudioInput() = default;
    virtual CInst* GetComponent() = 0;
    // One more Mono output carrying the next host input channel; the new connector.
    virtual CConnectorBase* AddChannel() = 0;
    // Host input channels in use (the host's speaker arrangement).
    virtual void SetInputChannelCount(int count) = 0;
    virtual void ReceiveInput(float** inputs, std::int32_t offset, std::int32_t frames) = 0;
};

// Its input count is the number of host output channels.
class IHostAudioOutput {
public:
    virtual ~IHostAudioOutput() = default;
    virtual CInst* GetComponent() = 0;
    // One more input carrying the next host output channel; the new connector.
    virtual CConnectorBase* AddChannel() = 0;
    virtual IAudioOutputSection* GetOutputProcessing() = 0;
    // Where the next ProcessSamples writes, and whether it overwrites or adds.
    virtual void SetHostBuffers(float** outputs, bool replace) = 0;
};
