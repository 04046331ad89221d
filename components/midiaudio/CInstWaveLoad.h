#pragma once
// Loads one WAV or MPEG audio file into a Mem value, optionally reduced to one channel, and shows
// its sample rate, channel count, frame count and a load status (0 empty, 1 loading, 2 loaded,
// 3 opened but no samples, 4 not opened). A failed load keeps the previous value. The samples are
// stored with the schematic.
#include <cstdint>
#include <memory>

#include "asm/MemData.h"
#include "core/CInst.h"

class CInstWaveLoad : public CInst {
public:
    // On the engine's after-load list, so consumers hear of the stored samples once loaded.
    CInstWaveLoad(std::int16_t typeId, CSynth* synth, CInstCustom* parent, WORD x, WORD y);
    ~CInstWaveLoad() override;

    void LoadData(CArchive& ar, std::int16_t version) override;
    void SaveData(CArchive& ar) override;
    void OnLoaded() override;
    std::int32_t R2L_GetInt(TriggerId id, WORD index) override;
    MemData* R2L_GetMem(TriggerId id, WORD index) override;
    void L2R_TriggerId(TriggerId id, WORD index) override;

private:
    void LoadFromPath(TriggerId id);
    void Clear(TriggerId id);
    void SendStatus(std::int32_t status);
    void SendValueOutputs(TriggerId id);

    std::int32_t m_sampleRate = 0;
    std::int32_t m_channels = 0;
    std::int32_t m_valueCount = 0;
    SampleBuffer m_buffer;
    std::unique_ptr<MemData> m_mem;
    std::int32_t m_status = 0;
};
