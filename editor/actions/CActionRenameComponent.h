#pragma once
// The component's label (a module port's label and connector name, split at "\n"), the old one
// read when the action is made. A wireless component keeps the view's last wireless label and
// type: applying makes the new label the last one, reverting restores both.
#include <memory>

#include "core/ConnectorTypeIds.h"
#include "editor/CUndoStack.h"
#include "editor/InstHandle.h"
#include "platform/mfc/CString.h"

class CActionRenameComponent : public CAction {
public:
    CActionRenameComponent(CSchematicModifier* context, InstHandle component, const CString& label);
    void Apply() override;
    void Revert() override;
    std::unique_ptr<CAction> CloneForCopy(const InstHandle& source, const InstHandle& copy) const override;
    void RefreshAfter(bool applied, bool reapplied, bool reverted) override;
    // The key that was given up is matched again; after a 401 output's rename every wireless input
    // of the shown module's tree that still carries the old key sends once more.
    bool RestoreWirelessTypes(bool applied, bool reapplied, bool reverted) override;

private:
    InstHandle m_component;
    CString m_newLabel;
    CString m_oldLabel;
    CString m_rememberedLabel;
    ConnectorTypeId m_rememberedType = 20;
};
