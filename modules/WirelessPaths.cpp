/*
 * Turns a component's place below a home module into a list of indices and back. Building climbs
 * the parent links, so the innermost index comes first; resolving and printing therefore read the
 * list from its end. Both directions number a module's contents first and its automatic-panel
 * parts behind them, so PositionIn and ComponentAt must change together.
 */
#include "modules/WirelessPaths.h"

#include <algorithm>

#include "core/ModuleNesting.h"
#include "modules/CInstCustom.h"

namespace {

// The automatic panels' parts are not in the contents: they follow them.
std::int32_t PositionIn(CInstCustom& module, const CInst& component) {
    const auto& components = module.GetContents().GetComponents();
    for (std::size_t i = 0; i < components.size(); ++i)
        if (components[i].get() == &component) return static_cast<std::int32_t>(i);
    const int part = module.FindAutoPanelPart(&component);
    // With 4 components in the contents, part 1 gets index 5, which ComponentAt turns back into
    // part 1.
    return part < 0 ? -1 : static_cast<std::int32_t>(components.size()) + part;
}

CInst* ComponentAt(CInstCustom& module, std::int32_t index) {
    const int count = module.GetContents().GetComponentCount();
    if (index < count) return module.GetContents().GetComponent(index);
    return module.GetAutoPanelPart(index - count);
}

}  // namespace

std::vector<std::int32_t> WirelessIndexPath(const CInst& component, CInstCustom& home) {
    std::vector<std::int32_t> path;
    const CInst* step = &component;
    // The bound ends the climb even if the parent links form a loop.
    for (int level = 0; level <= kMaxModuleNesting; ++level) {
        CInstCustom* parent = step->GetParent();
        if (!parent) return {};
        const std::int32_t position = PositionIn(*parent, *step);
        if (position < 0) return {};
        path.push_back(position);
        if (parent == &home) return path;
        step = parent;
    }
    return {};
}

CInst* ResolveWirelessIndexPath(CInstCustom& home, const std::vector<std::int32_t>& path) {
    if (path.empty() || path.size() > static_cast<std::size_t>(kMaxModuleNesting)) return nullptr;
    CInstCustom* module = &home;
    CInst* found = nullptr;
    for (std::size_t i = path.size(); i-- > 0;) {
        // Only the last index may name a plain component: after one, module is null and a further
        // index fails.
        if (!module) return nullptr;
        found = ComponentAt(*module, path[i]);
        if (!found) return nullptr;
        module = found->IsModule() ? dynamic_cast<CInstCustom*>(found) : nullptr;
    }
    return found;
}

CString WirelessIndexPathText(const std::vector<std::int32_t>& path) {
    CString text;
    for (std::size_t i = path.size(); i-- > 0;) {
        if (i + 1 != path.size()) text += "/";
        CString index;
        index.Format("%d", path[i]);
        text += index;
    }
    return text;
}
