#pragma once
// PENDING(host audio components): these take the place of their classes in tests. Each
// registers with its engine while it lives and records what the engine asked of it. The output
// is also its own output processing; its samples are a fixed value so tests can tell them apart.
#include <cstdint>
#include <memory>
#include <thread>
#include <vector>

#include "core/CSynth.h"
#include "core/ProcessGlobals.h"
#include "stream/HostAudioStreams.h"
#include "stream/IAudioOutputProcessing.h"
#include "support/RecordingComponent.h"

namespace qm::test {

constexpr ConnectorTypeId kMonoConnectorType = 6;

class FakeHostAudioInput : public RecordingComponent, public IHostAudioInput {
public:
    FakeHostAudioInput(std::int16_t typeId, CSynth* synth, CInstCustom* parent, WORD x, WORD y)
        : RecordingComponent(typeId, synth, parent, x, y) {
        synth->SetVstInputStream(this);
    }
    ~FakeHostAudioInput() override { GetSynth()->ClearVstInputStream(this); }

    CInst* GetComponent() override { return this; }
    CConnectorBase* AddChannel() override {
        AddOutput(kMonoConnectorType);
        // The connector stays owned by m_outputs; the caller gets a plain pointer to the newest
        // one.
        return m_outputs.back().get();
    }
    void SetInputChannelCount(int count) override { channelCount = count; }
    void ReceiveInput(float** inputs, std::int32_t offset, std::int32_t frames) override {
        // Keeps the buffer pointer, not the samples, so reading them later works only while the
        // caller's buffers live.
        received.push_back({inputs, offset, frames});
    }

    struct Received {
        float** inputs;
        std::int32_t offset;
        std::int32_t frames;
    };
    int channelCount = 0;
    std::vector<Received> received;
};

class FakeHostAudioOutput : public RecordingComponent, public IHostAudioOutput, public IAudioOutputProcessing {
public:
    static constexpr float kSample = 0.5f;

    FakeHostAudioOutput(std::int16_t typeId, CSynth* synth, CInstCustom* parent, WORD x, WORD y)
        : RecordingComponent(typeId, synth, parent, x, y) {
        synth->SetVstOutputStream(this);
    }
    ~FakeHostAudioOutput() override { GetSynth()->ClearVstOutputStream(this); }

    CInst* GetComponent() override { return this; }
    CConnectorBase* AddChannel() override {
        AddInput(kMonoConnectorType);
        return m_inputs.back().get();
    }
    IAudioOutputProcessing* GetOutputProcessing() override { return this; }
    void SetHostBuffers(float** outputs, bool replace) override {
        m_buffers = outputs;
        m_replace = replace;
    }

    void Rebuild(TriggerId passId) override { rebuilds.push_back(passId); }
    bool IsCodeReady() override { return codeReady; }
    void ProcessSamples(std::int32_t start, std::int32_t frames, int channels, bool replace) override {
        ++processCalls;
        if (checkAudioMutex) heldAudioMutex = heldAudioMutex && AudioMutexHeldHere();
        // Replacing needs both flags; otherwise the sample is added. A buffer value of 0.25
        // becomes 0.5 when replacing and 0.75 when adding. The start also offsets the target, so
        // start 64 with 32 frames fills 64 to 95.
        for (int c = 0; c < channels; ++c)
            for (std::int32_t i = start; i < start + frames; ++i)
                m_buffers[c][i] = (m_replace && replace ? 0.0f : m_buffers[c][i]) + kSample;
    }
    CMonoSoundProcess* GetSoundProcess() override { return soundProcess; }
    std::uint32_t GetSampleCounter() override { return sampleCounter; }
    void InitData(TriggerId passId) override { initPasses.push_back(passId); }
    void RunInitCode() override { ++initCodeRuns; }

    bool codeReady = true;
    int processCalls = 0;
    // Costs a thread per call, so only tests that ask pay for it.
    bool checkAudioMutex = false;
    // Stays false after one failed check, and means nothing unless checkAudioMutex was set before
    // the calls.
    bool heldAudioMutex = true;
    CMonoSoundProcess* soundProcess = nullptr;
    std::uint32_t sampleCounter = 0;
    std::vector<TriggerId> rebuilds;
    std::vector<TriggerId> initPasses;
    int initCodeRuns = 0;

private:
    // Another thread cannot take the mutex while this one holds it.
    static bool AudioMutexHeldHere() {
        bool taken = false;
        // A second thread has to try, because the owning thread could take its own mutex again.
        // The zero timeout makes the attempt return at once.
        std::thread probe([&taken] {
            CSingleLock audio(&AudioMutex);
            taken = audio.Lock(0);
        });
        // Joining first ensures the probe has written its answer, and finished with the local it
        // captured, before that is read.
        probe.join();
        return !taken;
    }
    float** m_buffers = nullptr;
    bool m_replace = true;
};

template <typename Fake>
std::unique_ptr<CInst> MakeFakeHostAudio(int typeId, CSynth* synth, CInstCustom* parent, std::int16_t x,
                                         std::int16_t y) {
    // Coordinates go through WORD, so a negative one wraps: -1 arrives as 65535.
    return std::make_unique<Fake>(static_cast<std::int16_t>(typeId), synth, parent, static_cast<WORD>(x),
                                  static_cast<WORD>(y));
}

}  // namespace qm::test
