#pragma once
// Notes to poly voices: a new voice per note up to the limit of input 1 (unlinked: no limit worth
// the name), else a voice taken over, preferring one whose key is up. Inputs 2 to 6: remember
// taken-over notes, attack when taking over, attack when resuming, re-strike the same note,
// re-strike while sustained.
#include "components/midiaudio/CInstMidiVoiceAllocator.h"

class CInstMidiToVoices : public CInstMidiVoiceAllocator {
public:
    // Both type ids make the same component on the one symbol there is.
    CInstMidiToVoices(std::int16_t typeId, CSynth* synth, CInstCustom* parent, WORD x, WORD y);

protected:
    void NoteOn(int note, int velocity) override;
    void NoteOff(int note, int velocity) override;
    void AllNotesOff() override;
    WORD RestrikeWhileSustainedInput() const override { return 6; }
};
