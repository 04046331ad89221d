/*
 * Keeps the last value of one controller next to the scaling inputs and recomputes the stream
 * value when either changes. OnLoaded pulls every setting once; later changes arrive singly
 * through L2R_TriggerId.
 */
#include "stream/CInstStreamMidiCC.h"

#include "core/CConnectorIn.h"
#include "platform/MidiMessage.h"

CInstStreamMidiCC::CInstStreamMidiCC(std::int16_t typeId, CSynth* synth, CInstCustom* parent, WORD x, WORD y)
    : CInstStreamMidiValue(typeId, synth, parent, x, y, "CInstStreamMidiCC") {
    UpdateValue();
    AddToAfterLoadList();
}

void CInstStreamMidiCC::L2R_Midi(TriggerId, MidiMessage* message, WORD) {
    if (!message || message->status != 0xB0 || message->data1 != m_controller) return;
    // The raw 0 to 127 value is kept, so a new minimum or maximum rescales it without another
    // message.
    m_lastControllerValue = static_cast<float>(message->data2);
    m_awaitingController = false;
    UpdateValue();
}

void CInstStreamMidiCC::UpdateValue() {
    // With minimum 20 and maximum 100, controller value 64 gives 80 * 64 / 127 + 20, about 60.3.
    SetValue(m_awaitingController ? m_initial : (m_maximum - m_minimum) * (m_lastControllerValue / 127.0f) + m_minimum);
}

float CInstStreamMidiCC::PullOr(int input, TriggerId id, float unlinked) {
    CConnectorIn* in = InputAt(input);
    return in && !in->GetLinks().empty() ? in->R2L_GetFloat(id) : unlinked;
}

void CInstStreamMidiCC::L2R_TriggerId(TriggerId id, WORD index) {
    switch (index) {
    case 1:
        // A new controller number only changes which messages match from now on; the output keeps
        // its value.
        m_controller = InputAt(1) ? InputAt(1)->R2L_GetInt(id) : 0;
        return;
    case 2:
        m_minimum = PullOr(2, id, 0.0f);
        break;
    case 3:
        m_maximum = PullOr(3, id, 1.0f);
        break;
    case 4:
        m_initial = PullOr(4, id, 0.0f);
        break;
    default:
        return;
    }
    UpdateValue();
}

void CInstStreamMidiCC::OnLoaded() {
    const TriggerId id = NextTriggerId();
    m_controller = InputAt(1) ? InputAt(1)->R2L_GetInt(id) : 0;
    m_minimum = PullOr(2, id, 0.0f);
    m_maximum = PullOr(3, id, 1.0f);
    m_initial = PullOr(4, id, 0.0f);
    UpdateValue();
}
