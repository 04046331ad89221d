/*
 * Turns a channel pressure message into a float for the block that the running code copies.
 */
#include "stream/CInstStreamMidiAftertouch.h"

#include "platform/MidiMessage.h"

CInstStreamMidiAftertouch::CInstStreamMidiAftertouch(std::int16_t typeId, CSynth* synth, CInstCustom* parent, WORD x,
                                                     WORD y)
    : CInstStreamMidiValue(typeId, synth, parent, x, y, "CInstStreamMidiAftertouch") {}

void CInstStreamMidiAftertouch::L2R_Midi(TriggerId, MidiMessage* message, WORD) {
    // The whole status byte is compared, so it must arrive with its channel bits zero.
    if (!message || message->status != 0xD0) return;
    SetValue(static_cast<float>(message->data1) / 127.0f);
}
