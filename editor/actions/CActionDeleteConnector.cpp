/*
 * Takes a connector out of a component and puts it back, keeping it in the input or the output
 * pointer in between. An apply fills at most one of them, and which one is filled tells Revert the
 * side to put it back on.
 */
#include "editor/actions/CActionDeleteConnector.h"

#include <utility>

#include "core/CConnectorIn.h"
#include "core/CConnectorOut.h"
#include "editor/actions/ActionHandles.h"

CActionDeleteConnector::CActionDeleteConnector(CSchematicModifier* context, InstHandle component, int n)
    : CAction(context), m_component(component), m_n(n) {}

CActionDeleteConnector::~CActionDeleteConnector() = default;

void CActionDeleteConnector::Apply() {
    // A number that is neither an input nor an output deletes nothing, and Revert then has nothing
    // to put back.
    if (m_component.IsInputNumber(m_n))
        m_heldInput = m_component.DeleteInputConnector(m_n);
    else if (m_component.IsOutputNumber(m_n))
        m_heldOutput = m_component.DeleteOutputConnector(m_n);
}

void CActionDeleteConnector::Revert() {
    if (m_heldInput) m_component.ReinsertInputConnector(std::move(m_heldInput));
    if (m_heldOutput) m_component.ReinsertOutputConnector(std::move(m_heldOutput));
}

std::unique_ptr<CAction> CActionDeleteConnector::CloneForCopy(const InstHandle& source, const InstHandle& copy) const {
    const InstHandle mapped = actions::MapHandle(m_component, source, copy);
    if (mapped.IsEmpty()) return nullptr;
    return std::make_unique<CActionDeleteConnector>(GetContext(), mapped, m_n);
}
