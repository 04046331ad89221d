/*
 * Drives the buzzer with tone and tune commands and keeps one sounding flag, updated both by the
 * tone just sent and by the claw's reply. Attaching depends on claiming the board's query slot,
 * and the reason for a refusal is kept for the message shown on a click.
 */
#include "components/io/devices/brix/CInstBrixBuzzer.h"

#include <algorithm>

#include "components/io/devices/CInstBrixel.h"
#include "components/io/devices/brix/ClawReply.h"

#include "platform/StringUtils.h"
#include "platform/win32/MessageSink.h"

namespace {

constexpr std::int32_t kLowestTone = 50;
constexpr std::int32_t kHighestTune = 49;

}  // namespace

void CInstBrixBuzzer::ShowInfo() {
    AfxMessageBox(ResourceString(m_refusedByAnother ? kSlotTakenMessageId : kWrongClawMessageId).GetString(), MB_OK);
}

bool CInstBrixBuzzer::CanAttach(CInstBrixel* board, int claw) {
    m_refusedByAnother = false;
    if (!board->ClaimQuery(claw)) {
        m_refusedByAnother = true;
        return false;
    }
    if (board->GetRevision() != 0 || claw == 3 || claw == 4) return true;
    // The claim above succeeded, so it is given back before refusing; otherwise a module that
    // never attached would hold the slot.
    board->ReleaseQuery(claw);
    return false;
}

// Only the tone is sent on binding; the base version would also trigger input 3 and send the tune.
void CInstBrixBuzzer::OnAttached() { L2R_TriggerId(NextTriggerId(), 1); }

void CInstBrixBuzzer::ReleaseClaw(CInstBrixel* oldBoard, int oldClawIndex) {
    if (!oldBoard) return;
    // Silences the claw just left. The module is already unbound here, so SendCommand would send
    // nothing and the command is built by hand for the old board.
    oldBoard->QueueSend("2343" + CInstBrixel::ByteToHex(oldClawIndex + 1) + CInstBrixel::ByteToHex(1) +
                        CInstBrixel::IntToHex4(0));
}

void CInstBrixBuzzer::ResetState() { m_sounding = false; }

void CInstBrixBuzzer::SetSounding(bool sounding, TriggerId id) {
    if (sounding == m_sounding) return;
    m_sounding = sounding;
    Fire(0, id);
}

void CInstBrixBuzzer::ReadClawReply(TriggerId id) {
    const CString reply = ClawReply();
    if (reply.GetLength() < 2) return;
    SetSounding(ClawReply::Field(reply, 0, 2) == 1, id);
}

void CInstBrixBuzzer::L2R_TriggerId(TriggerId id, WORD index) {
    CInstBrixBase::L2R_TriggerId(id, index);
    if (!IsBound()) return;
    if (index == 1) {
        const std::int32_t tone = InputInt(1, id);
        // Values up to 49 are tune numbers in the same command, so a tone of 49 goes out as 0
        // while 50 goes out unchanged.
        SendCommand(CInstBrixel::IntToHex4(tone < kLowestTone ? 0 : tone));
        SetSounding(tone >= kLowestTone, id);
    } else if (index == 3) {
        SendCommand(CInstBrixel::IntToHex4(std::min(InputInt(2, id), kHighestTune)));
    }
}

bool CInstBrixBuzzer::R2L_GetBoolean(TriggerId, WORD index) { return index == 0 && m_sounding; }
