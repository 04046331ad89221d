/*
 * Splits the claw's reply into one raw byte per axis and fires an output only when its byte
 * changed. Scaling to a float waits until the output is read.
 */
#include "components/io/devices/brix/CInstBrixAccel.h"

#include "components/io/devices/CInstBrixel.h"
#include "components/io/devices/brix/ClawReply.h"
#include "platform/StringUtils.h"
#include "platform/win32/MessageSink.h"

bool CInstBrixAccel::CanAttach(CInstBrixel* board, int claw) { return board->ClaimClawPair(claw, true); }

void CInstBrixAccel::ShowInfo() { AfxMessageBox(ResourceString(kPairTakenMessageId).GetString(), MB_OK); }

void CInstBrixAccel::ReadClawReply(TriggerId id) {
    const CString reply = ClawReply();
    if (reply.GetLength() < 6) return;
    for (WORD axis = 0; axis < 3; ++axis) {
        const std::int32_t raw = ClawReply::Field(reply, 2 * axis, 2);
        if (raw == m_raw[axis]) continue;
        // Stored before firing, so a receiver that reads the output during the trigger gets the
        // new value.
        m_raw[axis] = raw;
        Fire(static_cast<WORD>(axis + 1), id);
    }
}

void CInstBrixAccel::ResetState() { m_raw.fill(0); }

float CInstBrixAccel::R2L_GetFloat(TriggerId, WORD index) {
    if (index < 1 || index > 3) return 0.0f;
    // A raw 64 gives -64 / 128 = -0.5, and 255 gives 127 / 127 = 1.0.
    const std::int32_t raw = m_raw[index - 1];
    // 0 and 255 are the two ends of the scale around 128.
    return static_cast<float>(raw - 128) / (raw <= 128 ? 128.0f : 127.0f);
}
