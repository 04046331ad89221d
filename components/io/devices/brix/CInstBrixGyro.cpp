/*
 * Decodes three 16-bit words from the claw's reply, centers them and fires the outputs whose value
 * changed. Replies shorter than the full 12 digits are ignored, so the axes keep their last
 * values.
 */
#include "components/io/devices/brix/CInstBrixGyro.h"

#include "components/io/devices/CInstBrixel.h"
#include "components/io/devices/brix/ClawReply.h"
#include "platform/StringUtils.h"
#include "platform/win32/MessageSink.h"

bool CInstBrixGyro::CanAttach(CInstBrixel* board, int claw) { return board->ClaimClawPair(claw, true); }

void CInstBrixGyro::ShowInfo() { AfxMessageBox(ResourceString(kPairTakenMessageId).GetString(), MB_OK); }

void CInstBrixGyro::ReadClawReply(TriggerId id) {
    const CString reply = ClawReply();
    if (reply.GetLength() < 12) return;
    for (WORD axis = 0; axis < 3; ++axis) {
        // Four digits per axis, high byte first: "0180" gives 1 * 256 + 128 = 384 before
        // centering.
        const std::int32_t word = ClawReply::Field(reply, 4 * axis, 2) * 256 + ClawReply::Field(reply, 4 * axis + 2, 2);
        const std::int32_t value = ClawReply::CenteredWord(word);
        if (value == m_axes[axis]) continue;
        m_axes[axis] = value;
        Fire(static_cast<WORD>(axis + 1), id);
    }
}

void CInstBrixGyro::ResetState() { m_axes.fill(0); }

std::int32_t CInstBrixGyro::R2L_GetInt(TriggerId, WORD index) { return index >= 1 && index <= 3 ? m_axes[index - 1] : 0; }
