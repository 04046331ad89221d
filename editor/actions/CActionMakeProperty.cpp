/*
 * Clones the property switch for a copied tree by finding the component's counterpart there;
 * without a counterpart there is no clone.
 */
#include "editor/actions/CActionMakeProperty.h"

#include "editor/actions/ActionHandles.h"

std::unique_ptr<CAction> CActionMakeProperty::CloneForCopy(const InstHandle& source, const InstHandle& copy) const {
    const InstHandle mapped = actions::MapHandle(m_component, source, copy);
    if (mapped.IsEmpty()) return nullptr;
    return std::make_unique<CActionMakeProperty>(GetContext(), mapped);
}
