#pragma once
// Connector n's name, the old one read when the action is made.
#include <memory>

#include "editor/CUndoStack.h"
#include "editor/InstHandle.h"
#include "platform/mfc/CString.h"

class CActionRenameConnector : public CAction {
public:
    CActionRenameConnector(CSchematicModifier* context, InstHandle component, int n, const CString& name);
    void Apply() override;
    void Revert() override;
    std::unique_ptr<CAction> CloneForCopy(const InstHandle& source, const InstHandle& copy) const override;

private:
    InstHandle m_component;
    int m_n;
    CString m_newName;
    CString m_oldName;
};
