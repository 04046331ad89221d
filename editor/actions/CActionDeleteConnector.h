#pragma once
// Connector n taken out with its links still listed in it; reverting puts it back at its place
// with the links. The action owns the connector while it is out.
#include <memory>

#include "editor/CUndoStack.h"
#include "editor/InstHandle.h"

class CConnectorIn;
class CConnectorOut;

class CActionDeleteConnector : public CAction {
public:
    CActionDeleteConnector(CSchematicModifier* context, InstHandle component, int n);
    ~CActionDeleteConnector() override;
    void Apply() override;
    void Revert() override;
    std::unique_ptr<CAction> CloneForCopy(const InstHandle& source, const InstHandle& copy) const override;
    bool HoldsConnector() const { return m_heldInput || m_heldOutput; }

private:
    InstHandle m_component;
    int m_n;
    std::unique_ptr<CConnectorIn> m_heldInput;
    std::unique_ptr<CConnectorOut> m_heldOutput;
};
