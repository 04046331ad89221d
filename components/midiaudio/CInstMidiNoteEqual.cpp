/*
 * Compares a message's first data byte with the integer pulled from input 1 and posts a match
 * through output 0; status and channel play no part.
 */
#include "components/midiaudio/CInstMidiNoteEqual.h"

#include "core/CConnectorIn.h"
#include "core/CTimedEventMIDI.h"
#include "core/IComponentEngine.h"

void CInstMidiNoteEqual::L2R_Midi(TriggerId, MidiMessage* message, WORD) {
    IComponentEngine* synth = GetEngine();
    CConnectorIn* note = InputAt(1);
    CConnectorOut* output = OutputAt(0);
    if (!message || !synth || !note || !output) return;
    if (note->R2L_GetInt(NextTriggerId()) != message->data1) return;
    PostMidiFromOutput(*this, output, *message);
}
