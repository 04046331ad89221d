/*
 * Both directions make the same toggle call, so no earlier state is stored and the result is right
 * only while Apply and Revert alternate. Two applies in a row would cancel out.
 */
#pragma once
// A component's property flag switched; the same switch undoes it.
#include <memory>

#include "editor/CUndoStack.h"
#include "editor/InstHandle.h"

class CActionMakeProperty : public CAction {
public:
    CActionMakeProperty(CSchematicModifier* context, InstHandle component) : CAction(context), m_component(component) {}
    void Apply() override { m_component.TogglePropertyPanel(); }
    void Revert() override { m_component.TogglePropertyPanel(); }
    std::unique_ptr<CAction> CloneForCopy(const InstHandle& source, const InstHandle& copy) const override;

private:
    InstHandle m_component;
};
