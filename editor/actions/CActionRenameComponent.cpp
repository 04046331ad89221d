/*
 * Changes a component's label and, for a wireless one, the view's memory of the last wireless
 * label and type. What Revert needs is captured in the constructor, before the label changes.
 * After either direction the wireless matching is redone for the label that was given up, and
 * inputs still carrying it are made to send again.
 */
#include "editor/actions/CActionRenameComponent.h"

#include <vector>

#include "editor/CSchematicModifier.h"
#include "editor/actions/ActionHandles.h"
#include "modules/CInstCustom.h"

CActionRenameComponent::CActionRenameComponent(CSchematicModifier* context, InstHandle component, const CString& label)
    : CAction(context), m_component(component), m_newLabel(label), m_oldLabel(component.GetEditLabel()) {
    if (context && component.IsWireless()) {
        m_rememberedLabel = context->GetLastWirelessLabel();
        m_rememberedType = context->GetLastWirelessType();
    }
}

void CActionRenameComponent::Apply() {
    m_component.SetLabel(m_newLabel);
    // Only the label is replaced; the last wireless type is passed back in as it was.
    if (GetContext() && m_component.IsWireless()) GetContext()->SetLastWireless(m_newLabel, GetContext()->GetLastWirelessType());
}

void CActionRenameComponent::Revert() {
    m_component.SetLabel(m_oldLabel);
    if (GetContext() && m_component.IsWireless()) GetContext()->SetLastWireless(m_rememberedLabel, m_rememberedType);
}

std::unique_ptr<CAction> CActionRenameComponent::CloneForCopy(const InstHandle& source, const InstHandle& copy) const {
    const InstHandle mapped = actions::MapHandle(m_component, source, copy);
    if (mapped.IsEmpty()) return nullptr;
    auto clone = std::make_unique<CActionRenameComponent>(GetContext(), mapped, m_newLabel);
    // The clone's constructor read the view's memory as it is now, which may already hold the new
    // label. This action's own values replace it.
    clone->m_rememberedLabel = m_rememberedLabel;
    clone->m_rememberedType = m_rememberedType;
    return clone;
}

void CActionRenameComponent::RefreshAfter(bool, bool, bool) {
    if (m_component.IsWireless()) m_component.RefreshConnectors();
}

bool CActionRenameComponent::RestoreWirelessTypes(bool, bool, bool reverted) {
    if (!m_component.IsWireless()) return true;
    // The label just given up: for a rename from A to B this is A after applying and B after
    // reverting.
    const CString& removed = reverted ? m_newLabel : m_oldLabel;
    m_component.RematchWirelessAfterRename(removed);
    CInstCustom* shown = dynamic_cast<CInstCustom*>(GetShownModule().Get());
    // Only a 401 output has inputs to wake, and the search needs a shown module to start from.
    if (!m_component.IsWirelessOut401() || !shown) return true;
    const ConnectorTypeId keyType = m_component.GetInputType(0);
    std::vector<CInst*> inputs;
    shown->CollectComponentsOfType(inputs, 402);
    for (CInst* input : inputs) {
        const InstHandle wirelessIn(input);
        // Outputs are numbered after the inputs, so GetInputCount() is the number of the first
        // output: with one input it is connector 1. The count check comes first, as that connector
        // may not exist.
        if (wirelessIn.GetOutputCount() > 0 && wirelessIn.GetOutputType(wirelessIn.GetInputCount()) == keyType &&
            input->GetLabel() == removed)
            wirelessIn.SendFirstOutput(shown->NextTriggerId());
    }
    return true;
}
