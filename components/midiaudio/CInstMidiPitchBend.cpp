/*
 * Joins the two data bytes of a pitch bend message into one integer, keeps it in m_value and lets
 * receivers pull it from output 0. Other messages are dropped in ReceiveMidi and again in
 * L2R_Midi.
 */
#include "components/midiaudio/CInstMidiPitchBend.h"

#include "core/CConnectorIn.h"
#include "core/CConnectorOut.h"
#include "platform/MidiMessage.h"

namespace {

bool IsPitchBend(const MidiMessage& message) { return message.status == 0xE0; }

}  // namespace

bool CInstMidiPitchBend::WantsMidiOnGuiThread(MidiMessage*, WORD) { return true; }

void CInstMidiPitchBend::ReceiveMidi(MidiMessage* message, WORD index) {
    if (message && IsPitchBend(*message)) CInst::ReceiveMidi(message, index);
}

void CInstMidiPitchBend::L2R_Midi(TriggerId, MidiMessage* message, WORD) {
    if (!message || !IsPitchBend(*message)) return;
    // data2 holds the upper seven bits: 64 and 0 give 64 * 128 + 0 = 8192, the centre.
    const std::int32_t value = message->data2 * 128 + message->data1;
    if (value == m_value) return;
    // Stored before the send, so a receiver that pulls during the trigger reads the new value.
    m_value = value;
    if (CConnectorOut* output = OutputAt(0)) output->Send(NextTriggerId());
}

std::int32_t CInstMidiPitchBend::R2L_GetInt(TriggerId, WORD index) { return index == 0 ? m_value : 0; }
float CInstMidiPitchBend::R2L_GetFloat(TriggerId, WORD index) {
    return index == 0 ? static_cast<float>(m_value) : 0.0f;
}

void CInstMidiPitchBend::OnInputLinksChanged(WORD index) {
    const CConnectorIn* input = InputAt(index);
    if (index != 0 || !input) return;
    m_value = input->GetLinks().empty() ? 0 : 8192;
}
