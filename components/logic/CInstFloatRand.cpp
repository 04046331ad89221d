/*
 * Steps a private CRandom state on input 0 and keeps the number drawn, so pulls between triggers
 * repeat it; input 1 only reseeds and sends nothing.
 */
#include "components/logic/CInstFloatRand.h"

#include <ctime>

#include "core/CConnectorIn.h"
#include "core/CConnectorOut.h"
#include "platform/CRandom.h"
#include "platform/mfc/CArchive.h"

// m_state is declared before m_value, so it is already 1 when the first number is drawn here.
CInstFloatRand::CInstFloatRand(std::int16_t typeId, CSynth* synth, CInstCustom* parent, WORD x, WORD y)
    : CInst(typeId, synth, parent, x, y), m_value(CRandom::Next(m_state)) {}

std::int32_t CInstFloatRand::R2L_GetInt(TriggerId, WORD) { return m_value; }

void CInstFloatRand::L2R_TriggerId(TriggerId id, WORD index) {
    if (index == 1) {
        CConnectorIn* seedInput = InputAt(1);
        const std::int32_t seed = seedInput ? seedInput->R2L_GetInt(id) : 0;
        m_state = seed != 0 ? static_cast<std::uint32_t>(seed) : static_cast<std::uint32_t>(std::time(nullptr));
        return;
    }
    if (index != 0 || id == m_lastId) return;
    m_lastId = id;
    RefreshTriggerId(m_lastId);
    m_value = CRandom::Next(m_state);
    if (CConnectorOut* output = OutputAt(0)) output->Send(m_lastId);
}

// Only the number is stored, not the state behind it, so a load does not resume the saved
// sequence.
void CInstFloatRand::LoadData(CArchive& ar, std::int16_t) { ar >> m_value; }

void CInstFloatRand::SaveData(CArchive& ar) { ar << m_value; }
