/*
 * Reduces overlapping notes to one current note, the most recently pressed one still held.
 * L2R_Midi keeps the held notes in m_held in the order they were pressed and derives m_note from
 * it; the outputs give the note, the number of held notes and the note's frequency relative to
 * half the sample rate.
 */
#include "components/midiaudio/CInstMidiMono.h"

#include <algorithm>

#include "core/CConnectorOut.h"
#include "core/IComponentEngine.h"
#include "core/NoteFrequencyTable.h"
#include "platform/MidiMessage.h"

namespace {

bool IsNote(const MidiMessage& message) { return message.status == 0x80 || message.status == 0x90; }

}  // namespace

bool CInstMidiMono::TriggersOnLinkChange(WORD) { return false; }

bool CInstMidiMono::WantsMidiOnGuiThread(MidiMessage*, WORD) { return true; }

void CInstMidiMono::ReceiveMidi(MidiMessage* message, WORD index) {
    if (message && IsNote(*message)) CInst::ReceiveMidi(message, index);
}

// A note-on with velocity 0 counts as a release. Pressing 60, then 64, gives 64; releasing 64
// returns to 60, and releasing 60 leaves 60 current with a count of 0. A repeated press or a
// release of a note not held sends nothing, so each note is in the list once. Channels are not
// told apart.
void CInstMidiMono::L2R_Midi(TriggerId, MidiMessage* message, WORD) {
    if (!message || !IsNote(*message)) return;
    const BYTE note = message->data1;
    const auto held = std::find(m_held.begin(), m_held.end(), note);
    if (message->status == 0x90 && message->data2 > 0) {
        if (held != m_held.end()) return;
        m_held.push_back(note);
        m_note = note;
    } else {
        if (held == m_held.end()) return;
        m_held.erase(held);
        // With nothing held the released note stays current, so a release tail keeps its pitch.
        if (!m_held.empty()) m_note = m_held.back();
    }
    SendAll();
}

void CInstMidiMono::SendAll() {
    for (int i = 0; i < 3; ++i)
        if (CConnectorOut* output = OutputAt(i)) output->Send(NextTriggerId());
}

// Without an engine the divisor is 22050, half of 44100. The mask keeps the table index within 0
// to 127.
float CInstMidiMono::RelativeFrequency() {
    IComponentEngine* synth = GetEngine();
    const float halfRate = synth ? synth->GetSampleRate() / 2.0f : 22050.0f;
    return GetNoteFrequencyTable()[static_cast<std::size_t>(m_note & 127)] / halfRate;
}

std::int32_t CInstMidiMono::R2L_GetInt(TriggerId, WORD index) {
    switch (index) {
        case 0: return m_note;
        case 1: return static_cast<std::int32_t>(m_held.size());
        case 2: return static_cast<std::int32_t>(RelativeFrequency());
        default: return 0;
    }
}

// Output 2 is a fraction, so it is taken directly; going through R2L_GetInt would cut off its
// decimals.
float CInstMidiMono::R2L_GetFloat(TriggerId id, WORD index) {
    if (index == 2) return RelativeFrequency();
    return static_cast<float>(R2L_GetInt(id, index));
}
