/*
 * Pulls all three inputs on a value trigger and compares the remembered and the new value with
 * inputs 1 and 2.
 */
#include "components/logic/CInstIntTransition.h"

#include "core/CConnectorIn.h"
#include "core/CConnectorOut.h"

CInstIntTransition::CInstIntTransition(std::int16_t typeId, CSynth* synth, CInstCustom* parent, WORD x, WORD y)
    : CInst(typeId, synth, parent, x, y) {
    AddToAfterLoadList();
}

void CInstIntTransition::L2R_TriggerId(TriggerId id, WORD index) {
    if (index != 0) return;
    const std::int32_t from = Pull(1);
    const std::int32_t to = Pull(2);
    const std::int32_t value = Pull(0);
    // With 2 and 5 given, the values 2, 5 fire but 2, 3, 5 do not, since m_previous is then 3.
    const bool fires = from == m_previous && to == value;
    m_previous = value;
    if (fires)
        if (CConnectorOut* output = OutputAt(0)) output->Send(id);
}

void CInstIntTransition::OnLoaded() { m_previous = Pull(0); }

std::int32_t CInstIntTransition::Pull(int input) {
    CConnectorIn* connector = InputAt(input);
    return connector ? connector->R2L_GetInt(NextTriggerId()) : 0;
}
