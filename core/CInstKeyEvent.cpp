/*
 * Reads input 0 after loading and again at each incoming trigger, and joins or leaves the engine's
 * list accordingly. A key event then arrives through OnKeyEvent, which stores its three values and
 * triggers the outputs, from where receivers pull them with R2L_GetInt.
 */
#include "core/CInstKeyEvent.h"

#include "core/CConnectorIn.h"
#include "core/CConnectorOut.h"

CInstKeyEvent::CInstKeyEvent(std::int16_t typeId, CSynth* synth, CInstCustom* parent, WORD x, WORD y)
    : CInst(typeId, synth, parent, x, y) {
    AddToAfterLoadList();
}

void CInstKeyEvent::OnLoaded() { ApplyEnable(); }

std::int32_t CInstKeyEvent::R2L_GetInt(TriggerId, WORD index) {
    switch (index) {
    case 0: return m_keyCode;
    case 1: return m_repeatCount;
    case 2: return m_flags;
    default: return 0;
    }
}

void CInstKeyEvent::L2R_TriggerId(TriggerId, WORD) { ApplyEnable(); }

void CInstKeyEvent::OnKeyEvent(UINT keyCode, UINT repeatCount, UINT flags) {
    // Stored before anything is sent, as receivers may pull the values during Send.
    m_keyCode = static_cast<std::int32_t>(keyCode);
    m_repeatCount = static_cast<std::int32_t>(repeatCount);
    m_flags = static_cast<std::int32_t>(flags);
    if (!GetSynth()) return;
    const TriggerId id = NextTriggerId();
    for (int i = 0; i < 3; ++i)
        if (CConnectorOut* output = OutputAt(i)) output->Send(id);
}

void CInstKeyEvent::ApplyEnable() {
    CSynth* synth = GetSynth();
    if (!synth) return;
    CConnectorIn* enable = InputAt(0);
    // An absent input 0 counts as false, so the component is unregistered.
    m_enabled = enable && enable->R2L_GetBoolean(NextTriggerId());
    if (m_enabled) Register(*synth);
    else Unregister(*synth);
}
