#pragma once
// What the front-panel item actions share: an item carried into a synchronised copy and the zoom
// of the moment.
#include <vector>

#include "editor/CSchematicModifier.h"
#include "editor/actions/ActionHandles.h"
#include "modules/CInstModuleGui.h"
#include "modules/GuiViewTransformChain.h"

namespace actions {

// The item's gui at the same place below copy, seen without transforms (the copy's own nesting
// is not known here); a null gui when the copy has none there.
inline GuiViewTransformChain MapItem(const GuiViewTransformChain& item, const InstHandle& source, const InstHandle& copy) {
    const InstHandle mapped = MapHandle(InstHandle(item.gui), source, copy);
    return GuiViewTransformChain(dynamic_cast<CInstModuleGui*>(mapped.Get()));
}

inline float ZoomOf(const CAction& action) { return action.GetContext() ? action.GetContext()->GetZoom() : 0.0f; }

}  // namespace actions
