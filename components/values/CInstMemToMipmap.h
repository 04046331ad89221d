#pragma once
// Band-limited copies of the waves of a Mem (waves of N samples in a row) for a number of levels per
// octave: each level filtered by a chain of one-pole low-passes or cleared of a band of FFT bins.
// The waves of all levels are one Mem array, level by level. The levels are copies, so the source
// is only held to be forgotten when it goes.
#include <cstdint>

#include "asm/MemData.h"
#include "core/CInst.h"
#include "core/InputCountLimit.h"

class CInstMemToMipmap : public CInst, public IMemDataHolder {
public:
    enum Input { kSource, kWaveLength, kCutoff, kLevelsPerOctave, kStages, kFftMode };

    CInstMemToMipmap(std::int16_t typeId, CSynth* synth, CInstCustom* parent, WORD x, WORD y);
    ~CInstMemToMipmap() override;

    void L2R_TriggerId(TriggerId id, WORD index) override;
    std::vector<MemData*>* R2L_GetMemArray(TriggerId id, WORD index) override;
    // Output 1 has no value of its own.
    std::int32_t R2L_GetInt(TriggerId id, WORD index) override;
    // The wave count, then each wave's index and byte length.
    CString R2L_GetString(TriggerId id, WORD index) override;
    void OnLoaded() override;
    void OnInputLinksChanged(WORD index) override;
    void DetachLinks() override;
    void ReattachLinks() override;
    void OnMemDataDeleted(MemData* record) override;

private:
    void Publish(TriggerId id);
    void Rebuild(TriggerId id);
    void FreePrevious();

    MemArray m_waves;
    MemArray m_previousWaves;
    SampleBuffer m_levelBuffer;
    InputCountLimit m_countLimit;
    SampleBuffer m_previousLevelBuffer;
    MemData* m_source = nullptr;
};
