/*
 * Splits a short message into four integers in m_values, then fires the outputs, whose receivers
 * pull the numbers back through R2L_GetInt. SysEx blocks and messages with status 0 change
 * nothing.
 */
#include "components/midiaudio/CInstMidiToInt.h"

#include "core/CConnectorOut.h"
#include "platform/MidiMessage.h"

namespace {

bool IsShortMessage(const MidiMessage& message) { return message.status != 0 && !message.sysex; }

}  // namespace

bool CInstMidiToInt::WantsMidiOnGuiThread(MidiMessage*, WORD) { return true; }

void CInstMidiToInt::ReceiveMidi(MidiMessage* message, WORD index) {
    if (message && IsShortMessage(*message)) CInst::ReceiveMidi(message, index);
}

void CInstMidiToInt::L2R_Midi(TriggerId, MidiMessage* message, WORD) {
    if (!message || !IsShortMessage(*message)) return;
    // In system messages the low four bits belong to the message type, not to a channel: 0xF8
    // gives 248 and channel 0.
    const bool system = message->status == 0xF0;
    m_values[0] = system ? message->GetStatusByte() : message->status;
    m_values[1] = system ? 0 : message->channel;
    m_values[2] = message->data1;
    m_values[3] = message->data2;
    // The values are complete before output 0 fires. Output 4 has no value, reads 0 and fires
    // last, marking the end of the message.
    for (int i = 0; i < 5; ++i)
        if (CConnectorOut* output = OutputAt(i)) output->Send(NextTriggerId());
}

std::int32_t CInstMidiToInt::R2L_GetInt(TriggerId, WORD index) { return index < 4 ? m_values[index] : 0; }
float CInstMidiToInt::R2L_GetFloat(TriggerId id, WORD index) { return static_cast<float>(R2L_GetInt(id, index)); }
