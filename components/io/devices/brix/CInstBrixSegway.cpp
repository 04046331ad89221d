/*
 * Runs a balancing drive over a claw: inputs are limited to their ranges and stored, and a trigger
 * above input 10 sends a command. The command reads inputs 8 and 10 afresh instead of using the
 * stored copies. Replies travel the other way, through the same centred 16-bit format, into the
 * value of output 1.
 */
#include "components/io/devices/brix/CInstBrixSegway.h"

#include <algorithm>

#include "components/io/devices/CInstBrixel.h"
#include "components/io/devices/brix/ClawReply.h"

namespace {

constexpr WORD kLastParameter = 10;

}  // namespace

// An input outside 1 to 10 gives 0. Whole-number inputs also come back as double, so one array can
// hold them all.
double CInstBrixSegway::Clamped(WORD input, TriggerId id) {
    switch (input) {
    case 1:
    case 2: return std::clamp(InputInt(input, id), -32767, 32767);
    case 3:
    case 5: return std::clamp(static_cast<double>(InputFloat(input, id)), 0.0, 5.0);
    case 4:
    case 8:
    case 9: return std::clamp(static_cast<double>(InputFloat(input, id)), 0.0, 1.0);
    case 6: return std::clamp(InputInt(input, id), 0, 65535);
    case 7: return std::clamp(InputInt(input, id), -65535, 0);
    case 10: return std::clamp(InputInt(input, id), 0, 255);
    default: return 0.0;
    }
}

void CInstBrixSegway::L2R_TriggerId(TriggerId id, WORD index) {
    CInstBrixBase::L2R_TriggerId(id, index);
    if (index == 0 || !IsBound()) return;
    if (index <= kLastParameter) {
        m_parameters[index] = Clamped(index, id);
        return;
    }
    // Input 8 is limited to 0 to 1, so this is 0 to 1000. Flipping the top bit centres it on
    // 0x8000: 0.5 becomes 500, or 0x01F4, and is sent as 0x81F4.
    const auto thousandths = static_cast<std::int32_t>(Clamped(8, id) * 1000.0);
    SendCommand(CInstBrixel::IntToHex4(thousandths ^ 0x8000) +
                CInstBrixel::ByteToHex(static_cast<std::int32_t>(Clamped(10, id))));
}

void CInstBrixSegway::OnAttached() {
    // One trigger id serves all ten reads, so they belong to the same evaluation.
    const TriggerId id = NextTriggerId();
    for (WORD input = 1; input <= kLastParameter; ++input) m_parameters[input] = Clamped(input, id);
}

void CInstBrixSegway::ResetState() {
    m_parameters.fill(0.0);
    m_value = 0.0f;
}

void CInstBrixSegway::ReadClawReply(TriggerId id) {
    const CString reply = ClawReply();
    if (reply.GetLength() < 4) return;
    // Undoes the centring and the scale: 0x81F4 reads 500, which gives 0.5.
    m_value = static_cast<float>(ClawReply::CenteredWord(ClawReply::Field(reply, 0, 4)) * 0.001);
    Fire(1, id);
}

float CInstBrixSegway::R2L_GetFloat(TriggerId, WORD index) { return index == 1 ? m_value : 0.0f; }
