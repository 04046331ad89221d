/*
 * Changes the engine's sample rate, carries it to a running device and tells the listeners, with
 * UpdateSampleRateFromDevice choosing a rate and leaving the rest to SetSampleRate.
 */
#include "core/SynthSampleClock.h"

#include "core/CSynth.h"
#include "core/IStandaloneAudio.h"
#include "core/ProcessGlobals.h"
#include "core/SynthListenerRegistries.h"
#include "core/SynthListeners.h"

bool SynthSampleClock::SetSampleRate(float rate, bool force) {
    const float old = GetSampleRate();
    if (!force && rate == old) return false;
    m_sampleRate.store(rate, std::memory_order_relaxed);
    bool result = true;
    IStandaloneAudio& devices = m_synth.AudioDevices();
    if (AudioState == 2) {
        if (!devices.SetAsioSampleRate(static_cast<std::int32_t>(rate))) {
            devices.StopAsio(false);
            // The old rate goes back before the restart, so StartAsio runs with it in place.
            m_sampleRate.store(old, std::memory_order_relaxed);
            devices.StartAsio(true);
            result = false;
        }
    } else if (AudioState == 1) {
        // The stop opens the stream again at the new rate; the start then restarts it once more.
        devices.StopDirectSound(false);
        devices.StartDirectSound();
    }
    // Sent after a refused rate too, when the old one is back.
    m_synth.Listeners().NotifySampleRateChanged();
    return result;
}

bool SynthSampleClock::UpdateSampleRateFromDevice(bool force) {
    float rate = GetSampleRate();
    if (AudioState == 1 || AudioState == 2) rate = m_synth.AudioDevices().GetRunningDeviceSampleRate();
    // A rate of 0 from the device becomes 44100.
    if (rate == 0.0f) rate = kDefaultSampleRate;
    return SetSampleRate(rate, force);
}
