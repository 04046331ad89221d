#pragma once
// Sits on a Voices link and sets each voice event's layer value from key and velocity bounds
// (inputs 1 to 4, one element per layer): the first layer that holds the voice gives its number,
// or its element of input 5; a voice in no layer gets -1.
#include <array>
#include <vector>

#include "core/CInst.h"

class CInstVoiceFilterLayer : public CInst {
public:
    CInstVoiceFilterLayer(std::int16_t typeId, CSynth* synth, CInstCustom* parent, WORD x, WORD y);

    void OnLoaded() override;
    void L2R_TriggerId(TriggerId id, WORD index) override;
    void L2R_VoiceNew(TriggerId id, int voice, BYTE note, BYTE velocity, int layer, IVoices* voices,
                      WORD index) override;
    void L2R_VoiceAttack(TriggerId id, int voice, BYTE note, BYTE velocity, int layer, WORD index) override;
    void L2R_VoiceUpdate(TriggerId id, int voice, BYTE note, BYTE velocity, int layer, WORD index) override;
    void L2R_VoiceRelease(TriggerId id, int voice, BYTE note, BYTE velocity, int layer, WORD index) override;

    std::int32_t LayerValueOf(int note, int velocity) const;

private:
    // Low notes, high notes, low velocities, high velocities, layer values.
    std::array<std::vector<std::int32_t>, 5> m_arrays;
    std::int32_t m_layerCount = 0;
};
