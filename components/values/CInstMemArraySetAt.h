#pragma once
// An editable array of waves: slots filled from a Mem at an index, resized, emptied, and switched
// between mono and stereo, every stored wave in the array's one channel mode. Outputs the slots, the
// frames of every slot and the channel count. Stored with the schematic with all its samples.
#include <cstdint>
#include <vector>

#include "components/midiaudio/WaveFileReading.h"
#include "core/CInst.h"
#include "core/InputCountLimit.h"

class CInstMemArraySetAt : public CInst {
public:
    enum Input { kCount, kResize, kEmpty, kIndex, kWave, kStore, kMono };
    enum Output { kSlots, kFrames, kChannels };

    CInstMemArraySetAt(std::int16_t typeId, CSynth* synth, CInstCustom* parent, WORD x, WORD y);

    void L2R_TriggerId(TriggerId id, WORD index) override;
    std::vector<MemData*>* R2L_GetMemArray(TriggerId id, WORD index) override;
    std::vector<std::int32_t>* R2L_GetIntArray(TriggerId id, WORD index) override;
    std::int32_t R2L_GetInt(TriggerId id, WORD index) override;
    // A table of the slots: index, bytes, frames and channels.
    CString R2L_GetString(TriggerId id, WORD index) override;
    void OnLoaded() override;
    // The mode (from version 85), the slot count, then per slot its float count, its floats and
    // (from version 88) its frames.
    void LoadData(CArchive& ar, std::int16_t version) override;
    void SaveData(CArchive& ar) override;

private:
    std::size_t SlotCount() const { return m_slots.entries.size(); }
    bool IsSlot(std::int32_t index) const { return index >= 0 && static_cast<std::size_t>(index) < SlotCount(); }
    void Store(TriggerId id);
    void Resize(TriggerId id);
    void Empty(TriggerId id);
    void ConvertAll(TriggerId id, std::int32_t mode);

    OwnedWaveList m_slots;
    InputCountLimit m_countLimit;
    std::vector<std::int32_t> m_frames;
    std::int32_t m_mode = 2;
};
