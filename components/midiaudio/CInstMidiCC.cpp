/*
 * Follows one controller: messages that match the number in m_controller update m_value, and the
 * outputs report it. The number is read from input 1 when that input triggers and once after
 * loading. It is tested both in ReceiveMidi and in L2R_Midi, since it may change between the two.
 */
#include "components/midiaudio/CInstMidiCC.h"

#include "core/CConnectorIn.h"
#include "core/CConnectorOut.h"
#include "core/ExternalEventScope.h"
#include "platform/MidiMessage.h"

CInstMidiCC::CInstMidiCC(std::int16_t typeId, CSynth* synth, CInstCustom* parent, WORD x, WORD y)
    : CInst(typeId, synth, parent, x, y) {
    AddToAfterLoadList();
}

// Without a link on input 1 nothing is read and the controller number stays 0.
void CInstMidiCC::OnLoaded() {
    CInst::OnLoaded();
    const CConnectorIn* input = InputAt(1);
    if (input && !input->GetLinks().empty()) L2R_TriggerId(NextTriggerId(), 1);
}

// The channel is not compared, so the controller is followed on all channels together.
bool CInstMidiCC::Acts(const MidiMessage& message) const {
    return message.status == 0xB0 && message.data1 == m_controller;
}

bool CInstMidiCC::WantsMidiOnGuiThread(MidiMessage*, WORD) { return true; }

void CInstMidiCC::ReceiveMidi(MidiMessage* message, WORD index) {
    if (message && Acts(*message)) CInst::ReceiveMidi(message, index);
}

void CInstMidiCC::L2R_Midi(TriggerId, MidiMessage* message, WORD) {
    if (!message || !Acts(*message)) return;
    // Redraws reached from here queue themselves, as they do for device MIDI.
    ExternalEventScope delivery(false);
    // Values 5, 5, 7 after a stored 0 fire output 0 twice and output 1 three times. m_value is
    // kept when the controller number changes, so a new controller that starts at the old value
    // fires output 1 alone.
    if (message->data2 != m_value) {
        m_value = message->data2;
        if (CConnectorOut* output = OutputAt(0)) output->Send(NextTriggerId());
    }
    if (CConnectorOut* received = OutputAt(1)) received->Send(NextTriggerId());
}

// Stores the number without firing an output; m_value waits for the next matching message.
void CInstMidiCC::L2R_TriggerId(TriggerId id, WORD index) {
    if (index != 1) return;
    if (CConnectorIn* input = InputAt(1)) m_controller = input->R2L_GetInt(id);
}

std::int32_t CInstMidiCC::R2L_GetInt(TriggerId, WORD index) { return index == 0 ? m_value : 0; }
