#include "core/SynthSampleClock.h"

#include "core/CSynth.h"
#include "core/IStandaloneAudio.h"
#include "core/ProcessGlobals.h"
#include "core/SynthListenerRegistries.h"
#include "core/SynthListeners.h"

bool SynthSampleClock::SetSampleRate(float rate, bool force) {
    if (!force && rate == m_sampleRate) return false;
    const float old = m_sampleRate;
    m_sampleRate = rate;
    bool result = true;
    IStandaloneAudio& devices = m_synth.AudioDevices();
    if (AudioState == 2) {
        if (!devices.SetAsioSampleRate(static_cast<std::int32_t>(rate))) {
            devices.StopAsio(false);
            m_sampleRate = old;
            devices.StartAsio(true);
            result = false;
        }
    } else if (AudioState == 1) {
        // The stop opens the stream again at the new rate; the start then restarts it once more.
        devices.StopDirectSound(false);
        devices.StartDirectSound();
    }
    m_synth.Listeners().NotifySampleRateChanged();
    return result;
}

bool SynthSampleClock::UpdateSampleRateFromDevice(bool force) {
    float rate = m_sampleRate;
    if (AudioState == 1 || AudioState == 2) rate = m_synth.AudioDevices().GetRunningDeviceSampleRate();
    if (rate == 0.0f) rate = kDefaultSampleRate;
    return SetSampleRate(rate, force);
}
