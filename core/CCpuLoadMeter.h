#pragma once
// The share of processor time that rendering audio takes, averaged over windows of at least half a
// second of audio and divided by the number of processors. Fed on the audio thread without a lock;
// readers elsewhere see a value at worst one window old.

class CCpuLoadMeter {
public:
    // The machine's logical processors.
    CCpuLoadMeter();
    explicit CCpuLoadMeter(int processorCount);

    void Reset();
    // Seconds spent computing a block and seconds of audio the block holds.
    void AddSample(float busySeconds, float elapsedSeconds);

    float m_busy = 0;
    float m_elapsed = 0;
    // -1 until a window has been measured.
    float m_load = -1;
    float m_perProcessor;
};
