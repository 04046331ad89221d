/*
 * Clones a reordering of one input's links for a copied tree and tells whether it concerns stream
 * code.
 */
#include "editor/actions/CActionMoveLinkPos.h"

#include "editor/actions/ActionHandles.h"

std::unique_ptr<CAction> CActionMoveLinkPos::CloneForCopy(const InstHandle& source, const InstHandle& copy) const {
    const InstHandle mapped = actions::MapHandle(m_component, source, copy);
    if (mapped.IsEmpty()) return nullptr;
    return std::make_unique<CActionMoveLinkPos>(GetContext(), mapped, m_input, m_from, m_to);
}

bool CActionMoveLinkPos::AffectsStreamCode() const {
    // The link stays on the same input, so this one connector type decides.
    return actions::IsStreamOrBus(m_component.GetInputType(m_input));
}
