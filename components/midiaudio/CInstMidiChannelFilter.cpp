/*
 * Compares each message's channel with input 1, pulled anew every time, so a changed channel
 * number applies from the next message without a trigger.
 */
#include "components/midiaudio/CInstMidiChannelFilter.h"

#include "core/CConnectorIn.h"
#include "core/CConnectorOut.h"
#include "platform/MidiMessage.h"

void CInstMidiChannelFilter::L2R_Midi(TriggerId id, MidiMessage* message, WORD) {
    CConnectorIn* channel = InputAt(1);
    CConnectorOut* output = OutputAt(0);
    if (!message || !channel || !output) return;
    if (channel->R2L_GetInt(id) == message->channel) output->L2R_Midi(id, message);
}
