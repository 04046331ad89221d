#pragma once
// A new user connector after connector n (-1: in front of the inputs, -2: in front of the
// outputs). Reverting takes exactly that connector out and keeps it; applying again puts the
// kept one back, so a later action's handle on it stays good.
#include <memory>

#include "editor/CUndoStack.h"
#include "editor/InstHandle.h"

class CConnectorIn;
class CConnectorOut;

class CActionAddConnector : public CAction {
public:
    CActionAddConnector(CSchematicModifier* context, InstHandle component, int n);
    ~CActionAddConnector() override;
    void Apply() override;
    void Revert() override;
    std::unique_ptr<CAction> CloneForCopy(const InstHandle& source, const InstHandle& copy) const override;
    bool HoldsConnector() const { return m_heldInput || m_heldOutput; }

private:
    InstHandle m_component;
    int m_n;
    bool m_made = false;
    std::unique_ptr<CConnectorIn> m_heldInput;
    std::unique_ptr<CConnectorOut> m_heldOutput;
};
