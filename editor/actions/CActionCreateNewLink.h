#pragma once
// A link from the source's output connector to the target's input. Reverting takes the input's
// last link out and keeps it (a target whose state a link changes gets its state back); applying
// again puts that same link back.
#include <memory>

#include "core/CStateData.h"
#include "core/ConnectorTypeIds.h"
#include "editor/CUndoStack.h"
#include "editor/InstHandle.h"
#include "editor/actions/HeldLink.h"

class CActionCreateNewLink : public CAction {
public:
    // outputIndex: sourceConnector counts the outputs only (the source's input count is added).
    CActionCreateNewLink(CSchematicModifier* context, InstHandle source, int sourceConnector, InstHandle target,
                         int targetInput, bool grouped, bool outputIndex);
    void Apply() override;
    void Revert() override;
    void Reapply() override;
    std::unique_ptr<CAction> CloneForCopy(const InstHandle& source, const InstHandle& copy) const override;
    bool AffectsStreamCode() const override;
    void RefreshAfter(bool applied, bool reapplied, bool reverted) override;
    bool RestoreWirelessTypes(bool applied, bool reapplied, bool reverted) override;
    // The link while this action holds it (after a revert), else null.
    CLink* GetHeldLink() const { return m_held.IsOut() ? m_held.Get() : nullptr; }

private:
    int SourceConnectorNumber() const;
    void ReadAfterTypes();

    InstHandle m_source, m_target;
    int m_sourceConnector, m_targetInput;
    bool m_outputIndex;
    bool m_made = false;
    ConnectorTypeId m_targetBefore = 0, m_targetAfter = 0, m_sourceBefore = 0, m_sourceAfter = 0;
    actions::HeldLink m_held;
    std::unique_ptr<CStateData> m_targetState;
};
