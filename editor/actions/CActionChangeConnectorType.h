#pragma once
// Connector n's type, the old one read when the action is made. For a wireless component the
// view's last wireless label and type are kept at construction: applying makes the new type the
// last wireless type, reverting restores both.
#include <memory>

#include "core/ConnectorTypeIds.h"
#include "editor/CUndoStack.h"
#include "editor/InstHandle.h"
#include "platform/mfc/CString.h"

class CActionChangeConnectorType : public CAction {
public:
    CActionChangeConnectorType(CSchematicModifier* context, InstHandle component, int n, ConnectorTypeId type);
    void Apply() override;
    void Revert() override;
    std::unique_ptr<CAction> CloneForCopy(const InstHandle& source, const InstHandle& copy) const override;
    // Stream types and the bus reach the compiled stream code.
    bool AffectsStreamCode() const override;
    void RefreshAfter(bool applied, bool reapplied, bool reverted) override;
    bool RestoreWirelessTypes(bool applied, bool reapplied, bool reverted) override;

private:
    InstHandle m_component;
    int m_n;
    ConnectorTypeId m_oldType;
    ConnectorTypeId m_newType;
    CString m_rememberedLabel;
    ConnectorTypeId m_rememberedType = 20;
};
