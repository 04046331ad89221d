/*
 * Sends a message from input 0 to the engine once per ticked option. The option's index is used
 * directly as the entry number, so m_options has to stay in the engine's entry order.
 */
#include "components/midiaudio/CInstMidiOutputSelector.h"

#include "core/IComponentEngine.h"
#include "core/SynthMidiSlots.h"

CInstMidiOutputSelector::CInstMidiOutputSelector(std::int16_t typeId, CSynth* synth, CInstCustom* parent, WORD x,
                                                 WORD y)
    : CInstMidiTickList(typeId, synth, parent, x, y) {
    m_rowsOnLeft = 0;
}

void CInstMidiOutputSelector::L2R_Midi(TriggerId, MidiMessage* message, WORD index) {
    IComponentEngine* synth = GetEngine();
    if (!message || !synth || index != 0) return;
    for (int entry = 0; entry < static_cast<int>(m_options.size()); ++entry)
        if (IsOptionSelected(entry)) synth->Midi().SendMidiOut(entry, *message);
}
