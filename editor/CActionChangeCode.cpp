/*
 * Gives the component its after snapshot on Apply and its before snapshot on Revert, doing nothing
 * when the handle yields no component.
 */
#include "editor/CActionChangeCode.h"

void CActionChangeCode::Apply() {
    if (CInst* component = m_component.Get()) component->SetStateData(m_after.get());
}

void CActionChangeCode::Revert() {
    if (CInst* component = m_component.Get()) component->SetStateData(m_before.get());
}
