/*
 * Sets a connector's type and, for a wireless component, keeps the view's last wireless type in
 * step with it. The old type is read from the component at construction, so the action must be
 * made before the type changes. Refreshing and rematching afterwards act on wireless components
 * only.
 */
#include "editor/actions/CActionChangeConnectorType.h"

#include "editor/CSchematicModifier.h"
#include "editor/actions/ActionHandles.h"

CActionChangeConnectorType::CActionChangeConnectorType(CSchematicModifier* context, InstHandle component, int n,
                                                       ConnectorTypeId type)
    : CAction(context), m_component(component), m_n(n), m_oldType(component.GetConnectorType(n)), m_newType(type) {
    // Without a context there is no view to read; the remembered values then stay unused, as
    // Revert tests the context too.
    if (context && component.IsWireless()) {
        m_rememberedLabel = context->GetLastWirelessLabel();
        m_rememberedType = context->GetLastWirelessType();
    }
}

void CActionChangeConnectorType::Apply() {
    m_component.SetConnectorType(m_n, m_newType);
    if (GetContext() && m_component.IsWireless()) GetContext()->SetLastWireless(GetContext()->GetLastWirelessLabel(), m_newType);
}

void CActionChangeConnectorType::Revert() {
    m_component.SetConnectorType(m_n, m_oldType);
    if (GetContext() && m_component.IsWireless()) GetContext()->SetLastWireless(m_rememberedLabel, m_rememberedType);
}

// Made on the source component, so the old type and the kept wireless values are the source's.
std::unique_ptr<CAction> CActionChangeConnectorType::CloneForCopy(const InstHandle& source, const InstHandle& copy) const {
    const InstHandle mapped = actions::MapHandle(m_component, source, copy);
    if (mapped.IsEmpty()) return nullptr;
    auto clone = std::make_unique<CActionChangeConnectorType>(GetContext(), m_component, m_n, m_newType);
    clone->m_component = mapped;
    return clone;
}

bool CActionChangeConnectorType::AffectsStreamCode() const {
    // Either side counts: leaving a stream type alters the stream code as much as entering one.
    return actions::IsStreamOrBus(m_oldType) || actions::IsStreamOrBus(m_newType);
}

void CActionChangeConnectorType::RefreshAfter(bool, bool, bool) {
    if (m_component.IsWireless()) m_component.RefreshConnectors();
}

bool CActionChangeConnectorType::RestoreWirelessTypes(bool, bool, bool reverted) {
    // The type handed over is the one just left: the new one after a revert, otherwise the old
    // one.
    if (m_component.IsWireless()) m_component.RematchWirelessType(reverted ? m_newType : m_oldType);
    return true;
}
