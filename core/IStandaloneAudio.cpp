#include "core/IStandaloneAudio.h"

namespace {

// An engine without the stream family: no device ever runs.
class NoStandaloneAudio final : public IStandaloneAudio {
public:
    void StartAsio(bool) override {}
    void StopAsio(bool) override {}
    void StartDirectSound() override {}
    void StopDirectSound(bool) override {}
    bool HasAsioDevice() const override { return false; }
    bool HasDirectSoundDevice() const override { return false; }
    // Index 0 can't stand for "none" here: the interface reserves -1 for that.
    int GetAsioDeviceIndex() const override { return -1; }
    int GetAsioInputSelectedIndex() const override { return -1; }
    int GetAsioOutputSelectedIndex() const override { return -1; }
    int GetDirectSoundInputDeviceIndex() const override { return -1; }
    int GetDirectSoundOutputDeviceIndex() const override { return -1; }
    CInst* GetRunningOutput() override { return nullptr; }
    IAudioOutputSection* GetRunningOutputSection() override { return nullptr; }
    void Suspend() override {}
    void Resume() override {}
    bool SetAsioSampleRate(std::int32_t) override { return false; }
    // Zero means no rate is reported, so it must not be used as a divisor.
    float GetRunningDeviceSampleRate() override { return 0.0f; }
    void ReleaseEngine() override {}
};

StandaloneAudioFactory InstalledFactory = nullptr;

}  // namespace

void InstallStandaloneAudio(StandaloneAudioFactory factory) { InstalledFactory = factory; }

std::unique_ptr<IStandaloneAudio> MakeStandaloneAudio(IComponentEngine& synth) {
    if (InstalledFactory) return InstalledFactory(synth);
    return std::make_unique<NoStandaloneAudio>();
}
