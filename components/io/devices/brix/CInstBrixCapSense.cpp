/*
 * Compares each reply with the stored buttons and reading, and fires only the outputs that differ.
 * Resetting fires nothing itself; the base does that after a detach.
 */
#include "components/io/devices/brix/CInstBrixCapSense.h"

#include "components/io/devices/CInstBrixel.h"
#include "components/io/devices/brix/ClawReply.h"
#include "platform/StringUtils.h"
#include "platform/win32/MessageSink.h"

bool CInstBrixCapSense::CanAttach(CInstBrixel* board, int claw) { return board->ClaimClawPair(claw, false); }

void CInstBrixCapSense::ShowInfo() { AfxMessageBox(ResourceString(kPairTakenMessageId).GetString(), MB_OK); }

void CInstBrixCapSense::ReadClawReply(TriggerId id) {
    const CString reply = ClawReply();
    if (reply.GetLength() < 4) return;
    // Bit 0 belongs to output 1 and bit 1 to output 2, so a field of 2 means only the second
    // button is on.
    const std::int32_t bits = ClawReply::Field(reply, 0, 2);
    for (WORD n = 0; n < 2; ++n) {
        const bool on = (bits >> n) & 1;
        if (on == m_buttons[n]) continue;
        m_buttons[n] = on;
        Fire(static_cast<WORD>(n + 1), id);
    }
    // The reading is taken from the reply's last two digits; in a four-digit reply they directly
    // follow the button byte.
    const std::int32_t value = ClawReply::Field(reply, reply.GetLength() - 2, 2);
    if (value == m_value) return;
    m_value = value;
    Fire(3, id);
}

void CInstBrixCapSense::ResetState() {
    m_buttons.fill(false);
    m_value = 0;
}

// Output 0 answers false here, bound or not.
bool CInstBrixCapSense::R2L_GetBoolean(TriggerId, WORD index) { return index >= 1 && index <= 2 && m_buttons[index - 1]; }

std::int32_t CInstBrixCapSense::R2L_GetInt(TriggerId, WORD index) { return index == 3 ? m_value : 0; }
