#pragma once
// The engine's part that holds its sense of time: the sample rate and the host's transport
// position (beats per sample, sample position). A rate change restarts a running device at the
// new rate and tells the sample-rate listeners. GUI thread; the audio thread reads the rate.
#include <atomic>
#include <cstdint>

class CSynth;

class SynthSampleClock {
public:
    static constexpr float kDefaultSampleRate = 44100.0f;

    explicit SynthSampleClock(CSynth& synth) : m_synth(synth) {}
    SynthSampleClock(const SynthSampleClock&) = delete;
    SynthSampleClock& operator=(const SynthSampleClock&) = delete;

    float GetSampleRate() const { return m_sampleRate.load(std::memory_order_relaxed); }
    // False, doing nothing, when force is clear and the rate is the current one.
    bool SetSampleRate(float rate, bool force);
    // The running device's rate, else the current one, else the default.
    bool UpdateSampleRateFromDevice(bool force);
    void SetBeatsPerSample(double beatsPerSample) { m_beatsPerSample = beatsPerSample; }
    double GetBeatsPerSample() const { return m_beatsPerSample; }
    std::int32_t GetSamplePosition() const { return m_samplePosition; }
    void SetSamplePosition(std::int32_t position) { m_samplePosition = position; }

private:
    CSynth& m_synth;
    // Written on the GUI thread while a device's thread renders with it.
    std::atomic<float> m_sampleRate{kDefaultSampleRate};
    double m_beatsPerSample = 0.0;
    std::int32_t m_samplePosition = 0;
};
