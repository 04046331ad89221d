/*
 * Keeps the first four hexadecimal digits of a claw reply as a raw number and turns it into the
 * logarithmic output only when that output is read.
 */
#include "components/io/devices/brix/CInstBrixProximity.h"

#include <cmath>

#include "components/io/devices/CInstBrixel.h"
#include "components/io/devices/brix/ClawReply.h"
#include "platform/StringUtils.h"
#include "platform/win32/MessageSink.h"

bool CInstBrixProximity::CanAttach(CInstBrixel* board, int claw) { return board->ClaimClawPair(claw, false); }

void CInstBrixProximity::ShowInfo() { AfxMessageBox(ResourceString(kPairTakenMessageId).GetString(), MB_OK); }

void CInstBrixProximity::ReadClawReply(TriggerId id) {
    const CString reply = ClawReply();
    if (reply.GetLength() < 4) return;
    const std::int32_t value = ClawReply::Field(reply, 0, 4);
    // A repeated reading fires nothing. The stored value starts at 0, so a first reply of 0 is
    // silent too.
    if (value == m_value) return;
    m_value = value;
    Fire(1, id);
}

void CInstBrixProximity::ResetState() { m_value = 0; }

float CInstBrixProximity::R2L_GetFloat(TriggerId, WORD index) {
    // Adding 1 keeps the logarithm defined at 0, where it gives 0; 65535 gives 0.2 * log10(65536),
    // about 0.963.
    return index == 1 ? static_cast<float>(0.2 * std::log10(m_value + 1.0)) : 0.0f;
}
