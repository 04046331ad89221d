#pragma once
// A note number to a frequency as a fraction of the sample rate: (440 / rate) * 2^((in0 - 57) / 12)
// by a 12-term power series around note 57 (no range reduction, so it drifts far from it). All
// instances of the class share one 16-byte buffer of 440 / rate that the code reads every sample;
// it follows the engine's sample rate and is freed with the last instance.
#include <cstdint>

#include "core/SynthListeners.h"
#include "stream/CInstStreamBase.h"

class CInstStreamPitchToFreq : public CInstStreamBase, public ISampleRateListener {
public:
    CInstStreamPitchToFreq(std::int16_t typeId, CSynth* synth, CInstCustom* parent, WORD x, WORD y);
    ~CInstStreamPitchToFreq() override;

    void Start() override;
    void Stop() override;
    void DetachLinks() override;
    void ReattachLinks() override;
    void OnSampleRateChanged() override;

    // The class's shared buffer (null while no instance of it exists).
    static const void* GetSharedBuffer(bool isDouble);

protected:
    CInstStreamPitchToFreq(std::int16_t typeId, CSynth* synth, CInstCustom* parent, WORD x, WORD y, bool isDouble);

private:
    void Listen(bool on);
    void FillBuffer();

    bool m_isDouble;
    bool m_listening = false;
};
