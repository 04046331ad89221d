/*
 * Collects incoming messages as plain field values and builds new messages from them when they are
 * sent. The list grows with each message and has no upper limit here.
 */
#include "components/midiaudio/CInstMidiBuffer.h"

#include "core/CConnectorOut.h"
#include "platform/MidiMessage.h"

void CInstMidiBuffer::L2R_Midi(TriggerId, MidiMessage* message, WORD) {
    if (message) m_entries.push_back({message->status, message->channel, message->data1, message->data2});
}

void CInstMidiBuffer::L2R_TriggerId(TriggerId, WORD index) {
    if (index == 2) {
        m_entries.clear();
        return;
    }
    if (index != 1) return;
    // What arrives while sending (output 0 looped back to input 0) waits for the next send.
    std::vector<Entry> sending;
    // Swapping empties m_entries and leaves the loop a list of its own; a message arriving during
    // the loop would otherwise grow the vector being walked and invalidate its iterators.
    sending.swap(m_entries);
    if (CConnectorOut* output = OutputAt(0)) {
        for (const Entry& entry : sending) {
            MidiMessage message;
            message.InitShort(entry[0], entry[1], entry[2], entry[3]);
            output->L2R_Midi(NextTriggerId(), &message);
        }
    }
    // Fires after the last message, and also when there was nothing to send.
    if (CConnectorOut* sent = OutputAt(1)) sent->Send(NextTriggerId());
}
