/*
 * Joins the two data bytes of a pitch bend message into one number and scales it for the stream.
 */
#include "stream/CInstStreamMidiPitchBend.h"

#include "platform/MidiMessage.h"

CInstStreamMidiPitchBend::CInstStreamMidiPitchBend(std::int16_t typeId, CSynth* synth, CInstCustom* parent, WORD x,
                                                   WORD y)
    : CInstStreamMidiValue(typeId, synth, parent, x, y, "CInstStreamMidiPitchBend") {}

void CInstStreamMidiPitchBend::L2R_Midi(TriggerId, MidiMessage* message, WORD) {
    if (!message || message->status != 0xE0) return;
    // data2 holds the high seven bits: 64 and 0 give 8192, hence 0.0.
    const int n = ((message->data2 & 0x7F) << 7) | (message->data1 & 0x7F);
    SetValue(static_cast<float>(n) * (1.0f / 8192.0f) - 1.0f);
}
