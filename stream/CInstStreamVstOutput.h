#pragma once
// The host's audio outputs as the sink of the mono section (type 332): one Mono input per host
// output channel. It links the section (IAudioOutputProcessing) and writes lane 0 of every
// channel into the host's buffers per sample, overwriting them or adding to them as the host's
// call asks.
#include <cstdint>
#include <limits>
#include <vector>

#include "core/CInst.h"
#include "core/HostAudioStreams.h"
#include "streamcode/IAudioOutputProcessing.h"

class CInstStreamVstOutput : public CInst, public IHostAudioOutput, public IAudioOutputProcessing {
public:
    CInstStreamVstOutput(std::int16_t typeId, CSynth* synth, CInstCustom* parent, WORD x, WORD y);
    ~CInstStreamVstOutput() override;

    void DetachLinks() override;
    void ReattachLinks() override;
    // Links the code again over the same data (offsets and data stay), once per pass.
    void L2R_StreamReLink(TriggerId passId, WORD index) override;
    bool L2R_StreamIsActive(TriggerId passId, WORD index) override;

    CInst* GetComponent() override { return this; }
    // Null without an engine.
    CConnectorBase* AddChannel() override;
    IAudioOutputSection* GetOutputProcessing() override { return this; }
    void SetHostBuffers(float** outputs, bool replace) override;

    CInst* GetOwner() override { return this; }
    CMonoSoundProcess* GetSoundProcess() override { return IAudioOutputProcessing::GetSoundProcess(); }
    // The base linker, then where each channel's value lies in the data.
    void BuildCode(TriggerId passId) override;
    void WriteSample(std::int32_t index, int channels) override;

private:
    // One host buffer the samples of a piece go to, and the value it takes them from.
    struct ChannelWrite {
        const float* value;
        float* buffer;
    };
    static constexpr int kUnplanned = std::numeric_limits<int>::min();

    // The writes of every sample of a piece, worked out at its first sample, which it then writes.
    void PlanWritesAndWrite(std::int32_t index, int channels);

    std::vector<const float*> m_channels;
    std::vector<ChannelWrite> m_writes;  // room for every channel, reserved by the link
    int m_plannedChannels = kUnplanned;
    TriggerId m_relinkPass = 0xFFFFFFFF;
    bool m_replace = true;
    float** m_hostBuffers = nullptr;
};
