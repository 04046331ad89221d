/*
 * Turns a component into a list of positions by walking up its parents, and finds a component
 * again by walking such a list down. WalkUp writes the innermost position first, so the readers go
 * through the list from its end. Both directions cross from a property panel's module to the
 * component that owns it without using an index, and both number automatic-panel parts after the
 * listed components; they have to stay in step.
 */
#include "modules/IndexPaths.h"

#include "core/FamilyServices.h"
#include "core/IComponentEngine.h"
#include "core/ModuleNesting.h"
#include "core/SynthSessionState.h"
#include "modules/CInstCustom.h"
#include "modules/CInstPortBase.h"

namespace {

CInstCustom* ModuleOf(CInst* component) {
    return component && component->IsModule() ? dynamic_cast<CInstCustom*>(component) : nullptr;
}

bool IsLeftOutOfExport(CInst& component) {
    CInstCustom* module = component.IsEnterableModule() ? dynamic_cast<CInstCustom*>(&component) : nullptr;
    return module && module->IsExcludedFromExport();
}

// The link of the first property port in a parentless module's contents; null when it is no
// property panel's module.
CModulePropertiesLink* PanelLinkOf(CInstCustom& module) {
    // Searches the direct contents and skips property ports that have no panel link yet.
    for (const auto& component : module.GetContents().GetComponents()) {
        auto* port = dynamic_cast<CInstPortBase*>(component.get());
        if (port && port->IsPropertyPort())
            if (CModulePropertiesLink* link = port->GetPanelLink()) return link;
    }
    return nullptr;
}

// Fills path with one position per level and returns true on reaching the ancestor. Every failure
// leaves the loop and empties the path, so a caller gets no partial one.
bool WalkUp(CInst& component, CInst& ancestor, bool exportMode, std::vector<std::int32_t>& path) {
    path.clear();
    if (&component == &ancestor) return true;
    CInst* c = &component;
    for (int level = 0; level <= kMaxModuleNesting; ++level) {
        CInstCustom* parent = c->GetParent();
        if (!parent) {
            // A property panel's module: on from the component whose panel it is.
            CInstCustom* module = ModuleOf(c);
            CModulePropertiesLink* link = module ? PanelLinkOf(*module) : nullptr;
            CInst* owner = link ? PropertiesLinkOwner(*link) : nullptr;
            if (!owner || !owner->GetParent()) break;
            // Keeps the panel from being dropped, as the path being built leads through it.
            KeepPropertiesLinkPanel(*link);
            c = owner;
            parent = c->GetParent();
        }
        // Counts the left-out modules ahead of c, so that the position fits the exported contents:
        // in A, B (left out), C, component C has i = 2 and gets 2 - 1 = 1.
        int excluded = 0;
        int position = -1;
        const auto& components = parent->GetContents().GetComponents();
        for (std::size_t i = 0; i < components.size(); ++i) {
            CInst* entry = components[i].get();
            if (entry == c) {
                if (exportMode && IsLeftOutOfExport(*entry)) break;
                position = static_cast<int>(i) - excluded;
                break;
            }
            if (exportMode && entry && IsLeftOutOfExport(*entry)) ++excluded;
        }
        if (position < 0) {
            // Not listed: one of the parent's panel parts, which follow what the export keeps.
            const int part = parent->FindAutoPanelPart(c);
            if (part < 0 || (exportMode && IsLeftOutOfExport(*c))) break;
            // Parts are numbered from the count of kept entries: with 3 components, one of them
            // left out, part 2 gets 2 + 2 = 4.
            int kept = 0;
            for (const auto& entry : components)
                if (entry && !(exportMode && IsLeftOutOfExport(*entry))) ++kept;
            position = kept + part;
        }
        path.push_back(position);
        if (parent == &ancestor) return true;
        c = parent;
    }
    path.clear();
    return false;
}

// One step down from cur by the index; null when there is no such step.
CInst* StepDown(CInst* cur, std::int32_t index, bool build) {
    if (!cur || index < 0) return nullptr;
    if (!cur->IsModule()) {
        // Into the component's property panel, which has no index of its own.
        CModulePropertiesLink* link = cur->GetPropertiesLink();
        if (!link) return nullptr;
        // An unloaded panel is created just when the caller asked for it; otherwise the step fails
        // and nothing is changed.
        if (!PropertiesLinkPanelModule(*link)) {
            if (!build) return nullptr;
            cur->CreatePanelModule();
        }
        CInstCustom* panel = PropertiesLinkPanelModule(*link);
        if (!panel) return nullptr;
        KeepPropertiesLinkPanel(*link);
        cur = panel;
    }
    CInstCustom* module = ModuleOf(cur);
    if (!module) return nullptr;
    const int count = module->GetContents().GetComponentCount();
    // Indices from count on name panel parts: with 3 components, index 4 is part 1, the properties
    // panel's GUI. A part that is not enabled gives no component.
    if (index < count) return module->GetContents().GetComponent(index);
    return module->GetEnabledAutoPanelPart(index - count);
}

}  // namespace

bool GetInstIndexPath(CInst& component, CInst& ancestor, std::vector<std::int32_t>& path) {
    IComponentEngine* engine = ancestor.GetEngine();
    const bool exportMode = engine && engine->Session().IsExportSaving();
    return WalkUp(component, ancestor, exportMode, path);
}

bool ResolveInstIndexPath(CInst*& out, CInst* root, const std::int32_t* path, std::size_t length, bool build) {
    out = nullptr;
    if (!path || length == 0) return false;
    const std::int32_t count = path[0];
    // The count takes a slot itself, so it must be below length: {2, 5, 0} needs length 3.
    if (count < 0 || count > kMaxModuleNesting || static_cast<std::size_t>(count) >= length) return false;
    CInst* cur = root;
    // Runs from the last index to the first because the outermost is stored last: {2, 5, 0} goes
    // to entry 0 of root, then to entry 5 of that. A count of 0 gives root itself.
    for (std::int32_t k = count; k >= 1 && cur; --k) cur = StepDown(cur, path[k], build);
    out = cur;
    return cur != nullptr;
}

CInst* MapInstToCopy(CInst& component, CInst& source, CInst& target) {
    std::vector<std::int32_t> path;
    // Export numbering is switched off here, since the path is used at once on a target whose
    // contents are counted in full.
    if (!WalkUp(component, source, false, path)) return nullptr;
    CInst* cur = &target;
    for (auto index = path.rbegin(); index != path.rend() && cur; ++index) cur = StepDown(cur, *index, true);
    return cur;
}

bool MarkPropertyPanelInUse(CInst& component) {
    // Climbs to the outermost parent; only a parentless module can be a property panel's module.
    // Should the nesting bound stop the climb early, the parent test below answers false.
    CInst* top = &component;
    for (int level = 0; top->GetParent() && level <= kMaxModuleNesting; ++level) top = top->GetParent();
    CInstCustom* module = ModuleOf(top);
    CModulePropertiesLink* link = module && !module->GetParent() ? PanelLinkOf(*module) : nullptr;
    if (!link) return false;
    KeepPropertiesLinkPanel(*link);
    return true;
}

CString IndexPathText(const std::vector<std::int32_t>& path) {
    CString text;
    for (std::size_t i = path.size(); i-- > 0;) {
        if (i + 1 != path.size()) text += "/";
        CString index;
        index.Format("%d", path[i]);
        text += index;
    }
    return text;
}
