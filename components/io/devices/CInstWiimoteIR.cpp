/*
 * Copies the infrared dots of a remote found by number and fires the outputs of those in view. A
 * trigger takes all the dots into arrays, keeping the previous visibility, and the R2L getters
 * answer from those arrays by working back from output number to dot.
 */
#include "components/io/devices/CInstWiimoteIR.h"

#include "components/io/devices/WiimoteList.h"
#include "core/CConnectorIn.h"
#include "core/CConnectorOut.h"
#include "devices/wiimote/IWiimote.h"

namespace {

enum Input { kNumberIn = 0 };
enum Output { kFoundOut = 0, kOutputCount = 13 };

// Each dot has three outputs in a row after output 0: dot 0 starts at 1 and dot 3 at 10.
WORD SeenOut(int dot) { return static_cast<WORD>(3 * dot + 1); }

}  // namespace

CInstWiimoteIR::CInstWiimoteIR(std::int16_t typeId, CSynth* synth, CInstCustom* parent, WORD x, WORD y)
    : CInst(typeId, synth, parent, x, y) {
    AddToAfterLoadList();
}

void CInstWiimoteIR::Fire(WORD output, TriggerId id) {
    if (CConnectorOut* out = OutputAt(output)) out->Send(id);
}

void CInstWiimoteIR::OnLoaded() {
    CInst::OnLoaded();
    for (WORD output = 0; output < kOutputCount; ++output) Fire(output, NextTriggerId());
}

bool CInstWiimoteIR::R2L_GetBoolean(TriggerId, WORD index) {
    if (index == kFoundOut) return m_remote != nullptr;
    if (index < kOutputCount && index % 3 == 1) return m_visible[index / 3];
    return false;
}

float CInstWiimoteIR::R2L_GetFloat(TriggerId, WORD index) {
    // Output 0 has to be ruled out first: it is divisible by 3 and would otherwise read m_y[-1].
    // Output 3 gives m_y[0] and output 12 gives m_y[3].
    if (index == kFoundOut || index >= kOutputCount) return 0.0f;
    if (index % 3 == 2) return m_x[index / 3];
    if (index % 3 == 0) return m_y[index / 3 - 1];
    return 0.0f;
}

void CInstWiimoteIR::LookUp(TriggerId id) {
    CConnectorIn* in = InputAt(kNumberIn);
    m_remote = WiimoteList::At(in ? in->R2L_GetInt(id) : 0);
}

void CInstWiimoteIR::L2R_TriggerId(TriggerId id, WORD index) {
    if (index != kNumberIn) return;
    LookUp(id);
    Fire(kFoundOut, id);
    // All dots are copied before one fires, so a receiver that reads several outputs sees a single
    // state. Without a remote they become default dots.
    for (int dot = 0; dot < kDots; ++dot) {
        m_previousVisible[dot] = m_visible[dot];
        const WiimoteState::IrDot seen = m_remote ? m_remote->State().ir[dot] : WiimoteState::IrDot{};
        m_visible[dot] = seen.found;
        m_x[dot] = seen.x;
        m_y[dot] = seen.y;
    }
    for (int dot = 0; dot < kDots; ++dot) {
        if (!m_visible[dot] && !m_previousVisible[dot]) continue;
        for (WORD output = SeenOut(dot); output < SeenOut(dot) + 3; ++output) Fire(output, id);
    }
}

void CInstWiimoteIR::OnInputLinksChanged(WORD) {
    const TriggerId id = NextTriggerId();
    LookUp(id);
    Fire(kFoundOut, id);
}
