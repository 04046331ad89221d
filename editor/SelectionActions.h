#pragma once
// The actions on a set of components that apply and revert through the view model: a move of the
// selection, its deletion, and the placing of dropped components. Each keeps the set it was made
// for (the selection at construction, or the dropped components).
#include <vector>

#include "editor/CUndoStack.h"
#include "editor/InstHandle.h"
#include "editor/RemovedComponents.h"
#include "platform/gdiplus/GdiplusTypes.h"

class CActionOffsetSelected : public CAction {
public:
    // Schematic pixels, truncated to whole grid units by the move.
    CActionOffsetSelected(CSchematicModifier* context, float dx, float dy);
    CActionOffsetSelected(CSchematicModifier* context, std::vector<InstHandle> components, float dx, float dy);
    void Apply() override;
    void Revert() override;
    std::unique_ptr<CAction> CloneForCopy(const InstHandle& source, const InstHandle& copy) const override;
    const std::vector<InstHandle>& GetComponents() const { return m_components; }
    float GetDx() const { return m_dx; }
    float GetDy() const { return m_dy; }

private:
    std::vector<InstHandle> m_components;
    float m_dx, m_dy;
};

class CActionDeleteSelected : public CAction {
public:
    explicit CActionDeleteSelected(CSchematicModifier* context);
    CActionDeleteSelected(CSchematicModifier* context, std::vector<InstHandle> components);
    void Apply() override;
    void Revert() override;
    std::unique_ptr<CAction> CloneForCopy(const InstHandle& source, const InstHandle& copy) const override;
    bool AffectsStreamCode() const override { return true; }
    // Put back: each component's initial update again.
    void RefreshAfter(bool applied, bool reapplied, bool reverted) override;
    // Put back: the wireless parts matched again. Taken out: the inputs the deleted wireless
    // outputs served send once more. Either way the wireless ends of the border links match again.
    bool RestoreWirelessTypes(bool applied, bool reapplied, bool reverted) override;
    const std::vector<InstHandle>& GetComponents() const { return m_components; }

private:
    std::vector<InstHandle> m_components;
    // What the last apply took out; freed with the action.
    RemovedComponents m_removed;
};

class CActionDropItems : public CAction {
public:
    CActionDropItems(CSchematicModifier* context, Gdiplus::PointF position, RemovedComponents dropped);
    void Apply() override;
    void Revert() override;
    // Only a dropped module can bring stream code of its own.
    bool AffectsStreamCode() const override;
    // Put in: each component's initial update again.
    void RefreshAfter(bool applied, bool reapplied, bool reverted) override;
    // Put in: the wireless parts of each component matched again. Taken out: the inputs the
    // dropped wireless outputs served send once more.
    bool RestoreWirelessTypes(bool applied, bool reapplied, bool reverted) override;
    Gdiplus::PointF GetPosition() const { return m_position; }

private:
    Gdiplus::PointF m_position;
    std::vector<InstHandle> m_components;
    // The components while they are out of their module: before the first apply and after a
    // revert. An unapplied action frees them.
    RemovedComponents m_held;
};
