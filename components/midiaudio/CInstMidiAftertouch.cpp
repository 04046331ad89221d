/*
 * Turns channel pressure messages into a stored value that other components pull from output 0.
 * ReceiveMidi drops other messages before they are passed on for delivery, and L2R_Midi tests
 * again, so it does not rely on that filter.
 */
#include "components/midiaudio/CInstMidiAftertouch.h"

#include "core/CConnectorOut.h"
#include "platform/MidiMessage.h"

namespace {

bool IsChannelPressure(const MidiMessage& message) { return message.status == 0xD0; }

}  // namespace

bool CInstMidiAftertouch::WantsMidiOnGuiThread(MidiMessage*, WORD) { return true; }

// Only what this component acts on goes to the GUI heap.
void CInstMidiAftertouch::ReceiveMidi(MidiMessage* message, WORD index) {
    if (message && IsChannelPressure(*message)) CInst::ReceiveMidi(message, index);
}

// The value is stored before output 0 fires, so a pull made during the send already reads the new
// pressure. Starting from 0, the pressures 0, 64, 64, 10 fire twice: for 64 and for 10.
void CInstMidiAftertouch::L2R_Midi(TriggerId, MidiMessage* message, WORD) {
    if (!message || !IsChannelPressure(*message) || message->data1 == m_value) return;
    m_value = message->data1;
    if (CConnectorOut* output = OutputAt(0)) output->Send(NextTriggerId());
}

std::int32_t CInstMidiAftertouch::R2L_GetInt(TriggerId, WORD index) { return index == 0 ? m_value : 0; }
float CInstMidiAftertouch::R2L_GetFloat(TriggerId, WORD index) {
    return index == 0 ? static_cast<float>(m_value) : 0.0f;
}
