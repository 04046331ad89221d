#include "editor/CActionChangeCode.h"

void CActionChangeCode::Do() {
    if (CInst* component = m_component.Get()) component->SetStateData(m_after.get());
}

void CActionChangeCode::Undo() {
    if (CInst* component = m_component.Get()) component->SetStateData(m_before.get());
}
