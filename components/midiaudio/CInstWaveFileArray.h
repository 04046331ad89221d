#pragma once
// An indexed list of loaded audio files as a MemArray value, with parallel lists of sample rates
// and frame counts, all in one channel mode (1 mono, 2 stereo) that the list converts on demand.
// The samples are stored with the schematic unless input 8 says otherwise.
#include <cstdint>
#include <vector>

#include "components/midiaudio/WaveFileReading.h"
#include "core/CInst.h"
#include "core/InputCountLimit.h"

class CInstWaveFileArray : public CInst {
public:
    // On the engine's after-load list, so consumers hear of the stored samples once loaded.
    CInstWaveFileArray(std::int16_t typeId, CSynth* synth, CInstCustom* parent, WORD x, WORD y);
    ~CInstWaveFileArray() override;

    void LoadData(CArchive& ar, std::int16_t version) override;
    void SaveData(CArchive& ar) override;
    void OnLoaded() override;
    bool TriggersOnLinkChange(WORD index) override;
    std::int32_t R2L_GetInt(TriggerId id, WORD index) override;
    std::vector<std::int32_t>* R2L_GetIntArray(TriggerId id, WORD index) override;
    std::vector<MemData*>* R2L_GetMemArray(TriggerId id, WORD index) override;
    void L2R_TriggerId(TriggerId id, WORD index) override;

    std::size_t GetSize() const { return m_list.entries.size(); }

private:
    void SetSize(TriggerId id);
    void ClearEntry(TriggerId id);
    void LoadEntry(TriggerId id);
    void ClearAll(TriggerId id);
    void ConvertList(TriggerId id, std::int32_t mode);
    void SendLists(TriggerId id);

    OwnedWaveList m_list;
    InputCountLimit m_countLimit;
    std::vector<std::int32_t> m_sampleRates;
    std::vector<std::int32_t> m_frameCounts;
    std::int32_t m_mode = 2;
};
