#pragma once
// The engine's stand-alone audio devices part (core/IStandaloneAudio.h): the four selector
// components, which register and withdraw themselves under the audio mutex, starting and stopping
// the ASIO driver and the DirectSound stream for them, and the blocks the device callbacks render.
#include <cstdint>
#include <memory>

#include "core/IStandaloneAudio.h"

class CInstStreamAsioIn;
class CInstStreamAsioOut;
class CInstStreamDirectSoundIn;
class CInstStreamDirectSoundOut;

class StandaloneAudio final : public IStandaloneAudio {
public:
    explicit StandaloneAudio(IComponentEngine& synth) : m_synth(synth) {}
    StandaloneAudio(const StandaloneAudio&) = delete;
    StandaloneAudio& operator=(const StandaloneAudio&) = delete;

    void StartAsio(bool fromInput) override;
    void StopAsio(bool tellSelectors) override;
    void StartDirectSound() override;
    void StopDirectSound(bool tellSelectors) override;
    bool HasAsioDevice() const override;
    bool HasDirectSoundDevice() const override;
    int GetAsioDeviceIndex() const override;
    int GetAsioInputSelectedIndex() const override;
    int GetAsioOutputSelectedIndex() const override;
    int GetDirectSoundInputDeviceIndex() const override;
    int GetDirectSoundOutputDeviceIndex() const override;
    CInst* GetRunningOutput() override;
    IAudioOutputSection* GetRunningOutputSection() override;
    void Suspend() override;
    void Resume() override;
    bool SetAsioSampleRate(std::int32_t rate) override;
    float GetRunningDeviceSampleRate() override;
    void ReleaseEngine() override;

    void SetAsioInputSelector(CInstStreamAsioIn* selector) { m_asioInput = selector; }
    void SetAsioOutputSelector(CInstStreamAsioOut* selector);
    void SetDirectSoundInputSelector(CInstStreamDirectSoundIn* selector) { m_directSoundInput = selector; }
    void SetDirectSoundOutputSelector(CInstStreamDirectSoundOut* selector);
    CInstStreamAsioIn* GetAsioInputSelector() const { return m_asioInput; }
    CInstStreamAsioOut* GetAsioOutputSelector() const { return m_asioOutput; }
    CInstStreamDirectSoundIn* GetDirectSoundInputSelector() const { return m_directSoundInput; }
    CInstStreamDirectSoundOut* GetDirectSoundOutputSelector() const { return m_directSoundOutput; }

    // The device callbacks' halves, on the device's thread.
    void RenderAsioBlock(float** inputs, float** outputs, std::int32_t frames, std::int32_t inputChannels,
                         std::int32_t outputChannels);
    void ReceiveDirectSoundInput(const std::int16_t* samples, std::int32_t frames);
    void ProcessDirectSoundBlock(std::int16_t* samples, std::int32_t frames);

private:
    // The output selectors are where a stream-code crash is published.
    void PublishCrashReportSelectors();

    IComponentEngine& m_synth;
    CInstStreamAsioIn* m_asioInput = nullptr;
    CInstStreamAsioOut* m_asioOutput = nullptr;
    CInstStreamDirectSoundIn* m_directSoundInput = nullptr;
    CInstStreamDirectSoundOut* m_directSoundOutput = nullptr;
};

// The engine's part; every engine made after the engine assembly has this one.
StandaloneAudio& StandaloneAudioOf(IComponentEngine& synth);
std::unique_ptr<IStandaloneAudio> MakeStreamStandaloneAudio(IComponentEngine& synth);

// The ASIO driver's buffer switch renders through this: the engine of the active ASIO output.
void ProcessAsioBlock(float** inputs, float** outputs, std::int32_t frames, std::int32_t inputChannels,
                      std::int32_t outputChannels);
// What the open driver reported while ASIO runs; 0 otherwise.
std::int32_t GetAsioBufferGranularity();
std::int32_t GetAsioMaxBufferSize();
std::int32_t GetAsioMinBufferSize();
std::int32_t GetAsioPreferredBufferSize();
