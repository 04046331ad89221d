/*
 * Copies the nunchuk state of a remote found by number and serves it to downstream components. A
 * trigger looks the remote up, refreshes the copy in m_nunchuk and then fires outputs, whose
 * receivers read the copy back through the R2L getters. The getters never go through m_remote,
 * which may point to a remote that no longer exists.
 */
#include "components/io/devices/CInstWiiNunchuck.h"

#include "components/io/devices/WiimoteList.h"
#include "core/CConnectorIn.h"
#include "core/CConnectorOut.h"

namespace {

enum Input { kNumberIn = 0 };
enum Output { kFoundOut = 0, kCOut = 1, kZOut = 2, kFirstValueOut = 3, kOutputCount = 10 };

}  // namespace

CInstWiiNunchuck::CInstWiiNunchuck(std::int16_t typeId, CSynth* synth, CInstCustom* parent, WORD x, WORD y)
    : CInst(typeId, synth, parent, x, y) {
    AddToAfterLoadList();
}

void CInstWiiNunchuck::Fire(WORD output, TriggerId id) {
    if (CConnectorOut* out = OutputAt(output)) out->Send(id);
}

void CInstWiiNunchuck::OnLoaded() {
    CInst::OnLoaded();
    for (WORD output = 0; output < kOutputCount; ++output) Fire(output, NextTriggerId());
}

bool CInstWiiNunchuck::R2L_GetBoolean(TriggerId, WORD index) {
    switch (index) {
    case kFoundOut: return m_remote != nullptr;
    case kCOut: return m_nunchuk.c;
    case kZOut: return m_nunchuk.z;
    default: return false;
    }
}

float CInstWiiNunchuck::R2L_GetFloat(TriggerId, WORD index) {
    const WiimoteState::Nunchuk& n = m_nunchuk;
    switch (index) {
    case 3: return n.joystickX;
    case 4: return n.joystickY;
    case 5: return n.pitch;
    case 6: return n.roll;
    case 7: return n.accelX;
    case 8: return n.accelY;
    case 9: return n.accelZ;
    default: return 0.0f;
    }
}

void CInstWiiNunchuck::LookUp(TriggerId id) {
    CConnectorIn* in = InputAt(kNumberIn);
    // An unlinked number input counts as number 0.
    m_remote = WiimoteList::At(in ? in->R2L_GetInt(id) : 0);
}

void CInstWiiNunchuck::L2R_TriggerId(TriggerId id, WORD index) {
    if (index != kNumberIn) return;
    LookUp(id);
    Fire(kFoundOut, id);
    if (!m_remote) {
        m_nunchuk = WiimoteState::Nunchuk{};
        for (WORD output = kCOut; output < kOutputCount; ++output) Fire(output, id);
        return;
    }
    const WiimoteState::Nunchuk seen = m_remote->State().nunchuk;
    // The changes have to be worked out before the copy is overwritten, as the old copy is the
    // only record of the last button state.
    const bool cChanged = seen.c != m_nunchuk.c, zChanged = seen.z != m_nunchuk.z;
    m_nunchuk = seen;
    if (cChanged) Fire(kCOut, id);
    if (zChanged) Fire(kZOut, id);
    for (WORD output = kFirstValueOut; output < kOutputCount; ++output) Fire(output, id);
}

// A link change renews only the found state; button and motion values wait for the next trigger.
void CInstWiiNunchuck::OnInputLinksChanged(WORD) {
    const TriggerId id = NextTriggerId();
    LookUp(id);
    Fire(kFoundOut, id);
}
