#pragma once
// The last link of the target's input taken out and kept while applied; reverting puts it back.
// An input without links holds nothing, and the follow-up steps then do nothing.
#include <memory>

#include "core/ConnectorTypeIds.h"
#include "editor/CUndoStack.h"
#include "editor/InstHandle.h"
#include "editor/actions/HeldLink.h"

class CActionDeleteTopLink : public CAction {
public:
    CActionDeleteTopLink(CSchematicModifier* context, InstHandle target, int input);
    void Apply() override;
    void Revert() override;
    std::unique_ptr<CAction> CloneForCopy(const InstHandle& source, const InstHandle& copy) const override;
    bool AffectsStreamCode() const override;
    void RefreshAfter(bool applied, bool reapplied, bool reverted) override;
    bool RestoreWirelessTypes(bool applied, bool reapplied, bool reverted) override;
    CLink* GetHeldLink() const { return m_held.IsOut() ? m_held.Get() : nullptr; }

private:
    InstHandle LinkSource() const;
    int LinkSourceConnector() const;

    InstHandle m_target;
    int m_input;
    actions::HeldLink m_held;
    ConnectorTypeId m_targetBefore = 0, m_targetAfter = 0, m_sourceBefore = 0, m_sourceAfter = 0;
};
