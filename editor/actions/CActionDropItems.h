#pragma once
// Components placed by a drop (toolbox, clipboard, files), held out of the schematic until the
// first apply puts them in; an unapplied action frees them.
#include <memory>
#include <vector>

#include "editor/CUndoStack.h"
#include "editor/InstHandle.h"
#include "editor/RemovedComponents.h"
#include "platform/gdiplus/GdiplusTypes.h"

class CActionDropItems : public CAction {
public:
    // The offset (pixels) moves the components when the drop first applies, not again on redo.
    CActionDropItems(CSchematicModifier* context, Gdiplus::PointF position, RemovedComponents dropped);
    // Puts the components in, moves them by the offset and has their module build the property
    // panels they may bring.
    void Apply() override;
    void Reapply() override;
    void Revert() override;
    // Copies of the dropped components, with the links among them, in the copy's counterpart of
    // the shown module, held out as a new drop is; null when the copy has no such module or no
    // component could be copied.
    std::unique_ptr<CAction> CloneForCopy(const InstHandle& source, const InstHandle& copy) const override;
    // Only a dropped module can bring stream code of its own.
    bool AffectsStreamCode() const override;
    // Put in: each component's initial update again.
    void RefreshAfter(bool applied, bool reapplied, bool reverted) override;
    // Put in: the wireless parts of each component matched again. Taken out: the inputs the
    // dropped wireless outputs served send once more.
    bool RestoreWirelessTypes(bool applied, bool reapplied, bool reverted) override;
    Gdiplus::PointF GetPosition() const { return m_position; }
    const std::vector<InstHandle>& GetComponents() const { return m_components; }

private:
    void PutIn(CSchematicModifier& view);

    Gdiplus::PointF m_position;
    std::vector<InstHandle> m_components;
    // The components while they are out of their module: before the first apply and after a
    // revert. An unapplied action frees them.
    RemovedComponents m_held;
};
