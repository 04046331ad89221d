#pragma once
// Notes to poly voices by key and velocity layers: a note starts one voice in every layer whose
// bounds (inputs 2 to 5: lowest and highest note, lowest and highest velocity) hold it, up to the
// limit of input 1 (unlinked: none). Inputs 6 to 10 are those of the plain allocator's 2 to 6.
#include <array>
#include <vector>

#include "components/midiaudio/CInstMidiVoiceAllocator.h"

class CInstMidiToMultiVoice : public CInstMidiVoiceAllocator {
public:
    // Both type ids make the same component on the one symbol there is.
    CInstMidiToMultiVoice(std::int16_t typeId, CSynth* synth, CInstCustom* parent, WORD x, WORD y);

    void LoadData(CArchive& ar, std::int16_t version) override;
    void SaveData(CArchive& ar) override;
    void OnLoaded() override;
    void L2R_TriggerId(TriggerId id, WORD index) override;

    // The layers, lowest first, whose bounds hold the note and velocity; {0} without layers.
    std::vector<std::int32_t> LayersOf(int note, int velocity) const;
    void LayersOf(int note, int velocity, std::vector<std::int32_t>& layers) const;

protected:
    void NoteOn(int note, int velocity) override;
    void NoteOff(int note, int velocity) override;
    void AllNotesOff() override;
    WORD RestrikeWhileSustainedInput() const override { return 10; }

private:
    void ReadBounds(WORD index, TriggerId id);
    void CountLayers();

    std::array<std::vector<std::int32_t>, 4> m_bounds;  // inputs 2 to 5
    std::size_t m_layerCount = 0;
    std::vector<std::int32_t> m_layers;  // reused by every note on
};
