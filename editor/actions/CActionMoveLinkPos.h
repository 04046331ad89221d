#pragma once
// Within one input's link list, the link at from moved to to (-1: the last / the end); reverting
// moves it back. Always part of the edit before it.
#include <memory>

#include "editor/CUndoStack.h"
#include "editor/InstHandle.h"

class CActionMoveLinkPos : public CAction {
public:
    CActionMoveLinkPos(CSchematicModifier* context, InstHandle component, int input, int from, int to)
        : CAction(context), m_component(component), m_input(input), m_from(from), m_to(to) {}
    void Apply() override { m_component.MoveInputLink(m_input, m_from, m_to); }
    void Revert() override { m_component.MoveInputLink(m_input, m_to, m_from); }
    bool IsGrouped() const override { return true; }
    std::unique_ptr<CAction> CloneForCopy(const InstHandle& source, const InstHandle& copy) const override;
    bool AffectsStreamCode() const override;

private:
    InstHandle m_component;
    int m_input, m_from, m_to;
};
