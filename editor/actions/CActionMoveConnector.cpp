/*
 * Swaps a connector with a neighbour and lets m_n travel with it, so that Revert can start from
 * where the connector ended up.
 */
#include "editor/actions/CActionMoveConnector.h"

#include "editor/actions/ActionHandles.h"

CActionMoveConnector::CActionMoveConnector(CSchematicModifier* context, InstHandle component, int n, bool up)
    : CAction(context), m_component(component), m_n(n), m_up(up) {}

void CActionMoveConnector::Apply() {
    m_moved = m_component.MoveConnector(m_n, m_up);
    // Up means a lower number: connector 3 moved up becomes 2, and Revert moves 2 down and counts
    // back to 3.
    if (m_moved) m_n += m_up ? -1 : 1;
}

void CActionMoveConnector::Revert() {
    if (!m_moved) return;
    if (m_component.MoveConnector(m_n, !m_up)) m_n += m_up ? 1 : -1;
    // Cleared so that a second revert does nothing and CloneForCopy takes m_n as it stands.
    m_moved = false;
}

std::unique_ptr<CAction> CActionMoveConnector::CloneForCopy(const InstHandle& source, const InstHandle& copy) const {
    const InstHandle mapped = actions::MapHandle(m_component, source, copy);
    if (mapped.IsEmpty()) return nullptr;
    // The number the edit started from: a clone is made before this action has moved anything.
    return std::make_unique<CActionMoveConnector>(GetContext(), mapped, m_moved ? m_n + (m_up ? 1 : -1) : m_n, m_up);
}
