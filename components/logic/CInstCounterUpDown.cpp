/*
 * Steps a count between two bounds on input 0, resets it on input 1 and takes new settings on
 * inputs 2 to 5. Settings are pulled when they change and held in members, so a count trigger
 * works from stored values alone. Bound triggers go out from inside the switch; output 0 follows
 * after it, and only when the count differs from its value on entry.
 */
#include "components/logic/CInstCounterUpDown.h"

#include <algorithm>

#include "core/CConnectorIn.h"
#include "core/CConnectorOut.h"
#include "platform/mfc/CArchive.h"

namespace {

// One step without leaving the 32-bit range.
std::int32_t StepUp(std::int32_t value, std::int32_t limit) {
    // A value already past the limit is pulled back to it as well: StepUp(12, 10) gives 10.
    return static_cast<std::int32_t>(std::min<std::int64_t>(limit, std::int64_t{value} + 1));
}
std::int32_t StepDown(std::int32_t value, std::int32_t limit) {
    return static_cast<std::int32_t>(std::max<std::int64_t>(limit, std::int64_t{value} - 1));
}

}  // namespace

CInstCounterUpDown::CInstCounterUpDown(std::int16_t typeId, CSynth* synth, CInstCustom* parent, WORD x, WORD y)
    : CInst(typeId, synth, parent, x, y) {
    AddToAfterLoadList();
}

std::int32_t CInstCounterUpDown::R2L_GetInt(TriggerId, WORD) { return m_count; }

void CInstCounterUpDown::L2R_TriggerId(TriggerId id, WORD index) {
    RefreshTriggerId(id);
    const std::int32_t before = m_count;
    switch (index) {
        case 0: {
            const bool up = m_mode == 0 || (m_mode == 2 && m_countingUp);
            const bool down = m_mode == 1 || (m_mode == 2 && !m_countingUp);
            if (up) {
                m_count = StepUp(before, m_maximum);
                // Mode 2 turns round on the bound: between 0 and 3 the count runs 2, 3, 2, 1, 0,
                // 1. The bound trigger needs a real arrival, so in mode 0 a count resting at 3
                // sends nothing more.
                if (m_count == m_maximum) {
                    if (m_mode == 2) m_countingUp = false;
                    if (before != m_maximum) SendFresh(1);
                }
            } else if (down) {
                m_count = StepDown(before, m_minimum);
                if (m_count == m_minimum) {
                    if (m_mode == 2) m_countingUp = true;
                    if (before != m_minimum) SendFresh(2);
                }
            }
            // StepUp minds only the maximum and StepDown only the minimum. A legacy load takes its
            // bounds without clamping the count, so the other side is checked here.
            m_count = Clamped(m_count);
            break;
        }
        case 1:
            m_count = m_resetValue;
            if (m_count != before) {
                // The minimum is tested first, so with equal bounds only output 2 fires.
                if (m_count == m_minimum)
                    SendFresh(2);
                else if (m_count == m_maximum)
                    SendFresh(1);
            }
            if (m_mode == 2) m_countingUp = true;
            break;
        case 2:
            m_maximum = IsLinked(2) ? PullInt(2) : kUnlinkedMaximum;
            // Pulled again after the bound is set, not just clamped again: a linked reset value of
            // 20 cut to 10 by an old maximum returns to 20 when the maximum becomes 30.
            m_resetValue = Clamped(ResetValueFromInput());
            m_count = Clamped(m_count);
            break;
        case 3:
            m_minimum = PullInt(3);
            m_resetValue = Clamped(ResetValueFromInput());
            m_count = Clamped(m_count);
            break;
        case 4:
            // With a mode other than 0, 1 or 2 neither up nor down holds, and input 0 no longer
            // steps.
            m_mode = PullInt(4);
            return;
        case 5:
            m_resetValue = Clamped(ResetValueFromInput());
            return;
        default:
            return;
    }
    if (m_count != before)
        if (CConnectorOut* output = OutputAt(0)) output->Send(id);
}

bool CInstCounterUpDown::TriggersOnLinkChange(WORD) { return false; }

void CInstCounterUpDown::OnInputLinksChanged(WORD index) {
    // Inputs 0 and 1 are left out, so linking them neither counts nor resets.
    if (index >= 2 && index <= 5) L2R_TriggerId(NextTriggerId(), index);
}

void CInstCounterUpDown::OnLoaded() {
    if (!m_legacyLoad) return;
    m_maximum = PullInt(2);
    m_minimum = PullInt(3);
    m_mode = PullInt(4);
    m_resetValue = Clamped(PullInt(5));
}

void CInstCounterUpDown::LoadData(CArchive& ar, std::int16_t version) {
    BYTE up = 1;
    ar >> m_count >> up;
    m_countingUp = up != 0;
    if (version >= 102)
        ar >> m_maximum >> m_minimum >> m_mode >> m_resetValue;
    else
        m_legacyLoad = true;
}

void CInstCounterUpDown::SaveData(CArchive& ar) {
    // This order is the stored format and must match LoadData.
    ar << m_count << static_cast<BYTE>(m_countingUp ? 1 : 0) << m_maximum << m_minimum << m_mode << m_resetValue;
}

std::int32_t CInstCounterUpDown::PullInt(int input) {
    CConnectorIn* connector = InputAt(input);
    return connector ? connector->R2L_GetInt(NextTriggerId()) : 0;
}

bool CInstCounterUpDown::IsLinked(int input) const {
    const CConnectorIn* connector = InputAt(input);
    return connector && !connector->GetLinks().empty();
}

std::int32_t CInstCounterUpDown::ResetValueFromInput() { return IsLinked(5) ? PullInt(5) : m_minimum; }

std::int32_t CInstCounterUpDown::Clamped(std::int32_t value) const {
    // With crossed bounds the maximum wins: minimum 5 and maximum 3 give 3 for every value, where
    // std::clamp would be undefined.
    return std::min(m_maximum, std::max(value, m_minimum));
}

void CInstCounterUpDown::SendFresh(int output) {
    if (CConnectorOut* connector = OutputAt(output)) connector->Send(NextTriggerId());
}
