/*
 * The audio code stores lane 0 in m_newest; a trigger compares it with the value last sent and
 * passes changes on.
 */
#include "stream/CInstStreamToFloat.h"

#include "core/CConnectorOut.h"

namespace {
constexpr char kText[] = "__const p_floatOut;fld in0[0];mov rax,p_floatOut;fstp [rax];";
}

CInstStreamToFloat::CInstStreamToFloat(std::int16_t typeId, CSynth* synth, CInstCustom* parent, WORD x, WORD y)
    : CInstStreamValueEndPoint(typeId, synth, parent, x, y) {
    if (ObtainCode("CInstStreamToFloat", kText)) BindConstant("p_floatOut", &m_newest);
    RegisterEndPoint();
    RegisterWithModule();
}

CInstStreamToFloat::~CInstStreamToFloat() { UnregisterFromModule(); }

void CInstStreamToFloat::L2R_TriggerId(TriggerId id, WORD) {
    RefreshTriggerId(id);
    // Read once, so the value compared is also the value sent even if the code stores a newer
    // sample meanwhile.
    const float newest = m_newest;
    // A first sample of 0.0 equals the initial m_lastSent; only m_sendForced gets it sent.
    if (newest == m_lastSent && !m_sendForced) return;
    m_lastSent = newest;
    m_sendForced = false;
    if (CConnectorOut* out = OutputAt(0)) out->Send(id);
}

float CInstStreamToFloat::R2L_GetFloat(TriggerId, WORD) { return m_lastSent; }
