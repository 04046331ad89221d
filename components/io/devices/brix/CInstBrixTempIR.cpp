/*
 * Splits one claw reply into two temperatures and fires an output only when its own value has
 * changed. Readings start at 0 and return there on reset, so a first reading of 0 fires nothing.
 */
#include "components/io/devices/brix/CInstBrixTempIR.h"

#include "components/io/devices/CInstBrixel.h"
#include "components/io/devices/brix/ClawReply.h"
#include "platform/StringUtils.h"
#include "platform/win32/MessageSink.h"

bool CInstBrixTempIR::CanAttach(CInstBrixel* board, int claw) { return board->ClaimClawPair(claw, false); }

void CInstBrixTempIR::ShowInfo() { AfxMessageBox(ResourceString(kPairTakenMessageId).GetString(), MB_OK); }

void CInstBrixTempIR::ReadClawReply(TriggerId id) {
    const CString reply = ClawReply();
    // Both four-digit fields must be present, or neither reading is updated. For 09C40A28, output
    // 1 gets 0x0A28, 2600 hundredths or 26 degrees, and output 2 gets 0x09C4, 25 degrees.
    if (reply.GetLength() < 8) return;
    // The reply carries output 2's reading first.
    const float readings[2] = {static_cast<float>(ClawReply::Field(reply, 4, 4) * 0.01),
                               static_cast<float>(ClawReply::Field(reply, 0, 4) * 0.01)};
    for (WORD n = 0; n < 2; ++n) {
        if (readings[n] == m_temperatures[n]) continue;
        m_temperatures[n] = readings[n];
        Fire(static_cast<WORD>(n + 1), id);
    }
}

void CInstBrixTempIR::ResetState() { m_temperatures.fill(0.0f); }

float CInstBrixTempIR::R2L_GetFloat(TriggerId, WORD index) {
    return index >= 1 && index <= 2 ? m_temperatures[index - 1] : 0.0f;
}
