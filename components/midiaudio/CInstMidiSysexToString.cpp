/*
 * Writes a SysEx block as upper-case digits, two per byte and without separators, and keeps the
 * text in m_text until the next block replaces it. Messages without SysEx bytes leave the text as
 * it was.
 */
#include "components/midiaudio/CInstMidiSysexToString.h"

#include "core/CConnectorOut.h"
#include "platform/MidiMessage.h"

namespace {

bool HasSysex(const MidiMessage& message) { return message.sysex && message.sysexLength > 0; }

}  // namespace

bool CInstMidiSysexToString::WantsMidiOnGuiThread(MidiMessage*, WORD) { return true; }

void CInstMidiSysexToString::ReceiveMidi(MidiMessage* message, WORD index) {
    if (message && HasSysex(*message)) CInst::ReceiveMidi(message, index);
}

void CInstMidiSysexToString::L2R_Midi(TriggerId, MidiMessage* message, WORD) {
    if (!message || !HasSysex(*message)) return;
    static const char kDigits[] = "0123456789ABCDEF";
    CString text;
    char pair[2];
    for (std::uint32_t i = 0; i < message->sysexLength; ++i) {
        // High half first: 0x3C gives the indices 3 and 12, hence "3C".
        pair[0] = kDigits[message->sysex[i] >> 4];
        pair[1] = kDigits[message->sysex[i] & 15];
        text.Append(pair, 2);
    }
    // Replaced before output 1 fires, so a receiver pulling output 0 on that trigger gets this
    // block.
    m_text = text;
    if (CConnectorOut* received = OutputAt(1)) received->Send(NextTriggerId());
}

CString CInstMidiSysexToString::R2L_GetString(TriggerId, WORD index) { return index == 0 ? m_text : CString(); }
