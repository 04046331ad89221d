#pragma once
// The undo action of a code change: doing it gives the component the new snapshot, undoing it
// the old one. It owns both snapshots.
#include <memory>

#include "codeedit/CMultiLineStateData.h"
#include "editor/CUndoStack.h"
#include "editor/InstHandle.h"

class CActionChangeCode : public CAction {
public:
    CActionChangeCode(InstHandle component, std::unique_ptr<CMultiLineStateData> before,
                      std::unique_ptr<CMultiLineStateData> after)
        : m_component(component), m_before(std::move(before)), m_after(std::move(after)) {}

    void Do() override;
    void Undo() override;

private:
    InstHandle m_component;
    std::unique_ptr<CMultiLineStateData> m_before;
    std::unique_ptr<CMultiLineStateData> m_after;
};
