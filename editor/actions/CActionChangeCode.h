#pragma once
// The action of a code change: applying it gives the component the new snapshot, reverting it
// the old one. It owns both snapshots.
#include <memory>
#include <utility>

#include "codeedit/CMultiLineStateData.h"
#include "editor/CUndoStack.h"
#include "editor/InstHandle.h"

class CActionChangeCode : public CAction {
public:
    CActionChangeCode(InstHandle component, std::unique_ptr<CMultiLineStateData> before,
                      std::unique_ptr<CMultiLineStateData> after)
        : CActionChangeCode(nullptr, component, std::move(before), std::move(after)) {}
    CActionChangeCode(CSchematicModifier* context, InstHandle component, std::unique_ptr<CMultiLineStateData> before,
                      std::unique_ptr<CMultiLineStateData> after)
        : CAction(context), m_component(component), m_before(std::move(before)), m_after(std::move(after)) {}

    void Apply() override;
    void Revert() override;
    // Both snapshots copied (text, line flags, first line).
    std::unique_ptr<CAction> CloneForCopy(const InstHandle& source, const InstHandle& copy) const override;
    bool AffectsStreamCode() const override { return true; }

private:
    InstHandle m_component;
    std::unique_ptr<CMultiLineStateData> m_before;
    std::unique_ptr<CMultiLineStateData> m_after;
};
