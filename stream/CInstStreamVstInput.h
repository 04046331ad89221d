#pragma once
// The host's audio inputs as a stream component (type 207): one Mono output per host input
// channel. Its built-in code copies, once per sample, the next host sample of every channel into
// the four lanes of that channel's output; each block hands it the host's buffers first.
#include <array>
#include <cstdint>

#include "stream/CInstStreamBase.h"
#include "core/HostAudioStreams.h"

class CInstStreamVstInput : public CInstStreamBase, public IHostAudioInput {
public:
    static constexpr int kMaxChannels = 64;

    CInstStreamVstInput(std::int16_t typeId, CSynth* synth, CInstCustom* parent, WORD x, WORD y);
    ~CInstStreamVstInput() override;

    void ReattachLinks() override;
    void Stop() override;
    void Start() override;

    CInst* GetComponent() override { return this; }
    // Null without an engine.
    CConnectorBase* AddChannel() override;
    // The host's input channel count: channels beyond it are not read (their outputs keep their
    // data).
    void SetInputChannelCount(int count) override;
    // Under the audio mutex, before the block runs: the section then reads host samples first ..
    // first + frames - 1, one per call of the sample code.
    void ReceiveInput(float** inputs, std::int32_t first, std::int32_t frames) override;

    std::int32_t GetCurrentIndex() const { return m_currentIndex; }
    std::int32_t GetChannelCount() const { return m_channelCount; }
    // -1 until the host has said.
    int GetHostChannelCount() const { return m_hostChannelCount; }

private:
    // Read by the code through bound constants: keep them where they are.
    std::int32_t m_channelCount = 0;
    std::int32_t m_currentIndex = 0;
    std::int32_t m_lastIndex = -1;
    float** m_buffers = nullptr;
    std::array<std::int32_t, kMaxChannels> m_outputOffsets{};
    int m_hostChannelCount = -1;
};
