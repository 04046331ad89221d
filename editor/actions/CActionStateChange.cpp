/*
 * Moves a component between two stored states: Apply hands it the later snapshot and Revert the
 * earlier one, both lent as raw pointers while the action keeps ownership.
 */
#include "editor/actions/CActionStateChange.h"

#include <utility>

#include "editor/actions/ActionHandles.h"

CActionStateChange::CActionStateChange(CSchematicModifier* context, InstHandle component,
                                       std::unique_ptr<CStateData> before, std::unique_ptr<CStateData> after)
    : CAction(context), m_component(component), m_before(std::move(before)), m_after(std::move(after)) {}

void CActionStateChange::Apply() {
    // A handle that resolves to nothing turns the step into a silent no-op.
    if (CInst* component = m_component.Get()) component->SetStateData(m_after.get());
}

void CActionStateChange::Revert() {
    if (CInst* component = m_component.Get()) component->SetStateData(m_before.get());
}

std::unique_ptr<CAction> CActionStateChange::CloneForCopy(const InstHandle& source, const InstHandle& copy) const {
    const InstHandle mapped = actions::MapHandle(m_component, source, copy);
    if (mapped.IsEmpty() || mapped.GetTypeId() != m_component.GetTypeId()) return nullptr;
    // The new action needs clones because each action owns its snapshots; a null one stays null.
    return std::make_unique<CActionStateChange>(GetContext(), mapped, m_before ? m_before->Clone() : nullptr,
                                                m_after ? m_after->Clone() : nullptr);
}
