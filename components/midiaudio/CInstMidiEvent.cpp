/*
 * Pulls four numbers when input 4 triggers, makes a message of them and sends it from output 0 at
 * once.
 */
#include "components/midiaudio/CInstMidiEvent.h"

#include <algorithm>

#include "core/CConnectorIn.h"
#include "core/CConnectorOut.h"
#include "platform/MidiMessage.h"

void CInstMidiEvent::L2R_TriggerId(TriggerId id, WORD index) {
    CConnectorOut* output = OutputAt(0);
    if (index != 4 || !output) return;
    int fields[4] = {0, 0, 0, 0};
    // Missing inputs count as 0, and only the low byte is kept: 256 becomes 0.
    for (int i = 0; i < 4; ++i)
        if (CConnectorIn* input = InputAt(i)) fields[i] = input->R2L_GetInt(NextTriggerId()) & 0xFF;
    const int status = fields[0];
    // SysEx start and end bytes carry no message of their own.
    if (status == 0xF0 || status == 0xF7) return;
    MidiMessage message;
    // The channel comes from input 1, not from the status: 0x93 with channel 5 gives status 0x90
    // on channel 5. Channels are limited to 1 to 16, so 0 becomes 1. From 0xF0 upward the channel
    // is not used.
    if (status < 0xF0)
        message.InitShort(status & 0xF0, std::clamp(fields[1], 1, 16), fields[2], fields[3]);
    else
        message.InitFromStatusByte(status, fields[2], fields[3]);
    output->L2R_Midi(id, &message);
}
