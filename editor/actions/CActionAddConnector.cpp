/*
 * Inserts a user connector on the first apply, takes it out on revert into one of two held
 * pointers, and on the next apply moves that same object back instead of making another. m_made
 * carries the outcome of each apply to the revert.
 */
#include "editor/actions/CActionAddConnector.h"

#include <utility>

#include "core/CConnectorIn.h"
#include "core/CConnectorOut.h"
#include "editor/actions/ActionHandles.h"

CActionAddConnector::CActionAddConnector(CSchematicModifier* context, InstHandle component, int n)
    : CAction(context), m_component(component), m_n(n) {}

CActionAddConnector::~CActionAddConnector() = default;

void CActionAddConnector::Apply() {
    if (m_heldInput) {
        m_made = m_component.ReinsertInputConnector(std::move(m_heldInput));
        return;
    }
    if (m_heldOutput) {
        m_made = m_component.ReinsertOutputConnector(std::move(m_heldOutput));
        return;
    }
    // -1 is no connector number, so it is tested by itself; what is not an input number goes to
    // the outputs.
    if (m_n == -1 || m_component.IsInputNumber(m_n))
        m_made = m_component.InsertInputConnector(m_n) != nullptr;
    else
        m_made = m_component.InsertOutputConnector(m_n) != nullptr;
}

void CActionAddConnector::Revert() {
    // Only a connector this action made is taken out: n + 1 is another one when nothing was made.
    if (!m_made) return;
    // The new connector sits right behind n: after n = 2 it is 3, and n = -1 gives 0, the first
    // input.
    const int added = m_n + 1;
    if (m_component.IsInputNumber(added))
        m_heldInput = m_component.DeleteInputConnector(added);
    else
        m_heldOutput = m_component.DeleteOutputConnector(added);
}

std::unique_ptr<CAction> CActionAddConnector::CloneForCopy(const InstHandle& source, const InstHandle& copy) const {
    const InstHandle mapped = actions::MapHandle(m_component, source, copy);
    if (mapped.IsEmpty()) return nullptr;
    return std::make_unique<CActionAddConnector>(GetContext(), mapped, m_n);
}
