#pragma once
// The link into the target's input from the source's connector n, taken out and kept while
// applied; reverting puts it back.
#include <memory>

#include "core/ConnectorTypeIds.h"
#include "editor/CUndoStack.h"
#include "editor/InstHandle.h"
#include "editor/actions/HeldLink.h"

class CActionDeleteLink : public CAction {
public:
    CActionDeleteLink(CSchematicModifier* context, InstHandle source, int sourceConnector, InstHandle target,
                      int targetInput);
    void Apply() override;
    void Revert() override;
    std::unique_ptr<CAction> CloneForCopy(const InstHandle& source, const InstHandle& copy) const override;
    bool AffectsStreamCode() const override;
    void RefreshAfter(bool applied, bool reapplied, bool reverted) override;
    bool RestoreWirelessTypes(bool applied, bool reapplied, bool reverted) override;
    CLink* GetHeldLink() const { return m_held.IsOut() ? m_held.Get() : nullptr; }

private:
    InstHandle m_source, m_target;
    int m_sourceConnector, m_targetInput;
    actions::HeldLink m_held;
    ConnectorTypeId m_targetBefore, m_targetAfter = 0, m_sourceBefore, m_sourceAfter = 0;
};
