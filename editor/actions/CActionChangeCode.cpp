/*
 * Swaps a component's code between two owned snapshots through SetStateData; when the handle
 * yields no component, either step does nothing.
 */
#include "editor/actions/CActionChangeCode.h"

#include "editor/actions/ActionHandles.h"

void CActionChangeCode::Apply() {
    if (CInst* component = m_component.Get()) component->SetStateData(m_after.get());
}

void CActionChangeCode::Revert() {
    if (CInst* component = m_component.Get()) component->SetStateData(m_before.get());
}

std::unique_ptr<CAction> CActionChangeCode::CloneForCopy(const InstHandle& source, const InstHandle& copy) const {
    const InstHandle mapped = actions::MapHandle(m_component, source, copy);
    if (mapped.IsEmpty()) return nullptr;
    // The clone needs snapshots of its own, since each action frees its pair; a null one stays
    // null.
    auto copyOf = [](const std::unique_ptr<CMultiLineStateData>& state) {
        return state ? std::make_unique<CMultiLineStateData>(*state) : nullptr;
    };
    return std::make_unique<CActionChangeCode>(GetContext(), mapped, copyOf(m_before), copyOf(m_after));
}
