#pragma once
// The engine's stand-alone audio devices, ASIO and DirectSound, and their selector components, as
// the engine core sees them. One device type runs per process (AudioState), for the engine whose
// selectors started it; nothing starts or stops in the plug-in run modes. The stream family
// implements the part (stream/StandaloneAudio.h) and the engine assembly installs its factory.
#include <cstdint>
#include <memory>

class CInst;
class IComponentEngine;
class IAudioOutputSection;

class IStandaloneAudio {
public:
    virtual ~IStandaloneAudio() = default;

    // Start and stop run on the GUI thread and take the audio mutex. The ASIO driver comes from
    // the input selector when fromInput is set and it exists, else from the output selector; the
    // other selector is switched to the same driver.
    virtual void StartAsio(bool fromInput) = 0;
    virtual void StopAsio(bool tellSelectors) = 0;
    virtual void StartDirectSound() = 0;
    // Without tellSelectors the stream opens again at once for the selections left.
    virtual void StopDirectSound(bool tellSelectors) = 0;
    virtual bool HasAsioDevice() const = 0;
    virtual bool HasDirectSoundDevice() const = 0;
    // The output selector's driver when it has one, else the input selector's; -1 without.
    virtual int GetAsioDeviceIndex() const = 0;
    virtual int GetAsioInputSelectedIndex() const = 0;
    virtual int GetAsioOutputSelectedIndex() const = 0;
    virtual int GetDirectSoundInputDeviceIndex() const = 0;
    virtual int GetDirectSoundOutputDeviceIndex() const = 0;

    // The output selector whose device runs (ASIO with a driver selected, or DirectSound); null
    // while none does. Both views are of the same component.
    virtual CInst* GetRunningOutput() = 0;
    virtual IAudioOutputSection* GetRunningOutputSection() = 0;
    // The process-wide suspension of both devices (it nests) around the engine's updates.
    virtual void Suspend() = 0;
    virtual void Resume() = 0;
    // The running ASIO driver takes the rate; false when it refuses.
    virtual bool SetAsioSampleRate(std::int32_t rate) = 0;
    // The running device's rate; 0 when it reports none.
    virtual float GetRunningDeviceSampleRate() = 0;
    // From the engine's destructor, without the audio mutex: the devices let go of the engine.
    virtual void ReleaseEngine() = 0;
};

using StandaloneAudioFactory = std::unique_ptr<IStandaloneAudio> (*)(IComponentEngine& synth);
// Set by the engine assembly before the first engine; without it an engine has no devices.
void InstallStandaloneAudio(StandaloneAudioFactory factory);
std::unique_ptr<IStandaloneAudio> MakeStandaloneAudio(IComponentEngine& synth);
