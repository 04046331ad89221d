#pragma once
// Zeroed memory of a size in bytes, mono or stereo, made and freed on triggers and stored with the
// schematic byte for byte.
#include "components/values/MemOutput.h"
#include "core/CInst.h"
#include "core/InputCountLimit.h"

class CInstMemCreate : public CInst {
public:
    enum Input { kSize, kCreate, kFree, kStereo };

    CInstMemCreate(std::int16_t typeId, CSynth* synth, CInstCustom* parent, WORD x, WORD y);

    void L2R_TriggerId(TriggerId id, WORD index) override;
    MemData* R2L_GetMem(TriggerId id, WORD index) override;
    void OnLoaded() override;
    // The byte length, then (when above 0) the channel count (from version 106) and the bytes.
    void LoadData(CArchive& ar, std::int16_t version) override;
    void SaveData(CArchive& ar) override;

private:
    void Publish(SampleBuffer buffer, std::unique_ptr<MemData> mem, TriggerId id);

    MemOutput m_mem;
    InputCountLimit m_countLimit;
};
