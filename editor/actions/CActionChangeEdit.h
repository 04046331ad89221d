#pragma once
// An edit box's text: each way a one-text snapshot is made, given to the component and dropped.
#include <memory>

#include "editor/CUndoStack.h"
#include "editor/InstHandle.h"
#include "platform/mfc/CString.h"

class CActionChangeEdit : public CAction {
public:
    CActionChangeEdit(CSchematicModifier* context, InstHandle component, const CString& before, const CString& after);
    void Apply() override;
    void Revert() override;
    std::unique_ptr<CAction> CloneForCopy(const InstHandle& source, const InstHandle& copy) const override;

private:
    InstHandle m_component;
    CString m_before;
    CString m_after;
};
